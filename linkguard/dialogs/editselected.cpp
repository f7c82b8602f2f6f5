/*
 * Binds the editSelectedBase form to the selected inputs through five field managers held in a
 * shared frame. The frame fills the form from the current row and writes it back through
 * applyToRow, and OK follows the top box.
 */
#include "editselected.h"

#include "editfieldmanagers.h"

#include "linkguard/records/cinput.h"

#include <QCheckBox>
#include <QPushButton>

namespace linkguard {

EditSelected::EditSelected(IGetDocuments *documents, QTreeWidgetItem *current, QWidget *parent,
                           const char *name, bool modal, Qt::WindowFlags fl)
    : editSelectedBase(parent, name, modal, fl), m_frame(documents)
{
    // Ticking the top box is what first enables OK, which the form leaves disabled.
    connect(m_qCheckChangeDrvStatSettings, &QCheckBox::toggled, this, &EditSelected::enableApply);

    m_frame.addEach<EditFieldManager_EntryMode, EditFieldManager_DrvStatResilienceMode,
                    EditFieldManager_DrvStatDriverID, EditFieldManager_DrvStatWorkstationIDs,
                    EditFieldManager_DrvStatAlarmType>(this, documents);

    m_frame.open(current);
}

EditSelected::~EditSelected() = default;

bool EditSelected::applyToRow(cInput &input, QTreeWidgetItem *row)
{
    m_frame.applyToRow(input, row);
    // Always true; nothing from the frame's call decides it.
    return true;
}

void EditSelected::enableApply(bool on)
{
    // While the top box is ticked, OK stays enabled whatever on says.
    buttonOk->setEnabled(on || m_qCheckChangeDrvStatSettings->isChecked());
}

} // namespace linkguard
