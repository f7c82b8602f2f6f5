/*
 * Lets each row carry its own selection colours: the delegate reads two item roles and puts their
 * colours into the palette used to paint the cell.
 */
#include "rowcolours.h"

namespace logicbench {

void SelectionColourDelegate::initStyleOption(QStyleOptionViewItem *option,
                                              const QModelIndex &index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    // A role that holds no colour leaves the style's colour; both the Active and Inactive groups
    // are set, so a row keeps its colours when the list loses focus.
    const QVariant background = index.data(SelectedBackgroundRole);
    const QVariant foreground = index.data(SelectedForegroundRole);
    for (auto group : { QPalette::Active, QPalette::Inactive }) {
        if (background.canConvert<QColor>())
            option->palette.setColor(group, QPalette::Highlight, background.value<QColor>());
        if (foreground.canConvert<QColor>())
            option->palette.setColor(group, QPalette::HighlightedText, foreground.value<QColor>());
    }
}

} // namespace logicbench
