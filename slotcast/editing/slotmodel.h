#pragma once
// The rows of the open device output: one per process of the alarm system,
// its group, the slot template and instance that gave it its slot (empty
// when the user gives it) and the infodriver slot, as a flat item model.
// The slot editor page shows it through a sort proxy (SlotOrder); save,
// export, numbering and paste read and write it here, without a widget.
//
// Writes go into the rows at once. Outside a batch each write tells its
// row's change; under a Batch the model is quiet and tells, when the batch
// ends (or is released for a box), the rows written: each run of
// neighbouring rows once, or every row at once when more than a few were
// written. A sort proxy hears of a run as one change and places its rows.
//
// A row whose slot a template assigns cannot be selected. A row whose slot
// is a duplicate or out of range is marked by the check (check()) and
// shown in warning colours; the mark changes how the row is drawn only, so
// the check tells marksChanged() rather than a change of every row.

#include <QAbstractItemModel>
#include <QCollatorSortKey>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>
#include <vector>

namespace slotcast {

class SlotModel final : public QAbstractItemModel
{
    Q_OBJECT

public:
    enum Column { ColProcess = 0, ColGroup = 1, ColDevType = 2, ColInstance = 3, ColSlot = 4 };
    static constexpr int kColumns = 5;
    // A QBrush in this role of a row's column 0 is the highlight of the row
    // when it is selected (the value of zelk::ModuleListView::HighlightRole,
    // which the list's delegate draws).
    static constexpr int HighlightRole = Qt::UserRole + 18;
    // A batch that wrote more rows than this tells of every row.
    static constexpr qsizetype kFewRows = 64;

    explicit SlotModel(QObject *parent = nullptr);
    ~SlotModel() override;

    QModelIndex index(int row, int column, const QModelIndex &parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex &child) const override;
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    // The slot column takes a text as it stands (the in-place editor).
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    // The captions of the columns (display role).
    bool setHeaderData(int section, Qt::Orientation orientation, const QVariant &value,
                       int role = Qt::EditRole) override;
    // Enabled; selectable unless template-assigned; the slot column editable.
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    void setHeaderLabels(const QStringList &labels);

    // Replaces the rows by one per (process, group), in the order given,
    // other cells empty, every row selectable and unmarked.
    void setProcesses(const QList<QPair<QString, QString>> &processes);
    int count() const { return int(m_rows.size()); }

    QString text(int row, int column) const;
    QString process(int row) const { return text(row, ColProcess); }
    QString group(int row) const { return text(row, ColGroup); }
    QString slotText(int row) const { return text(row, ColSlot); }
    // Sets a row's slot text as it stands.
    void setSlot(int row, const QString &slot);
    // Fills a row's "Dev Type" and "Instance" cells.
    void setTemplateCells(int row, const QString &devType, const QString &instance);
    // Empties the slot and the template cells and makes the row selectable.
    void clearRow(int row);
    // A template-assigned row may not be selected; false makes it
    // selectable again.
    void setTemplateAssigned(int row, bool assigned);
    bool isAssigned(int row) const;
    bool isSelectable(int row) const { return !isAssigned(row); }

    // The duplicate and range check: marks each row, tells marksChanged().
    struct Check
    {
        int duplicates = 0;
        int outOfRange = 0;
    };
    Check check();
    bool isValid(int row) const;

    // The order of two rows by `column`: for the text columns the locale's
    // collation decides when it finds a difference; ties, and the slot
    // column, go by the numbers at the start of the slot texts. Negative,
    // 0 or positive. Collation keys are made once per row and column when
    // first needed and dropped when the text changes.
    int compare(int a, int b, int column) const;
    // The number at the start of a slot text as the C library's atoi reads
    // it (blanks, a sign, digits); 0 when there is none. Saturates instead
    // of overflowing.
    static long long leadingSlotNumber(const QString &text);

    // Counts the times the rows were replaced: a row number taken before a
    // box means another process when it changed.
    quint64 generation() const { return m_generation; }

    class Batch;

signals:
    // The check marked the rows again: their colours changed.
    void marksChanged();
    // Rows became template-assigned: a view drops them from its selection.
    void selectabilityChanged();
    // A batch told of its rows in more than one run (after the last run):
    // the model rows it wrote, ascending.
    void runsTold(const QList<int> &rows);

private:
    struct Row
    {
        QString process;
        QString group;
        QString devType;
        QString instance;
        QString slot;
        bool assigned = false;
        bool valid = true;
        mutable std::array<std::optional<QCollatorSortKey>, ColSlot> keys;
        mutable std::optional<long long> slotNumber;
    };

    QString &cell(Row &row, int column);
    const QCollatorSortKey &sortKey(int row, int column) const;
    long long slotNumber(int row) const;
    // A row written: told now, or noted for the end of the batch.
    void wrote(int row, bool lostSelection = false);
    void flush();

    std::vector<Row> m_rows;
    QStringList m_labels;
    quint64 m_generation = 0;
    // The batches holding, and what they wrote.
    int m_holds = 0;
    std::vector<int> m_written;
    bool m_wroteAll = false;
    bool m_lostSelection = false;
};

// Holds the model quiet while many rows are written (numbering, clearing,
// pasting, a module's slots shown, templates applied); batches nest. The
// rows written are told once the last batch holding ends or is released;
// release() lets a box's event loop see the rows as they are, hold() takes
// the model quiet again.
class SlotModel::Batch
{
public:
    explicit Batch(SlotModel &model);
    ~Batch();
    Q_DISABLE_COPY_MOVE(Batch)

    void release();
    void hold();
    // Every row may have been written.
    void wroteAll();

private:
    SlotModel &m_model;
    bool m_holding = false;
};

} // namespace slotcast
