#pragma once
// The device model the device outputs are exported into, as the page keeps
// it without widgets: the exports due (ExportQueue), the device type ids an
// output gives and the description files they name, where the open
// output's templates are read, what a rename of it may not clash with and
// which locks it needs, and the run of the due exports with what the page
// must show or ask for, told in the order the run meets it. The page only
// shows the boxes and asks for the locks (ExportNotice).

#include "exportqueue.h"
#include "outputtemplates.h"

#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>

namespace zelk {
class ListFileAhead;
}

namespace slotcast {

// The open output as the device model sees it: its system, its module
// file (relative path; empty: none is open) and its display name.
struct OutputAt
{
    QString system;
    QString path;
    QString name;

    bool isOpen() const { return !path.isEmpty(); }
    // system + "_" + name; empty when none is open.
    QString typeId() const;
};

// What an export run tells the page: a box to show (its caption is the
// page's, the text this one) or the lock of a file to ask for.
struct ExportNotice
{
    enum class Kind { Critical, Warning, AskLock };
    Kind kind = Kind::Critical;
    QString text;   // the box's text, or the relative path of the lock

    bool operator==(const ExportNotice &other) const { return kind == other.kind && text == other.text; }
};
using ExportNotices = std::function<void(const ExportNotice &)>;

class OutputExports
{
public:
    OutputExports() = default;
    Q_DISABLE_COPY_MOVE(OutputExports)

    ExportQueue &queue() { return m_queue; }
    const ExportQueue &queue() const { return m_queue; }

    // Why a display name cannot be given to an output; empty when it can:
    // not empty, no blank at either end, a plain path segment (it names the
    // output's description file), no ";", and what zelk::writtenNameProblem
    // allows (the name written into the module file is the name listed).
    static QString nameProblem(const QString &name);
    // Of the two device-model list files, those `held`.
    static QStringList heldLists(const std::function<bool(const QString &path)> &held);
    // "config/devicetypes/" + system + "_" + displayName + ".xml"; empty
    // when they cannot make a path.
    static QString descriptionPath(const QString &system, const QString &displayName);
    // Of the files held (relative paths), the device description files.
    static QStringList descriptionFiles(const QStringList &heldFiles);
    // The description files of the templates of the output `outputId`.
    static QStringList templateDescriptions(const QString &outputId, const QStringList &templateNames);

    // Where the open output's templates are read (`synced`:
    // "config/devicetypes" was synchronised).
    OutputTemplates::Source templateSource(const QString &rootDir, const OutputAt &open, bool synced) const;
    // The device type ids a copy of the open output reads its templates'
    // descriptions under until it is exported: its own, then earlier ones.
    QStringList copySourceIds(const OutputAt &open) const;
    // Why the open output cannot take `newName` (a device type id it would
    // give is in use, by no output of `moduleNames`); empty when it can.
    QString renameClash(const QString &rootDir, const OutputAt &open, const QStringList &moduleNames,
                        const QString &newName, const OutputTemplates &templates) const;
    // The open output's device types were renamed from oldId to newId: the
    // next export renames them; the locks the new descriptions need, the
    // output's own first. Nothing when the ids are the same or none is
    // open.
    QStringList noteRename(const OutputAt &open, const QString &oldId, const QString &newId,
                           const QStringList &templateNames);
    // The open output was saved: its export is due with these parameters.
    void noteSave(const OutputAt &open, int infodriver, QList<DescriptionParam> params,
                  const OutputTemplates &templates, bool synced);

    // What a run needs of the page: the working copy, whether
    // "config/devicetypes" was synchronised, the instance list read ahead
    // (if any) and the locks it holds.
    struct Where
    {
        QString rootDir;
        bool synced = false;
        zelk::ListFileAhead *instancesAhead = nullptr;
        std::function<bool(const QString &path)> held;
    };
    // Runs the due exports (all; with onlyApplied those an apply ran
    // already). With `report` the page is told the boxes of what could
    // not be done and the locks to ask; without it only the debug lines
    // say what waits.
    void run(bool report, bool onlyApplied, const Where &where, const ExportNotices &notices);

private:
    bool runOne(ExportJob &job, bool report, const Where &where, const ExportNotices &notices);

    ExportQueue m_queue;
};

} // namespace slotcast
