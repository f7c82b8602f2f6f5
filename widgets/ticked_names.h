#pragma once
// A table of names, each with a tick: the instance tables of the output
// pages' template dialogs. Column 0 is the name, column 1 a fixed caption
// with the tick box. The rows are put in with one reset of the view (no
// item per cell made and deleted); a batch of ticks tells the view once,
// and only when a tick changed, so that a view's listener can take any
// change it hears of for the user's edit.

#include <QAbstractTableModel>
#include <QSet>
#include <QStringList>

#include <functional>
#include <vector>

namespace zelk {

class TickedNamesModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Column { NameColumn = 0, TickColumn = 1 };

    explicit TickedNamesModel(QObject *parent = nullptr);
    ~TickedNamesModel() override;

    Q_DISABLE_COPY_MOVE(TickedNamesModel)

    // The column headers (name, tick) and the caption of every tick cell.
    void setHeaders(const QStringList &headers);
    void setTickCaption(const QString &caption);
    // Whether the user may type over a name (off by default).
    void setNamesEditable(bool editable) { m_namesEditable = editable; }

    // Replaces every row: the names in their order, those in `ticked`
    // ticked.
    void setRows(QStringList names, const QSet<QString> &ticked = {});
    void clear();

    QString name(int row) const { return m_names.value(row); }
    bool isTicked(int row) const { return row >= 0 && size_t(row) < m_ticks.size() && m_ticks[size_t(row)]; }
    // Ticks or unticks each row `which` accepts (every row without it);
    // the number of ticks that changed.
    int setTicks(bool ticked, const std::function<bool(int)> &which = {});
    // The names of the ticked rows, top to bottom.
    QStringList tickedNames() const;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    QStringList m_names;
    std::vector<char> m_ticks;
    QStringList m_headers;
    QString m_tickCaption;
    bool m_namesEditable = false;
};

} // namespace zelk
