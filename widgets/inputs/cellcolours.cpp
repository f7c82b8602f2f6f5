/*
 * Turns a cell's row and cell flags into a state, then that state and whether its column applies
 * into the highlight, base and text colours to paint; an empty colour leaves the view's own.
 */
#include "cellcolours.h"

namespace zelk {

namespace {
const QColor cornflowerBlue(0x64, 0x95, 0xED);
const QColor lightGray(0xD3, 0xD3, 0xD3);
const QColor dimGray(0x69, 0x69, 0x69);
const QColor darkRed(0x8B, 0x00, 0x00);
const QColor yellow(0xFF, 0xFF, 0x00);
const QColor red(0xFF, 0x00, 0x00);
const QColor blue4(0x00, 0x00, 0x8B);
const QColor goldenrod(0xDA, 0xA5, 0x20);
const QColor red3(0xCD, 0x00, 0x00);
const QColor yellow3(0xCD, 0xCD, 0x00);
const QColor red2(0xEE, 0x00, 0x00);
const QColor orange(0xFF, 0xA5, 0x00);
} // namespace

CellState cellState(bool rowValid, bool cellValid)
{
    // The cell's own failure wins, so cellState(false, false) is CellInvalid, not RowInvalid.
    if (!cellValid)
        return CellState::CellInvalid;
    if (!rowValid)
        return CellState::RowInvalid;
    return CellState::Valid;
}

CellColours cellColours(CellState state, bool columnApplies)
{
    switch (state) {
    case CellState::Valid:
        // A valid cell in a column that applies keeps every view colour.
        if (columnApplies)
            return {};
        return {cornflowerBlue, lightGray, dimGray};
    case CellState::RowInvalid:
        if (columnApplies)
            return {darkRed, yellow, red};
        return {blue4, goldenrod, dimGray};
    case CellState::CellInvalid:
        if (columnApplies)
            return {red3, yellow3, red2};
        return {std::nullopt, orange, red};
    }
    return {};
}

} // namespace zelk
