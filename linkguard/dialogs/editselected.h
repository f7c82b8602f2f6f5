#pragma once
// "Edit Selected Inputs" of the driver-status input editor: settings the
// user changes on every selected input at once. The dialog opens showing
// the list's current row; a group (resilience, driver, workstations, alarm
// type) is written into the inputs only while both "Change Qvt Driver
// Status Settings" and the group's own "Change" box are ticked. The groups
// are bound to the inputs by the field managers (editfieldmanagers.h) on
// the input editors' shared frame (widgets/inputs/edit_selected_frame.h).
// The editor runs the dialog through zelk::prompt::exec and, once it was
// accepted, calls applyToRow for each selected input and its row.

#include "editselectedbase.h"

#include "widgets/inputs/edit_selected_frame.h"

class IGetDocuments;
class QTreeWidgetItem;

namespace linkguard {

class cInput;

class EditSelected : public editSelectedBase
{
    Q_OBJECT

public:
    // Shows the values of current (null: the form's defaults).
    EditSelected(IGetDocuments *documents, QTreeWidgetItem *current, QWidget *parent = nullptr,
                 const char *name = nullptr, bool modal = false, Qt::WindowFlags fl = {});
    ~EditSelected() override;

    Q_DISABLE_COPY_MOVE(EditSelected)

    // Writes the ticked groups into input (and the resilience cell into
    // row); true.
    bool applyToRow(cInput &input, QTreeWidgetItem *row);

    IGetDocuments *documents() const { return m_frame.documents(); }
    // The managers, in the order of every call (for tests).
    const zelk::BulkFieldManagers<cInput> &managers() const { return m_frame.managers(); }

public slots:
    void enableApply(bool on);
    void dummy() {}

private:
    zelk::EditSelectedFrame<cInput> m_frame;
};

} // namespace linkguard
