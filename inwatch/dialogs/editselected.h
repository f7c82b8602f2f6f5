#pragma once
// "Edit Selected Inputs": settings the user changes on every selected input
// at once. Each page has a "Change" box; only the ticked pages are applied.
// The dialog opens showing the list's current row; the input editor calls
// applyToRow for each selected row after an accepted run. The pages are
// bound to the inputs by the field managers (editfieldmanagers.h).

#include "editselectedbase.h"

#include "widgets/inputs/edit_selected_frame.h"

class IGetDocuments;
class QTreeWidgetItem;

namespace inwatch {

class cInput;

class EditSelected : public editSelectedBase
{
    Q_OBJECT

public:
    // Shows the values of currentRow (null: the start state).
    EditSelected(IGetDocuments *documents, QTreeWidgetItem *currentRow,
                 QWidget *parent = nullptr, const char *name = nullptr, bool modal = false,
                 Qt::WindowFlags fl = {});
    ~EditSelected() override;

    Q_DISABLE_COPY_MOVE(EditSelected)

    // Writes the ticked pages into input and its row. False when the input
    // source could not be switched as asked (an instance source needs an
    // instance and a parameter): the source was left as it was, the other
    // pages were written.
    bool applyToRow(cInput &input, QTreeWidgetItem *row);

    // The managers, in the order of every call (for tests).
    const zelk::BulkFieldManagers<cInput> &managers() const { return m_frame.managers(); }

public slots:
    void dummy() {}

private:
    zelk::EditSelectedFrame<cInput> m_frame;
};

} // namespace inwatch
