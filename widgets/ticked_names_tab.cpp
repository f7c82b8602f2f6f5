/*
 * Builds a tab holding a table backed by a TickedNamesModel, with a row of four buttons below it,
 * and returns the widget pointers by value. add must run first, because bind, setTexts and tick
 * all dereference the pointers it fills in.
 */
#include "ticked_names_tab.h"

#include "formparts.h"
#include "ticked_names.h"

#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QPushButton>
#include <QSet>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace zelk {

TickedNamesTab TickedNamesTab::add(QTabWidget *tabs, const Names &names)
{
    using formparts::make;
    TickedNamesTab t;
    t.tab = make<QWidget>(tabs, names.tab);
    auto *layout = formparts::pageLayout<QVBoxLayout>(t.tab, names.layout);
    t.table = make<QTableView>(t.tab, names.table);
    // Giving the model the table as its parent means the table deletes the model.
    t.rows = new TickedNamesModel(t.table);
    t.rows->setObjectName(QStringLiteral("instanceRows"));
    t.table->setModel(t.rows);
    layout->addWidget(t.table);
    auto *row = formparts::boxLayout<QHBoxLayout>(names.buttonRow);
    for (size_t i = 0; i < t.buttons.size(); ++i) {
        t.buttons[i] = make<QPushButton>(t.tab, names.buttons[i]);
        row->addWidget(t.buttons[i]);
    }
    layout->addLayout(row);
    // The tab's caption is left empty here and is set later.
    tabs->addTab(t.tab, QString());
    return t;
}

void TickedNamesTab::bind(QWidget *&tabMember, QTableView *&tableMember, TickedNamesModel *&rowsMember,
                          QPushButton *&first, QPushButton *&second, QPushButton *&third, QPushButton *&fourth) const
{
    tabMember = tab;
    tableMember = table;
    rowsMember = rows;
    first = buttons[0];
    second = buttons[1];
    third = buttons[2];
    fourth = buttons[3];
}

void TickedNamesTab::setTexts(const QString &nameHeader, const std::array<QString, 4> &captions) const
{
    // Only the name column's header comes from the caller; the tick header and the cell caption
    // are fixed translated texts.
    rows->setHeaders({nameHeader, QObject::tr("Enabled")});
    rows->setTickCaption(QObject::tr("Selected"));
    for (size_t i = 0; i < buttons.size(); ++i)
        buttons[i]->setText(captions[i]);
}

void TickedNamesTab::tick(bool on, bool onlySelected, Selected selected) const
{
    // Without onlySelected, every row is ticked or unticked regardless of the selection.
    if (!onlySelected) {
        rows->setTicks(on);
        return;
    }
    const QItemSelectionModel *selection = table->selectionModel();
    // NameCell counts a row only when its column 0 cell is selected.
    if (selected == Selected::NameCell) {
        rows->setTicks(on, [this, selection](int row) {
            return selection->isSelected(rows->index(row, TickedNamesModel::NameColumn));
        });
        return;
    }
    // AnyCell gathers the rows of every selected cell into a set, so a row with both of its cells
    // selected is counted once.
    QSet<int> chosen;
    for (const QModelIndex &index : selection->selectedIndexes())
        chosen.insert(index.row());
    rows->setTicks(on, [&chosen](int row) { return chosen.contains(row); });
}

} // namespace zelk
