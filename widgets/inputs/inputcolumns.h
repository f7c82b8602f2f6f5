#pragma once
// The column managers of an input editor's list: one strategy object per
// column that checks the cell quietly (pasted rows), checks it and reports
// what is wrong (loaded, created and edited rows), and says whether the
// column applies to the row at all. Filling a cell from an input record is
// each plug-in's own (its managers derive from these and add fillCell); the
// name and validity columns, alike in both lists, live here.

#include <QString>

class QTreeWidgetItem;

namespace zelk {

// QString::number(n); the texts of 0..4096 (devices, slots, thresholds a
// module repeats on many rows) are made once and shared by the rows. For
// the lists' cells: GUI thread only.
QString sharedNumberText(int n);

// Where column managers report a failed check.
class ColumnManagerCallback
{
public:
    virtual void displayMessage(const QString &message) = 0;
    // True when the message is kept to be shown later, not displayed now.
    virtual bool keepMessage(const QString &) { return false; }

protected:
    ~ColumnManagerCallback() = default;
};

class InputColumnManager
{
public:
    // The manager of column in a list whose validity column is validColumn.
    InputColumnManager(int column, ColumnManagerCallback *callback, int validColumn);
    virtual ~InputColumnManager();
    InputColumnManager(const InputColumnManager &) = delete;
    InputColumnManager &operator=(const InputColumnManager &) = delete;

    virtual void checkCell(QTreeWidgetItem *row) = 0;
    virtual void validateCell(QTreeWidgetItem *row) = 0;
    virtual bool isInapplicable(QTreeWidgetItem *row);

    // The row's flag of this column.
    void setCellValid(QTreeWidgetItem *row, bool valid);
    // "NOT VALID" into the validity column and this column's cell flag off;
    // the row's flag stays.
    void markRowInvalid(QTreeWidgetItem *row);
    // markRowInvalid, the message to the callback, the row flag off.
    void reportInvalid(QTreeWidgetItem *row, const QString &message);

    int column;
    ColumnManagerCallback *callback;
    int validColumn;
};

// A manager that also fills its cell from a plug-in's input record.
template<class Input>
class InputColumnManagerOf : public InputColumnManager
{
public:
    using InputColumnManager::InputColumnManager;
    virtual void fillCell(const Input &input, QTreeWidgetItem *row) = 0;
};

// A column that fails when its cell is empty: marked on a paste, reported
// with its message on an edit.
class EmptyCellColumnManager : public InputColumnManager
{
public:
    EmptyCellColumnManager(int column, ColumnManagerCallback *callback, int validColumn,
                           QString message);
    void checkCell(QTreeWidgetItem *row) override;
    void validateCell(QTreeWidgetItem *row) override;
    const QString &message() const { return m_message; }

private:
    QString m_message;
};

// The input name: fills nothing (the row's maker writes the name), never
// inapplicable; "Name NOT VALID" when empty.
class ColumnManager_Name : public EmptyCellColumnManager
{
public:
    ColumnManager_Name(ColumnManagerCallback *callback, int column, int validColumn);
};

// The validity column, written by the checks: "Validity NOT VALID" when
// empty.
class ColumnManager_Valid : public EmptyCellColumnManager
{
public:
    ColumnManager_Valid(ColumnManagerCallback *callback, int column);
};

} // namespace zelk
