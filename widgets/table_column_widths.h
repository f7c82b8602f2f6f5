#pragma once
// Sizing a table's column to its texts without laying out every row.
//
// QTableView::resizeColumnToContents lays out the text of every row it looks
// at (up to the column header's resize precision, 1,000 rows by default),
// which on a table of thousands of rows costs more than filling it.
// resizeColumnToTexts looks at the same rows, estimates each text's width
// from the font's character widths and lays out only the few estimated
// widest.

class QTableView;

namespace zelk {

// Sizes `column` as resizeColumnToContents does (the header's own width at
// least, one more for the grid), over the rows it looks at (the shown ones,
// then by turns the ones above and below, up to the resize precision),
// measuring only the eight rows whose text is estimated widest. The width
// differs from Qt's only when a text outside those eight is wider than
// every one of them (kerning or shaping).
void resizeColumnToTexts(QTableView *view, int column);

} // namespace zelk
