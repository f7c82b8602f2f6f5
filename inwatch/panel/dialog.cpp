#include "dialog.h"
#include "inwatch/logging.h"

#include "inwatch/constants.h"

#include "calm_listview.h"
#include "config_alarm_utilities/modules/cacqfile.h"
#include "inwatch/records/cinput.h"
#include "config_alarm_utilities/modules/cprocess.h"
#include "fieldmanagers.h"
#include "mylistviewitem.h"
#include "config_alarm_utilities/modules/sections.h"

#include "widgets/buttongroupbox.h"
#include "widgets/control_settings.h"
#include "sdk/glyph_icon.h"
#include "sdk/interfaces.h"
#include "config_alarm_utilities/names.h"
#include "platform/profile/profile_qt.h"
#include "sdk/prompt/prompt.h"

#include <QAction>
#include <QClipboard>
#include <QComboBox>
#include <QDebug>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLoggingCategory>
#include <QPixmap>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTabWidget>

#include <algorithm>

namespace inwatch {


namespace {

// On the row of an input whose name an earlier input of the file already
// has (an input of shadowedInputs): that input, which the panel does not
// edit. Such a row is neither selected nor renamed, and is not the row of
// its name: selecting, editing or deleting it would act on the other input.
constexpr int kShadowedRole = Qt::UserRole + 1;

bool isShadowedRow(const QTreeWidgetItem *row)
{
    return row->data(ColName, kShadowedRole).isValid();
}

// The first line of clipboard text that holds anything.
QString firstLine(const QString &text)
{
    for (const QStringView line : QStringView(text).split(u'\n')) {
        QStringView l = line;
        if (l.endsWith(u'\r'))
            l.chop(1);
        if (!l.isEmpty())
            return l.toString();
    }
    return QString();
}

} // namespace

// ---------------------------------------------------------------------------
// Construction

Dialog::Dialog(DialogCallbacks *callbacks, IGetDocuments *documents, QWidget *parent,
               const char *name, Qt::WindowFlags flags)
    : dialogBase(parent, name, flags), m_documents(documents), m_callbacks(callbacks)
{
    // Columns.
    const QStringList titles = {
        QStringLiteral("Input Name"),     QStringLiteral("Instance"),
        QStringLiteral("Device Type"),    QStringLiteral("Parameter"),
        QStringLiteral("Input Type"),     QStringLiteral("Signal On Alarm/OK"),
        QStringLiteral("State List"),     QStringLiteral("Holdoff Period"),
        QStringLiteral("Chatter Period"), QStringLiteral("Chatter Threshold"),
        QStringLiteral("Pulse Period"),   QStringLiteral("Pulse Edge"),
        QStringLiteral("Valid"),          QStringLiteral("Drv Type"),
        QStringLiteral("Dev No."),        QStringLiteral("Slot No.")};
    lv_paste->setColumnCount(int(titles.size()));
    lv_paste->setHeaderLabels(titles);

    QSizePolicy policy = lv_paste->sizePolicy();
    policy.setHeightForWidth(false);
    lv_paste->setSizePolicy(policy);
    lv_paste->setAllColumnsShowFocus(true);
    lv_paste->setSelectionMode(QAbstractItemView::ExtendedSelection);
    lv_paste->setDefaultRenameAction(Calm_ListView::Reject);
    lv_paste->header()->setSortIndicatorShown(true);
    zelk::restoreListViewState(lv_paste, settings::kInputList);
    lv_paste->setDocuments(documents);
    // Inputs read from files look their instance's device type up there.
    if (documents)
        cInput::setDocuments(documents);

    // Field managers, in the order every walk calls them.
    m_fieldManagers.push_back(std::make_unique<DialogFieldManager_EntryMode>(this));
    m_fieldManagers.push_back(std::make_unique<DialogFieldManager_NumericInputGroup>(this));
    m_fieldManagers.push_back(std::make_unique<DialogFieldManager_InstanceInputGroup>(this));
    m_fieldManagers.push_back(std::make_unique<DialogFieldManager_InputType>(this));
    m_fieldManagers.push_back(std::make_unique<DialogFieldManager_MainTabDialog>(this));
    m_fieldManagers.push_back(std::make_unique<DialogFieldManager_SignalParameters>(this));
    m_fieldManagers.push_back(std::make_unique<DialogFieldManager_Holdoff>(this));
    m_fieldManagers.push_back(std::make_unique<DialogFieldManager_Chatter>(this));
    m_fieldManagers.push_back(std::make_unique<DialogFieldManager_PulseStretch>(this));
    for (const auto &manager : m_fieldManagers)
        connect(manager.get(), &DialogFieldManager::itemChanged, this,
                qOverload<>(&Dialog::itemChanged));

    m_qGroupNumeric->setEnabled(false);
    m_qGroupInstance->setEnabled(false);
    pushEditSelected->setEnabled(false);

    m_qPushNewNumericInput->setIcon(zelk::glyphIcon("filenew"));
    m_qPushDuplicate->setIcon(zelk::glyphIcon("duplicate"));
    m_qPushDelete->setIcon(zelk::glyphIcon("filedelete"));

    connect(m_qPushCopyToClipboard, &QPushButton::clicked, lv_paste,
            &cfg_ListView::copyToClipboard);
    connect(lv_paste, &cfg_ListView::clipboardDataValid, m_qPushPasteFromClipboard,
            &QWidget::setEnabled);
    connect(lv_paste, &cfg_ListView::clipboardDataValid, this, [this] { applyWriteAccess(); });
    connect(lv_paste, &Calm_ListView::displayMessage, this, &Dialog::showMessage);
    connect(edFilter, &QLineEdit::textChanged, this, &Dialog::filterChange);
    connect(procsListBox, &QListWidget::itemPressed, this, &Dialog::enableProcEditControls);
    connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, this,
            &Dialog::clipboardDataChange);

    // Actions of the panel; added to the panel so their shortcuts work
    // while the focus is inside it.
    auto makeAction = [this](const QString &text, const char *icon, const QString &menuText,
                             const QKeySequence &key, const char *objectName) {
        auto *action = new QAction(zelk::glyphIcon(icon), menuText, this);
        action->setToolTip(text);
        action->setShortcut(key);
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        action->setObjectName(QLatin1String(objectName));
        addAction(action);
        return action;
    };
    m_renameAction = makeAction(QStringLiteral("Rename Input"), "filenew",
                              QStringLiteral("&Rename ZELK Input"), QKeySequence(Qt::Key_F2),
                              "rename");
    connect(m_renameAction, &QAction::triggered, this, &Dialog::startRenameInput);
    m_renameAction->setEnabled(false);
    m_pasteAction = makeAction(QStringLiteral("Paste"), "paste", QStringLiteral("&Paste"),
                             QKeySequence(Qt::CTRL | Qt::Key_V), "paste");
    connect(m_pasteAction, &QAction::triggered, this, &Dialog::pasteOptions);
    m_copyAction = makeAction(QStringLiteral("Copy"), "copy", QStringLiteral("&Copy"),
                            QKeySequence(Qt::CTRL | Qt::Key_C), "copy");
    connect(m_copyAction, &QAction::triggered, lv_paste, &cfg_ListView::copyToClipboard);

    // The list's selection: one signal, which shows the input when exactly
    // one row is selected.
    connect(lv_paste, &QTreeWidget::itemSelectionChanged, this, qOverload<>(&Dialog::selectInput));
    connect(lv_paste, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem *row, int) { inputDoubleClicked(row); });
    lv_paste->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(lv_paste, &QWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
        QTreeWidgetItem *row = lv_paste->itemAt(pos);
        InputListContextMenu(row, lv_paste->viewport()->mapToGlobal(pos),
                             row ? lv_paste->columnAt(pos.x()) : -1);
    });
    connect(lv_paste, &Calm_ListView::itemRenamed, this, &Dialog::applyInputRename);
    connect(m_qPushRename, &QPushButton::clicked, this, &Dialog::startRenameInput);
    connect(m_qPushNewNumericInput, &QPushButton::clicked, this, &Dialog::NewInput);
    connect(m_qPushDelete, &QPushButton::clicked, this, &Dialog::DeleteSelectedInputs);
    connect(m_qPushDuplicate, &QPushButton::clicked, this, &Dialog::DuplicateSelectedInputs);
    connect(m_qPushDeleteProc, &QPushButton::clicked, this, &Dialog::DeleteSelProc);
    connect(m_qPushEditProc, &QPushButton::clicked, this, &Dialog::EditProc);
    connect(m_qPushCreateSelectedInputProcs, &QPushButton::clicked, this,
            &Dialog::CreateProcsForSelectedInputs);
    connect(lv_paste, &Calm_ListView::newLinePasted, this, &Dialog::pasteNewInputFromRow);
    connect(m_qPushPasteFromClipboard, &QPushButton::clicked, this, &Dialog::pasteOptions);
    connect(m_qPushNewInputFromInstances, &QPushButton::clicked, this, &Dialog::SelectInstance);
    connect(pushEditSelected, &QPushButton::clicked, this, &Dialog::editSelectedInputs);

    // Every change an editing operation reports is a change of the module.
    connect(this, &Dialog::markDirty, this, [this] { m_moduleChanged = true; });

    resetInputList();
    updateInputCount();
    clipboardDataChange();
}

Dialog::~Dialog()
{
    zelk::saveListViewState(lv_paste, settings::kInputList);
    {
        const QSignalBlocker blocker(lv_paste);
        resetInputList();
    }
    deleteAllInputs();
    deleteAllProcesses();
    if (m_documents && cInput::documents() == m_documents)
        cInput::setDocuments(nullptr);
}

// ---------------------------------------------------------------------------
// Enable levels and clearing

void Dialog::setEnableLevel(int level)
{
    switch (level) {
    case 0:
        setEnabled(false);
        break;
    case 1:
        setEnabled(true);
        m_qTabDialogMain->setEnabled(false);
        m_qGroupDependantInputProcesses->setEnabled(false);
        break;
    case 2:
        setEnabled(true);
        m_qTabDialogMain->setEnabled(true);
        m_qGroupDependantInputProcesses->setEnabled(true);
        break;
    default:
        break;
    }
    applyWriteAccess();
}

void Dialog::setWriteAccess(bool module, bool processes)
{
    m_moduleWritable = module;
    m_processesWritable = processes;
    applyWriteAccess();
    if (module) {
        // Enabled again as far as the shown state allows.
        for (QWidget *page : {tab, tab_2, TabPage, TabPage_2})
            page->setEnabled(true);
        m_qPushNewInputFromInstances->setEnabled(true);
        m_qPushNewNumericInput->setEnabled(true);
        m_qPushDuplicate->setEnabled(true);
        m_qPushRename->setEnabled(true);
        m_qPushDelete->setEnabled(true);
        m_renameAction->setEnabled(true);
        pushEditSelected->setEnabled(lv_paste->selectedItems().size() == 1);
        clipboardDataChange();
        m_qPushCreateSelectedInputProcs->setEnabled(processes);
    }
    if (processes)
        enableProcEditControls(nullptr);
}

void Dialog::applyWriteAccess()
{
    if (!m_moduleWritable) {
        // The detail pages stay readable but take no edit.
        for (QWidget *page : {tab, tab_2, TabPage, TabPage_2})
            page->setEnabled(false);
        for (QWidget *button : std::initializer_list<QWidget *>{
                 m_qPushNewInputFromInstances, m_qPushNewNumericInput, m_qPushDuplicate,
                 m_qPushRename, m_qPushDelete, m_qPushPasteFromClipboard, pushEditSelected})
            button->setEnabled(false);
        m_renameAction->setEnabled(false);
    }
    if (!m_moduleWritable || !m_processesWritable) {
        m_qPushCreateSelectedInputProcs->setEnabled(false);
        m_qPushDeleteProc->setEnabled(false);
    }
}

bool Dialog::checkModuleWritable(const char *what) const
{
    if (m_moduleWritable)
        return true;
    qCDebug(lcInwatch, "ZELK Acq :%s - the module is read only", what);
    return false;
}

void Dialog::disablecontrols()
{
    m_qPushNewNumericInput->setEnabled(false);
    m_qPushRename->setEnabled(false);
    m_qPushDuplicate->setEnabled(false);
    m_qPushDelete->setEnabled(false);
    m_qGroupDependantInputProcesses->setEnabled(false);
    m_qTabDialogMain->setEnabled(false);
}

void Dialog::resetInputList()
{
    lv_paste->clear();
    const QSignalBlocker blocker(TypeCombo);
    TypeCombo->clear();
    TypeCombo->addItems({QStringLiteral("Infodriver"), QStringLiteral("GPI"),
                         QStringLiteral("Router"), QStringLiteral("NULL")});
}

void Dialog::deleteAllInputs()
{
    m_currentInput = nullptr;
    m_inputs.clear();
}

void Dialog::clearModule()
{
    resetInputList();
    lv_paste->clear();
    procsListBox->clear();
    deleteAllInputs();
    // The process changes belong to the system's proc_def.cfg, not to the
    // module: they stay until they are saved.
    m_moduleFile = ModuleFile();
    m_moduleChanged = false;
    updateInputCount();
}

// ---------------------------------------------------------------------------
// Module file

bool Dialog::loadFile(const QString &path)
{
    QElapsedTimer timer;
    timer.start();

    if (!QFileInfo(path).isFile()) {
        qCDebug(lcInwatch).noquote() << "ZELK Acq :File not valid - " + path;
        return false;
    }

    ModuleFile file;
    if (!file.load(path)) {
        // Shown empty it would be saved over with nothing: keep it closed.
        qCWarning(lcInwatch).noquote() << "ZELK Acq :File could not be read - " + path;
        clearModule();
        labelFile->setText(QStringLiteral("<h1>ZELK Acquisition Module - %1</h1>")
                               .arg(QFileInfo(path).fileName().toHtmlEscaped()));
        m_unreadablePath = path;
        setEnableLevel(0);
        return false;
    }
    m_unreadablePath.clear();

    labelFile->setText(
        QStringLiteral("<h1>ZELK Acquisition Module - %1</h1>").arg(file.name.toHtmlEscaped()));

    resetInputList();
    deleteAllInputs();

    // Rows are made outside the list and handed over in one go, sorted
    // once; the row checks' messages are shown once at the end.
    std::vector<std::unique_ptr<cInput>> records = file.takeInputs();
    m_moduleFile = std::move(file);
    QList<QTreeWidgetItem *> rows;
    rows.reserve(qsizetype(records.size()));
    m_deferMessages = true;
    m_pendingMessage.clear();
    for (auto &record : records) {
        cInput *input = record.release();
        const bool shadowed = !m_inputs.take(input);

        auto *row = new myListViewItem(nullptr);
        lv_paste->fillRow(*input, row);
        row->setCellText(ColName, input->name);
        if (shadowed) {
            row->setData(ColName, kShadowedRole, QVariant::fromValue(quintptr(input)));
            row->setData(ColName, Qt::ToolTipRole,
                         QStringLiteral("Another input has this name: delete or rename it to "
                                        "edit this one."));
            row->setFlags(row->flags() & ~Qt::ItemIsSelectable);
        } else {
            row->setRenameEnabled(ColName, true);
        }
        lv_paste->revalidateRow(row);
        rows.append(row);
    }
    m_deferMessages = false;
    addRowsTogether(rows);
    labelErrors->setText(m_pendingMessage);

    // Columns are at least as wide as what the rows in sight show.
    QHeaderView *header = lv_paste->header();
    const int precision = header->resizeContentsPrecision();
    header->setResizeContentsPrecision(0);
    for (int c = 0; c < lv_paste->columnCount(); ++c) {
        const int width = lv_paste->columnWidth(c);
        lv_paste->resizeColumnToContents(c);
        if (lv_paste->columnWidth(c) < width)
            lv_paste->setColumnWidth(c, width);
    }
    header->setResizeContentsPrecision(precision);

    resetNumericFields();

    // The first row the user could select (not that of a second input of
    // a name, which another sort order may put first).
    for (int i = 0; i < lv_paste->topLevelItemCount(); ++i) {
        QTreeWidgetItem *first = lv_paste->topLevelItem(i);
        if (!(first->flags() & Qt::ItemIsSelectable))
            continue;
        lv_paste->setCurrentItem(first);
        first->setSelected(true);
        break;
    }

    updateInputCount();
    m_moduleChanged = false;
    const qint64 ms = timer.elapsed();
    qCDebug(lcInwatch, "Load File took %d (%d)", int(ms / 1000), int(ms));
    return true;
}

bool Dialog::saveFile(cAcqFile *module, const QString &dir, const QString &configTool, bool dirty)
{
    if (!module || module->fileName().isEmpty())
        return false;
    const QString path = dir + QLatin1Char('/') + module->fileName();

    // What the user typed for the shown input reaches its record first.
    applyToInput(m_currentInput);

    const bool write =
        dirty && (m_moduleChanged || module->isModified() || !QFileInfo::exists(path));
    if (write) {
        if (path == m_unreadablePath) {
            qCWarning(lcInwatch).noquote() << "ZELK Acq :File was not read, not saved over - " + path;
            return false;
        }
        m_moduleFile.name = module->name();
        m_moduleFile.configTool = configTool;
        m_moduleFile.db = module->isDb();
        const QList<const cInput *> list = m_inputs.all();
        if (!m_moduleFile.save(path, list)) {
            qCWarning(lcInwatch).noquote() << "ZELK Acq :File could not be written - " + path;
            return false;
        }
        m_moduleChanged = false;
    }
    module->setLastModified(path);
    return true;
}

// ---------------------------------------------------------------------------
// Process definition file

void Dialog::deleteAllProcesses()
{
    m_processes.clear();
}

bool Dialog::loadProcesses(const QString &path)
{
    QElapsedTimer timer;
    timer.start();

    switch (m_processes.load(path)) {
    case zelk::InputProcesses::Load::Missing:
        qCDebug(lcInwatch).noquote() << "ZELK ACQ::File is not valid/DOES NOT EXIST- " + path;
        return false;
    case zelk::InputProcesses::Load::Unreadable:
        qCWarning(lcInwatch).noquote() << "ZELK ACQ::File could not be read - " + path;
        return false;
    case zelk::InputProcesses::Load::Unchanged:
        return true;
    case zelk::InputProcesses::Load::Loaded:
        break;
    }
    procsListBox->clear();
    if (m_processes.isEmpty())
        qCDebug(lcInwatch, "ZELK ACQ :NO procs in list");
    const qint64 ms = timer.elapsed();
    qCDebug(lcInwatch, "Load Processes took %d (%d)", int(ms / 1000), int(ms));
    return true;
}

ProcessChanges Dialog::takeProcessChanges()
{
    return m_processes.takeChanges();
}

void Dialog::restoreProcessChanges(ProcessChanges changes)
{
    m_processes.restoreChanges(std::move(changes));
}

bool Dialog::saveProcesses(const QString &path)
{
    return m_processes.save(path);
}

// ---------------------------------------------------------------------------
// Showing, applying, selecting

void Dialog::showInput(cInput *input)
{
    if (!input)
        return;
    m_currentInput = input;
    for (const auto &manager : m_fieldManagers)
        manager->ClearFields();
    m_qLabelInput->setText(
        QStringLiteral("<h3> ZELK Input - %1</h3>").arg(input->name.toHtmlEscaped()));
    for (const auto &manager : m_fieldManagers)
        manager->ShowInput(*input);
}

bool Dialog::applyToInput(cInput *input)
{
    if (!input)
        return false;
    for (const auto &manager : m_fieldManagers)
        manager->ApplyInput(*input);
    return true;
}

bool Dialog::applyCurrentInput()
{
    return applyToInput(m_currentInput);
}

void Dialog::resetNumericFields()
{
    // Driver type, device, slot and states reset quietly, the holdoff with
    // its report, the driver type shown as "NULL".
    for (const auto &manager : m_fieldManagers) {
        if (dynamic_cast<DialogFieldManager_NumericInputGroup *>(manager.get())
            || dynamic_cast<DialogFieldManager_SignalParameters *>(manager.get())
            || dynamic_cast<DialogFieldManager_Holdoff *>(manager.get()))
            manager->ClearFields();
    }
}

QTreeWidgetItem *Dialog::rowOfName(const QString &name) const
{
    const int count = lv_paste->topLevelItemCount();
    for (int i = 0; i < count; ++i) {
        QTreeWidgetItem *row = lv_paste->topLevelItem(i);
        if (row->text(ColName) == name && !isShadowedRow(row))
            return row;
    }
    return nullptr;
}

int Dialog::currentModuleNumber() const
{
    return m_callbacks ? m_callbacks->currentFileAcq() : -1;
}

void Dialog::selectInput(QTreeWidgetItem *row)
{
    if (!row) {
        pushEditSelected->setEnabled(false);
        qCDebug(lcInwatch, "ZELK ACQ: SELECT INPUT - No ITEM Selected");
        return;
    }
    const QString name = row->text(ColName);
    m_showingInput = true;
    lv_paste->scrollToItem(row);
    pushEditSelected->setEnabled(true);
    m_qTabDialogMain->setEnabled(true);
    m_qLabelInput->setEnabled(true);
    m_qGroupDependantInputProcesses->setEnabled(true);
    m_qGroupMain->setEnabled(true);
    m_qPushDeleteProc->setEnabled(false);
    m_qPushEditProc->setEnabled(false);
    procsListBox->clear();

    if (m_currentInput) {
        lv_paste->revalidateRow(rowOfName(m_currentInput->name));
        applyToInput(m_currentInput);
    }

    cInput *input = m_inputs.value(name);
    if (!input) {
        qCDebug(lcInwatch).noquote() << "ZELK Acq :name not found " + name;
    } else {
        // The field managers write into the current row: make it this one.
        if (lv_paste->currentItem() != row)
            lv_paste->setCurrentItem(row, 0, QItemSelectionModel::NoUpdate);
        m_currentInput = input;
        lv_paste->revalidateRow(row);
        showInput(input);
        processesOfInput(currentModuleNumber(), input->number);
    }
    m_showingInput = false;
    applyWriteAccess();
}

void Dialog::selectInput()
{
    const QList<QTreeWidgetItem *> selected = lv_paste->selectedItems();
    if (selected.size() == 1) {
        selectInput(selected.first());
        return;
    }
    QSet<int> numbers;
    for (QTreeWidgetItem *row : selected) {
        if (const cInput *input = m_inputs.value(row->text(ColName)))
            numbers.insert(input->number);
    }
    m_qTabDialogMain->setEnabled(false);
    m_qLabelInput->setEnabled(false);
    m_qLabelInput->setText(QStringLiteral("<h3> ZELK Input - %1 selected</h3>").arg(selected.size()));
    procsListBox->clear();
    processesOfInputs(currentModuleNumber(), numbers);
    applyWriteAccess();
}

QStringList Dialog::processesOfInput(int module, int input)
{
    return listProcesses([&](const cProcess &p) { return p.isInput(module, input); });
}

QStringList Dialog::processesOfInputs(int module, const QSet<int> &numbers)
{
    return listProcesses([&](const cProcess &p) { return p.usesInputs(module, numbers); });
}

QStringList Dialog::listProcesses(const std::function<bool(const cProcess &)> &uses)
{
    const QStringList found = m_processes.matching(uses);
    procsListBox->addItems(found);
    return found;
}

// ---------------------------------------------------------------------------
// Rows and numbers

bool Dialog::addRowForInput(cInput *input)
{
    if (!input)
        return false;
    if (m_batch) {
        // Made apart from the list, which takes the batch's rows at once.
        auto *row = new myListViewItem(nullptr);
        lv_paste->fillRow(*input, row);
        row->setCellText(ColName, input->name);
        row->setRenameEnabled(ColName, true);
        lv_paste->revalidateRow(row);
        m_batch->rows.append(row);
        return true;
    }
    auto *row = new myListViewItem(lv_paste, input->name);
    row->setRenameEnabled(ColName, true);
    lv_paste->fillRow(*input, row);
    lv_paste->revalidateRow(row);
    return true;
}

void Dialog::addRowsTogether(const QList<QTreeWidgetItem *> &rows)
{
    QList<QTreeWidgetItem *> ranked = rows;
    const bool sorting = lv_paste->isSortingEnabled();
    if (sorting)
        myListViewItem::rankRows(ranked, lv_paste->sortColumn());
    lv_paste->setSortingEnabled(false);
    lv_paste->addTopLevelItems(ranked);
    lv_paste->setSortingEnabled(sorting);
}

void Dialog::updateInputCount()
{
    labelNumberInputs->setText(QString::number(m_inputs.size()));
}

QSet<int> Dialog::takenInputNumbers() const
{
    QSet<int> used(m_inputs.numbers().cbegin(), m_inputs.numbers().cend());
    // A number an INPUT process of this module still names stays taken: a
    // new input must not inherit the processes of a deleted one.
    const int module = currentModuleNumber();
    if (module >= 0)
        used.unite(m_processes.inputNumbersNamed(module));
    return used;
}

int Dialog::nextInputNumber()
{
    if (m_inputs.numbers().isEmpty())
        qCDebug(lcInwatch, "ZELK Acq :NO numbers in list!!!");
    if (m_batch) {
        // In a batch every number handed out is taken at once.
        int number = std::max(m_inputs.searchStart(), 1);
        while (m_batch->numbersTaken.contains(number))
            ++number;
        m_batch->numbersTaken.insert(number);
        return number;
    }
    const int module = currentModuleNumber();
    return m_inputs.nextNumber(module >= 0 ? m_processes.inputNumbersNamed(module) : QSet<int>());
}

bool Dialog::deleteInputOfRow(QTreeWidgetItem *row)
{
    if (!row) {
        qCDebug(lcInwatch, "ZELK Acq :No item selected");
        return false;
    }
    const QString name = row->text(ColName);
    cInput *input = m_inputs.value(name);
    if (!input || isShadowedRow(row)) {
        qCDebug(lcInwatch, "ZELK Acq :Item to be deleted not found in map");
        return false;
    }
    // Edits of the shown input survive the deletion of another one.
    if (m_currentInput && m_currentInput != input)
        applyToInput(m_currentInput);
    else
        m_currentInput = nullptr;

    // A second input of that name read from the file takes its place, and
    // its row becomes the name's row.
    if (cInput *next = m_inputs.remove(name)) {
        const QVariant mark = QVariant::fromValue(quintptr(next));
        for (int r = 0; r < lv_paste->topLevelItemCount(); ++r) {
            QTreeWidgetItem *other = lv_paste->topLevelItem(r);
            if (other->data(ColName, kShadowedRole) != mark)
                continue;
            other->setData(ColName, kShadowedRole, QVariant());
            other->setData(ColName, Qt::ToolTipRole, QVariant());
            if (!other->isHidden())
                other->setFlags(other->flags() | Qt::ItemIsSelectable);
            if (myListViewItem *item = myListViewItem::from(other))
                item->setRenameEnabled(ColName, true);
            break;
        }
    }
    updateInputCount();
    delete row;
    return true;
}

// ---------------------------------------------------------------------------
// Reports, filter, clipboard, navigation

void Dialog::showMessage(const QString &text)
{
    if (m_deferMessages) {
        m_pendingMessage = text;
        return;
    }
    labelErrors->setText(text);
}

void Dialog::dummy()
{
}

void Dialog::itemChanged()
{
    if (m_showingInput)
        return;
    m_moduleChanged = true;
    emit itemsChanged();
}

void Dialog::itemChanged(const QString &)
{
    itemChanged();
}

void Dialog::filterChange(const QString &text)
{
    lv_paste->clearSelection();
    // A match anywhere in the name.
    const QRegularExpression rx =
        zelk::wildcardRegex(QLatin1Char('*') + text + QLatin1Char('*'), Qt::CaseSensitive);
    const int count = lv_paste->topLevelItemCount();
    for (int i = 0; i < count; ++i) {
        QTreeWidgetItem *row = lv_paste->topLevelItem(i);
        const bool shown = rx.match(row->text(ColName)).hasMatch();
        row->setHidden(!shown);
        row->setFlags(shown && !isShadowedRow(row) ? row->flags() | Qt::ItemIsSelectable
                                                   : row->flags() & ~Qt::ItemIsSelectable);
    }
}

void Dialog::clipboardDataChange()
{
    const QString text = QGuiApplication::clipboard()->text();
    const QString line = firstLine(text);
    m_qPushPasteFromClipboard->setEnabled(!line.isEmpty()
                                          && line.split(QLatin1Char('\t')).size() >= 3);
    applyWriteAccess();
}

void Dialog::navigateToInput(const QString &name)
{
    QTreeWidgetItem *row = rowOfName(name);
    if (!row) {
        zelk::prompt::information(this, QStringLiteral("Input"),
                                  QStringLiteral("Input: ") + name + QStringLiteral(" - ")
                                      + QStringLiteral("Input not found"));
        return;
    }
    if (row->isHidden())
        edFilter->clear();
    {
        const QSignalBlocker blocker(lv_paste);
        lv_paste->clearSelection();
        lv_paste->setCurrentItem(row);
        row->setSelected(true);
    }
    selectInput(row);
}

} // namespace inwatch
