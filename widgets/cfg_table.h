#pragma once
// A table whose cells are copied and pasted as tab-separated text, with
// emptying of the selected cells, a one-step undo of the last paste and a
// per-row check of pasted rows.

#include "widgets_export.h"

#include <QStringList>
#include <QTableWidget>

#include <optional>

namespace zelk {

// The selected range that holds the cell (row, column), else the last one;
// all four bounds -1 when there is none.
QTableWidgetSelectionRange rangeHolding(const QList<QTableWidgetSelectionRange> &ranges, int row,
                                        int column);
// The cells of a range as lines of tab-separated text, each cell's text
// given by cellText(row, column).
template <class CellText>
QString rangeText(const QTableWidgetSelectionRange &range, CellText cellText)
{
    QStringList rows;
    for (int r = range.topRow(); r <= range.bottomRow(); ++r) {
        QStringList cells;
        for (int c = range.leftColumn(); c <= range.rightColumn(); ++c)
            cells << cellText(r, c);
        rows << cells.join(QLatin1Char('\t'));
    }
    return rows.join(QLatin1Char('\n'));
}

} // namespace zelk

class ZELK_WIDGETS_EXPORT cfg_Table : public QTableWidget
{
    Q_OBJECT

public:
    explicit cfg_Table(QWidget *parent = nullptr, const char *name = nullptr);
    ~cfg_Table() override;

    // The current selection: the selected range that holds the current cell,
    // else the last one; all four bounds -1 when nothing is selected.
    QTableWidgetSelectionRange currentSelectionRange() const;
    // The text of a cell; empty for a cell without an item.
    QString cellText(int row, int column) const;
    // Sets the text of a cell, making its item when it has none.
    void setCellText(int row, int column, const QString &text);
    // Writes what the editor of the current cell holds into the cell, when
    // one is open (it stays open): text still being typed counts before the
    // cells are read.
    void commitOpenEditor();

    bool canUndoPaste() const { return m_undo.has_value(); }

public slots:
    void deleteItems();
    void copyToClipboard();
    void undoPaste();
    void pasteClipboard();

protected slots:
    void clipBoardDataChanged();

signals:
    void dataPasted();
    void clipboardDataValid(bool valid);

protected:
    // Checks a row a paste has just written. 0 or 1: the row stays; 2: the
    // row stays and no later row of this paste is checked; 3: the whole
    // paste is undone. The default returns 2.
    virtual int validateRow(int row);

private:
    Q_DISABLE_COPY(cfg_Table)
    void fillUndoBuffer();

    std::optional<QStringList> m_undo;   // one tab-joined string per row
};
