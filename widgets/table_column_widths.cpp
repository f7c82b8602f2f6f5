#include "table_column_widths.h"

#include <QAbstractItemModel>
#include <QFontMetrics>
#include <QHeaderView>
#include <QTableView>

#include <algorithm>
#include <array>
#include <utility>
#include <vector>

namespace zelk {

void resizeColumnToTexts(QTableView *view, int column)
{
    QAbstractItemModel *model = view ? view->model() : nullptr;
    if (!model || column < 0 || column >= model->columnCount(view->rootIndex()))
        return;
    QHeaderView *rowsHeader = view->verticalHeader();
    QHeaderView *header = view->horizontalHeader();
    const QModelIndex root = view->rootIndex();
    const int rows = model->rowCount(root);
    // (Qt's sizing of a column looks at as many rows as the column
    // header's precision says.)
    const int precision = header->resizeContentsPrecision();

    // The rows Qt's own sizing looks at: the shown ones from the top, then
    // one above and one below them by turns (above after an odd number of
    // rows looked at), skipping hidden ones.
    std::vector<int> sample;
    const auto shown = [&](int visual) {
        const int logical = rowsHeader->logicalIndex(visual);
        return logical >= 0 && !rowsHeader->isSectionHidden(logical) ? logical : -1;
    };
    const auto full = [&] { return precision > 0 && int(sample.size()) >= precision; };
    const int top = std::max(0, rowsHeader->visualIndexAt(0));
    int bottom = rowsHeader->visualIndexAt(view->viewport()->height());
    if (!view->isVisible() || bottom == -1)
        bottom = rows - 1;
    int below = top;
    for (; below <= bottom && !full(); ++below) {
        if (const int logical = shown(below); logical >= 0)
            sample.push_back(logical);
    }
    int above = top - 1;
    while (!full() && (above >= 0 || below < rows)) {
        int logical = -1;
        if ((sample.size() % 2 && above >= 0) || below >= rows) {
            while (above >= 0 && logical < 0)
                logical = shown(above--);
        } else {
            while (below < rows && logical < 0)
                logical = shown(below++);
        }
        if (logical >= 0)
            sample.push_back(logical);
    }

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
    for (const int row : sample) {
        const int w = estimate(model->index(row, column, root).data(Qt::DisplayRole).toString());
        if (widest.size() == kMeasured && w <= widest.back().first)
            continue;
        const auto at = std::upper_bound(widest.begin(), widest.end(), w,
                                         [](int value, const auto &entry) { return value > entry.first; });
        widest.insert(at, {w, row});
        if (widest.size() > kMeasured)
            widest.pop_back();
    }
    int width = 0;
    for (const auto &entry : widest)
        width = std::max(width, view->sizeHintForIndex(model->index(entry.second, column, root)).width());
    if (view->showGrid())
        ++width;
    header->resizeSection(column, std::max(width, header->sectionSizeHint(column)));
}

} // namespace zelk
