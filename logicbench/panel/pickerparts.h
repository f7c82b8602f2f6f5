#pragma once
// Pieces the two input pickers share: the dialog frame and the process
// lists (the OK and Cancel buttons are widgets/formparts.h).

#include <QAbstractItemView>

class QDialog;
class QTreeWidget;

namespace logicbench {

// Names the dialog (`fallback` when no name is given), sets its modality
// and size grip.
void initPickerDialog(QDialog *dialog, const char *name, const char *fallback, bool modal);
// A flat list of processes: columns "Process" and "Group", sorted by name
// with the sort indicator shown, focus across all columns.
void setUpProcessList(QTreeWidget *list, QAbstractItemView::SelectionMode mode);

} // namespace logicbench
