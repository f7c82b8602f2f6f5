/*
 * Builds and runs the template editor dialog. manage_tempBase lays out a template combo with a New
 * button, a Configuration tab (prefix, base slot, offset, and a parameter/slot list with
 * auto-number and clear buttons) and an Instances tab of ticked names. manage_temp edits a
 * TemplateDict it does not own. setTemplates fills the combo, selectTemplate loads one devTemplate
 * into the widgets, changePrefix lists the processes starting with the prefix as parameters, and
 * currentTemplate lists the stems that carry every stored parameter. Edits are noted per template
 * name unless m_filling is set, and saveCurrentTemplate writes the widgets back only for an edited
 * template, before any switch of template or tab and after editCopy's dialog is accepted.
 */
#include "managetemplate.h"

#include "slotcast/constants.h"
#include "slotcast/logging.h"

#include "sdk/prompt/prompt.h"
#include "widgets/control_settings.h"
#include "widgets/formparts.h"
#include "widgets/modulelistview.h"
#include "widgets/ticked_names.h"
#include "widgets/ticked_names_tab.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QSpinBox>
#include <QTabWidget>
#include <QItemSelectionModel>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

namespace slotcast {

using zelk::formparts::make;

namespace {

// Settings keys the constructor restores and the destructor saves: the window's position and size,
// the slot list's columns and the instance table's columns.
const QString kPosSize = QStringLiteral("Home/Alarms/Outputs/Zelk Output/ManageTemplates/PosSize");
const QString kListSlots = QStringLiteral("Home/Alarms/Outputs/Zelk Output/ManageTemplates/ListSlots");
const QString kTableInstance = QStringLiteral("Home/Alarms/Outputs/Zelk Output/ManageTemplates/TableInstance");

// A name's beginning and end compared in place: most names differ from
// the prefix or parameter in their first characters compared, and Qt's
// startsWith and endsWith are calls out of line for each of thousands.
bool beginsWith(const QString &text, const QString &head)
{
    // The size check runs first so std::equal never reads past the end of text. An empty head
    // always matches, so an empty prefix keeps every process; beginsWith("Pump1Speed", "Pump1")
    // compares only 5 characters.
    return text.size() >= head.size() && std::equal(head.cbegin(), head.cend(), text.cbegin());
}

bool endsWith(const QString &text, const QString &tail)
{
    // Compares tail against the last tail.size() characters of text; endsWith("Pump1Speed",
    // "Speed") starts comparing at offset 5.
    return text.size() >= tail.size() && std::equal(tail.cbegin(), tail.cend(), text.cend() - tail.size());
}

} // namespace

manage_tempBase::manage_tempBase(QWidget *parent, const char *name, bool modal, Qt::WindowFlags flags)
    : QDialog(parent, flags)
{
    setObjectName(QLatin1String(name ? name : "manage_tempBase"));
    setModal(modal);
    setSizeGripEnabled(true);
    // This is only a starting size; manage_temp's constructor then moves and resizes the window to
    // the restored state.
    resize(443, 571);
    auto *top = zelk::formparts::pageLayout<QVBoxLayout>(this, "manage_tempBaseLayout");

    auto *templateRow = zelk::formparts::boxLayout<QHBoxLayout>("layoutTemplate");
    textLabel1 = make<QLabel>(this, "textLabel1");
    comboTemplates = make<QComboBox>(this, "comboTemplates");
    comboTemplates->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    buttonNew = make<QPushButton>(this, "buttonNew");
    templateRow->addWidget(textLabel1);
    templateRow->addWidget(comboTemplates);
    templateRow->addWidget(buttonNew);
    top->addLayout(templateRow);

    tabWidget = make<QTabWidget>(this, "tabWidget");
    top->addWidget(tabWidget);

    tabConfiguration = make<QWidget>(tabWidget, "tab");
    auto *config = zelk::formparts::pageLayout<QVBoxLayout>(tabConfiguration, "tabLayout");
    auto *prefixRow = zelk::formparts::boxLayout<QHBoxLayout>("layoutPrefix");
    textLabel1_2 = make<QLabel>(tabConfiguration, "textLabel1_2");
    editPrefix = make<QLineEdit>(tabConfiguration, "editPrefix");
    prefixRow->addWidget(textLabel1_2);
    prefixRow->addWidget(editPrefix);
    config->addLayout(prefixRow);
    auto *slotRow = zelk::formparts::boxLayout<QHBoxLayout>("layoutSlots");
    textLabel1_2_2_2 = make<QLabel>(tabConfiguration, "textLabel1_2_2_2");
    spinBase = make<QSpinBox>(tabConfiguration, "spinBase");
    spinBase->setRange(0, 4000);
    textLabel1_2_2 = make<QLabel>(tabConfiguration, "textLabel1_2_2");
    spinOffset = make<QSpinBox>(tabConfiguration, "spinOffset");
    spinOffset->setRange(1, 1000);
    slotRow->addWidget(textLabel1_2_2_2);
    slotRow->addWidget(spinBase);
    slotRow->addWidget(textLabel1_2_2);
    slotRow->addWidget(spinOffset);
    config->addLayout(slotRow);
    listSlots = make<zelk::ModuleListView>(tabConfiguration, "listSlots");
    // There are two columns, the parameter and its slot; languageChange sets their headers.
    listSlots->setColumnCount(2);
    listSlots->setRootIsDecorated(false);
    // Extended selection lets auto-numbering and clearing act on several rows, which
    // selectedSlotRows collects.
    listSlots->setSelectionMode(QAbstractItemView::ExtendedSelection);
    listSlots->setAllColumnsShowFocus(true);
    listSlots->setUniformRowHeights(true);
    config->addWidget(listSlots);
    auto *slotButtons = zelk::formparts::boxLayout<QHBoxLayout>("layoutSlotButtons");
    buttonAutoNumberSlots = make<QPushButton>(tabConfiguration, "buttonAutoNumberSlots");
    buttonClearSlots = make<QPushButton>(tabConfiguration, "buttonClearSlots");
    slotButtons->addWidget(buttonAutoNumberSlots);
    slotButtons->addWidget(buttonClearSlots);
    slotButtons->addStretch();
    config->addLayout(slotButtons);
    tabWidget->addTab(tabConfiguration, QString());

    // The Instances tab is built with these object names, and bind then fills the members used
    // elsewhere: tableInstance, instanceRows and the four tick buttons.
    instanceTab = zelk::TickedNamesTab::add(
        tabWidget, {"TabPage", "TabPageLayout", "tableInstance", "layoutSelectButtons",
                    {"buttonSelectAll", "buttonUnselectAll", "buttonSelectSelected", "buttonUnselectSelected"}});
    instanceTab.bind(tabInstances, tableInstance, instanceRows, buttonSelectAll, buttonUnselectAll,
                     buttonSelectSelected, buttonUnselectSelected);
    tableInstance->verticalHeader()->hide();
    // Section 0 is the instance-name column, and it takes up the spare width.
    tableInstance->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);

    zelk::formparts::addOkCancel(this, top, buttonOk, buttonCancel, zelk::formparts::ButtonRow::Right);
    languageChange();
}

manage_tempBase::~manage_tempBase() = default;

void manage_tempBase::languageChange()
{
    setWindowTitle(tr("Manage Templates"));
    textLabel1->setText(tr("Template"));
    buttonNew->setText(tr("New"));
    // Tab texts depend on tab order: index 0 is Configuration and index 1 is Instances, the same
    // index changeTab tests.
    tabWidget->setTabText(0, tr("Configuration"));
    tabWidget->setTabText(1, tr("Instances"));
    textLabel1_2->setText(tr("Prefix for Template"));
    textLabel1_2_2_2->setText(tr("Base Slot"));
    textLabel1_2_2->setText(tr("Offset"));
    listSlots->setHeaderLabels({tr("Parameter"), tr("Slot")});
    buttonAutoNumberSlots->setText(tr("Auto Number"));
    buttonClearSlots->setText(tr("Clear Slots"));
    instanceTab.setTexts(tr("Instance"),
                         {tr("Select All"), tr("Unselect All"), tr("Select Selected"), tr("Unselect Selected")});
    buttonOk->setText(tr("&OK"));
    buttonOk->setShortcut(QKeySequence(tr("Alt+O")));
    buttonCancel->setText(tr("&Cancel"));
}

// ---------------------------------------------------------------------------

manage_temp::manage_temp(QWidget *parent, const char *name, bool modal, Qt::WindowFlags flags)
    : manage_tempBase(parent, name, modal, flags | Qt::WindowMinMaxButtonsHint)
{
    // The current position and size go in, and the restored values come back through the
    // references.
    QPoint pos = this->pos();
    QSize size = this->size();
    bool maximized = false;
    zelk::restoreWindowState(pos, size, maximized, kPosSize);
    move(pos);
    resize(size);
    // The window is maximized only after the move and resize, so the restored normal geometry is
    // kept underneath it.
    if (maximized)
        setWindowState(windowState() | Qt::WindowMaximized);
    zelk::restoreListViewState(listSlots, kListSlots);
    zelk::restoreTableState(tableInstance, kTableInstance);

    // textActivated fires only on the user's choice, not on setCurrentText, so newTemplate calls
    // selectTemplate itself.
    connect(comboTemplates, &QComboBox::textActivated, this, &manage_temp::selectTemplate);
    connect(buttonNew, &QPushButton::clicked, this, &manage_temp::newTemplate);
    connect(tabWidget, &QTabWidget::currentChanged, this, [this](int index) { changeTab(tabWidget->widget(index)); });
    // This is connected before noteListingEdit below, and Qt runs slots in connection order. The
    // list is therefore rebuilt first under m_filling, and then the typed prefix counts as a
    // listing edit.
    connect(editPrefix, &QLineEdit::textChanged, this, &manage_temp::changePrefix);
    connect(listSlots, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem *item) { itemDoubleClicked(item); });
    connect(listSlots, &zelk::ModuleListView::itemRenamed, this, &manage_temp::slotChange);
    connect(buttonAutoNumberSlots, &QPushButton::clicked, this, &manage_temp::autoNumberSlots);
    connect(buttonClearSlots, &QPushButton::clicked, this, &manage_temp::clearSlots);
    connect(buttonSelectAll, &QPushButton::clicked, this, &manage_temp::selectAllInstances);
    connect(buttonUnselectAll, &QPushButton::clicked, this, &manage_temp::unselectAllInstances);
    connect(buttonSelectSelected, &QPushButton::clicked, this, &manage_temp::selectSelectedInstances);
    connect(buttonUnselectSelected, &QPushButton::clicked, this, &manage_temp::unselectSelectedInstances);
    // What counts as the user's edit of the template shown.
    connect(editPrefix, &QLineEdit::textChanged, this, &manage_temp::noteListingEdit);
    // Base and offset change only the record's numbers, so they mark a plain edit and do not touch
    // the stored parameters.
    connect(spinBase, &QSpinBox::valueChanged, this, &manage_temp::noteEdit);
    connect(spinOffset, &QSpinBox::valueChanged, this, &manage_temp::noteEdit);
    // changePrefix sets row texts before inserting the rows and runs under m_filling, so a rebuild
    // never counts as an edit.
    connect(listSlots, &QTreeWidget::itemChanged, this, &manage_temp::noteListingEdit);
    connect(listSlots, &zelk::ModuleListView::itemRenamed, this, &manage_temp::noteListingEdit);
    // Ticking an instance counts as an edit; currentTemplate's setRows runs under m_filling and is
    // ignored.
    connect(instanceRows, &QAbstractItemModel::dataChanged, this, &manage_temp::noteEdit);
}

manage_temp::~manage_temp()
{
    // editCopy's dialog lives on the stack, so these layouts are saved when editCopy returns.
    zelk::saveWindowState(this, kPosSize);
    zelk::saveListViewState(listSlots, kListSlots);
    zelk::saveTableState(tableInstance, kTableInstance);
}

void manage_temp::setTemplates(const QStringList &processNames, TemplateDict *templates)
{
    // The dictionary is not owned and may be null; then the combo stays empty and newTemplate adds
    // nothing.
    m_templates = templates;
    m_processNames = processNames;
    // m_processSet serves currentTemplate's look-ups. m_repeatedNames is true when some name
    // appears twice, for example 3 names with 2 distinct.
    m_processSet = QSet<QString>(processNames.cbegin(), processNames.cend());
    m_repeatedNames = m_processSet.size() != processNames.size();
    // m_current is cleared before the combo is refilled, so the saveCurrentTemplate inside
    // selectTemplate cannot write into a record of an earlier dictionary.
    m_current = nullptr;
    // Sorting is off while rows are replaced, so rows do not re-sort during the change; the
    // previous setting comes back at the end.
    const bool sorting = listSlots->isSortingEnabled();
    listSlots->setSortingEnabled(false);
    listSlots->clear();
    comboTemplates->clear();
    QStringList names;
    if (templates) {
        for (const auto &entry : *templates)
            names << entry.first;
    }
    names.sort();
    comboTemplates->addItems(names);
    // After addItems the current item is the first sorted name, and that template is loaded.
    if (!names.isEmpty())
        selectTemplate(comboTemplates->currentText());
    listSlots->setSortingEnabled(sorting);
}

void manage_temp::dummy() {}

void manage_temp::noteEdit()
{
    // Edits are keyed by template name, and nothing is noted while no template is current or while
    // the widgets are being filled.
    if (m_current && !m_filling)
        m_edited.insert(m_current->name());
}

void manage_temp::noteListingEdit()
{
    // A listing edit is also an edit, so both sets gain the name.
    if (m_current && !m_filling) {
        m_edited.insert(m_current->name());
        m_listingEdited.insert(m_current->name());
    }
}

bool manage_temp::editCopy(QWidget *parent, const QStringList &processNames, TemplateDict *edited,
                           NameCheck check)
{
    manage_temp dialog(parent, "manage_temp", true);
    dialog.setNameCheck(std::move(check));
    dialog.setTemplates(processNames, edited);
    // The caller's dictionary already holds whatever was stored when templates or tabs were
    // switched; only the template shown is written here, and only after OK.
    const bool accepted = zelk::prompt::exec(&dialog) == QDialog::Accepted;
    if (accepted)
        dialog.saveCurrentTemplate();
    return accepted;
}

void manage_temp::setInstanceChecks(bool checked, bool selectedOnly)
{
    // A row counts as selected when its instance cell is.
    instanceTab.tick(checked, selectedOnly, zelk::TickedNamesTab::Selected::NameCell);
}

void manage_temp::selectAllInstances()
{
    setInstanceChecks(true, false);
}

void manage_temp::unselectAllInstances()
{
    setInstanceChecks(false, false);
}

void manage_temp::selectSelectedInstances()
{
    setInstanceChecks(true, true);
}

void manage_temp::unselectSelectedInstances()
{
    setInstanceChecks(false, true);
}

void manage_temp::newTemplate()
{
    const bool sorting = listSlots->isSortingEnabled();
    listSlots->setSortingEnabled(false);
    bool ok = false;
    const QString name = zelk::prompt::getText(this, tr("New Template"), tr("Enter new template name"),
                                               QString(), &ok);
    // Cancelling the prompt or entering an empty name does nothing.
    if (ok && !name.isEmpty() && m_templates) {
        QString problem;
        // Checks run in order (existing name, templateNameProblem, then the caller's m_nameCheck),
        // and the first problem found is shown instead of adding.
        if (m_templates->count(name))
            problem = tr("The specified name '") + name + tr("' already exists.");
        else
            problem = templateNameProblem(name);
        if (problem.isEmpty() && m_nameCheck)
            problem = m_nameCheck(name);
        if (!problem.isEmpty()) {
            zelk::prompt::warning(this, tr("New Template Failed"), problem);
        } else {
            (*m_templates)[name] = std::make_unique<devTemplate>(name);
            // The combo is rebuilt from its own items plus the new name, sorted again.
            QStringList names;
            for (int i = 0; i < comboTemplates->count(); ++i)
                names << comboTemplates->itemText(i);
            names << name;
            names.sort();
            comboTemplates->clear();
            comboTemplates->addItems(names);
            comboTemplates->setCurrentText(name);
            // This stores the template shown before, then shows the new empty one.
            selectTemplate(name);
        }
    }
    listSlots->setSortingEnabled(sorting);
}

void manage_temp::changeTab(QWidget *page)
{
    // Leaving either tab stores the shown template. Entering Instances rebuilds the instance rows
    // from the parameters just stored, so they follow the listing as edited.
    saveCurrentTemplate();
    if (page && page == tabWidget->widget(1))
        currentTemplate();
}

void manage_temp::saveCurrentTemplate()
{
    // A template only looked at is not stored: its listing need not show
    // its parameters (a prefix that is no instance's stem), and storing it
    // would empty them.
    if (!m_current || !isEdited(m_current->name()))
        return;
    m_current->baseSlot = spinBase->value();
    m_current->slotOffset = spinOffset->value();
    m_current->prefix = editPrefix->text();
    // The parameters as listed only when the listing was edited: a listing
    // that does not show them (a prefix that is no instance's stem) keeps them.
    const bool listing = m_listingEdited.contains(m_current->name());
    // The stored parameters are rebuilt entirely from the rows, so a parameter whose row is gone
    // loses its slot.
    if (listing)
        m_current->paramSlots.clear();
    for (int i = 0; listing && i < listSlots->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *row = listSlots->topLevelItem(i);
        bool isNumber = false;
        // The slot text is trimmed and read in base 10. Rows that are empty, not a number, or 0
        // are dropped, since 0 means no slot; " 12 " is stored as 12.
        const int slot = row->text(1).trimmed().toInt(&isNumber, 10);
        if (isNumber && slot != 0)
            m_current->paramSlots.insert(row->text(0), slot);
    }
    // Instance names are always replaced by the ticked rows, whether or not the listing was
    // edited.
    m_current->instanceNames = instanceRows->tickedNames();
}

void manage_temp::itemDoubleClicked(QTreeWidgetItem *item)
{
    // A double click opens the editor on the slot column, which changePrefix enabled for renaming
    // on each row.
    if (item)
        listSlots->startRename(item, 1);
}

void manage_temp::slotChange(QTreeWidgetItem *, int, const QString &)
{
    // The text is taken as typed; storing reads it.
}

void manage_temp::changePrefix(const QString &prefix)
{
    if (!m_current)
        return;
    const bool sorting = listSlots->isSortingEnabled();
    listSlots->setSortingEnabled(false);
    // m_filling stays set for the whole rebuild and is restored on every return by the rollback.
    const QScopedValueRollback<bool> filling(m_filling, true);
    listSlots->clear();
    // Every row is a copy of one whose slot column can be renamed; the
    // rows go into the list in one insertion.
    QTreeWidgetItem blank({QString(), QString()});
    // Each row is copied from blank, so every row carries the rename flag on column 1.
    zelk::ModuleListView::setRenameEnabled(&blank, 1, true);
    QList<QTreeWidgetItem *> rows;
    for (const QString &process : std::as_const(m_processNames)) {
        if (!beginsWith(process, prefix))
            continue;
        // The parameter is the rest of the name after the prefix: prefix "Pump1" and process
        // "Pump1Speed" give "Speed". A process equal to the prefix gives an empty parameter.
        const QString parameter(process.constData() + prefix.size(), process.size() - prefix.size());
        auto *row = new QTreeWidgetItem(blank);
        row->setText(0, parameter);
        // A parameter without a stored slot gets an empty slot cell.
        const auto it = m_current->paramSlots.constFind(parameter);
        if (it != m_current->paramSlots.cend())
            row->setText(1, QString::number(it.value()));
        rows << row;
    }
    listSlots->addTopLevelItems(rows);
    listSlots->setSortingEnabled(sorting);
}

void manage_temp::selectTemplate(const QString &name)
{
    // The template shown is stored before the switch, while m_current still points at it.
    saveCurrentTemplate();
    // With m_current null, the spin-box changes below are not noted as edits.
    m_current = nullptr;
    listSlots->clear();
    instanceRows->clear();
    if (!m_templates)
        return;
    const auto it = m_templates->find(name);
    // For an unknown name the widgets stay cleared and no template is current.
    if (it == m_templates->end()) {
        qCDebug(lcSlotcast).noquote() << QStringLiteral("manage_temp::selectTemplate - can not find template - ") + name;
        return;
    }
    // A key that differs from its record's name is refused, because edits are noted under
    // m_current->name().
    if (it->second->name() != name) {
        qCDebug(lcSlotcast).noquote()
            << QStringLiteral("manage_temp::selectTemplate - dictionary does not match template name - ")
                + it->second->name();
        return;
    }
    devTemplate *tpl = it->second.get();
    // The widgets show the record; storing is off until it is current.
    spinBase->setValue(tpl->baseSlot);
    spinOffset->setValue(tpl->slotOffset);
    {
        // Blocking signals keeps changePrefix and noteListingEdit from running for this setText;
        // changePrefix is called explicitly once m_current is set.
        const QSignalBlocker quiet(editPrefix);
        editPrefix->setText(tpl->prefix);
    }
    m_current = tpl;
    changePrefix(tpl->prefix);
    currentTemplate();
}

void manage_temp::currentTemplate()
{
    const QScopedValueRollback<bool> filling(m_filling, true);
    instanceRows->clear();
    // Without stored parameters no stem can qualify, so the instance table stays empty.
    if (!m_current || m_current->paramSlots.isEmpty()) {
        qCDebug(lcSlotcast, "currentTemplate - not set");
        return;
    }
    // Only processes ending in the smallest parameter key are tried as stems. With parameters
    // {Level, Speed} and processes Pump1Level, Pump1Speed and Pump2Level, the stem Pump1 is found,
    // while Pump2 is skipped because Pump2Speed is missing.
    const QString first = m_current->paramSlots.firstKey();
    QStringList found;
    QSet<QString> seen;
    QStringList refused;
    QString probe;   // stem and parameter, one buffer for every look-up
    for (const QString &process : std::as_const(m_processNames)) {
        if (!endsWith(process, first))
            continue;
        const QString stem(process.constData(), process.size() - first.size());
        // Names listed once each give each stem once.
        if (m_repeatedNames) {
            const qsizetype before = seen.size();
            seen.insert(stem);
            if (seen.size() == before)
                continue;
        }
        bool all = true;
        for (auto it = m_current->paramSlots.cbegin(); all && it != m_current->paramSlots.cend(); ++it) {
            // The stem stays at the buffer's start; only the parameter is
            // written for each look-up.
            if (it == m_current->paramSlots.cbegin()) {
                // On the first parameter the stem is copied in, and stem plus first is the process
                // itself, so that look-up always succeeds.
                probe.resize(stem.size());
                std::copy(stem.cbegin(), stem.cend(), probe.data());
            }
            probe.resize(stem.size() + it.key().size());
            std::copy(it.key().cbegin(), it.key().cend(), probe.data() + stem.size());
            // The loop stops at the first stem plus parameter that is not a process.
            all = m_processSet.contains(probe);
        }
        if (!all)
            continue;
        // An [Instances] line could not hold it.
        if (stem.isEmpty() || stem.contains(QLatin1Char(',')) || stem.contains(QLatin1Char('='))) {
            refused << stem;
            continue;
        }
        found << stem;
    }
    if (!refused.isEmpty())
        qCDebug(lcSlotcast).noquote() << QStringLiteral("manage_temp::currentTemplate - not offered as instances: ")
                + refused.join(QStringLiteral(", "));
    // Rows whose names the record already lists start ticked.
    const QSet<QString> chosen(m_current->instanceNames.cbegin(), m_current->instanceNames.cend());
    instanceRows->setRows(std::move(found), chosen);
}

QList<QTreeWidgetItem *> manage_temp::selectedSlotRows() const
{
    QList<QTreeWidgetItem *> rows;
    // Rows are collected in the list's current display order.
    for (int i = 0; i < listSlots->topLevelItemCount(); ++i) {
        if (listSlots->topLevelItem(i)->isSelected())
            rows << listSlots->topLevelItem(i);
    }
    return rows;
}

void manage_temp::autoNumberSlots()
{
    const QList<QTreeWidgetItem *> rows = selectedSlotRows();
    if (rows.isEmpty()) {
        zelk::prompt::warning(this, tr("No row is selected"), tr("Please select rows for auto numbering"));
        return;
    }
    // The edit is noted before the texts change, so storing rebuilds the parameters from this
    // listing.
    noteListingEdit();
    const bool sorting = listSlots->isSortingEnabled();
    listSlots->setSortingEnabled(false);
    // Numbers run from 1 in list order and ignore base and offset; three selected rows get 1, 2
    // and 3.
    int number = 1;
    for (QTreeWidgetItem *row : rows)
        row->setText(1, QString::number(number++));
    listSlots->setSortingEnabled(sorting);
}

void manage_temp::clearSlots()
{
    const QList<QTreeWidgetItem *> rows = selectedSlotRows();
    if (rows.isEmpty()) {
        zelk::prompt::warning(this, tr("No row is selected"), tr("Please select rows"));
        return;
    }
    noteListingEdit();
    // Storing drops empty slot texts, so the cleared parameters lose their slots when the template
    // is stored.
    for (QTreeWidgetItem *row : rows)
        row->setText(1, QString());
}

} // namespace slotcast
