/*
 * Holds the part every input field manager shares: edits go into the row the panel hands over
 * through setEditedRow, else into the list's current row, and each update revalidates that row
 * before itemChanged is emitted.
 */
#include "inputfieldmanager.h"

#include "inputlistview.h"

namespace zelk {

InputFieldManager::InputFieldManager(InputListView *list, IGetDocuments *docs)
    : QObject(nullptr), m_list(list), documents(docs)
{
}

InputFieldManager::~InputFieldManager() = default;

void InputFieldManager::setEditedRow(std::function<QTreeWidgetItem *()> row)
{
    m_editedRow = std::move(row);
}

QTreeWidgetItem *InputFieldManager::currentRow() const
{
    // An empty function falls back to the list's current row.
    return m_editedRow ? m_editedRow() : m_list->currentItem();
}

void InputFieldManager::finishUpdate(QTreeWidgetItem *row)
{
    if (row)
        m_list->revalidateRow(row);
    emit itemChanged();
}

void InputFieldManager::setCell(QTreeWidgetItem *row, int column, const QString &text)
{
    if (row)
        row->setText(column, text);
}

} // namespace zelk
