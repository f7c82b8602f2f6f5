#pragma once
// Sizing a column of a long flat list to its texts.
//
// QTreeView::resizeColumnToContents lays out the text of every row it looks
// at (up to the header's resize precision), which for lists of thousands
// of rows costs more than filling them. resizeColumnToTexts looks at the
// same rows, estimates each text's width from the font's character widths
// (no kerning: close enough to pick the widest few) and measures only the
// few estimated widest as the view would.

class QTreeView;

namespace zelk {

// Sizes column of view's top-level rows to its contents as
// resizeColumnToContents does (the header's own width at least, the tree's
// indentation in the branch column), over the rows the header's resize
// precision names: a positive precision the first that many shown rows from
// the top, 0 the rows in sight, a negative one every shown row.
void resizeColumnToTexts(QTreeView *view, int column);

} // namespace zelk
