/*
 * Holds the dialog steps and row handling that process edits share: prompts for a group, a
 * latch/ack pair, a mask and whether to delete a used process, selection of a newly added row, and
 * copying processes by template. The group, latch/ack and mask prompts give an empty or absent
 * value when cancelled, and the template copy returns false.
 */
#include "processeditsteps.h"

#include "logicbench/dialogs/config_mb4.h"
#include "logicbench/dialogs/latchack.h"
#include "logicbench/dialogs/template_dialog.h"
#include "logicbench/editing/processlistmodel.h"
#include "logicbench/editing/processrows.h"
#include "logicbench/panel/processlistview.h"
#include "logicbench/panel/singleinput.h"
#include "logicbench/records/process.h"

#include "sdk/prompt/prompt.h"

#include <QCheckBox>
#include <QHash>
#include <QSignalBlocker>
#include <QTreeWidget>

#include <vector>

namespace logicbench {

QString askGroup(QWidget *parent, const QString &caption, const QString &label,
                 const QStringList &groups, const cProcess *current)
{
    // With no current process, or a group not in the list, the first entry is preselected.
    int at = current ? int(groups.indexOf(current->group)) : -1;
    if (at < 0)
        at = 0;
    bool ok = false;
    // The list is not editable, so only a listed group can be chosen; cancelling gives an empty
    // string.
    const QString group = zelk::prompt::getItem(parent, caption, label, groups, at, false, &ok);
    return ok ? group : QString();
}

void takeNewRow(ProcessListView *list, ProcessListViewItem *row)
{
    list->clearSelection();
    row->setSelected(true);
    // NoUpdate makes the row current without touching the selection just set to it alone.
    list->setCurrentItem(row, 0, QItemSelectionModel::NoUpdate);
    list->scrollToItem(row);
}

int askDeleteUsed(const QString &name)
{
    config_mb4 box(4, nullptr);
    box.setWindowTitle(QStringLiteral("delete Process"));
    box.setText(QStringLiteral("Process ") + name
                + QStringLiteral(" is used by other processes, these will not be altered\n\n"
                                 "Do you wish to continue?"));
    // The result is the box's exec code, and the caller decides what it means.
    return box.exec();
}

std::optional<LatchAck> askLatchAck(const cProcess *current)
{
    LatchAckDialog dialog;
    dialog.cbAckOnce->setEnabled(false);
    if (current) {
        dialog.cbLatch->setChecked(current->latch);
        dialog.cbAckOnce->setChecked(current->ackOnce);
    }
    if (zelk::prompt::exec(&dialog) != QDialog::Accepted)
        return std::nullopt;
    LatchAck chosen;
    chosen.latch = dialog.cbLatch->isChecked();
    // Ack-once only counts with latch: latch unchecked and ack-once checked gives ackOnce false.
    chosen.ackOnce = chosen.latch && dialog.cbAckOnce->isChecked();
    return chosen;
}

std::optional<QString> askMask(QWidget *parent, const ProcessRegistry &registry, cProcess *current)
{
    singleInput picker(registry, current, singleInput::MaskMode, parent);
    if (zelk::prompt::exec(&picker) != QDialog::Accepted)
        return std::nullopt;
    const QList<QTreeWidgetItem *> chosen = picker.unusedProcs->selectedItems();
    // Accepting with nothing picked yields an empty string, which differs from the nullopt of a
    // cancel. Only the first selected item's first column is used.
    return chosen.isEmpty() ? QString() : chosen.first()->text(0);
}

bool copyByTemplate(QWidget *parent, const QList<cProcess *> &sources, const QStringList &names,
                    ProcessRegistry &registry, ProcessListModel &rows, ProcessListView *list,
                    const std::function<void(cProcess *)> &letGoRecord)
{
    // Cancelling leaves the registry and the rows unchanged.
    template_dialog dialog(sources, parent);
    if (zelk::prompt::exec(&dialog) != QDialog::Accepted)
        return false;
    SortingPause pause(&rows);
    // The rows of the replaced processes are looked up through one name
    // index and leave together at the end (a row holds only its texts):
    // looked up by walking the list and removed one by one, each moving
    // every persistent index of the selection, 5,000 replaced copies took
    // 25 s.
    const QHash<QString, ProcessListViewItem *> rowsByName = rowIndex(rows);
    // The index is built before any copy is made, so rows added by created are not in it. A
    // replaced record without a row is simply not collected.
    std::vector<ProcessListViewItem *> gone;
    TemplateSteps steps;
    steps.replacing = [&letGoRecord, &rowsByName, &gone](cProcess *record) {
        letGoRecord(record);
        if (ProcessListViewItem *row = rowsByName.value(record->name()))
            gone.push_back(row);
    };
    steps.created = [&rows](cProcess *record) { new ProcessListViewItem(&rows, record); };
    dialog.createCopies(names, registry, steps);
    // All replaced rows are removed in one call while the list's signals are blocked.
    if (!gone.empty()) {
        const QSignalBlocker block(list);
        rows.deleteRows(gone);
    }
    return true;
}

} // namespace logicbench
