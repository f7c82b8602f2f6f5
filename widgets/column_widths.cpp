#include "column_widths.h"

#include <QAbstractItemModel>
#include <QFontMetrics>
#include <QHeaderView>
#include <QTableView>
#include <QTreeView>

#include <algorithm>
#include <array>
#include <utility>
#include <vector>

namespace zelk {

namespace {

// The rows whose text is estimated widest among those offered, widest
// first. A text's width is estimated as the sum of its characters' widths
// (no kerning): close enough to pick the widest few.
class WidestTexts
{
public:
    static constexpr std::size_t kMeasured = 8;

    explicit WidestTexts(const QFont &font) : m_metrics(font) { m_latin1.fill(-1); }

    void offer(int row, const QString &text)
    {
        const int w = estimate(text);
        if (m_widest.size() == kMeasured && w <= m_widest.back().first)
            return;
        const auto at = std::upper_bound(m_widest.begin(), m_widest.end(), w,
                                         [](int value, const auto &entry) { return value > entry.first; });
        m_widest.insert(at, {w, row});
        if (m_widest.size() > kMeasured)
            m_widest.pop_back();
    }
    // The rows, widest first (at most kMeasured).
    template <class F>
    void forEach(F f) const
    {
        for (const auto &entry : m_widest)
            f(entry.second);
    }

private:
    int estimate(const QString &text)
    {
        int width = 0;
        for (const QChar c : text) {
            const char16_t u = c.unicode();
            if (u < 256) {
                int &w = m_latin1[u];
                if (w < 0)
                    w = m_metrics.horizontalAdvance(c);
                width += w;
            } else {
                width += m_metrics.horizontalAdvance(c);
            }
        }
        return width;
    }

    QFontMetrics m_metrics;
    std::array<int, 256> m_latin1;
    std::vector<std::pair<int, int>> m_widest;   // estimate, row; widest first
};

QString textAt(const QAbstractItemModel *model, int row, int column, const QModelIndex &root)
{
    return model->index(row, column, root).data(Qt::DisplayRole).toString();
}

} // namespace

void resizeColumnToTexts(QTreeView *view, int column)
{
    QAbstractItemModel *model = view ? view->model() : nullptr;
    QHeaderView *header = view ? view->header() : nullptr;
    if (!model || !header || column < 0 || column >= header->count())
        return;
    WidestTexts widest(view->font());
    const QModelIndex root = view->rootIndex();
    const int precision = header->resizeContentsPrecision();
    const int rows = model->rowCount(root);
    const int looked = precision > 0 ? std::min(rows, precision) : rows;
    // Precision 0: the rows in sight, from the top one down to the
    // viewport's bottom.
    int first = 0;
    const int bottom = view->viewport()->height();
    if (precision == 0) {
        const QModelIndex top = view->indexAt(QPoint(0, 0));
        if (top.isValid() && top.parent() == root)
            first = top.row();
    }
    int seen = 0;
    for (int i = first; i < rows && seen < looked; ++i) {
        if (view->isRowHidden(i, root))
            continue;
        if (precision == 0 && seen > 0
            && view->visualRect(model->index(i, column, root)).top() >= bottom)
            break;
        ++seen;
        widest.offer(i, textAt(model, i, column, root));
    }
    // The column of the tree's branches is indented as a top-level row is.
    const int indent = column == view->treePosition() && view->rootIsDecorated() ? view->indentation() : 0;
    int width = -1;   // as Qt's own measure of a list without rows
    widest.forEach([&](int row) {
        width = std::max(width, view->sizeHintForIndex(model->index(row, column, root)).width() + indent);
    });
    if (!header->isHidden())
        width = std::max(width, header->sectionSizeHint(column));
    header->resizeSection(column, width);
}

void resizeColumnToTexts(QTableView *view, int column)
{
    QAbstractItemModel *model = view ? view->model() : nullptr;
    if (!model || column < 0 || column >= model->columnCount(view->rootIndex()))
        return;
    QHeaderView *rowsHeader = view->verticalHeader();
    QHeaderView *header = view->horizontalHeader();
    const QModelIndex root = view->rootIndex();
    const int rows = model->rowCount(root);
    // (Qt's fit of a column looks at as many rows as the column header's
    // precision says.)
    const int precision = header->resizeContentsPrecision();

    // The rows Qt's own fit looks at: the shown ones from the top, then one
    // above and one below them by turns (above after an odd number of rows
    // looked at), skipping hidden ones.
    WidestTexts widest(view->font());
    int looked = 0;
    const auto full = [&] { return precision > 0 && looked >= precision; };
    const auto shown = [&](int visual) {
        const int logical = rowsHeader->logicalIndex(visual);
        return logical >= 0 && !rowsHeader->isSectionHidden(logical) ? logical : -1;
    };
    const auto look = [&](int logical) {
        widest.offer(logical, textAt(model, logical, column, root));
        ++looked;
    };
    const int top = std::max(0, rowsHeader->visualIndexAt(0));
    int bottom = rowsHeader->visualIndexAt(view->viewport()->height());
    if (!view->isVisible() || bottom == -1)
        bottom = rows - 1;
    int below = top;
    for (; below <= bottom && !full(); ++below) {
        if (const int logical = shown(below); logical >= 0)
            look(logical);
    }
    int above = top - 1;
    while (!full() && (above >= 0 || below < rows)) {
        int logical = -1;
        if ((looked % 2 && above >= 0) || below >= rows) {
            while (above >= 0 && logical < 0)
                logical = shown(above--);
        } else {
            while (below < rows && logical < 0)
                logical = shown(below++);
        }
        if (logical >= 0)
            look(logical);
    }
    int width = 0;
    widest.forEach([&](int row) {
        width = std::max(width, view->sizeHintForIndex(model->index(row, column, root)).width());
    });
    if (view->showGrid())
        ++width;
    header->resizeSection(column, std::max(width, header->sectionSizeHint(column)));
}

} // namespace zelk
