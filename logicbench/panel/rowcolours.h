#pragma once
// Row colours of the panel's and pickers' lists: an item may carry, besides
// its own text and background colours, the colours to use while it is
// selected. The delegate applies them. It draws a cell of one line of text
// that fits from a layout kept per text (zelk::PlainTextDelegate: the same
// pixels as the standard delegate), every other cell as the style does.

#include "logicbench/editing/rowroles.h"
#include "widgets/plain_text_delegate.h"

namespace logicbench {

class SelectionColourDelegate : public zelk::PlainTextDelegate
{
public:
    using zelk::PlainTextDelegate::PlainTextDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;
};

} // namespace logicbench
