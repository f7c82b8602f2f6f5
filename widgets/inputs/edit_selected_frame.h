#pragma once
// The frame of the input editors' "Edit Selected Inputs" dialogs, over the
// input record of either plug-in: the manager interface (not a QObject;
// each manager binds one group of the dialog and holds the documents), and
// the dialog's owning list of managers in a fixed order. At the opening
// every manager reads the list's current row and, when there is one, shows
// its value; after an accepted run the editor applies the managers to each
// selected input and its row, in the same order.
//
// A Record has a row constructor Record(int number, const QStringList
// &cells) that reads a pasted row's cells, and the count of its list's
// columns as Record::ColumnCount.

#include "widgets/bulkfields.h"

#include <QStringList>

#include <memory>

class IGetDocuments;
class QTreeWidgetItem;

namespace zelk {

// The texts of a row's first `columns` cells (missing cells read empty).
QStringList rowCells(const QTreeWidgetItem *row, int columns);

template<class Record>
class EditFieldManagerOf : public BulkFieldManager<Record>
{
public:
    explicit EditFieldManagerOf(IGetDocuments *documents) : documents(documents) {}

protected:
    // The record the row's cells read as (the record's row parsers, so a
    // cell means here what it means in the list); null for a null row.
    static std::unique_ptr<Record> parse(const QTreeWidgetItem *row)
    {
        if (!row)
            return nullptr;
        return std::make_unique<Record>(0, rowCells(row, Record::ColumnCount));
    }

    IGetDocuments *documents;
};

template<class Record>
class EditSelectedFrame
{
public:
    using Managers = BulkFieldManagers<Record>;

    explicit EditSelectedFrame(IGetDocuments *documents) : m_documents(documents) {}

    IGetDocuments *documents() const { return m_documents; }

    // Appends a manager; the frame owns it.
    template<class M>
    M *add(std::unique_ptr<M> manager)
    {
        return m_managers.add(std::move(manager));
    }

    // Appends one manager of each of the types Ms, in that order, each made
    // from the same arguments (the dialog and the documents, say).
    template<class... Ms, class... Args>
    void addEach(Args &&...args)
    {
        (m_managers.add(std::make_unique<Ms>(args...)), ...);
    }

    // readRow with the current row on every manager, then, when the row is
    // not null, showValue on every manager.
    void open(QTreeWidgetItem *current)
    {
        m_managers.readRow(current);
        if (current)
            m_managers.showValue();
    }

    // applyToRow on every manager in order; false when one refused.
    bool applyToRow(Record &record, QTreeWidgetItem *row)
    {
        return m_managers.applyToRow(record, row);
    }

    const Managers &managers() const { return m_managers; }

private:
    IGetDocuments *m_documents;
    Managers m_managers;
};

} // namespace zelk
