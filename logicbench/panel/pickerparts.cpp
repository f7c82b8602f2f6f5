/*
 * Two helpers that give the picker dialogs a common frame and a common process list setup. Each
 * changes the widget it is handed in place and creates none.
 */
#include "pickerparts.h"

#include <QDialog>
#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>

namespace logicbench {

void initPickerDialog(QDialog *dialog, const char *name, const char *fallback, bool modal)
{
    // A null `name` gives `fallback` as the object name.
    dialog->setObjectName(QString::fromLatin1(name ? name : fallback));
    dialog->setModal(modal);
    dialog->setSizeGripEnabled(true);
}

void setUpProcessList(QTreeWidget *list, QAbstractItemView::SelectionMode mode)
{
    list->setRootIsDecorated(false);
    list->setHeaderLabels({ QObject::tr("Process"), QObject::tr("Group") });
    list->header()->setSortIndicatorShown(true);
    list->setSortingEnabled(true);
    // This runs after sorting is enabled, so the rows start ordered by process name, ascending.
    list->sortByColumn(0, Qt::AscendingOrder);
    list->setAllColumnsShowFocus(true);
    list->setSelectionMode(mode);
}

} // namespace logicbench
