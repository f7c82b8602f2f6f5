/*
 * A dialog for picking the inputs of a process. multiInputBase builds the widgets and sets their
 * texts. multiInput fills two process lists from a registry and moves rows between them. The
 * constructor puts the shown process's inputs on the right, with unusable ones as greyed invalid
 * rows, and every other registry process on the left. The add and remove buttons and double clicks
 * shift selected rows across through moveSelected. applyInputs then writes the right-hand list
 * back into a record, leaving out invalid rows. The constructor restores window geometry and list
 * states and the destructor saves them; g_size carries one size across every picker built here.
 */
#include "multiinput.h"

#include "logicbench/constants.h"

#include "pickerparts.h"
#include "widgets/formparts.h"
#include "rowcolours.h"

#include "widgets/cfg_listview.h"
#include "widgets/control_settings.h"
#include "config_alarm_utilities/names.h"
#include "logicbench/records/process.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <QSet>
#include <QSignalBlocker>
#include <QSpacerItem>
#include <QTreeWidget>
#include <QVBoxLayout>

#ifdef LOGICBENCH_HAVE_GLYPHBANK
#include "platform/glyphbank/glyphbank.h"
#include <QPixmap>
#endif

namespace logicbench {

namespace {

// Read when a picker is built, and written by resizeEvent, the destructor and setSharedSize. It
// starts at 750 by 550 until a resize or a restored state replaces it.
QSize g_size(750, 550);

// With the glyph bank built in, an icon that loads replaces the button's text, so only the icon
// shows. A null pixmap leaves the text from languageChange in place. Without the glyph bank, both
// arguments go unused.
void setButtonIcon(QPushButton *button, const char *icon)
{
#ifdef LOGICBENCH_HAVE_GLYPHBANK
    const QPixmap pixmap(fnGlyphbank(icon));
    if (!pixmap.isNull()) {
        button->setIcon(pixmap);
        button->setText(QString());
    }
#else
    (void)button;
    (void)icon;
#endif
}

// Extended selection lets shift and control pick several rows for one move. The last column,
// Group, stretches to fill the width.
void setUpList(QTreeWidget *list)
{
    setUpProcessList(list, QAbstractItemView::ExtendedSelection);
    list->header()->setStretchLastSection(true);
}

// Invalid rows are told apart only by the item type given when they are built. They never move
// between lists and never reach applyInputs.
bool isInvalidRow(const QTreeWidgetItem *item)
{
    return item->type() == MultiInputInvalidListViewItem::Type;
}

// Moves the selected rows (the invalid ones excepted) into the other list.
// The list they leave tells of its new selection once, after the move: told
// at each row taken out, its handler walked every row still selected, and
// adding or removing 10,000 selected rows took half a minute.
void moveSelected(QTreeWidget *from, QTreeWidget *to)
{
    // The indices are collected in ascending order, so walking them backwards takes the highest
    // row first. For example, with rows 1, 4 and 7 selected, taking 7, then 4, then 1 leaves each
    // index still pointing at its row.
    QList<QTreeWidgetItem *> moving;
    QList<int> places;
    for (int i = 0; i < from->topLevelItemCount(); ++i) {
        QTreeWidgetItem *item = from->topLevelItem(i);
        if (item->isSelected() && !isInvalidRow(item)) {
            moving << item;
            places << i;
        }
    }
    // When nothing is selected, or only invalid rows are, both lists and their signals are left
    // untouched.
    if (moving.isEmpty())
        return;
    {
        // Both lists are blocked, not just the source, so neither fires a selection signal per
        // row. The blockers lift at the closing brace, before the single emit below.
        const QSignalBlocker quietFrom(from);
        const QSignalBlocker quietTo(to);
        // Taken out from the last, so the rows after each need not close up.
        for (auto place = places.crbegin(); place != places.crend(); ++place)
            from->takeTopLevelItem(*place);
        // The rows go in together. With sorting on (set up by setUpProcessList), the target list
        // orders them by its sort column.
        to->addTopLevelItems(moving);
    }
    // This is emitted by hand once the blockers are gone, so the source list's handler (enableAdd
    // or enableRemove) runs on what is still selected. The target list gets no such signal, so
    // addProcesses and removeProcesses refresh its button themselves.
    emit from->itemSelectionChanged();
}

} // namespace

// --- the form ----------------------------------------------------------------

multiInputBase::multiInputBase(QWidget *parent, const char *name, bool modal,
                               Qt::WindowFlags flags)
    : QDialog(parent, flags)
{
    // A null `name` gives the object name "multiInputBase".
    initPickerDialog(this, name, "multiInputBase", modal);

    // The grid has three columns: the available list, the middle buttons and the selected list.
    // Row 2 holds the filter and OK/Cancel, spread across all three.
    auto *layout = new QGridLayout(this);
    layout->setContentsMargins(11, 11, 11, 11);
    layout->setSpacing(6);

    textLabel1 = new QLabel(this);
    textLabel1->setObjectName(QStringLiteral("textLabel1"));
    unusedProcs = new QTreeWidget(this);
    unusedProcs->setObjectName(QStringLiteral("unusedProcs"));

    auto *middle = new QVBoxLayout;
    addButton = new QPushButton(this);
    addButton->setObjectName(QStringLiteral("addButton"));
    removeButton = new QPushButton(this);
    removeButton->setObjectName(QStringLiteral("removeButton"));
    // The stretches above and below centre the two buttons vertically between the lists.
    middle->addStretch(1);
    middle->addWidget(addButton);
    middle->addWidget(removeButton);
    middle->addStretch(1);

    textLabel1_2 = new QLabel(this);
    textLabel1_2->setObjectName(QStringLiteral("textLabel1_2"));
    inputList = new cfg_ListView(this, "inputList");
    inputList->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);

    auto *bottom = new QHBoxLayout;
    textLabel1_3 = new QLabel(this);
    textLabel1_3->setObjectName(QStringLiteral("textLabel1_3"));
    editFilter = new QLineEdit(this);
    editFilter->setObjectName(QStringLiteral("editFilter"));
    // This creates both buttons and fills buttonOk and buttonCancel, which must be set before they
    // are added to `bottom` below.
    zelk::formparts::makeOkCancel(this, buttonOk, buttonCancel);
    bottom->addWidget(textLabel1_3);
    // Stretch 1 gives the filter field the spare width of the bottom row.
    bottom->addWidget(editFilter, 1);
    bottom->addWidget(buttonOk);
    bottom->addWidget(buttonCancel);

    layout->addWidget(textLabel1, 0, 0);
    layout->addWidget(textLabel1_2, 0, 2);
    layout->addWidget(unusedProcs, 1, 0);
    layout->addLayout(middle, 1, 1);
    layout->addWidget(inputList, 1, 2);
    layout->addLayout(bottom, 2, 0, 1, 3);

    // This runs after every widget exists, because languageChange sets texts on all of them.
    languageChange();
    // The dialog is 553 by 464 unless the layout's minimum hint is larger in either dimension.
    resize(QSize(553, 464).expandedTo(minimumSizeHint()));
}

multiInputBase::~multiInputBase() = default;

// This may run again to re-translate; each call replaces every text it sets.
void multiInputBase::languageChange()
{
    setWindowTitle(tr("Input Selection"));
    textLabel1->setText(tr("Available Processes"));
    unusedProcs->setToolTip(tr("List of avaialble Processes"));
    unusedProcs->setWhatsThis(
        tr("List of available processes to be used as inputs to the current process."));
    addButton->setText(tr("Add Input"));
    addButton->setToolTip(tr("Add processes to input list"));
    addButton->setWhatsThis(tr("Add the selected process from the 'Available Processes' list to "
                               "the current process input list."));
    removeButton->setText(tr("Remove Input"));
    removeButton->setToolTip(tr("Remove selected inputs"));
    removeButton->setWhatsThis(tr("Remove the selected processes from the 'Selected Inputs' list."));
    textLabel1_2->setText(tr("Selected Inputs"));
    inputList->setToolTip(tr("Current Inputs"));
    inputList->setWhatsThis(tr("The current inputs to the sleected process."));
    textLabel1_3->setText(tr("Filter"));
    buttonOk->setText(tr("&OK"));
    buttonCancel->setText(tr("&Cancel"));
}

// --- the invalid row ---------------------------------------------------------

MultiInputInvalidListViewItem::MultiInputInvalidListViewItem(QTreeWidget *view, const QString &name)
    : QTreeWidgetItem(view, QStringList { name }, Type)
{
    // Both columns, process and group, get the invalid colours. A separate colour for the selected
    // state is stored per column under SelectedBackgroundRole.
    for (int c = 0; c < 2; ++c) {
        setBackground(c, invalidRowBackground());
        setForeground(c, invalidRowText());
        setData(c, SelectedBackgroundRole, unknownNameSelected());
    }
}

// --- the picker --------------------------------------------------------------

QSize multiInput::sharedSize()
{
    return g_size;
}

void multiInput::setSharedSize(const QSize &size)
{
    // This affects the next picker built. An open picker overwrites it on its next resize and
    // again when it is destroyed.
    g_size = size;
}

multiInput::multiInput(const ProcessRegistry &registry, cProcess *shown, QWidget *parent,
                       const char *name, bool modal, Qt::WindowFlags flags)
    : multiInputBase(parent, name, modal, flags | Qt::WindowMinMaxButtonsHint)
{
    // The current position, the shared size and "not maximized" go in as defaults, for
    // restoreWindowState to replace from the state stored under kPickerPosSize.
    QPoint position = pos();
    QSize size = g_size;
    bool maximized = false;
    zelk::restoreWindowState(position, size, maximized, settings::kPickerPosSize);
    // The restored size becomes the shared size before resizing, so later pickers start from it as
    // well.
    g_size = size;
    move(position);
    resize(size);
    // Maximizing comes after move and resize, so the restored geometry is what the window returns
    // to when un-maximized.
    if (maximized)
        setWindowState(windowState() | Qt::WindowMaximized);

    setUpList(unusedProcs);
    // The selection in the available list drives the add button. A double click calls
    // addProcesses, which ignores the item and moves the whole selection.
    connect(unusedProcs, &QTreeWidget::itemSelectionChanged, this, &multiInput::enableAdd);
    connect(unusedProcs, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem *item, int) { addProcesses(item); });
    zelk::restoreListViewState(unusedProcs, settings::kPickerUnused);

    setUpList(inputList);
    // The delegate is set only on inputList, the one list that can hold invalid rows with their
    // own selected colour.
    inputList->setItemDelegate(new SelectionColourDelegate(inputList));
    connect(inputList, &QTreeWidget::itemSelectionChanged, this, &multiInput::enableRemove);
    connect(inputList, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem *item, int) { removeProcesses(item); });
    zelk::restoreListViewState(inputList, settings::kPickerUsed);

    // Both move buttons start disabled because nothing is selected yet; the selection handlers
    // enable them.
    addButton->setEnabled(false);
    setButtonIcon(addButton, "forward");
    connect(addButton, &QPushButton::clicked, this, qOverload<>(&multiInput::addProcesses));
    removeButton->setEnabled(false);
    setButtonIcon(removeButton, "back");
    connect(removeButton, &QPushButton::clicked, this, qOverload<>(&multiInput::removeProcesses));
    connect(editFilter, &QLineEdit::textChanged, this, &multiInput::filterChange);
    // OK starts disabled. Any add or remove enables it, and so does finding an invalid input
    // below, since applying would drop that input.
    buttonOk->setEnabled(false);

    // The inputs that name a process offered (each the first time it comes)
    // are listed as selected; the others are invalid rows. Every other
    // process is available. Looked up by name: a search of the available
    // list per input took 13 s for an overall process of 10,000 inputs
    // that were not in name order.
    QSet<QString> used;
    // With a null shown process, the right list stays empty and every registry process is offered.
    if (shown) {
        for (const QString &input : shown->inputs) {
            const cProcess *process = registry.find(input);
            // For example, inputs "A", "B", "A", "X", where X is not in the registry, give
            // selected rows A and B, then invalid rows for the second A and for X, and enable OK.
            // An input naming the shown process itself also becomes an invalid row.
            if (process && process != shown && !used.contains(input)) {
                used.insert(input);
                new QTreeWidgetItem(inputList, QStringList { process->name(), process->group });
            } else {
                new MultiInputInvalidListViewItem(inputList, input);
                buttonOk->setEnabled(true);
            }
        }
    }
    // Registry order does not matter here, because the list sorts its rows by name.
    for (const auto &entry : registry.records()) {
        const cProcess *process = entry.second.get();
        // The shown process and every name already listed as a valid input are skipped. A registry
        // process that only appeared as a duplicate input stays on the right, so it is skipped
        // too.
        if (process == shown || used.contains(process->name()))
            continue;
        new QTreeWidgetItem(unusedProcs, QStringList { process->name(), process->group });
    }
}

multiInput::~multiInput()
{
    // showNormal is requested first so that size() can describe the normal geometry rather than
    // the maximized one.
    if (isMaximized())
        showNormal();
    // A resize made while hidden reaches resizeEvent only when shown.
    if (!isMaximized())
        g_size = size();
    // The keys match those read in the constructor, so the next picker reopens with this geometry
    // and these column states.
    zelk::saveWindowState(pos(), g_size, isMaximized(), settings::kPickerPosSize);
    zelk::saveListViewState(unusedProcs, settings::kPickerUnused);
    zelk::saveListViewState(inputList, settings::kPickerUsed);
}

void multiInput::resizeEvent(QResizeEvent *event)
{
    // Every resize updates the shared size, including one caused by maximizing.
    g_size = event->size();
    multiInputBase::resizeEvent(event);
}

// With a null record, nothing changes. Otherwise the inputs are replaced wholesale in the list's
// sorted display order. Rows hidden by the filter are still included. For example, a list showing
// A, an invalid X and then B gives inputs A, B.
void multiInput::applyInputs(cProcess *record) const
{
    if (!record)
        return;
    record->inputs.clear();
    for (int i = 0; i < inputList->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *item = inputList->topLevelItem(i);
        if (!isInvalidRow(item))
            record->inputs << item->text(0);
    }
}

void multiInput::enableAdd()
{
    // Any selection counts here, because the available list never holds invalid rows.
    addButton->setEnabled(!unusedProcs->selectedItems().isEmpty());
}

void multiInput::enableRemove()
{
    // Remove is enabled only when at least one selected row is valid. Selecting only invalid rows
    // leaves it disabled, matching moveSelected, which would move none of them.
    bool any = false;
    for (const QTreeWidgetItem *item : inputList->selectedItems())
        any = any || !isInvalidRow(item);
    removeButton->setEnabled(any);
}

void multiInput::addProcesses()
{
    moveSelected(unusedProcs, inputList);
    // The input list's selection signal was blocked during the move, so enableRemove re-reads its
    // selection here.
    addButton->setEnabled(false);
    enableRemove();
    // Any move counts as a change and enables OK, even one that moves a row straight back.
    buttonOk->setEnabled(true);
}

// The clicked item is ignored; the whole current selection moves.
void multiInput::addProcesses(QTreeWidgetItem *)
{
    addProcesses();
}

void multiInput::removeProcesses()
{
    moveSelected(inputList, unusedProcs);
    // Invalid rows may still be selected after the move, but they cannot move, so remove stays
    // disabled.
    removeButton->setEnabled(false);
    enableAdd();
    buttonOk->setEnabled(true);
}

void multiInput::removeProcesses(QTreeWidgetItem *)
{
    removeProcesses();
}

void multiInput::filterChange(const QString &text)
{
    // Selections are cleared first so that no row about to be hidden stays selected and gets moved
    // by add or remove.
    unusedProcs->clearSelection();
    inputList->clearSelection();
    // The pattern may match anywhere in the name.
    const QRegularExpression pattern =
        zelk::wildcardRegex(QLatin1Char('*') + text + QLatin1Char('*'));
    // inputList is cast so the initializer list holds a single element type.
    for (QTreeWidget *list : { unusedProcs, static_cast<QTreeWidget *>(inputList) }) {
        for (int i = 0; i < list->topLevelItemCount(); ++i) {
            QTreeWidgetItem *item = list->topLevelItem(i);
            const bool shown = text.isEmpty() || pattern.match(item->text(0)).hasMatch();
            item->setHidden(!shown);
            // Hidden rows also lose selectability, so range or select-all selections cannot reach
            // them. A later match restores the flag. Invalid rows are filtered in the same way.
            item->setFlags(shown ? item->flags() | Qt::ItemIsSelectable
                                 : item->flags() & ~Qt::ItemIsSelectable);
        }
    }
}

} // namespace logicbench
