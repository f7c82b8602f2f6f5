#pragma once
// The column managers of the input list: one strategy object per column
// that fills the cell from an input, checks the cell quietly (pasted rows),
// checks it and reports what is wrong (loaded, created and edited rows), and
// says whether the column applies to the row at all.

#include "inwatch/records/cinput.h"
#include "widgets/inputs/inputcolumns.h"

#include <QString>

#include <array>
#include <memory>

class IGetDocuments;
class QTreeWidgetItem;

namespace inwatch {

// Columns of the input list (the numbering the input's row constructor
// reads).
enum InputColumn {
    ColName = cInput::ColName,
    ColInstance = cInput::ColInstance,
    ColDeviceType = cInput::ColDeviceType,
    ColParameter = cInput::ColParameter,
    ColType = cInput::ColInputType,
    ColSignalOn = cInput::ColSignalOn,
    ColStateList = cInput::ColStates,
    ColHoldoff = cInput::ColHoldoff,
    ColChatterPeriod = cInput::ColChatterPeriod,
    ColChatterThreshold = cInput::ColChatterThreshold,
    ColPulsePeriod = cInput::ColPulsePeriod,
    ColPulseEdge = cInput::ColPulseEdge,
    ColValid = cInput::ColValid,
    ColDrvType = cInput::ColDriverType,
    ColDevNo = cInput::ColDevice,
    ColSlotNo = cInput::ColSlot,
    InputColumnCount = cInput::ColumnCount
};

// Where column managers report a failed check.
using ColumnManagerCallback = zelk::ColumnManagerCallback;

// A manager of the list's shared kind (checks, reports, applicability) that
// also fills its cell from a device input.
class ColumnManager : public zelk::InputColumnManagerOf<cInput>
{
public:
    ColumnManager(int column, ColumnManagerCallback *callback);
    ~ColumnManager() override;

    // What the checks of one row look up more than once, kept while the
    // list checks that row (the checks change only the Valid column and
    // the row's flags, never what these depend on).
    struct RowMemo
    {
        const QTreeWidgetItem *row = nullptr;  // null: nothing kept
        signed char discreteOrAnalogue = -1;   // -1: not looked up yet
        signed char instanceRow = -1;
        signed char chatterFails = -1;
        signed char pulseFails = -1;
        bool typeKnown = false;
        QString instanceType;
        // The instance's parameter is not one of its type's description
        // (1), is (0), not looked up yet (-1).
        signed char parameterFails = -1;
    };
    void setRowMemo(RowMemo *memo) { m_rowMemo = memo; }

protected:
    // rowterms::isDiscreteOrAnalogue, through the row memo.
    bool discreteOrAnalogue(const QTreeWidgetItem *row) const;
    // rowterms::isInstanceRow, through the row memo (six checks ask).
    bool instanceRow(const QTreeWidgetItem *row) const;
    // rowterms::chatterFails and pulseFails, through the row memo.
    bool memoChatterFails(const QTreeWidgetItem *row) const;
    bool memoPulseFails(const QTreeWidgetItem *row) const;
    // term(row), kept in the memo's slot while the memo holds row.
    bool remembered(const QTreeWidgetItem *row, signed char RowMemo::*slot,
                    bool (*term)(const QTreeWidgetItem *)) const;
    // The memo when it holds row, else null.
    RowMemo *memoFor(const QTreeWidgetItem *row) const
    {
        return m_rowMemo && m_rowMemo->row == row ? m_rowMemo : nullptr;
    }

private:
    RowMemo *m_rowMemo = nullptr;
};

// A manager whose checks look at the device-model documents.
class DocumentColumnManager : public ColumnManager
{
public:
    using ColumnManager::ColumnManager;
    void setDocuments(IGetDocuments *docs) { documents = docs; }

    IGetDocuments *documents = nullptr;

protected:
    // Type of the row's instance (column 1); empty when unknown or when
    // the instance list is not loaded.
    QString instanceType(QTreeWidgetItem *row) const;
};

// Terms the checks share.
namespace rowterms {
// Column 4, upper-cased, reads "ANALOGUE" or "DISCRETE".
bool isDiscreteOrAnalogue(const QTreeWidgetItem *row);
// Column 1 is not empty.
bool isInstanceRow(const QTreeWidgetItem *row);
// The cell's text as a decimal integer or number; 0 when it is not one.
int cellInt(const QTreeWidgetItem *row, int column);
double cellNumber(const QTreeWidgetItem *row, int column);
int cellSign(const QTreeWidgetItem *row, int column);
// The chatter and pulse-stretch rules of columns 8/9 and 10/11.
bool chatterFails(const QTreeWidgetItem *row);
bool chatterNegative(const QTreeWidgetItem *row);
bool pulseFails(const QTreeWidgetItem *row);
// Periods as the list shows them: seconds with one decimal.
QString periodText(double seconds);
} // namespace rowterms

// A column with one rule: checkCell marks and validateCell reports where
// the rule fails.
class RuleColumnManager : public ColumnManager
{
public:
    RuleColumnManager(int column, ColumnManagerCallback *callback, QString message)
        : ColumnManager(column, callback), m_message(std::move(message)) {}
    void checkCell(QTreeWidgetItem *row) override;
    void validateCell(QTreeWidgetItem *row) override;
    const QString &message() const { return m_message; }

protected:
    virtual bool fails(QTreeWidgetItem *row) const = 0;

private:
    QString m_message;
};

// The name and validity columns are the shared ones.
using ColumnManager_Name = zelk::ColumnManager_Name;
using ColumnManager_Valid = zelk::ColumnManager_Valid;

// Columns 1 to 3 describe an instance source: they apply to instance rows
// and check discrete and analogue rows against the device model.
class InstanceColumnManager : public DocumentColumnManager
{
public:
    InstanceColumnManager(int column, ColumnManagerCallback *cb, QString message)
        : DocumentColumnManager(column, cb), m_message(std::move(message)) {}
    void checkCell(QTreeWidgetItem *row) override;
    void validateCell(QTreeWidgetItem *row) override;
    bool isInapplicable(QTreeWidgetItem *row) override;
    const QString &message() const { return m_message; }
protected:
    // Number of the column's tests the row fails.
    virtual int failures(QTreeWidgetItem *row) const = 0;
private:
    QString m_message;
};

class ColumnManager_SourceInstance : public InstanceColumnManager
{
public:
    explicit ColumnManager_SourceInstance(ColumnManagerCallback *cb);
    void fillCell(const cInput &input, QTreeWidgetItem *row) override;
protected:
    int failures(QTreeWidgetItem *row) const override;
};

// Reports once for each of its tests that fails.
class ColumnManager_SourceDeviceType : public InstanceColumnManager
{
public:
    explicit ColumnManager_SourceDeviceType(ColumnManagerCallback *cb);
    void fillCell(const cInput &input, QTreeWidgetItem *row) override;
protected:
    int failures(QTreeWidgetItem *row) const override;
};

class ColumnManager_SourceParameter : public InstanceColumnManager
{
public:
    explicit ColumnManager_SourceParameter(ColumnManagerCallback *cb);
    void fillCell(const cInput &input, QTreeWidgetItem *row) override;
protected:
    int failures(QTreeWidgetItem *row) const override;
};

class ColumnManager_Type : public RuleColumnManager
{
public:
    explicit ColumnManager_Type(ColumnManagerCallback *cb);
    void fillCell(const cInput &input, QTreeWidgetItem *row) override;
protected:
    bool fails(QTreeWidgetItem *row) const override;
};

class ColumnManager_SignalOn : public RuleColumnManager
{
public:
    explicit ColumnManager_SignalOn(ColumnManagerCallback *cb);
    void fillCell(const cInput &input, QTreeWidgetItem *row) override;
protected:
    bool fails(QTreeWidgetItem *row) const override;
};

class ColumnManager_StateList : public RuleColumnManager
{
public:
    explicit ColumnManager_StateList(ColumnManagerCallback *cb);
    void fillCell(const cInput &input, QTreeWidgetItem *row) override;
protected:
    bool fails(QTreeWidgetItem *row) const override;
private:
    // The cell texts of the lists filled last, by list: the inputs of a
    // module read share one list per text, so most rows find theirs here.
    struct Joined
    {
        QStringList states;
        QString text;
    };
    // A module's read makes a few dozen lists a chunk of its inputs (some
    // 800 in a module of 10,000): room for a chunk's lists side by side.
    std::array<Joined, 256> m_joined;
    const QString &joinedText(const QStringList &states);
};

class ColumnManager_Holdoff : public RuleColumnManager
{
public:
    explicit ColumnManager_Holdoff(ColumnManagerCallback *cb);
    void fillCell(const cInput &input, QTreeWidgetItem *row) override;
protected:
    bool fails(QTreeWidgetItem *row) const override;
};

class ColumnManager_ChatterPeriod : public RuleColumnManager
{
public:
    explicit ColumnManager_ChatterPeriod(ColumnManagerCallback *cb);
    void fillCell(const cInput &input, QTreeWidgetItem *row) override;
    void checkCell(QTreeWidgetItem *row) override;
protected:
    bool fails(QTreeWidgetItem *row) const override;
};

class ColumnManager_ChatterThreshold : public RuleColumnManager
{
public:
    explicit ColumnManager_ChatterThreshold(ColumnManagerCallback *cb);
    void fillCell(const cInput &input, QTreeWidgetItem *row) override;
    void checkCell(QTreeWidgetItem *row) override;
protected:
    bool fails(QTreeWidgetItem *row) const override;
};

class ColumnManager_PulsePeriod : public RuleColumnManager
{
public:
    explicit ColumnManager_PulsePeriod(ColumnManagerCallback *cb);
    void fillCell(const cInput &input, QTreeWidgetItem *row) override;
protected:
    bool fails(QTreeWidgetItem *row) const override;
};

class ColumnManager_PulseEdge : public RuleColumnManager
{
public:
    explicit ColumnManager_PulseEdge(ColumnManagerCallback *cb);
    void fillCell(const cInput &input, QTreeWidgetItem *row) override;
protected:
    bool fails(QTreeWidgetItem *row) const override;
};

// Columns 13 to 15 describe a numeric source. The quiet check tests numeric
// rows of every input type; the reporting check only those of discrete and
// analogue inputs.
class NumericSourceColumnManager : public DocumentColumnManager
{
public:
    NumericSourceColumnManager(int column, ColumnManagerCallback *cb, QString message)
        : DocumentColumnManager(column, cb), m_message(std::move(message)) {}
    void checkCell(QTreeWidgetItem *row) override;
    void validateCell(QTreeWidgetItem *row) override;
    bool isInapplicable(QTreeWidgetItem *row) override;
    const QString &message() const { return m_message; }
protected:
    // The cell's own test, for a numeric row.
    virtual bool cellFails(QTreeWidgetItem *row) const = 0;

public:
    // Where an instance input's parameter lives, through the device model.
    struct Resolved
    {
        int device = 0;
        int slot = 0;
        QString driverType;
    };
    // While active, the first resolve is kept and handed to the other
    // managers sharing the memo: the list fills one row at a time, and its
    // three numeric columns look up the same instance parameter. A memo
    // may lean on one looked up before (taken): what that one knows is read
    // there, not copied.
    struct ResolveMemo
    {
        bool active = false;
        bool known = false;
        bool ok = false;
        Resolved resolved;
        const ResolveMemo *taken = nullptr;
    };
    void setResolveMemo(ResolveMemo *memo) { m_memo = memo; }
protected:
    // Where input's parameter lives; null when it cannot be resolved. Good
    // until the next call (or, while the memo is active, until it ends).
    const Resolved *resolved(const cInput &input) const;
private:
    QString m_message;
    ResolveMemo *m_memo = nullptr;
    mutable Resolved m_own;
};

class ColumnManager_SourceType : public NumericSourceColumnManager
{
public:
    explicit ColumnManager_SourceType(ColumnManagerCallback *cb);
    void fillCell(const cInput &input, QTreeWidgetItem *row) override;
protected:
    bool cellFails(QTreeWidgetItem *row) const override;
};

class ColumnManager_SourceDevNo : public NumericSourceColumnManager
{
public:
    explicit ColumnManager_SourceDevNo(ColumnManagerCallback *cb);
    void fillCell(const cInput &input, QTreeWidgetItem *row) override;
protected:
    bool cellFails(QTreeWidgetItem *row) const override;
};

class ColumnManager_SourceSlotNo : public NumericSourceColumnManager
{
public:
    explicit ColumnManager_SourceSlotNo(ColumnManagerCallback *cb);
    void fillCell(const cInput &input, QTreeWidgetItem *row) override;
protected:
    bool cellFails(QTreeWidgetItem *row) const override;
};

} // namespace inwatch
