#pragma once
// Row colours of the panel's and pickers' lists: an item may carry, besides
// its own text and background colours, the colours to use while it is
// selected. The delegate applies them. It draws a cell of one line of text
// that fits from a layout kept per text (zelk::PlainTextDelegate: the same
// pixels as the standard delegate), every other cell as the style does.

#include "widgets/plain_text_delegate.h"

#include <QColor>

namespace logicbench {

// Item data roles: the colour behind a selected row and its text colour.
constexpr int SelectedBackgroundRole = Qt::UserRole + 0x100;
constexpr int SelectedForegroundRole = Qt::UserRole + 0x101;

class SelectionColourDelegate : public zelk::PlainTextDelegate
{
public:
    using zelk::PlainTextDelegate::PlainTextDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;
};

// Colours the design names; Qt does not know the X11 grey names.
inline QColor unknownNameBackground() { return QColor(255, 255, 0); }     // yellow
inline QColor unknownNameText() { return QColor(255, 0, 0); }             // red
inline QColor unknownNameSelected() { return QColor(128, 0, 0); }         // dark red
inline QColor invalidRowBackground() { return QColor(0xe5, 0xe5, 0xe5); } // grey90
inline QColor invalidRowText() { return QColor(0x99, 0x99, 0x99); }       // grey60

} // namespace logicbench
