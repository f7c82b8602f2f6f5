/*
 * Builds the "Select Instances" form and runs it: a device type picked in the combo fills the
 * parameter and instance tables from the documents, a parameter row picked shows its states and
 * the input lines prepared for it, and the instance ticks decide what the caller gets back.
 * currentType, currentParam and deviceTemplate are shared by the slots; the inputs table shows one
 * parameter's lines at a time. Edits in that table live only in the table until writeBackLines
 * copies them into the template, which happens before another parameter is shown and when
 * selectedInstances is read. The key of each line travels with its row in kLineKeyRole, so a
 * renamed row still finds its line.
 */
#include "instance.h"

#include "inwatch/constants.h"
#include "inwatch/logging.h"

#include "config_alarm_utilities/document.h"
#include "sdk/interfaces.h"
#include "sdk/prompt/prompt.h"
#include "widgets/control_settings.h"
#include "widgets/formparts.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace inwatch {

namespace {

using zelk::formparts::make;
using zelk::formparts::named;

const QString kAlarm = QStringLiteral("Alarm");
const QString kOk = QStringLiteral("OK");
const QString kCaption = QStringLiteral("Select Instances");

// The "Signal On" cell: its text is "Alarm" or "OK", chosen in a combo box
// that takes no typing, so the text is always one of the two.
class SignalOnDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // The combo commits on each activation, so the model holds the chosen text at once instead of
    // only when the editor closes. createEditor is const while commitData is a signal, hence the
    // const_cast to connect it.
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &,
                          const QModelIndex &) const override
    {
        auto *combo = new QComboBox(parent);
        combo->setEditable(false);
        combo->addItems({kAlarm, kOk});
        auto *self = const_cast<SignalOnDelegate *>(this);
        connect(combo, &QComboBox::activated, self, [self, combo] { emit self->commitData(combo); });
        return combo;
    }
    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        auto *combo = static_cast<QComboBox *>(editor);
        // findText gives -1 for a text that is neither choice, and qMax turns that into 0, so such
        // a cell opens on "Alarm".
        combo->setCurrentIndex(qMax(0, combo->findText(index.data().toString())));
    }
    void setModelData(QWidget *editor, QAbstractItemModel *model,
                      const QModelIndex &index) const override
    {
        model->setData(index, static_cast<QComboBox *>(editor)->currentText());
    }
};

// Sorting stays off so row numbers keep matching the order the rows were inserted in, which the
// slots rely on when they index rows.
QTableWidget *makeTable(QWidget *parent, const char *name, int columns)
{
    auto *table = named(new QTableWidget(0, columns, parent), name);
    table->setSortingEnabled(false);
    return table;
}

QTableWidgetItem *readOnlyItem(const QString &text)
{
    auto *item = new QTableWidgetItem(text);
    // Only the editable flag is dropped; the item stays enabled and selectable, so the selection
    // buttons can still act on its row.
    item->setFlags(item->flags() & ~Qt::ItemIsEditable);
    return item;
}

// A check box cell titled "Selected": ticked by the user, its text fixed.
QTableWidgetItem *checkItem(bool ticked)
{
    auto *item = new QTableWidgetItem(QStringLiteral("Selected"));
    // Without ItemIsEditable the text cannot be typed over; only the check state changes.
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    item->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
    return item;
}

bool isTicked(const QTableWidget *table, int row, int column)
{
    const QTableWidgetItem *item = table->item(row, column);
    // A missing item counts as not ticked, so empty cells never enable anything.
    return item && item->checkState() == Qt::Checked;
}

QString cellText(const QTableWidget *table, int row, int column)
{
    const QTableWidgetItem *item = table->item(row, column);
    return item ? item->text() : QString();
}

// A state list cell: pieces between commas, empty pieces dropped, nothing
// trimmed (as the module files read them).
QStringList splitStates(const QString &text)
{
    // Example: "Hi,,Lo" gives "Hi" and "Lo", while "Hi, Lo" gives "Hi" and " Lo" with its space
    // kept.
    return text.split(QLatin1Char(','), Qt::SkipEmptyParts);
}

void setLabelPointSize(QLabel *label, int points)
{
    // The label's own font is copied first so only the point size changes and family and weight
    // stay.
    QFont font = label->font();
    font.setPointSize(points);
    label->setFont(font);
}

} // namespace

instanceBase::instanceBase(QWidget *parent, const char *name, bool modal, Qt::WindowFlags fl)
    : QDialog(parent, fl)
{
    setObjectName(QLatin1String(name ? name : "instanceBase"));
    setModal(modal);
    setSizeGripEnabled(true);

    // The outer vertical layout of the dialog: the type row, the hint label, the tabs and then the
    // OK and Cancel row.
    auto *top = zelk::formparts::pageLayout<QVBoxLayout>(this, "instanceBaseLayout");

    auto *typeRow = zelk::formparts::boxLayout<QHBoxLayout>("typeRow");
    textLabel1 = make<QLabel>(this, "textLabel1");
    comboDevTypes = make<QComboBox>(this, "comboDevTypes");
    comboDevTypes->setEditable(false);
    typeRow->addWidget(textLabel1);
    typeRow->addWidget(comboDevTypes, 1);
    top->addLayout(typeRow);

    textLabel2 = make<QLabel>(this, "textLabel2");
    top->addWidget(textLabel2);

    tabWidgettab = make<QTabWidget>(this, "tabWidgettab");
    // The tabs stay disabled until a device type has been chosen; selectDeviceType enables them.
    tabWidgettab->setEnabled(false);

    // "Parameters": the parameters; below them the states of the chosen
    // parameter beside the inputs prepared for it; then their buttons.
    tab = named(new QWidget(tabWidgettab), "tab");
    {
        auto *layout = zelk::formparts::pageLayout<QVBoxLayout>(tab, "tabLayout");
        tableParameters = makeTable(tab, "tableParameters", 3);
        layout->addWidget(tableParameters, 1);

        auto *grid = zelk::formparts::boxLayout<QGridLayout>("statesGrid");
        textLabel3 = make<QLabel>(tab, "textLabel3");
        textParameterLabel = make<QLabel>(tab, "textParameterLabel");
        setLabelPointSize(textLabel3, 10);
        setLabelPointSize(textParameterLabel, 10);
        tableStates = makeTable(tab, "tableStates", 3);
        tableInputs = makeTable(tab, "tableInputs", 3);
        // Only the third column, "Signal On", gets the two-choice combo; the name and state list
        // cells keep the plain text editor.
        tableInputs->setItemDelegateForColumn(2, new SignalOnDelegate(tableInputs));
        grid->addWidget(textLabel3, 0, 0, 1, 2);
        grid->addWidget(textParameterLabel, 0, 2);
        grid->addWidget(tableStates, 1, 0);
        grid->addWidget(tableInputs, 1, 1, 1, 2);
        // Three columns of one share each: the inputs take two of them.
        for (int c = 0; c < 3; ++c)
            grid->setColumnStretch(c, 1);
        layout->addLayout(grid, 1);

        auto *buttons = zelk::formparts::boxLayout<QHBoxLayout>("inputButtons");
        pushNewStates = make<QPushButton>(tab, "pushNewStates");
        pushDeleteRow = make<QPushButton>(tab, "pushDeleteRow");
        buttons->addWidget(pushNewStates);
        buttons->addWidget(pushDeleteRow);
        buttons->addStretch(1);
        layout->addLayout(buttons);
    }
    tabWidgettab->addTab(tab, QString());

    // "Instances": the instances of the type with their ticks, and the
    // ticking buttons.
    tab_2 = named(new QWidget(tabWidgettab), "tab_2");
    {
        auto *grid = zelk::formparts::pageLayout<QGridLayout>(tab_2, "tab_2Layout");
        tableSelectInstance = makeTable(tab_2, "tableSelectInstance", 2);
        grid->addWidget(tableSelectInstance, 0, 0, 1, 2);
        auto *buttons = zelk::formparts::boxLayout<QHBoxLayout>("instanceButtons");
        pushDeselectSelected = make<QPushButton>(tab_2, "pushDeselectSelected");
        pushSelectSelected = make<QPushButton>(tab_2, "pushSelectSelected");
        pushDeselectAll = make<QPushButton>(tab_2, "pushDeselectAll");
        pushSelectAll = make<QPushButton>(tab_2, "pushSelectAll");
        buttons->addStretch(1);
        buttons->addWidget(pushDeselectSelected);
        buttons->addWidget(pushSelectSelected);
        buttons->addWidget(pushDeselectAll);
        grid->addLayout(buttons, 1, 0);
        grid->addWidget(pushSelectAll, 1, 1);
    }
    tabWidgettab->addTab(tab_2, QString());
    top->addWidget(tabWidgettab, 1);

    zelk::formparts::addOkCancel(this, top, buttonOk, buttonCancel);
    // OK stays disabled until at least one instance is ticked; enableCreateInputs and the
    // selection slots change it later.
    buttonOk->setEnabled(false);

    // Called here so the widgets have their texts before the size hint is taken on the next line.
    languageChange();
    // expandedTo keeps the starting size from falling below what the layout needs.
    resize(QSize(935, 761).expandedTo(minimumSizeHint()));
}

instanceBase::~instanceBase() = default;

void instanceBase::languageChange()
{
    setWindowTitle(tr("instance"));
    textLabel1->setText(tr("Device Type"));
    textLabel2->setText(tr("Input Name is Instance + Parameter + State"));
    tabWidgettab->setTabText(tabWidgettab->indexOf(tab), tr("Parameters"));
    tabWidgettab->setTabText(tabWidgettab->indexOf(tab_2), tr("Instances"));
    tableParameters->setHorizontalHeaderLabels({tr("Parameter"), tr("Slot"), tr("Type")});
    textLabel3->setText(tr("States"));
    textParameterLabel->setText(tr("Parameter Name"));
    tableStates->setHorizontalHeaderLabels({tr("State"), tr("Caption"), tr("Enabled")});
    tableInputs->setHorizontalHeaderLabels({tr("Input Name"), tr("State List"), tr("Signal On")});
    pushNewStates->setText(tr("New Input from States"));
    pushDeleteRow->setText(tr("Delete Row"));
    tableSelectInstance->setHorizontalHeaderLabels({tr("Instance"), tr("Enabled")});
    pushSelectAll->setText(tr("Select All"));
    pushDeselectSelected->setText(tr("Deselect Selected"));
    pushSelectSelected->setText(tr("Select Selected"));
    pushDeselectAll->setText(tr("Deselect All"));
    // Both carry Alt+C: pressed, the key only moves the focus between the
    // two buttons and presses neither; Escape cancels.
    buttonOk->setText(tr("&Create Inputs"));
    buttonOk->setShortcut(QKeySequence(tr("Alt+C")));
    buttonCancel->setText(tr("&Cancel"));
    buttonCancel->setShortcut(QKeySequence(tr("Alt+C")));
}

// ---------------------------------------------------------------------------

instance::instance(IGetDocuments *documents, QWidget *parent, const char *name, bool modal,
                   Qt::WindowFlags fl)
    : instanceBase(parent, name ? name : "instance", modal, fl | Qt::WindowMinMaxButtonsHint),
      documents(documents)
{
    QPoint pos = this->pos();
    QSize size = this->size();
    bool maximized = false;
    // pos and size start as the form's own and are read back after the call along with the
    // maximized flag.
    zelk::restoreWindowState(pos, size, maximized, settings::kInstancePosSize);
    move(pos);
    resize(size);
    if (maximized)
        setWindowState(windowState() | Qt::WindowMaximized);
    // Column layouts of the two tables are restored under their own settings keys and saved again
    // in the destructor.
    zelk::restoreTableState(tableParameters, settings::kInstanceParameters);
    zelk::restoreTableState(tableSelectInstance, settings::kInstanceSelect);

    // Every change in the instance table, ticks included, rechecks whether OK may be enabled.
    connect(tableSelectInstance, &QTableWidget::cellChanged, this, &instance::enableCreateInputs);
    connect(pushDeleteRow, &QPushButton::clicked, this, &instance::deleteRow);
    connect(pushNewStates, &QPushButton::clicked, this, &instance::newInputFromStates);
    // Both a change of the current cell and a click on it select the parameter, so clicking the
    // current row again still shows it.
    connect(tableParameters, &QTableWidget::currentCellChanged, this,
            [this](int row, int column, int, int) { selectParam(row, column); });
    connect(tableParameters, &QTableWidget::cellClicked, this, &instance::selectParam);
    connect(tableInputs, &QTableWidget::currentCellChanged, this,
            [this](int row, int column, int, int) { selectInput(row, column); });
    connect(pushSelectAll, &QPushButton::clicked, this, &instance::selectAllInstances);
    connect(pushDeselectAll, &QPushButton::clicked, this, &instance::deselectAllInstances);
    connect(pushSelectSelected, &QPushButton::clicked, this, &instance::selectSelectedInstances);
    connect(pushDeselectSelected, &QPushButton::clicked, this,
            &instance::deselectSelectedInstances);
    // textActivated fires only on the user's choice, not on the items added below.
    connect(comboDevTypes, &QComboBox::textActivated, this, &instance::selectDeviceType);
    // A table taking the focus by the keyboard makes its first cell current;
    // that is no choice of the user's.
    tableParameters->installEventFilter(this);
    tableInputs->installEventFilter(this);

    setWindowTitle(tr("Select Instances"));
    tabWidgettab->setEnabled(false);

    QStringList types;
    if (const Document_Devicetypes *list = documents ? documents->deviceTypes() : nullptr)
        types = list->types();
    // Sorted so the combo lists the types alphabetically.
    types.sort();
    // A type listed twice is offered once.
    types.removeDuplicates();
    {
        // The items go in with the combo's signals held, and the first type is then shown by the
        // explicit call below.
        const QSignalBlocker blocker(comboDevTypes);
        comboDevTypes->addItems(types);
    }
    // currentText is the first sorted type, or empty when there are none; fillParameters and
    // fillInstances then leave their tables empty.
    selectDeviceType(comboDevTypes->currentText());
}

instance::~instance()
{
    // Window and table states are written back under the same keys the constructor read them from.
    zelk::saveWindowState(this, settings::kInstancePosSize);
    zelk::saveTableState(tableParameters, settings::kInstanceParameters);
    zelk::saveTableState(tableSelectInstance, settings::kInstanceSelect);
    deviceTemplate.clear();
}

bool instance::eventFilter(QObject *watched, QEvent *event)
{
    // m_focusing stops the resent event below from coming back into this branch when it passes
    // through the filter again.
    if (event->type() == QEvent::FocusIn && !m_focusing
        && (watched == tableParameters || watched == tableInputs)) {
        // The table handles its focus with its signals held back.
        m_focusing = true;
        // Blocking the table's signals keeps the current-cell change from the focus from reaching
        // selectParam or selectInput.
        const QSignalBlocker blocker(watched);
        QCoreApplication::sendEvent(watched, event);
        m_focusing = false;
        // The event has been delivered already, so it is swallowed here rather than handled twice.
        return true;
    }
    return instanceBase::eventFilter(watched, event);
}

void instance::selectedInstances(QStringList &out)
{
    out.clear();
    // The lines of the shown parameter are written back first so the template holds the table
    // edits before the caller reads it.
    if (tableSelectInstance->rowCount() > 0)
        writeBackLines(currentParam);
    for (int r = 0; r < tableSelectInstance->rowCount(); ++r) {
        // Column 1 holds the tick and column 0 the instance id; the ids come out in row order.
        if (isTicked(tableSelectInstance, r, 1))
            out.append(cellText(tableSelectInstance, r, 0));
    }
}

// ---------------------------------------------------------------------------
// Slots

void instance::dummy()
{
}

void instance::enableCreateInputs(int, int)
{
    bool any = false;
    // The loop stops at the first ticked row.
    for (int r = 0; r < tableSelectInstance->rowCount() && !any; ++r)
        any = isTicked(tableSelectInstance, r, 1);
    buttonOk->setEnabled(any);
}

void instance::deleteRow()
{
    const int row = tableInputs->currentRow();
    // No current row, or a row without a name item, leaves both template and table untouched.
    const QTableWidgetItem *name = row >= 0 ? tableInputs->item(row, 0) : nullptr;
    if (!name)
        return;
    // The row's line by its key, whatever the row's name reads now.
    deviceTemplate.removeLine(currentParam, name->data(kLineKeyRole).toString());
    // Signals are held so removing the row does not trigger selectInput through a current-cell
    // change.
    const QSignalBlocker blocker(tableInputs);
    tableInputs->removeRow(row);
}

void instance::newInputFromStates()
{
    // Both a type and a parameter must be chosen, so the new line always belongs to a shown
    // parameter.
    if (currentType.isEmpty() || currentParam.isEmpty())
        return;
    ParamTemplate *pt = deviceTemplate.paramTemplate(currentParam);

    QStringList states;
    for (int r = 0; r < tableStates->rowCount(); ++r) {
        // Column 2 of the states table holds the tick; the state value comes from column 0.
        if (isTicked(tableStates, r, 2))
            states.append(cellText(tableStates, r, 0));
    }

    QString key = currentParam;
    // The key is unique within the parameter: with "Temp" and "Temp1" taken, the new line gets
    // "Temp2".
    for (int n = 1; pt->lines.contains(key); ++n)
        key = currentParam + QString::number(n);
    pt->lines.insert(key, new ParamTemplateLine);

    // The line takes the row's values at the next write-back: a new line
    // signals on "OK" unless the user changes the cell.
    const QSignalBlocker blocker(tableInputs);
    const int row = tableInputs->rowCount();
    tableInputs->insertRow(row);
    auto *name = new QTableWidgetItem(key);
    // The key is stored apart from the displayed name, which the user may edit later.
    name->setData(kLineKeyRole, key);
    tableInputs->setItem(row, 0, name);
    tableInputs->setItem(row, 1, new QTableWidgetItem(states.join(QLatin1Char(','))));
    // The new row signals on "OK"; writeBackLines copies that into signalOnAlarm as false.
    tableInputs->setItem(row, 2, new QTableWidgetItem(kOk));
}

void instance::selectParam(int row, int)
{
    // Rows cleared or none chosen: nothing to show.
    if (row < 0 || row >= tableParameters->rowCount() || !tableParameters->item(row, 0))
        return;
    // The outgoing parameter's rows are saved before currentParam changes, otherwise their edits
    // would be lost when showLines refills the table.
    writeBackLines(currentParam);
    const QString name = tableParameters->item(row, 0)->text();
    textParameterLabel->setText(name);
    currentParam = name;

    tableStates->setRowCount(0);
    // The input rows are shown before the description is checked, so they appear even when the
    // warnings below stop the states from filling.
    showLines(name);

    DocumentSet_DeviceDescription *set = documents ? documents->deviceDescriptions() : nullptr;
    const Document_DeviceDescription *description = set ? set->get(currentType) : nullptr;
    // A type without a description, or one not loaded, leaves the states table empty after a
    // warning.
    if (!description) {
        zelk::prompt::warning(this, kCaption,
                              QStringLiteral("No device description found for '%1'").arg(currentType));
        return;
    }
    if (!description->isLoaded()) {
        zelk::prompt::warning(this, kCaption,
                              QStringLiteral("Device description not valid for '%1'").arg(currentType));
        return;
    }

    QStringList ticked;
    if (tableInputs->rowCount() > 0)
        ticked = splitStates(cellText(tableInputs, 0, 1));
    QStringList values;
    QStringList captions;
    // The second argument picks what is read: 0 for state values, 1 for their captions, matched by
    // position.
    description->statesOfParam(name, 0, values);
    description->statesOfParam(name, 1, captions);

    for (int i = 0; i < values.size(); ++i) {
        const QString &value = values.at(i);
        // One entry of a state list cannot hold a comma or a line break.
        if (value.contains(QLatin1Char(',')) || value.contains(QLatin1Char('\n'))
            || value.contains(QLatin1Char('\r'))) {
            // The skipped state is logged as type/parameter/value, so it can be traced though it
            // is not offered.
            qCDebug(lcInwatch).noquote()
                << "instance::selectParam - state not offered, it cannot be one entry of a "
                   "state list: "
                << currentType + QLatin1Char('/') + name + QLatin1Char('/') + value;
            continue;
        }
        const int r = tableStates->rowCount();
        tableStates->insertRow(r);
        tableStates->setItem(r, 0, new QTableWidgetItem(value));
        // captions.value gives an empty string where there are fewer captions than values.
        tableStates->setItem(r, 1, new QTableWidgetItem(captions.value(i)));
        tableStates->setItem(r, 2, checkItem(ticked.contains(value)));
    }
}

void instance::selectInput(int row, int)
{
    // The states table is left as it is when the row is out of range, as during clearing.
    if (row < 0 || row >= tableInputs->rowCount())
        return;
    const QStringList wanted = splitStates(cellText(tableInputs, row, 1));
    for (int r = 0; r < tableStates->rowCount(); ++r) {
        if (QTableWidgetItem *tick = tableStates->item(r, 2))
            tick->setCheckState(wanted.contains(cellText(tableStates, r, 0)) ? Qt::Checked
                                                                              : Qt::Unchecked);
    }
}

void instance::selectAllInstances()
{
    setTicks(nullptr, true);
    // Enabling here stands in for enableCreateInputs, which the blocked signals in setTicks keep
    // from running.
    buttonOk->setEnabled(true);
}

void instance::deselectAllInstances()
{
    setTicks(nullptr, false);
    // With every tick cleared nothing can be created, so OK goes off directly.
    buttonOk->setEnabled(false);
}

void instance::selectSelectedInstances()
{
    // The rows come back sorted and once each, whatever the overlap of the selection ranges.
    const QList<int> rows = selectedInstanceRows();
    setTicks(&rows, true);
    buttonOk->setEnabled(true);
}

void instance::deselectSelectedInstances()
{
    const QList<int> rows = selectedInstanceRows();
    // OK is left in its present state here.
    setTicks(&rows, false);
}

void instance::selectDeviceType(const QString &type)
{
    // Picking the type already chosen keeps what was prepared for it.
    if (m_typeChosen && type == currentType)
        return;
    m_typeChosen = true;
    currentType = type;
    tabWidgettab->setEnabled(true);

    // Nothing of the previous type stays on show or in the template.
    currentParam.clear();
    textParameterLabel->setText(tr("Parameter Name"));
    {
        const QSignalBlocker states(tableStates);
        const QSignalBlocker inputs(tableInputs);
        tableStates->setRowCount(0);
        // Both tables are cleared with their signals held so selectInput and the cell handlers see
        // no transient rows.
        tableInputs->setRowCount(0);
    }
    fillParameters(type);
    fillInstances(type);
    // The template is cleared after the tables are refilled, so no lines of the previous type
    // survive.
    deviceTemplate.clear();
}

void instance::saveTemplate()
{
}

void instance::selectTemplate(const QString &)
{
}

void instance::createDeviceTemplate()
{
}

void instance::createDerivedTemplate()
{
}

// ---------------------------------------------------------------------------

void instance::fillParameters(const QString &type)
{
    // The blocker also covers the early returns, so clearing alone sends no cell signals to
    // selectParam.
    const QSignalBlocker blocker(tableParameters);
    tableParameters->setRowCount(0);
    if (type.isEmpty())
        return;
    DocumentSet_DeviceDescription *set = documents ? documents->deviceDescriptions() : nullptr;
    const Document_DeviceDescription *description = set ? set->get(type) : nullptr;
    if (!description || !description->isLoaded())
        return;
    const QStringList &params = description->paramList();
    // Repainting is held off while the rows are filled and turned back on at the end.
    tableParameters->setUpdatesEnabled(false);
    tableParameters->setRowCount(int(params.size()));
    for (int r = 0; r < params.size(); ++r) {
        const QString &param = params.at(r);
        int slot = 0;
        QString cls;
        // slot starts at 0 and cls empty, which is what the row shows if these calls set nothing.
        description->slotOfParam(param, slot);
        description->classOfParam(param, cls);
        tableParameters->setItem(r, 0, readOnlyItem(param));
        tableParameters->setItem(r, 1, readOnlyItem(QString::number(slot)));
        tableParameters->setItem(r, 2, readOnlyItem(cls));
    }
    tableParameters->setUpdatesEnabled(true);
}

void instance::fillInstances(const QString &type)
{
    const QSignalBlocker blocker(tableSelectInstance);
    tableSelectInstance->setRowCount(0);
    // A fresh list has no ticks, so OK is disabled until one is set.
    buttonOk->setEnabled(false);
    const Document_Instances *list = documents ? documents->instances() : nullptr;
    if (!list || type.isEmpty())
        return;
    const QStringList ids = list->instancesOfType(type);
    tableSelectInstance->setUpdatesEnabled(false);
    // The row count is set once and the cells filled by index, one read-only id and one unticked
    // check per instance.
    tableSelectInstance->setRowCount(int(ids.size()));
    for (int r = 0; r < ids.size(); ++r) {
        tableSelectInstance->setItem(r, 0, readOnlyItem(ids.at(r)));
        tableSelectInstance->setItem(r, 1, checkItem(false));
    }
    tableSelectInstance->setUpdatesEnabled(true);
}

void instance::showLines(const QString &param)
{
    const QSignalBlocker blocker(tableInputs);
    tableInputs->setRowCount(0);
    ParamTemplate *pt = nullptr;
    // A parameter with no template yet shows no rows.
    if (!deviceTemplate.findParamTemplate(param, pt))
        return;
    tableInputs->setRowCount(int(pt->lines.size()));
    int r = 0;
    // Rows follow the iteration order of lines, and each row keeps its line's key for
    // writeBackLines and deleteRow.
    for (auto it = pt->lines.cbegin(); it != pt->lines.cend(); ++it, ++r) {
        const ParamTemplateLine *line = it.value();
        auto *name = new QTableWidgetItem(line->name);
        name->setData(kLineKeyRole, it.key());
        tableInputs->setItem(r, 0, name);
        tableInputs->setItem(r, 1, new QTableWidgetItem(line->states.join(QLatin1Char(','))));
        tableInputs->setItem(r, 2, new QTableWidgetItem(line->signalOnAlarm ? kAlarm : kOk));
    }
}

void instance::writeBackLines(const QString &param)
{
    ParamTemplate *pt = nullptr;
    // Nothing is written when the parameter has no template, as with an empty currentParam.
    if (!deviceTemplate.findParamTemplate(param, pt))
        return;
    // Each row names its line by key; a line without a row keeps its values.
    for (int r = 0; r < tableInputs->rowCount(); ++r) {
        const QTableWidgetItem *name = tableInputs->item(r, 0);
        ParamTemplateLine *line =
            name ? pt->lines.value(name->data(kLineKeyRole).toString()) : nullptr;
        if (!line)
            continue;
        line->name = name->text();
        // Any Signal On text other than "Alarm" counts as OK.
        line->signalOnAlarm = cellText(tableInputs, r, 2) == kAlarm;
        line->states = splitStates(cellText(tableInputs, r, 1));
    }
}

void instance::setTicks(const QList<int> *rows, bool ticked)
{
    // Ticks set here are no user edit: the button follows the slot's rule.
    const QSignalBlocker blocker(tableSelectInstance);
    const Qt::CheckState state = ticked ? Qt::Checked : Qt::Unchecked;
    // Rows without a check item are passed over, so an index past the end does nothing.
    auto tick = [&](int r) {
        if (QTableWidgetItem *item = tableSelectInstance->item(r, 1))
            item->setCheckState(state);
    };
    // A null rows means every row of the table.
    if (rows) {
        for (int r : *rows)
            tick(r);
    } else {
        for (int r = 0; r < tableSelectInstance->rowCount(); ++r)
            tick(r);
    }
    // Repaints the table so the new check states show at once.
    tableSelectInstance->viewport()->update();
}

QList<int> instance::selectedInstanceRows() const
{
    // A row counts as selected when any of its cells is.
    const int count = tableSelectInstance->rowCount();
    // One flag per row, so a row covered by several ranges is counted once.
    QList<bool> selected(count, false);
    const QItemSelection selection = tableSelectInstance->selectionModel()->selection();
    for (const QItemSelectionRange &range : selection) {
        // Ranges are clipped to the table; example: ranges over rows 2–3 and 3–5 give 2, 3, 4, 5.
        for (int r = qMax(0, range.top()); r <= range.bottom() && r < count; ++r)
            selected[r] = true;
    }
    QList<int> rows;
    for (int r = 0; r < count; ++r) {
        if (selected.at(r))
            rows.append(r);
    }
    return rows;
}

} // namespace inwatch
