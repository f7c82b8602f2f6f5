/*
 * Fills the shared bulk-edit frame with this dialog's field managers, opens it on the current row,
 * and passes each applyToRow straight to it. The managers are added in a fixed order, and that
 * order is the order of every later call.
 */
#include "editselected.h"

#include "editfieldmanagers.h"

#include "inwatch/records/cinput.h"

namespace inwatch {

EditSelected::EditSelected(IGetDocuments *documents, QTreeWidgetItem *currentRow,
                           QWidget *parent, const char *name, bool modal, Qt::WindowFlags fl)
    : editSelectedBase(parent, name ? name : "EditSelected", modal, fl), m_frame(documents)
{
    m_frame.add(std::make_unique<EditFieldManager_MainTabDialog>(this, documents));
    // The entry-mode manager is added before the two source managers because they take its pointer
    // to learn which source kind is chosen.
    auto *entryMode =
        m_frame.add(std::make_unique<EditFieldManager_EntryMode>(this, documents));
    m_frame.add(std::make_unique<EditFieldManager_NumericInput>(this, documents, entryMode));
    m_frame.add(std::make_unique<EditFieldManager_InstanceInput>(this, documents, entryMode));
    m_frame.addEach<EditFieldManager_InputType, EditFieldManager_SignalOn, EditFieldManager_States,
                    EditFieldManager_Holdoff, EditFieldManager_Chatter,
                    EditFieldManager_PulseStretch>(this, documents);

    // Opened only after every manager is added, so each of them reads currentRow.
    m_frame.open(currentRow);
}

EditSelected::~EditSelected() = default;

bool EditSelected::applyToRow(cInput &input, QTreeWidgetItem *row)
{
    return m_frame.applyToRow(input, row);
}

} // namespace inwatch
