#pragma once
// The steps with widgets that the process page's list-editing operations
// (processlistedits.h, processfieldedits.h) share: the group chooser, the
// row of a new process taken, the boxes asked before a delete and for
// Latch / Ack, the mask picker, and copy by template. Free functions over
// the parts they are handed; what the steps do to the processes lives in
// logicbench/editing/.

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QWidget;

namespace logicbench {

class cProcess;
class ProcessListModel;
class ProcessListView;
class ProcessListViewItem;
class ProcessRegistry;

// A group chosen from the group list (not editable), the current process's
// group preselected (else the first); empty when cancelled.
QString askGroup(QWidget *parent, const QString &caption, const QString &label,
                 const QStringList &groups, const cProcess *current);

// The row of a new process becomes the only selected and the current row.
void takeNewRow(ProcessListView *list, ProcessListViewItem *row);

// The four-button box asked before deleting a process other processes use;
// a DeleteAnswer (logicbench/editing/listediting.h).
int askDeleteUsed(const QString &name);

// The Latch / Ack dialog, preset from the current process (if any); Ack
// Once holds only with Latch. Empty when cancelled.
struct LatchAck
{
    bool latch = false;
    bool ackOnce = false;
};
std::optional<LatchAck> askLatchAck(const cProcess *current);

// The mask picker over the registry, the process `current` not offered:
// empty when cancelled, else the name picked (an empty name when none was).
std::optional<QString> askMask(QWidget *parent, const ProcessRegistry &registry, cProcess *current);

// Copy by template of the `sources` (named `names`): the dialog is run and
// the copies made, each replaced process let go (`letGoRecord`) and its row
// removed with the others at the end, each copy given a row. False, nothing
// changed, when the dialog is cancelled.
bool copyByTemplate(QWidget *parent, const QList<cProcess *> &sources, const QStringList &names,
                    ProcessRegistry &registry, ProcessListModel &rows, ProcessListView *list,
                    const std::function<void(cProcess *)> &letGoRecord);

} // namespace logicbench
