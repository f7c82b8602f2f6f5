#pragma once
// The slot templates of the open device output, free of widgets: the
// dictionary of the templates read (by name) and the templates kept as
// their module file lines (a description that has not arrived yet, or a
// name that cannot name a file). It reads them from the module file's
// [Templates] and [Instances] lines, takes in those whose descriptions
// came later, gives the lines written back, copies, and the device-model
// ids a rename of the output would take. What a template taken in does to
// the rows and which locks it asks are the page's (Hooks).

#include "templates.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace slotcast {

// The reason a name is refused whose device-model id `used` is taken.
QString idInUseText(const QString &used);

class OutputTemplates
{
public:
    // Where the templates' description files are read: the working copy,
    // the output's type id now and those it had before renames not yet
    // exported (the latest first), and whether "config/devicetypes" has
    // arrived (before that a missing description keeps its template as
    // lines).
    struct Source
    {
        QString rootDir;
        QString outputId;
        QStringList earlierIds;
        bool synced = false;
    };
    // What taking a template in asks of the page: its rows claimed (before
    // it is in the dictionary) and the lock of its description file (once
    // it is in), by the template's name.
    struct Hooks
    {
        std::function<void(const devTemplate &)> claim;
        std::function<void(const QString &name)> added;
    };

    TemplateDict &dict() { return m_templates; }
    const TemplateDict &dict() const { return m_templates; }
    const QList<TemplateLines> &kept() const { return m_kept; }
    QStringList names() const;
    void clear();

    // Fills the dictionary from the module file's lines. A template the
    // last save gave its export (`saved`) keeps the parameters the save
    // gave, not its description file's yet.
    void load(const QStringList &templateLines, const QStringList &instanceLines, const Source &source,
              const std::vector<devTemplate> *saved, const Hooks &hooks);
    // Takes in the kept templates whose description files read now (not a
    // name the dictionary has); the others stay kept. False when none was
    // kept.
    bool resolveKept(const Source &source, const Hooks &hooks);
    // The [Templates] and [Instances] lines the module file gets: the
    // templates in name order, then those kept as their lines.
    void sectionLines(QStringList &templateLines, QStringList &instanceLines) const;
    // Replaces the dictionary by `list` (a copy's templates); a kept
    // template of a name in the list is dropped.
    void replace(std::vector<devTemplate> list, const Hooks &hooks);
    // The templates the manager edited take the dictionary's place; one
    // read while it was open (not in `edited`) stays as read.
    void adopt(TemplateDict edited);

    // The device-model id a rename of the output `oldId` to `newId` would
    // repeat (its own type and its templates' types and instances under
    // the new id): the first of the other outputs' ids (`otherIds`, in
    // list order) that is one of them, else one in the lists under
    // rootDir; the ids the output had before renames not yet exported
    // (`renamedIds`) are its own. Empty when none.
    QString renameClash(const QString &rootDir, const QString &oldId, const QString &newId,
                        const QSet<QString> &renamedIds, const QStringList &otherIds) const;

    // A copy of the dictionary (what the manager edits).
    TemplateDict copy() const;
    // Why a template of this name cannot be added to the output `outputId`:
    // the device-model id it would give is in use, not by the output's own
    // types (idInUseText); empty when it can.
    QString nameProblem(const QString &rootDir, const QString &outputId, const QString &name) const;

private:
    void take(devTemplate tpl, const Hooks &hooks);

    TemplateDict m_templates;
    QList<TemplateLines> m_kept;
};

} // namespace slotcast
