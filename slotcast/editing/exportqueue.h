#pragma once
// The device-model exports an output page owes: noted at each save (what
// it writes), at a rename (the device types it renames first) and at a
// copy (whose template descriptions stand for the copy's until it is
// exported); run at apply, and kept due while a lock one needs is missing.
// The queue only keeps the books; running one export (locks, boxes, the
// files) is the page's.

#include "slotcast/editing/export.h"
#include "slotcast/editing/templates.h"

#include <QList>
#include <QPair>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace slotcast {

// An export noted by a save: what it writes, the renames it carries out
// first, templates still waiting for their description files.
struct ExportJob
{
    QString modulePath;
    ExportSource source;
    QList<TemplateLines> unresolved;
    // Old output type id -> the template names it had.
    QList<QPair<QString, QStringList>> renames;
    // Output type ids whose template descriptions stand for this output's
    // until it is exported (a copy's source, and its earlier ids).
    QStringList descriptionsFrom;
    // The source is the one a save gave (not only the names a rename or a
    // copy noted).
    bool saved = false;
    bool applied = false;
};

class ExportQueue
{
public:
    bool isEmpty() const { return m_jobs.empty(); }
    // Whether an export an apply ran already is still due (it waits for a
    // lock).
    bool hasApplied() const;
    // The module files whose export is due ("path" or "path (applied)").
    QStringList dueList() const;

    // The output type ids the module file at modulePath had before renames
    // not yet exported, the latest first, then those of the output it was
    // copied from: its template descriptions are still under them.
    QStringList earlierOutputIds(const QString &modulePath) const;
    // The templates the last save of the module file at modulePath gave
    // its export, while that export is due (null otherwise): the
    // description files hold their parameters only once it ran.
    const std::vector<devTemplate> *savedTemplates(const QString &modulePath) const;
    // The device type ids the renames not yet exported of the module file
    // at modulePath leave to it: each old output id and its templates' ids
    // under it (the export renames their lines, so they are still its own).
    QSet<QString> renamedTypeIds(const QString &modulePath) const;

    // A copy made at modulePath from an output whose ids (its own first,
    // then its earlier ones) are sourceIds. What it writes comes with the
    // save that follows.
    void noteCopy(const QString &modulePath, const QString &system, const QString &outputName,
                  const QStringList &sourceIds);
    // The output at modulePath was renamed from oldId, its templates then
    // named templateNames. What it writes comes with the save that follows.
    void noteRename(const QString &modulePath, const QString &system, const QString &outputName,
                    const QString &oldId, const QStringList &templateNames);
    // A save of the output at modulePath: its export writes source. The
    // templates kept as their lines hold it back while the description
    // files have not arrived (devTypesSynced false), unless source has a
    // template of that name; one that can never be read stays out of it.
    void noteSave(const QString &modulePath, ExportSource source, const QList<TemplateLines> &kept,
                  bool devTypesSynced);
    // A deleted output is not exported any more.
    void forget(const QString &modulePath);

    // Runs the due exports in the order noted (with onlyApplied, only those
    // an apply ran already). Each is marked applied before runOne; those
    // runOne reports done (true) leave the queue.
    void run(bool onlyApplied, const std::function<bool(ExportJob &)> &runOne);
    // Reads the templates of job that waited for their description files
    // (under rootDir, now arrived) into its source, in name order; those
    // that do not read are left out.
    void resolve(ExportJob &job, const QString &rootDir) const;

private:
    std::vector<ExportJob> m_jobs;
};

} // namespace slotcast
