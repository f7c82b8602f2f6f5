#pragma once
// Pieces the two input pickers share: the dialog frame, the OK and Cancel
// buttons and the process lists.

#include <QAbstractItemView>

class QDialog;
class QPushButton;
class QTreeWidget;

namespace logicbench {

// Names the dialog (`fallback` when no name is given), sets its modality
// and size grip.
void initPickerDialog(QDialog *dialog, const char *name, const char *fallback, bool modal);
// The OK (default) and Cancel buttons, connected to accept() and reject().
void makeOkCancel(QDialog *dialog, QPushButton **ok, QPushButton **cancel);
// A flat list of processes: columns "Process" and "Group", sorted by name
// with the sort indicator shown, focus across all columns.
void setUpProcessList(QTreeWidget *list, QAbstractItemView::SelectionMode mode);

} // namespace logicbench
