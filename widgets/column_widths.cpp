#include "column_widths.h"

#include <QAbstractItemModel>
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
    QAbstractItemModel *model = view ? view->model() : nullptr;
    QHeaderView *header = view ? view->header() : nullptr;
    if (!model || !header || column < 0 || column >= header->count())
        return;
    // The width of a text estimated as the sum of its characters' widths
    // (no kerning): close enough to pick the widest few.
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

    constexpr std::size_t kMeasured = 8;
    std::vector<std::pair<int, int>> widest;   // estimate, row; widest first
    const QModelIndex root = view->rootIndex();
    const int precision = header->resizeContentsPrecision();
    const int rows = model->rowCount(root);
    const int looked = precision > 0 ? std::min(rows, precision) : rows;
    int seen = 0;
    for (int i = 0; i < rows && seen < looked; ++i) {
        if (view->isRowHidden(i, root))
            continue;
        ++seen;
        const int w = estimate(model->index(i, column, root).data(Qt::DisplayRole).toString());
        if (widest.size() == kMeasured && w <= widest.back().first)
            continue;
        auto at = std::upper_bound(widest.begin(), widest.end(), w,
                                   [](int value, const auto &entry) { return value > entry.first; });
        widest.insert(at, { w, i });
        if (widest.size() > kMeasured)
            widest.pop_back();
    }
    // The column of the tree's branches is indented as a top-level row is.
    const int indent = column == view->treePosition() && view->rootIsDecorated() ? view->indentation() : 0;
    int width = -1;   // as Qt's own measure of a list without rows
    for (const auto &entry : widest)
        width = std::max(width, view->sizeHintForIndex(model->index(entry.second, column, root)).width() + indent);
    if (!header->isHidden())
        width = std::max(width, header->sectionSizeHint(column));
    header->resizeSection(column, width);
}

} // namespace zelk
