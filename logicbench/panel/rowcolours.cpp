#include "rowcolours.h"

namespace logicbench {

void SelectionColourDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                    const QModelIndex &index) const
{
    QStyleOptionViewItem cell = option;
    initStyleOption(&cell, index);
    if (!m_paint.paint(painter, cell))
        QStyledItemDelegate::paint(painter, option, index);
}

void SelectionColourDelegate::initStyleOption(QStyleOptionViewItem *option,
                                              const QModelIndex &index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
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
