#pragma once
// Sizing a list's or a table's column to its texts without laying out every
// row.
//
// resizeColumnToContents lays out the text of every row it looks at (up to
// the header's resize precision, 1,000 rows by default), which on a list of
// thousands of rows costs more than filling it. resizeColumnToTexts looks at
// the same rows, estimates each text's width from the font's character
// widths and lays out only the few estimated widest.

class QTableView;
class QTreeView;

namespace zelk {

// Sizes `column` of a flat list to its contents as resizeColumnToContents
// does (the header's own width at least, the branch indentation of the
// tree's column included) over the same number of shown rows from the top
// (the header's resize precision; 0: the rows in sight), measuring only the
// eight rows whose text
// is estimated widest. The width differs from Qt's only when a text outside
// those eight is wider than every one of them (kerning or shaping).
void resizeColumnToTexts(QTreeView *view, int column);

// The same for a table: over the rows QTableView's fit looks at (the shown
// ones, then by turns the ones above and below, up to the column header's
// resize precision), the header's width at least, one more for the grid.
void resizeColumnToTexts(QTableView *view, int column);

} // namespace zelk
