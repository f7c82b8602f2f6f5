// The list-editing slots of the process page: new process, gate, duplicate,
// delete, rename, groups, masks, the filter, the context menu, copy by
// template and the contributor check.
//
// PLACEHOLDERS: these bodies are written together with the list editing;
// until then each slot does nothing.

#include "alm_process.h"

namespace logicbench {

void alm_process::filterChange(const QString &text) { Q_UNUSED(text); }
void alm_process::clearFilter() {}
void alm_process::copyProcessUsingTemplate() {}
void alm_process::changeMask() {}
void alm_process::deleteProcess() {}
void alm_process::duplicateProcess() {}
void alm_process::newGate() {}
void alm_process::deleteGroup() {}
void alm_process::renameGroup() {}
void alm_process::newGroup() {}
void alm_process::newProcess() {}
void alm_process::setProcessGroup() {}
void alm_process::clearMask() {}
void alm_process::setMask() {}
void alm_process::startRenameProc() {}

void alm_process::procListContextMenu(QTreeWidgetItem *row, const QPoint &pos, int column)
{
    Q_UNUSED(row);
    Q_UNUSED(pos);
    Q_UNUSED(column);
}

void alm_process::startRename(QTreeWidgetItem *row) { Q_UNUSED(row); }

void alm_process::renameProcess(QTreeWidgetItem *row, int column, const QString &text)
{
    Q_UNUSED(row);
    Q_UNUSED(column);
    Q_UNUSED(text);
}

void alm_process::checkProcessContributors() {}

} // namespace logicbench
