/*
 * Builds and runs the Manage Templates dialog, which has three parts: a list of parameter rows, an
 * editor pane for the current row, and a Devices tab of tickable instance names. prefixChanged
 * rebuilds everything from the process map. It fills each row through setProcess, lists the
 * instances in the list's order, and then loads the first row into the editors with selectProcess.
 * After that, editor signals go through editorChanged into itemChanged, which writes the editors
 * back into the current row. m_loading and m_following together decide whether a change is copied
 * back. The first write-back locks the prefix field until start() unlocks it. The layout is
 * restored in the constructor and kept by saveLayout, which the destructor also calls.
 */
#include "managetemp.h"

#include "logvault/constants.h"
#include "logvault/logging.h"

#include "widgets/control_settings.h"
#include "widgets/formparts.h"
#include "widgets/ticked_names.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QScreen>
#include <QSplitter>
#include <QTabWidget>
#include <QItemSelectionModel>
#include <QTableView>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace logvault {

using namespace zelk::formparts;

namespace {

// The list's column order. setProcess, rows(), itemChanged and the header labels all index by
// these, and kColColumns is the count, which is ten.
enum Column { kColParameter = 0, kColDevice, kColGroup, kColLevel, kColOk, kColFail, kColIgnore, kColAck, kColUnknown, kColLatched, kColColumns };

} // namespace

manage_tempBase::manage_tempBase(QWidget *parent, const char *name, bool modal, Qt::WindowFlags flags)
    : QDialog(parent, flags)
{
    // A null name falls back to the class name.
    setObjectName(QLatin1String(name ? name : "manage_tempBase"));
    setModal(modal);
    setSizeGripEnabled(true);
    auto *top = pageLayout<QVBoxLayout>(this, "manage_tempBaseLayout");

    tabWidget = make<QTabWidget>(this, "tabWidget");
    tab = make<QWidget>(tabWidget, "tab");
    auto *tabLayout = pageLayout<QVBoxLayout>(tab, "tabLayout");
    splManage = make<QSplitter>(tab, "splManage");
    splManage->setOrientation(Qt::Horizontal);
    tabLayout->addWidget(splManage);

    auto *left = make<QWidget>(splManage, "leftPane");
    auto *leftLayout = boxLayout<QVBoxLayout>("leftPaneLayout");
    left->setLayout(leftLayout);
    auto *prefixRow = boxLayout<QHBoxLayout>("prefixRow");
    textLabelPrefix = make<QLabel>(left, "textLabelPrefix");
    editPrefix = make<QLineEdit>(left, "editPrefix");
    prefixRow->addWidget(textLabelPrefix);
    prefixRow->addWidget(editPrefix);
    leftLayout->addLayout(prefixRow);
    listSlots = make<QTreeWidget>(left, "listSlots");
    // One column per Column value. The header texts come later, in languageChange.
    listSlots->setColumnCount(kColColumns);
    listSlots->setRootIsDecorated(false);
    listSlots->setAllColumnsShowFocus(true);
    listSlots->setUniformRowHeights(true);
    listSlots->setSelectionMode(QAbstractItemView::SingleSelection);
    listSlots->setSortingEnabled(true);
    // Sorting is on the parameter column from the start. start() restores this sort whatever
    // column the user clicked since.
    listSlots->sortByColumn(0, Qt::AscendingOrder);
    leftLayout->addWidget(listSlots);

    auto *right = make<QWidget>(splManage, "rightPane");
    auto *rightLayout = boxLayout<QVBoxLayout>("rightPaneLayout");
    right->setLayout(rightLayout);
    deviceGroup = make<QGroupBox>(right, "deviceGroup");
    auto *each = groupLayout<QVBoxLayout>(deviceGroup, "deviceGroupLayout");
    setAllParamsDefault = make<QPushButton>(deviceGroup, "setAllParamsDefault");
    clearAllParams = make<QPushButton>(deviceGroup, "clearAllParams");
    each->addWidget(setAllParamsDefault);
    each->addWidget(clearAllParams);
    rightLayout->addWidget(deviceGroup);

    logTextGroup = make<QGroupBox>(right, "logTextGroup");
    auto *grid = groupLayout<QGridLayout>(logTextGroup, "logTextGroupLayout");
    // The label and button are references to the member pointers, so the loop's make() calls fill
    // the members themselves. The editors already exist and are only placed.
    struct Row
    {
        QLabel *&label;
        QWidget *editor;
        QPushButton *&button;
        const char *labelName, *buttonName;
    };
    deviceText = make<QLineEdit>(logTextGroup, "deviceText");
    groupText = make<QLineEdit>(logTextGroup, "groupText");
    levelCombo = make<QComboBox>(logTextGroup, "levelCombo");
    okText = make<QLineEdit>(logTextGroup, "okText");
    failText = make<QLineEdit>(logTextGroup, "failText");
    ackText = make<QLineEdit>(logTextGroup, "ackText");
    ignoreText = make<QLineEdit>(logTextGroup, "ignoreText");
    unknownText = make<QLineEdit>(logTextGroup, "unknownText");
    latchedText = make<QLineEdit>(logTextGroup, "latchedText");
    // Nine rows take grid rows 0 to 8, so r ends at 9, where the two "all" buttons go.
    Row rows[] = {{textLabelDevice, deviceText, setDeviceDefault, "textLabelDevice", "setDeviceDefault"},
                  {textLabelGroup, groupText, setGroupDefault, "textLabelGroup", "setGroupDefault"},
                  {textLabelLevel, levelCombo, setLevelDefault, "textLabelLevel", "setLevelDefault"},
                  {textLabelOk, okText, setOkDefault, "textLabelOk", "setOkDefault"},
                  {textLabelFail, failText, setFailDefault, "textLabelFail", "setFailDefault"},
                  {textLabelAck, ackText, setAckDefault, "textLabelAck", "setAckDefault"},
                  {textLabelIgnore, ignoreText, setIgnoreDefault, "textLabelIgnore", "setIgnoreDefault"},
                  {textLabelUnknown, unknownText, setUnknownDefault, "textLabelUnknown", "setUnknownDefault"},
                  {textLabelLatched, latchedText, setLatchedDefault, "textLabelLatched", "setLatchedDefault"}};
    int r = 0;
    for (Row &row : rows) {
        row.label = make<QLabel>(logTextGroup, row.labelName);
        row.button = make<QPushButton>(logTextGroup, row.buttonName);
        grid->addWidget(row.label, r, 0);
        grid->addWidget(row.editor, r, 1);
        grid->addWidget(row.button, r, 2);
        ++r;
    }
    setAllDefault = make<QPushButton>(logTextGroup, "setAllDefault");
    clearAll = make<QPushButton>(logTextGroup, "clearAll");
    grid->addWidget(setAllDefault, r, 1);
    grid->addWidget(clearAll, r, 2);
    rightLayout->addWidget(logTextGroup);
    rightLayout->addItem(vSpacer(20, 20));
    tabWidget->addTab(tab, QString());

    // Builds the Devices tab with these object names. bind hands its widgets to the listed
    // members, so it must run before the lines below that use tableInstance or instanceRows.
    instanceTab = zelk::TickedNamesTab::add(tabWidget, {"tab_2", "tab_2Layout", "tableInstance", "tickRow",
                                                        {"btnNoneSelected", "btnAllSelected", "btnNone", "btnAll"}});
    instanceTab.bind(tab_2, tableInstance, instanceRows, btnNoneSelected, btnAllSelected, btnNone, btnAll);
    instanceRows->setNamesEditable(true);
    // Rows are picked as a set, which the "Selected" tick buttons then act on.
    tableInstance->setSelectionMode(QAbstractItemView::MultiSelection);
    tableInstance->setSelectionBehavior(QAbstractItemView::SelectRows);
    top->addWidget(tabWidget);

    addOkCancel(this, top, buttonOk, buttonCancel);
    // The texts are set before the resize, so minimumSizeHint already counts their widths.
    languageChange();
    // Starts at 873 by 839 unless the form's minimum is larger.
    resize(QSize(873, 839).expandedTo(minimumSizeHint()));
}

manage_tempBase::~manage_tempBase() = default;

void manage_tempBase::languageChange()
{
    setWindowTitle(tr("Manage Templates"));
    tabWidget->setTabText(tabWidget->indexOf(tab), tr("Configuration"));
    tabWidget->setTabText(tabWidget->indexOf(tab_2), tr("Devices"));
    textLabelPrefix->setText(tr("Prefix for Template"));
    // Ten labels, in the same order as the Column enum, including Ignore before Ack.
    listSlots->setHeaderLabels({tr("Parameter"), tr("Device"), tr("UserGroup"), tr("Level"), tr("OK"), tr("Fail"),
                                tr("Ignore"), tr("Ack"), tr("Unknown"), tr("Latched")});
    deviceGroup->setTitle(tr("For each parameter"));
    setAllParamsDefault->setText(tr("Set all to Default for each parameters"));
    clearAllParams->setText(tr("Clear all for each parameters"));
    logTextGroup->setTitle(tr("Text to Log"));
    textLabelDevice->setText(tr("Device"));
    textLabelGroup->setText(tr("Group"));
    textLabelLevel->setText(tr("Level"));
    textLabelOk->setText(tr("Ok"));
    textLabelFail->setText(tr("Fail"));
    textLabelAck->setText(tr("Ack"));
    textLabelIgnore->setText(tr("Ignore"));
    textLabelUnknown->setText(tr("Unknown"));
    textLabelLatched->setText(tr("Latched"));
    for (QPushButton *b : {setDeviceDefault, setGroupDefault, setLevelDefault, setOkDefault, setFailDefault,
                           setAckDefault, setIgnoreDefault, setUnknownDefault, setLatchedDefault})
        b->setText(tr("Default"));
    setAllDefault->setText(tr("Set all to Default"));
    clearAll->setText(tr("Clear all"));
    instanceTab.setTexts(tr("Device"),
                         {tr("Deselect Selected"), tr("Select Selected"), tr("Deselect All"), tr("Select All")});
    buttonOk->setText(tr("Create &Outputs"));
    buttonOk->setShortcut(QKeySequence(tr("Alt+O")));
    buttonCancel->setText(tr("&Cancel"));
    buttonCancel->setShortcut(QKeySequence(tr("Alt+C")));
}

// The dialog is not modal. processes is read through the stored pointer and must outlive the
// dialog. textDefaults may be empty, and every call site checks it before calling.
manage_temp::manage_temp(const ProcessMap *processes, std::function<TextDefaults()> textDefaults,
                         QWidget *parent)
    : manage_tempBase(parent, "manage_temp", false, Qt::Dialog | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint),
      m_processes(processes),
      m_textDefaults(std::move(textDefaults))
{
    // Six items, so the index equals the level: index 0 is not set, and 1 to 5 are the levels.
    levelCombo->addItems({tr("Not set"), tr("1 - Information"), tr("2 - Minor Warning"), tr("3 - Major Warning"),
                          tr("4 - Minor Alarm"), tr("5 - Major Alarm")});

    // The last place and size, unless no screen shows that place.
    QPoint position = pos();
    QSize size = this->size();
    bool maximized = false;
    // The current place and size are passed in, so whatever the settings do not give stays as it
    // is.
    zelk::restoreWindowState(position, size, maximized, QString(settings::kTemplatesPosSize));
    // Moves only when a screen lies under a point 20 pixels inside the saved corner. Otherwise the
    // window keeps its default place.
    if (QGuiApplication::screenAt(position + QPoint(20, 20)))
        move(position);
    // An invalid or empty saved size is ignored. A saved size smaller than the form's minimum is
    // grown to it.
    if (size.isValid() && !size.isEmpty())
        resize(size.expandedTo(minimumSizeHint()));
    if (maximized)
        setWindowState(windowState() | Qt::WindowMaximized);
    zelk::restoreListViewState(listSlots, QString(settings::kTemplatesListSlots));
    zelk::restoreSplitterState(splManage, QString(settings::kTemplatesSplitter));
    zelk::restoreTableState(tableInstance, QString(settings::kTemplatesTableInstance));

    connect(editPrefix, &QLineEdit::textChanged, this, &manage_temp::prefixChanged);
    // The previous-item argument is dropped, and only the new current row is loaded.
    connect(listSlots, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem *current) { selectProcess(current); });
    // activated fires only on the user's choice, not on setCurrentIndex. This is why the code that
    // sets the combo itself also calls itemChanged.
    connect(levelCombo, qOverload<int>(&QComboBox::activated), this, &manage_temp::levelChanged);
    connect(levelCombo, qOverload<int>(&QComboBox::activated), this, &manage_temp::editorChanged);
    // textChanged also fires on setText, so loading a row relies on m_loading to keep these from
    // writing back.
    for (QLineEdit *field : {deviceText, groupText, okText, failText, ackText, ignoreText, unknownText, latchedText})
        connect(field, &QLineEdit::textChanged, this, &manage_temp::editorChanged);
    connect(setAllParamsDefault, &QPushButton::clicked, this, &manage_temp::setAllParamsDefaultText);
    connect(clearAllParams, &QPushButton::clicked, this, &manage_temp::clearAllParamsText);
    connect(setAllDefault, &QPushButton::clicked, this, &manage_temp::setAllDefaultText);
    connect(clearAll, &QPushButton::clicked, this, &manage_temp::clearAllText);
    connect(setDeviceDefault, &QPushButton::clicked, this, &manage_temp::setDeviceDefaultText);
    connect(setGroupDefault, &QPushButton::clicked, this, &manage_temp::setGroupDefaultText);
    connect(setLevelDefault, &QPushButton::clicked, this, &manage_temp::setLevelDefaultText);
    connect(setOkDefault, &QPushButton::clicked, this, &manage_temp::setOkDefaultText);
    connect(setFailDefault, &QPushButton::clicked, this, &manage_temp::setFailDefaultText);
    connect(setAckDefault, &QPushButton::clicked, this, &manage_temp::setAckDefaultText);
    connect(setIgnoreDefault, &QPushButton::clicked, this, &manage_temp::setIgnoreDefaultText);
    connect(setUnknownDefault, &QPushButton::clicked, this, &manage_temp::setUnknownDefaultText);
    connect(setLatchedDefault, &QPushButton::clicked, this, &manage_temp::setLatchedDefaultText);
    connect(btnAll, &QPushButton::clicked, this, &manage_temp::selectAllInstances);
    connect(btnNone, &QPushButton::clicked, this, &manage_temp::deselectAllInstances);
    connect(btnAllSelected, &QPushButton::clicked, this, &manage_temp::selectSelectedInstances);
    connect(btnNoneSelected, &QPushButton::clicked, this, &manage_temp::deselectSelectedInstances);
}

manage_temp::~manage_temp()
{
    // Saving here means a dialog that is simply deleted still keeps its layout.
    saveLayout();
}

void manage_temp::saveLayout()
{
    zelk::saveWindowState(this, QString(settings::kTemplatesPosSize));
    zelk::saveListViewState(listSlots, QString(settings::kTemplatesListSlots));
    zelk::saveSplitterState(splManage, QString(settings::kTemplatesSplitter));
    zelk::saveTableState(tableInstance, QString(settings::kTemplatesTableInstance));
}

void manage_temp::setGroup(const QString &group)
{
    // Only stored. It is read when the Group default is set.
    m_group = group;
}

void manage_temp::start(const QString &prefix, const QString &group)
{
    m_group = group;
    // Until a row is loaded, editor changes write nothing into the list.
    m_following = false;
    tabWidget->setCurrentIndex(tabWidget->indexOf(tab));
    editPrefix->setEnabled(true);
    {
        // The editors empty, as a new dialog's (a prefix without rows
        // shows none).
        const QScopedValueRollback<bool> loading(m_loading, true);
        for (QLineEdit *field : {deviceText, groupText, okText, failText, ackText, ignoreText, unknownText, latchedText})
            field->clear();
        levelCombo->setCurrentIndex(0);
    }
    {
        // Blocked so the re-sort does not load a row into the editors through currentItemChanged.
        const QSignalBlocker blocker(listSlots);
        listSlots->sortByColumn(0, Qt::AscendingOrder);
    }
    {
        // Blocked so setText does not rebuild the list. The rebuild is called below only for a
        // non-empty prefix.
        const QSignalBlocker quiet(editPrefix);
        editPrefix->setText(prefix);
    }
    if (!prefix.isEmpty()) {
        // Rebuilds the rows and devices and loads the first row, which also sets m_following.
        prefixChanged(prefix);
        return;
    }
    // An empty prefix, which a new dialog's field already holds, lists
    // nothing until one is typed.
    m_prefix.clear();
    {
        const QSignalBlocker blocker(listSlots);
        listSlots->clear();
    }
    // The Devices tab loses its rows as well, so a previous use's ticks cannot be read back.
    instanceRows->clear();
}

QString manage_temp::prefixText() const
{
    return editPrefix->text();
}

QList<TemplateRow> manage_temp::rows() const
{
    // Reads the list as shown, so rows() reflects the user's edits and sort order.
    QList<TemplateRow> out;
    for (int i = 0; i < listSlots->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *row = listSlots->topLevelItem(i);
        TemplateRow t;
        t.parameter = row->text(kColParameter);
        t.device = row->text(kColDevice);
        t.group = row->text(kColGroup);
        // A level cell that is not a number reads as 0.
        t.level = row->text(kColLevel).toInt();
        // Filled by position in Ok, Fail, Ignore, Ack, Unknown, Latched order. setProcess reads
        // the same array by kBulk index, so this order has to agree with those indices.
        t.texts = {row->text(kColOk), row->text(kColFail), row->text(kColIgnore), row->text(kColAck), row->text(kColUnknown),
                   row->text(kColLatched)};
        out << t;
    }
    return out;
}

QStringList manage_temp::tickedInstances() const
{
    // Only the ticked names, which may be typed over, since the names are editable.
    return instanceRows->tickedNames();
}

void manage_temp::dummy() {}

void manage_temp::prefixChanged(const QString &prefix)
{
    qCDebug(lcLogvault, "manage_temp::prefixChanged to '%s'", qUtf8Printable(prefix));
    // Set first because setProcess builds each row from m_prefix.
    m_prefix = prefix;
    {
        // Blocked so clearing the list does not send a null current row to selectProcess.
        const QSignalBlocker blocker(listSlots);
        listSlots->clear();
    }
    // The parameter names that the prefix's template processes give.
    const QStringList parameters = templateParameters(*m_processes, prefix);
    QList<QTreeWidgetItem *> rows;
    rows.reserve(parameters.size());
    for (const QString &parameter : parameters) {
        // Each row starts with only the parameter. setProcess fills the other nine cells from the
        // records.
        auto *row = new QTreeWidgetItem(QStringList{parameter});
        setProcess(row);
        rows << row;
    }
    {
        const QSignalBlocker blocker(listSlots);
        // Sorting is off while the rows are added and back on afterwards, so the list is sorted
        // once on its current sort column.
        listSlots->setSortingEnabled(false);
        listSlots->addTopLevelItems(rows);
        listSlots->setSortingEnabled(true);
    }
    // With no rows there is nothing to load, and the editors keep their texts.
    if (listSlots->topLevelItemCount() == 0) {
        instanceRows->clear();
        return;
    }

    // The search starts from the first parameter in the list's order.
    QStringList sorted;
    // The parameters are read back after sorting, so the instance search follows the shown order.
    for (int i = 0; i < listSlots->topLevelItemCount(); ++i)
        sorted << listSlots->topLevelItem(i)->text(kColParameter);
    instanceRows->setRows(templateInstances(*m_processes, sorted));
    QTreeWidgetItem *first = listSlots->topLevelItem(0);
    // Not blocked, so this may already run selectProcess. The direct call below makes sure the
    // editors load and m_following is set either way.
    listSlots->setCurrentItem(first);
    first->setSelected(true);
    selectProcess(first);
}

void manage_temp::setProcess(QTreeWidgetItem *row)
{
    // The full process name is built only for the debug line.
    const QString name = m_prefix + row->text(kColParameter);
    qCDebug(lcLogvault).noquote() << QStringLiteral("manage_temp::setProcess - '") + name + QLatin1Char('\'');
    // The template process's values for this parameter under the current prefix.
    const TemplateRow t = templateRowOf(*m_processes, m_prefix, row->text(kColParameter));
    const QStringList cells{t.device, t.group, QString::number(t.level), t.texts[kBulkOk], t.texts[kBulkFail],
                            t.texts[kBulkIgnore], t.texts[kBulkAck], t.texts[kBulkUnknown], t.texts[kBulkLatched]};
    // cells begins at the Device column, hence c - 1. For example, kColOk is 4 and maps to
    // cells[3], which is t.texts[kBulkOk].
    for (int c = kColDevice; c < kColColumns; ++c)
        row->setText(c, cells.at(c - 1));
}

void manage_temp::selectProcess(QTreeWidgetItem *row)
{
    // A cleared list or a lost current item gives null, and the editors then keep what they show.
    if (!row)
        return;
    // Loading writes nothing back.
    m_loading = true;
    deviceText->setText(row->text(kColDevice));
    groupText->setText(row->text(kColGroup));
    // Clamped to the combo's range, which is 0 to 5. A cell "7" shows level 5, and a non-number
    // shows 0.
    levelCombo->setCurrentIndex(qBound(0, row->text(kColLevel).toInt(), levelCombo->count() - 1));
    okText->setText(row->text(kColOk));
    failText->setText(row->text(kColFail));
    ignoreText->setText(row->text(kColIgnore));
    ackText->setText(row->text(kColAck));
    unknownText->setText(row->text(kColUnknown));
    latchedText->setText(row->text(kColLatched));
    m_loading = false;
    // From here on, edits in the editors are copied into the current row.
    m_following = true;
}

void manage_temp::levelChanged(int) {}

void manage_temp::editorChanged()
{
    // Writes back only after a row has been loaded and never during the load itself.
    if (!m_loading && m_following)
        itemChanged();
}

void manage_temp::itemChanged()
{
    // All nine editor values go into the current row. The level is stored as the combo index in
    // text form, which rows() parses back.
    if (QTreeWidgetItem *row = listSlots->currentItem()) {
        row->setText(kColDevice, deviceText->text());
        row->setText(kColGroup, groupText->text());
        row->setText(kColLevel, QString::number(levelCombo->currentIndex()));
        row->setText(kColOk, okText->text());
        row->setText(kColFail, failText->text());
        row->setText(kColIgnore, ignoreText->text());
        row->setText(kColAck, ackText->text());
        row->setText(kColUnknown, unknownText->text());
        row->setText(kColLatched, latchedText->text());
    }
    // The rows the user edited cannot be rebuilt away.
    editPrefix->setEnabled(false);
}

QString manage_temp::defaultText(int kind) const
{
    const QTreeWidgetItem *row = listSlots->currentItem();
    // Empty when there is no current row or when kind is outside 0 to kTextKinds - 1.
    if (!row || kind < 0 || kind >= kTextKinds)
        return QString();
    // Asked anew on each call, so edits on the editor page show up without restarting. An empty
    // function gives default-constructed defaults.
    const TextDefaults d = m_textDefaults ? m_textDefaults() : TextDefaults();
    const QString parameter = row->text(kColParameter);
    const QString base = d.texts[size_t(kind)];
    // The alt-id form leaves out the prefix: "%alt_id%", then separator 0, the parameter,
    // separator 1 and the base text. Otherwise the result is prefix, parameter, separator 2, then
    // the base text.
    if (d.altId)
        return QStringLiteral("%alt_id%") + separatorOf(d.separators[0]) + parameter + separatorOf(d.separators[1])
            + base;
    return m_prefix + parameter + separatorOf(d.separators[2]) + base;
}

void manage_temp::setKindDefault(int kind, QLineEdit *field)
{
    if (!listSlots->currentItem())
        return;
    // The setText fires textChanged, and through editorChanged the text reaches the row when
    // m_following is set.
    field->setText(defaultText(kind));
}

void manage_temp::setAllParamsDefaultText()
{
    for (int i = 0; i < listSlots->topLevelItemCount(); ++i) {
        // Making each row current loads it through currentItemChanged and selectProcess. This must
        // come first, because defaultText reads the current row's parameter.
        listSlots->setCurrentItem(listSlots->topLevelItem(i));
        setAllDefaultText();
    }
}

void manage_temp::clearAllParamsText()
{
    for (int i = 0; i < listSlots->topLevelItemCount(); ++i) {
        // Same as above: each row is made current and loaded before it is cleared, so the clear
        // lands in that row.
        listSlots->setCurrentItem(listSlots->topLevelItem(i));
        clearAllText();
    }
}

void manage_temp::setAllDefaultText()
{
    if (!listSlots->currentItem())
        return;
    // The device default comes from the prefix, not from the parameter.
    deviceText->setText(prefixBase(m_prefix));
    groupText->setText(m_group);
    okText->setText(defaultText(kOk));
    failText->setText(defaultText(kFail));
    ignoreText->setText(defaultText(kIgnore));
    ackText->setText(defaultText(kAck));
    unknownText->setText(defaultText(kUnknown));
    latchedText->setText(defaultText(kLatched));
    const TextDefaults d = m_textDefaults ? m_textDefaults() : TextDefaults();
    // setCurrentIndex emits no activated signal, so the level reaches the row only through the
    // itemChanged call below.
    levelCombo->setCurrentIndex(qBound(0, d.level, levelCombo->count() - 1));
    // Writes even when m_following is false and locks the prefix field.
    itemChanged();
}

void manage_temp::clearAllText()
{
    // There is no current-row check here. Without a current row, itemChanged writes nothing but
    // still locks the prefix.
    for (QLineEdit *field : {deviceText, groupText, okText, failText, ackText, ignoreText, unknownText, latchedText})
        field->clear();
    // Index 0 means level not set. As with the other combo changes, itemChanged below is what
    // stores it.
    levelCombo->setCurrentIndex(0);
    itemChanged();
}

void manage_temp::setDeviceDefaultText()
{
    // No current-row check. The text reaches the row only through textChanged while m_following is
    // set.
    deviceText->setText(prefixBase(m_prefix));
}

void manage_temp::setGroupDefaultText()
{
    // Offers the group last given to setGroup or start.
    groupText->setText(m_group);
}

void manage_temp::setOkDefaultText()
{
    setKindDefault(kOk, okText);
}

void manage_temp::setFailDefaultText()
{
    setKindDefault(kFail, failText);
}

void manage_temp::setAckDefaultText()
{
    setKindDefault(kAck, ackText);
}

void manage_temp::setIgnoreDefaultText()
{
    setKindDefault(kIgnore, ignoreText);
}

void manage_temp::setUnknownDefaultText()
{
    setKindDefault(kUnknown, unknownText);
}

void manage_temp::setLatchedDefaultText()
{
    setKindDefault(kLatched, latchedText);
}

void manage_temp::setLevelDefaultText()
{
    const TextDefaults d = m_textDefaults ? m_textDefaults() : TextDefaults();
    // The same clamp as in setAllDefaultText. The direct itemChanged call is needed because the
    // combo's signal does not fire.
    levelCombo->setCurrentIndex(qBound(0, d.level, levelCombo->count() - 1));
    itemChanged();
}

void manage_temp::setTicks(bool onlySelected, bool on)
{
    // The rows with a selected cell.
    instanceTab.tick(on, onlySelected, zelk::TickedNamesTab::Selected::AnyCell);
}

void manage_temp::selectAllInstances()
{
    setTicks(false, true);
}

void manage_temp::deselectAllInstances()
{
    setTicks(false, false);
}

void manage_temp::selectSelectedInstances()
{
    setTicks(true, true);
}

void manage_temp::deselectSelectedInstances()
{
    setTicks(true, false);
}

} // namespace logvault
