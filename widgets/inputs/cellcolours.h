#pragma once
// Warning colours of the cells of an input list (both input editors),
// decided from the cell's state alone so the decision can be checked
// without painting. The colours are RGB: the older X11 names ("blue4",
// "red3", ...) are unknown to Qt 6.

#include <QColor>

#include <optional>

namespace zelk {

enum class CellState {
    Valid,        // neither the cell nor its row failed a check
    RowInvalid,   // the row failed (or was never checked)
    CellInvalid,  // the cell itself failed
};

// The colour roles a cell changes; an empty role keeps the view's colour.
struct CellColours
{
    std::optional<QColor> highlight;
    std::optional<QColor> base;
    std::optional<QColor> text;

    bool operator==(const CellColours &o) const
    {
        return highlight == o.highlight && base == o.base && text == o.text;
    }
};

// The state of a cell from its row's flags: the cell's own flag first.
CellState cellState(bool rowValid, bool cellValid);

// The colours of a cell in state, in a column that applies to its row or
// not (a greyed-out column).
CellColours cellColours(CellState state, bool columnApplies);

} // namespace zelk
