/*
 * Presents the slot rows as a flat table model for a view. Each Row holds process, group, device
 * type, instance and slot text, together with cached sort keys, a cached slot number, and valid
 * and assigned flags. setProcesses rebuilds all rows. The setters change cells and report through
 * wrote, which emits dataChanged at once or, while a Batch holds the model, records the rows for
 * flush. check marks duplicate and out-of-range slots, which data then colours. compare orders
 * rows by collator keys and the slot's leading number, both computed lazily and reset when their
 * cell changes.
 */
#include "slotmodel.h"

#include "slotcast/constants.h"
#include "slotcast/records/slot.h"

#include <QBrush>
#include <QCollator>
#include <QColor>

#include <algorithm>
#include <limits>

namespace slotcast {

namespace {
// The colours of a row whose slot is a duplicate or out of range.
const QColor kInvalidBase(0xFF, 0xFF, 0x00);       // yellow
const QColor kInvalidText(0xFF, 0x00, 0x00);       // red
const QColor kInvalidHighlight(0x80, 0x00, 0x00);  // dark red
}

SlotModel::SlotModel(QObject *parent) : QAbstractItemModel(parent) {}

SlotModel::~SlotModel() = default;

QModelIndex SlotModel::index(int row, int column, const QModelIndex &parent) const
{
    // The model is flat: any valid parent, or a row or column out of range, gives an invalid
    // index.
    if (parent.isValid() || row < 0 || row >= count() || column < 0 || column >= kColumns)
        return {};
    return createIndex(row, column);
}

QModelIndex SlotModel::parent(const QModelIndex &) const
{
    return {};
}

int SlotModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : count();
}

int SlotModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : kColumns;
}

QVariant SlotModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= count())
        return {};
    const Row &row = m_rows[size_t(index.row())];
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return text(index.row(), index.column());
    case Qt::BackgroundRole:
        // Valid rows return an empty variant, so the view's own colours apply; this is the same
        // for the next two roles.
        return row.valid ? QVariant() : QVariant(QBrush(kInvalidBase));
    case Qt::ForegroundRole:
        return row.valid ? QVariant() : QVariant(QBrush(kInvalidText));
    case HighlightRole:
        return row.valid ? QVariant() : QVariant(QBrush(kInvalidHighlight));
    default:
        return {};
    }
}

bool SlotModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    // Only the slot column accepts edits, and only in the edit or display role.
    if (!index.isValid() || index.column() != ColSlot || (role != Qt::EditRole && role != Qt::DisplayRole))
        return false;
    setSlot(index.row(), value.toString());
    return true;
}

QVariant SlotModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= kColumns)
        return {};
    if (role == Qt::DisplayRole)
        return m_labels.value(section);
    // A click on a new column sorts it ascending, as the older list did.
    if (role == Qt::InitialSortOrderRole)
        return int(Qt::AscendingOrder);
    return {};
}

bool SlotModel::setHeaderData(int section, Qt::Orientation orientation, const QVariant &value, int role)
{
    if (orientation != Qt::Horizontal || section < 0 || section >= kColumns
        || (role != Qt::DisplayRole && role != Qt::EditRole))
        return false;
    // Pads the list so the section exists; for example, with 2 labels and section 4, three empty
    // labels are appended.
    while (m_labels.size() <= section)
        m_labels.append(QString());
    m_labels[section] = value.toString();
    emit headerDataChanged(Qt::Horizontal, section, section);
    return true;
}

Qt::ItemFlags SlotModel::flags(const QModelIndex &index) const
{
    if (!index.isValid() || index.row() >= count())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemNeverHasChildren;
    // An assigned row cannot be selected; setTemplateAssigned announces the change through
    // selectabilityChanged.
    if (!m_rows[size_t(index.row())].assigned)
        f |= Qt::ItemIsSelectable;
    if (index.column() == ColSlot)
        f |= Qt::ItemIsEditable;
    return f;
}

void SlotModel::setHeaderLabels(const QStringList &labels)
{
    m_labels = labels;
    // Announces every column, even when the list has fewer labels than kColumns.
    emit headerDataChanged(Qt::Horizontal, 0, kColumns - 1);
}

void SlotModel::setProcesses(const QList<QPair<QString, QString>> &processes)
{
    beginResetModel();
    m_rows.clear();
    m_rows.resize(size_t(processes.size()));
    for (qsizetype i = 0; i < processes.size(); ++i) {
        m_rows[size_t(i)].process = processes[i].first;
        m_rows[size_t(i)].group = processes[i].second;
    }
    // Counts resets, so a stored row number can be matched against the rows it was taken from.
    ++m_generation;
    // What a batch noted was about the rows gone.
    m_written.clear();
    // The wrote-all mark is also about the old rows, so it is cleared with them.
    m_wroteAll = false;
    endResetModel();
}

QString SlotModel::text(int row, int column) const
{
    if (row < 0 || row >= count())
        return {};
    const Row &r = m_rows[size_t(row)];
    switch (column) {
    case ColProcess: return r.process;
    case ColGroup: return r.group;
    case ColDevType: return r.devType;
    case ColInstance: return r.instance;
    case ColSlot: return r.slot;
    default: return {};
    }
}

// Any column other than the device type and instance gives the slot cell, as a reference that can
// be written.
QString &SlotModel::cell(Row &row, int column)
{
    switch (column) {
    case ColDevType: return row.devType;
    case ColInstance: return row.instance;
    default: return row.slot;
    }
}

void SlotModel::setSlot(int row, const QString &slot)
{
    if (row < 0 || row >= count())
        return;
    Row &r = m_rows[size_t(row)];
    r.slot = slot;
    // The cached number is dropped so slotNumber parses the new text.
    r.slotNumber.reset();
    wrote(row);
}

void SlotModel::setTemplateCells(int row, const QString &devType, const QString &instance)
{
    if (row < 0 || row >= count())
        return;
    Row &r = m_rows[size_t(row)];
    r.devType = devType;
    r.instance = instance;
    // The collator keys are dropped so sortKey rebuilds them from the new text.
    r.keys[ColDevType].reset();
    r.keys[ColInstance].reset();
    wrote(row);
}

void SlotModel::clearRow(int row)
{
    if (row < 0 || row >= count())
        return;
    Row &r = m_rows[size_t(row)];
    for (const int column : {int(ColSlot), int(ColDevType), int(ColInstance)})
        cell(r, column).clear();
    r.keys[ColDevType].reset();
    r.keys[ColInstance].reset();
    r.slotNumber.reset();
    r.assigned = false;
    wrote(row);
}

void SlotModel::setTemplateAssigned(int row, bool assigned)
{
    if (row < 0 || row >= count() || m_rows[size_t(row)].assigned == assigned)
        return;
    m_rows[size_t(row)].assigned = assigned;
    // The new value is passed as lostSelection: a row that becomes assigned stops being
    // selectable, and the view is told.
    wrote(row, assigned);
}

bool SlotModel::isAssigned(int row) const
{
    return row >= 0 && row < count() && m_rows[size_t(row)].assigned;
}

bool SlotModel::isValid(int row) const
{
    // A row out of range counts as valid.
    return row < 0 || row >= count() || m_rows[size_t(row)].valid;
}

SlotModel::Check SlotModel::check()
{
    const size_t n = m_rows.size();
    // Two passes are needed: a slot is only known to be a duplicate after every row has been
    // counted.
    std::vector<int> values(n, 0);
    std::vector<int> counts(size_t(kMaxSlot) + 1, 0);
    Check result;
    for (size_t i = 0; i < n; ++i) {
        const QString &slot = m_rows[i].slot;
        // Empty slots are neither counted nor marked invalid.
        if (slot.isEmpty())
            continue;
        const int value = slotValue(slot);
        values[i] = value;
        if (isSlot(value))
            ++counts[size_t(value)];
        else
            ++result.outOfRange;
    }
    for (size_t i = 0; i < n; ++i) {
        bool valid = true;
        if (!m_rows[i].slot.isEmpty()) {
            // For example, slots "3", "3" and "" give counts[3] = 2: the first two rows are
            // invalid and duplicates is 2, while the empty row stays valid.
            if (!isSlot(values[i])) {
                valid = false;
            } else if (counts[size_t(values[i])] > 1) {
                valid = false;
                ++result.duplicates;
            }
        }
        m_rows[i].valid = valid;
    }
    // Marks change only the colour roles, which is announced through marksChanged rather than
    // dataChanged.
    emit marksChanged();
    return result;
}

long long SlotModel::leadingSlotNumber(const QString &text)
{
    const qsizetype n = text.size();
    qsizetype i = 0;
    // Skips leading spaces and the characters from tab through carriage return.
    while (i < n && (text[i] == QLatin1Char(' ') || (text[i].unicode() >= '\t' && text[i].unicode() <= '\r')))
        ++i;
    bool negative = false;
    if (i < n && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-'))) {
        negative = text[i] == QLatin1Char('-');
        ++i;
    }
    // Once value reaches kLimit, further digits are ignored, so value * 10 cannot overflow.
    // Parsing stops at the first non-digit: "  -12ab" gives -12, and "x" gives 0.
    constexpr long long kLimit = std::numeric_limits<long long>::max() / 10 - 1;
    long long value = 0;
    for (; i < n && text[i] >= QLatin1Char('0') && text[i] <= QLatin1Char('9'); ++i) {
        if (value < kLimit)
            value = value * 10 + (text[i].unicode() - '0');
    }
    return negative ? -value : value;
}

const QCollatorSortKey &SlotModel::sortKey(int row, int column) const
{
    const Row &r = m_rows[size_t(row)];
    // The key is cached inside a const method and built only on first use.
    std::optional<QCollatorSortKey> &key = r.keys[size_t(column)];
    if (!key)
        key.emplace(QCollator::defaultSortKey(text(row, column)));
    return *key;
}

long long SlotModel::slotNumber(int row) const
{
    const Row &r = m_rows[size_t(row)];
    if (!r.slotNumber)
        r.slotNumber = leadingSlotNumber(r.slot);
    return *r.slotNumber;
}

int SlotModel::compare(int a, int b, int column) const
{
    if (a < 0 || b < 0 || a >= count() || b >= count())
        return 0;
    // The columns before the slot column compare collator keys first; ties, and the slot column
    // itself, fall back to the slot number. So slots "10" and "9" order as 10 > 9, not as text.
    if (column >= 0 && column < ColSlot) {
        const int byText = sortKey(a, column).compare(sortKey(b, column));
        if (byText != 0)
            return byText;
    }
    const long long mine = slotNumber(a);
    const long long theirs = slotNumber(b);
    return mine > theirs ? 1 : (mine < theirs ? -1 : 0);
}

void SlotModel::wrote(int row, bool lostSelection)
{
    // With no Batch holding the model, the view is told at once.
    if (m_holds == 0) {
        emit dataChanged(index(row, 0), index(row, kColumns - 1));
        if (lostSelection)
            emit selectabilityChanged();
        return;
    }
    // A lost selection from any held write is kept until flush.
    m_lostSelection = m_lostSelection || lostSelection;
    if (m_wroteAll)
        return;
    // Past a few rows the model tells of all of them: a change per run of
    // rows would cost a view more than one change over every row.
    if (qsizetype(m_written.size()) >= kFewRows)
        m_wroteAll = true;
    else
        m_written.push_back(row);
}

void SlotModel::flush()
{
    // The recorded state is taken out and reset before any signal is emitted.
    const bool all = m_wroteAll;
    std::vector<int> rows;
    rows.swap(m_written);
    m_wroteAll = false;
    const bool lost = m_lostSelection;
    m_lostSelection = false;
    const int n = count();
    // With no rows, no dataChanged is emitted.
    if (n > 0 && all) {
        emit dataChanged(index(0, 0), index(n - 1, kColumns - 1));
    } else if (n > 0) {
        std::sort(rows.begin(), rows.end());
        // Duplicates are removed and consecutive rows are grouped. For example, {5, 2, 3, 3}
        // becomes 2, 3, 5, giving runs 2..3 and 5..5 and two dataChanged signals.
        rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
        int runs = 0;
        for (size_t i = 0; i < rows.size();) {
            size_t j = i + 1;
            while (j < rows.size() && rows[j] == rows[j - 1] + 1)
                ++j;
            emit dataChanged(index(rows[i], 0), index(rows[j - 1], kColumns - 1));
            ++runs;
            i = j;
        }
        // runsTold is emitted only when the changed rows form more than one run.
        if (runs > 1)
            emit runsTold(QList<int>(rows.begin(), rows.end()));
    }
    if (lost)
        emit selectabilityChanged();
}

SlotModel::Batch::Batch(SlotModel &model) : m_model(model)
{
    hold();
}

SlotModel::Batch::~Batch()
{
    release();
}

void SlotModel::Batch::hold()
{
    // Each Batch adds at most one hold, and nested batches flush only when the last one is
    // released.
    if (m_holding)
        return;
    m_holding = true;
    ++m_model.m_holds;
}

void SlotModel::Batch::release()
{
    if (!m_holding)
        return;
    m_holding = false;
    if (--m_model.m_holds == 0)
        m_model.flush();
}

void SlotModel::Batch::wroteAll()
{
    // This has effect only while this batch holds; otherwise nothing is recorded.
    if (m_holding)
        m_model.m_wroteAll = true;
}

} // namespace slotcast
