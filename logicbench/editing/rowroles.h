#pragma once
// What the process page's rows carry besides their texts: the colours of a
// row whose names are unknown or whose process is not valid, and the item
// data roles for the colours to use while a row is selected (the panel's
// delegate, logicbench/panel/rowcolours.h, draws them). Qt Gui only, so the
// models below the widgets can give them.

#include <QColor>

namespace logicbench {

// Item data roles: the colour behind a selected row and its text colour.
constexpr int SelectedBackgroundRole = Qt::UserRole + 0x100;
constexpr int SelectedForegroundRole = Qt::UserRole + 0x101;

// Colours the design names; Qt does not know the X11 grey names.
inline QColor unknownNameBackground() { return QColor(255, 255, 0); }     // yellow
inline QColor unknownNameText() { return QColor(255, 0, 0); }             // red
inline QColor unknownNameSelected() { return QColor(128, 0, 0); }         // dark red
inline QColor invalidRowBackground() { return QColor(0xe5, 0xe5, 0xe5); } // grey90
inline QColor invalidRowText() { return QColor(0x99, 0x99, 0x99); }       // grey60

} // namespace logicbench
