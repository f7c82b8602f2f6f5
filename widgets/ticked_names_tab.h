#pragma once
// The instances tab of the two output pages' template managers: a table of
// the instances a template covers, each with a tick (TickedNamesModel,
// object name "instanceRows"), over a row of four buttons that tick or
// untick every row or the selected ones. Each manager names the tab, its
// layout, the table, the button row and the buttons (the design's object
// names), sets up the table as it shows it and gives the captions.

#include <QString>

#include <array>

class QHBoxLayout;
class QPushButton;
class QTabWidget;
class QTableView;
class QWidget;

namespace zelk {

class TickedNamesModel;

struct TickedNamesTab
{
    QWidget *tab = nullptr;
    QTableView *table = nullptr;
    TickedNamesModel *rows = nullptr;
    // In the row's order.
    std::array<QPushButton *, 4> buttons{};

    struct Names
    {
        const char *tab;
        const char *layout;
        const char *table;
        const char *buttonRow;
        std::array<const char *, 4> buttons;
    };
    // Adds the tab (its caption set later) to `tabs`.
    static TickedNamesTab add(QTabWidget *tabs, const Names &names);

    // Hands the widgets to a form's members (the buttons in row order).
    void bind(QWidget *&tabMember, QTableView *&tableMember, TickedNamesModel *&rowsMember, QPushButton *&first,
              QPushButton *&second, QPushButton *&third, QPushButton *&fourth) const;

    // The table's headers (the name column's, then "Enabled" over the
    // ticks), "Selected" in every tick cell, and the buttons' captions.
    void setTexts(const QString &nameHeader, const std::array<QString, 4> &captions) const;

    // Which rows count as selected: those whose name cell is selected, or
    // those with any cell selected.
    enum class Selected { NameCell, AnyCell };
    // Ticks (`on`) or unticks every row, or with `onlySelected` the rows
    // selected in the table.
    void tick(bool on, bool onlySelected, Selected selected) const;
};

} // namespace zelk
