#pragma once
// The input list's cell colours are the input editors' shared table
// (widgets/inputs/cellcolours.h); this list uses them under its own names.

#include "widgets/inputs/cellcolours.h"

namespace inwatch {
using zelk::CellColours;
using zelk::CellState;
using zelk::cellColours;
using zelk::cellState;
} // namespace inwatch
