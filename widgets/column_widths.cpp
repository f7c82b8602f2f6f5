#include "column_widths.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QTreeView>

#include <algorithm>
#include <array>
#include <utility>
#include <vector>

namespace zelk {

void resizeColumnToTexts(QTreeView *view, int column)
{
    QHeaderView *header = view->header();
    QAbstractItemModel *model = view->model();
    if (!model || column < 0 || column >= header->count())
        return;
    const QModelIndex root = view->rootIndex();

    const QFontMetrics metrics(view->font());
    std::array<int, 256> latin1;
    latin1.fill(-1);
    const auto estimate = [&](const QString &text) {
        int width = 0;
        for (const QChar c : text) {
            const char16_t u = c.unicode();
            if (u < 256) {
                int &w = latin1[u];
                if (w < 0)
                    w = metrics.horizontalAdvance(c);
                width += w;
            } else {
                width += metrics.horizontalAdvance(c);
            }
        }
        return width;
    };

    const int rows = model->rowCount(root);
    const int precision = header->resizeContentsPrecision();
    int first = 0;
    int looked = precision > 0 ? std::min(rows, precision) : rows;
    // Rows in sight: from the top one down to the viewport's bottom.
    const int bottom = view->viewport()->height();
    if (precision == 0) {
        const QModelIndex top = view->indexAt(QPoint(0, 0));
        if (top.isValid() && top.parent() == root)
            first = top.row();
    }

    constexpr std::size_t kMeasured = 8;
    std::vector<std::pair<int, QModelIndex>> widest;   // estimate, cell; widest first
    int seen = 0;
    for (int i = first; i < rows && seen < looked; ++i) {
        if (view->isRowHidden(i, root))
            continue;
        const QModelIndex index = model->index(i, column, root);
        if (precision == 0 && seen > 0 && view->visualRect(index).top() >= bottom)
            break;
        ++seen;
        const int w = estimate(index.data(Qt::DisplayRole).toString());
        if (widest.size() == kMeasured && w <= widest.back().first)
            continue;
        auto at = std::upper_bound(widest.begin(), widest.end(), w,
                                   [](int value, const auto &entry) { return value > entry.first; });
        widest.insert(at, {w, index});
        if (widest.size() > kMeasured)
            widest.pop_back();
    }
    // The column of the tree's branches is indented as a top-level row is.
    const int indent =
        column == view->treePosition() && view->rootIsDecorated() ? view->indentation() : 0;
    int width = -1;   // as Qt's own measure of a list without rows
    for (const auto &entry : widest)
        width = std::max(width, view->sizeHintForIndex(entry.second).width() + indent);
    width = std::max(width, header->isHidden() ? 0 : header->sectionSizeHint(column));
    header->resizeSection(column, width);
}

} // namespace zelk
