#include "alm_process.h"
#include "logicbench/logging.h"

#include "config_alarm_utilities/alarmpaths.h"
#include "logicbench/constants.h"

#include "logicbench/dialogs/latchack.h"
#include "logicbench/records/modules.h"
#include "logicbench/panel/multiinput.h"
#include "logicbench/panel/proc_dialog.h"
#include "logicbench/records/process.h"
#include "processlist.h"
#include "logicbench/panel/singleinput.h"

#include "widgets/cfg_listview.h"
#include "widgets/cfg_table.h"
#include "widgets/control_settings.h"
#include "sdk/prompt/prompt.h"
#include "sdk/reply_messages.h"
#include "config_alarm_utilities/names.h"
#include "sdk/reply_paths.h"
#include "sitepick/sitepick.h"

#include "platform/glyphbank/glyph_icon.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDebug>
#include <QDockWidget>
#include <QElapsedTimer>
#include <QFile>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>
#include <future>
#include <optional>
#include <utility>
#include <vector>

namespace logicbench {

namespace {

// "New &Gate": two boxes joined into one (3 colours).
const char *const gateXpm[] = {
    "16 16 3 1",
    ". c None",
    "# c #000080",
    "o c #FFD700",
    "................",
    ".#####..........",
    ".#ooo#..........",
    ".#ooo#####......",
    ".#####...#......",
    ".........#......",
    ".........######.",
    ".........#....#.",
    ".........#oooo#.",
    ".........#....#.",
    ".........######.",
    ".........#......",
    ".#####...#......",
    ".#ooo#####......",
    ".#ooo#..........",
    ".#####..........",
};

// "&Check Process contributions": a list with a tick (4 colours).
const char *const checkXpm[] = {
    "16 16 4 1",
    ". c None",
    "# c #404040",
    "w c #FFFFFF",
    "g c #008000",
    "................",
    ".##########.....",
    ".#wwwwwwww#.....",
    ".#w##w###w#.....",
    ".#wwwwwwww#.....",
    ".#w###w##w#.....",
    ".#wwwwwwww#...g.",
    ".#w##w###w#..gg.",
    ".#wwwwwwww#.ggg.",
    ".#w###w##wggg...",
    ".#wwwwwwwggg....",
    ".#w##w###gg.....",
    ".#wwwwwwww#.....",
    ".##########.....",
    "................",
    "................",
};

const QString kProcessCaption = QStringLiteral("Process");

// The page's own spelling of the file a reply names (zelk::replyFilePath),
// else the reply's path as it stands.
QString askedPath(const QStringList &asked, const QString &value)
{
    const QString path = zelk::replyFilePath(asked, value);
    return path.isNull() ? value : path;
}

} // namespace

// --- construction -------------------------------------------------------------

alm_process::alm_process(const QString &rootDir, const QString &name, const QString &reservedText)
    : config_plugin_base(rootDir, name, reservedText)
{
    // One page per library: it starts from an empty registry.
    processRegistry().clear();

    m_groups << QString();
    m_panel = new cProc_dialog(&m_groups, this, "procDialog");
    m_panel->show();
    m_panel->setGeometry(rect());

    m_processMenu = new QMenu;
    m_processMenu->setObjectName(QStringLiteral("&Process"));
    m_groupMenu = new QMenu;
    m_groupMenu->setObjectName(QStringLiteral("&Groups"));
    m_toolbar = new QToolBar;
    m_toolbar->setObjectName(name + docks::kToolBar);

    buildActions();
    buildDock();

    connect(m_panel->maskChangeInput, &QPushButton::clicked, this, &alm_process::changeMask);
    for (QPushButton *b : { m_panel->andAddInput, m_panel->orAddInput, m_panel->truthAddInput })
        connect(b, &QPushButton::clicked, this, &alm_process::addMultiInputs);
    for (QPushButton *b : { m_panel->notChangeInput, m_panel->holdoffChangeInput })
        connect(b, &QPushButton::clicked, this, &alm_process::addSingleInputs);
    connect(m_panel, &cProc_dialog::updateProc, this, &alm_process::updateProcList);
    connect(m_panel, &cProc_dialog::itemsChanged, this, &alm_process::markDirty);
    connect(m_panel, &cProc_dialog::navToProc, this,
            qOverload<QString>(&alm_process::selectProcess));
    connect(m_panel, &cProc_dialog::navToOutput, this, &alm_process::navToOutput);
    connect(m_panel, &cProc_dialog::navToAck, this, &alm_process::navToAck);
    // The selector has no command signal; nothing reaches sysCommand.

    m_panel->clearPanel(true, false);
    updateEditing();
}

void alm_process::buildActions()
{
    struct Spec
    {
        const char *menuText;
        const char *text;
        QIcon icon;
        QKeySequence key;
        const char *objectName;
        void (alm_process::*slot)();
    };
    const Spec specs[ProcessActionCount] = {
        { "&New Process", "New Process", zelk::glyphIcon("filenew"), QKeySequence(Qt::CTRL | Qt::Key_N), "new",
          &alm_process::newProcess },
        { "&Duplicate Process", "Duplicate Process", zelk::glyphIcon("duplicate"),
          QKeySequence(Qt::CTRL | Qt::Key_D), "duplicate", &alm_process::duplicateProcess },
        { "Copy Process Using &Template", "Copy Process Using Template", zelk::glyphIcon("duplicate"),
          QKeySequence(Qt::CTRL | Qt::Key_T), "template", &alm_process::copyProcessUsingTemplate },
        { "Delete Process", "Delete Process", zelk::glyphIcon("filedelete"), QKeySequence(Qt::Key_Delete),
          "delete", &alm_process::deleteProcess },
        { "Rename Process", "Rename Process", zelk::glyphIcon("filenew"), QKeySequence(Qt::CTRL | Qt::Key_R),
          "rename", &alm_process::startRenameProc },
        { "Set Group", "Set Group", zelk::glyphIcon("filenew"), QKeySequence(), "set Group",
          &alm_process::setProcessGroup },
        { "Clear Mask", "Clear mask", zelk::glyphIcon("filenew"), QKeySequence(), "Clear Mask",
          &alm_process::clearMask },
        { "Set Mask", "Set mask", zelk::glyphIcon("filenew"), QKeySequence(), "set Mask", &alm_process::setMask },
        { "&Latch / Ack", "Latch / Ack", zelk::glyphIcon("filenew"), QKeySequence(Qt::CTRL | Qt::Key_L),
          "Latch / Ack", &alm_process::setLatchAck },
        { "New &Gate (logic process) from selected processes",
          "New logic process from selected processes", QIcon(QPixmap(gateXpm)),
          QKeySequence(Qt::CTRL | Qt::Key_G), "newGate", &alm_process::newGate },
        { "&Check Process contributions", "Check Process contributions", QIcon(QPixmap(checkXpm)),
          QKeySequence(), "checkProcessContributors", &alm_process::checkProcessContributors },
    };
    for (int i = 0; i < ProcessActionCount; ++i) {
        const Spec &s = specs[i];
        auto *action = new QAction(s.icon, QString::fromLatin1(s.menuText), this);
        action->setIconText(QString::fromLatin1(s.text));
        action->setToolTip(QString::fromLatin1(s.text));
        action->setObjectName(QString::fromLatin1(s.objectName));
        action->setCheckable(false);
        if (!s.key.isEmpty())
            action->setShortcut(s.key);
        connect(action, &QAction::triggered, this, s.slot);
        action->setEnabled(false);
        m_processMenu->addAction(action);
        m_toolbar->addAction(action);
        m_actions[std::size_t(i)] = action;
    }

    const Spec groups[3] = {
        { "&New Group", "New Group", QIcon(), QKeySequence(), "newGroup", &alm_process::newGroup },
        { "&Rename Group", "Rename Group", QIcon(), QKeySequence(), "renameGroup",
          &alm_process::renameGroup },
        { "&Delete Group", "Delete Group", QIcon(), QKeySequence(), "deleteGroup",
          &alm_process::deleteGroup },
    };
    for (int i = 0; i < 3; ++i) {
        auto *action = new QAction(QString::fromLatin1(groups[i].menuText), this);
        action->setIconText(QString::fromLatin1(groups[i].text));
        action->setToolTip(QString::fromLatin1(groups[i].text));
        action->setObjectName(QString::fromLatin1(groups[i].objectName));
        connect(action, &QAction::triggered, this, groups[i].slot);
        m_groupMenu->addAction(action);
        m_groupActions[std::size_t(i)] = action;
    }
}

void alm_process::buildDock()
{
    m_dock = new QDockWidget;
    m_dock->setObjectName(name() + docks::kBrowser);
    m_dock->setWindowTitle(QStringLiteral("Process List"));
    m_dock->setFeatures(QDockWidget::DockWidgetMovable);
    m_dock->setFloating(false);

    auto *tabs = new QTabWidget(m_dock);
    tabs->setObjectName(QStringLiteral("procTabs"));
    auto *page = new QWidget(tabs);
    page->setObjectName(QStringLiteral("processListPage"));
    auto *box = new QVBoxLayout(page);
    box->setContentsMargins(0, 0, 0, 0);

    m_selector = new CSitepick(page, "SystemSelect");
    box->addWidget(m_selector);

    auto *row = new QHBoxLayout;
    auto *label = new QLabel(QStringLiteral("Filter"), page);
    label->setObjectName(QStringLiteral("filterLabel"));
    row->addWidget(label);
    row->addStretch(1);
    m_checkFilterButton = new QPushButton(QStringLiteral("Check Process Filter"), page);
    m_checkFilterButton->setObjectName(QStringLiteral("checkFilterButton"));
    row->addWidget(m_checkFilterButton);
    m_clearFilterButton = new QPushButton(QStringLiteral("Clear Filter"), page);
    m_clearFilterButton->setObjectName(QStringLiteral("clearFilterButton"));
    row->addWidget(m_clearFilterButton);
    box->addLayout(row);

    m_filterEdit = new QLineEdit(page);
    m_filterEdit->setObjectName(QStringLiteral("filterEdit"));
    box->addWidget(m_filterEdit);

    m_list = new ProcessListView(page, "procList");
    m_list->setRootIsDecorated(false);
    m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_list->setHeaderLabels({ QStringLiteral("Name"), QStringLiteral("Group"), QStringLiteral("Rule"),
                              QStringLiteral("Valid") });
    m_list->header()->setStretchLastSection(true);
    for (int c = 0; c < 4; ++c)
        m_list->resizeColumnToContents(c);
    m_list->setAllColumnsShowFocus(true);
    m_list->header()->setSortIndicatorShown(true);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setContextMenuPolicy(Qt::CustomContextMenu);
    zelk::restoreListViewState(m_list, settings::kProcessList);
    m_list->setSortingEnabled(true);
    m_list->sortByColumn(0, Qt::AscendingOrder);
    box->addWidget(m_list, 1);

    tabs->addTab(page, QStringLiteral("Process List"));
    m_dock->setWidget(tabs);

    connect(m_filterEdit, &QLineEdit::textChanged, this, &alm_process::filterChange);
    connect(m_checkFilterButton, &QPushButton::clicked, this, &alm_process::checkProcessContributors);
    connect(m_clearFilterButton, &QPushButton::clicked, this, &alm_process::clearFilter);
    connect(m_selector, &CSitepick::sysChanged, this, &alm_process::selectSystem);
    connect(m_list, &ProcessListView::itemSelectionChanged, this,
            qOverload<>(&alm_process::selectProcess));
    connect(m_list, &ProcessListView::itemDoubleClicked, this,
            [this](ProcessListViewItem *row, int) { startRename(row); });
    connect(m_list, &ProcessListView::itemRenamed, this, &alm_process::renameProcess);
    connect(m_list, &QWidget::customContextMenuRequested, this, &alm_process::listContextMenuAt);
}

alm_process::~alm_process()
{
    if (m_list)
        zelk::saveListViewState(m_list, settings::kProcessList);
    // The panel may still show a record; it must not store into it later.
    m_panel->clearPanel(true, false);
    delete m_processMenu.data();
    delete m_groupMenu.data();
    delete m_toolbar.data();
    delete m_dock.data();
}

// --- host operations ----------------------------------------------------------

QDockWindowList alm_process::dockWindows()
{
    QDockWindowList list;
    if (m_toolbar)
        list << m_toolbar.data();
    if (m_dock)
        list << m_dock.data();
    return list;
}

QPopupMenuList alm_process::popupMenus()
{
    QPopupMenuList list;
    if (m_processMenu)
        list << m_processMenu.data();
    if (m_groupMenu)
        list << m_groupMenu.data();
    return list;
}

bool alm_process::isDirty()
{
    // A truth-table cell still being typed into is a change too.
    m_panel->truth->commitOpenEditor();
    return !m_uploadList.isEmpty() || m_changed;
}

void alm_process::activate(bool shown)
{
    if (shown) {
        send(QStringLiteral("dir"), zelk::kAlarmsDir);
        const QString system = m_selector->getSystemName();
        if (!system.isEmpty())
            selectSystem(system);
    }
    // Leaving the page writes nothing: proc_def.cfg is another page's file
    // too, so changes to it are written by Apply only.
}

void alm_process::navigateTo(const QString &target, const QString &context)
{
    Q_UNUSED(target);
    if (!context.trimmed().isEmpty())
        selectProcess(context);
}

void alm_process::commandReply(config_plugin_reply *reply)
{
    if (!reply)
        return;
    zelk::logReply(*reply);
    const QString &op = reply->op;
    const QString &value = reply->value;

    if (op == QLatin1String("download")) {
        qCDebug(lcLogicbench).noquote() << QStringLiteral("File downloaded - ") + value;
        switch (reply->status) {
        case config_plugin_reply::OK:
        case config_plugin_reply::READONLY: {
            const QString file = processFile();
            if (!m_system.isEmpty()
                && zelk::replyFilePath(m_checkoutsSent + QStringList { file }, value) == file) {
                m_checkoutsSent.removeAll(file);
                m_loadedSystems << m_system;
                // Held once it arrived and its lock was granted.
                m_transfers.fileArrived(file);
                loadProcesses(file);
            }
            break;
        }
        case config_plugin_reply::FAIL: {
            // A process file that did not arrive (the system may have none)
            // is not held: a lock granted for it goes back.
            const QString path = askedPath(m_checkoutsSent + m_transfers.grantedFiles() + QStringList { processFile() }, value);
            if (path.endsWith(QLatin1String("/proc_def.cfg")) && processFileOf(path.section(QLatin1Char('/'), 2, 2)) == path) {
                if (m_transfers.fileFailed(path))
                    send(QStringLiteral("unlock"), path);
            }
            zelk::reportDownloadError(this, *reply);
            break;
        }
        case config_plugin_reply::DONE: {
            if (m_system.isEmpty())
                break;
            const QString inputs = zelk::inputsDirPath(m_system);
            const QString outputs = zelk::outputsDirPath(m_system);
            if (zelk::replyNamesDirectory(inputs, value)) {
                if (inAlarmsTree(inputs, QStringLiteral("scanned"), false))
                    m_panel->loadInputModules(rootDir() + QLatin1Char('/') + inputs);
                if (!m_syncedInputs.contains(inputs))
                    m_syncedInputs << inputs;
            } else if (zelk::replyNamesDirectory(outputs, value)) {
                if (inAlarmsTree(outputs, QStringLiteral("scanned"), false))
                    m_panel->loadOutputModules(rootDir() + QLatin1Char('/') + outputs);
                if (!m_syncedOutputs.contains(outputs))
                    m_syncedOutputs << outputs;
            }
            break;
        }
        default:
            break;
        }
        return;
    }

    if (op == QLatin1String("lock")) {
        const QString path = askedPath(m_checkoutsSent + QStringList { processFile() }, value);
        m_checkoutsSent.removeAll(path);
        if (zelk::lockGranted(*reply)) {
            // Held when the file has arrived too; nothing arrived to hold:
            // the lock goes back.
            if (m_transfers.fileLockGranted(path) == zelk::TransferLedger::LockGrant::GiveBack)
                send(QStringLiteral("unlock"), path);
        } else {
            // Choosing the system again asks again.
            m_transfers.lockRefused(path);
            zelk::reportLockRefused(this, *reply);
        }
        updateEditing();
        return;
    }

    if (op == QLatin1String("upload")) {
        // One answer per upload sent; a failed one leaves its file queued,
        // so the page stays dirty.
        const zelk::TransferLedger::UploadAnswer answer = m_transfers.uploadAnswered(value, reply->status, reply->error);
        const QString path = answer.what == zelk::TransferLedger::Upload::NotAsked ? value : answer.path;
        if (answer.what == zelk::TransferLedger::Upload::Failed
            || (answer.what == zelk::TransferLedger::Upload::NotAsked
                && reply->status == config_plugin_reply::FAIL)) {
            // Not a silent failure: the user applied and must know the file
            // is not in the repository. The page stays dirty even when an
            // answer taken for this upload already emptied its list.
            zelk::reportUploadFailed(this, path, reply->error);
            if (!isDirty()) {
                m_changed = true;
                send(QStringLiteral("dirty"));
            }
        }
        if (reply->status != config_plugin_reply::OK)
            return;
        // A file changed again since it was saved stays queued: only its
        // next save and upload make it clean.
        // So does a file with another upload still unanswered: that one may
        // fail yet.
        const bool changedSince = m_unsaved && path == processFile();
        bool removed = false;
        if (!changedSince && !m_transfers.isUploadPending(path) && m_uploadList.contains(path)) {
            m_uploadList.removeAll(path);
            removed = true;
        }
        // Clean when every upload sent was answered with success and nothing
        // changed since the apply (the ledger), and nothing is left to upload.
        if ((removed || m_changed) && m_uploadList.isEmpty() && m_transfers.isClean()
            && m_kept.empty()) {
            send(QStringLiteral("clean"));
            m_changed = false;
        }
        return;
    }

    if (op == QLatin1String("dir")) {
        if (reply->status == config_plugin_reply::OK)
            m_selector->setSystemNames(reply->error);
        return;
    }

    qCDebug(lcLogicbench).noquote() << QStringLiteral("Response ") + op + QStringLiteral(" on ") + value;
}

void alm_process::apply()
{
    m_transfers.applyStarted();
    QSet<QString> unsaved;
    // What the merges refused is told once every file is written and its
    // upload sent: the box runs an event loop in which upload answers
    // arrive.
    std::vector<std::pair<QString, MergeOutcome>> refused;
    if (m_unsaved && isEditable()) {
        const QString shown = processFile();
        MergeOutcome outcome;
        if (saveProcesses(shown, &outcome))
            refused.emplace_back(shown, std::move(outcome));
        else
            unsaved.insert(shown);
    }
    // The changes kept for systems left go into their files now. A box (a
    // failed save) runs an event loop that may read a file again: the kept
    // changes are looked up by path each time.
    QStringList keptPaths;
    for (const auto &entry : m_kept)
        keptPaths << entry.first;
    for (const QString &path : std::as_const(keptPaths)) {
        const auto it = m_kept.find(path);
        if (it == m_kept.end())
            continue;
        const KeptChanges changes = it->second;
        MergeOutcome outcome;
        if (m_transfers.isHeld(path) && writeMerged(path, changes, nullptr, &outcome)) {
            if (!m_uploadList.contains(path))
                m_uploadList << path;
            m_kept.erase(path);
            refused.emplace_back(path, std::move(outcome));
            continue;
        }
        unsaved.insert(path);
    }
    if (!unsaved.isEmpty())
        m_transfers.applyFailed();
    QStringList sent;
    for (const QString &path : m_transfers.heldFiles()) {
        if (sent.contains(path) || unsaved.contains(path))
            continue;
        sent << path;
        m_transfers.uploadSent(path);
        send(QStringLiteral("uploadFile"), path);
    }
    for (const auto &[path, outcome] : refused)
        reportMerge(path, outcome);
}

QString alm_process::about()
{
    return QStringLiteral("<nobr><h3>Alarm Process configuration</h3></nobr>")
        + QStringLiteral("<p>Process count = %1</p>").arg(processRegistry().size());
}

void alm_process::resizeEvent(QResizeEvent *event)
{
    config_plugin_base::resizeEvent(event);
    if (m_panel)
        m_panel->setGeometry(rect());
}

void alm_process::closeEvent(QCloseEvent *event)
{
    // Whatever the user typed reaches the record (the host asked about
    // unsaved changes before closing).
    if (m_panel->shownProcess())
        m_panel->storeProcess();
    for (const QString &path : m_transfers.heldFiles())
        send(QStringLiteral("unlock"), path);
    event->accept();
}

// --- paths and state -----------------------------------------------------------

QString alm_process::processFileOf(const QString &system) const
{
    return zelk::processFilePath(system);
}

QString alm_process::processFile() const
{
    return processFileOf(m_system);
}

bool alm_process::isFileHeld() const
{
    const QString file = processFile();
    return !file.isEmpty() && m_transfers.isHeld(file);
}

bool alm_process::isEditable() const
{
    return isFileHeld() && m_shownSystem == m_system;
}

QString alm_process::currentProcessName() const
{
    return m_current ? m_current->name() : QString();
}

void alm_process::send(const QString &word, const QString &arg)
{
    emit command(word, arg);
}

void alm_process::sysCommand(const QString &word, const QString &arg)
{
    emit command(word, arg);
}

void alm_process::dummy() {}

void alm_process::updateEditing()
{
    const bool editable = isEditable();
    m_actions[ActNew]->setEnabled(editable);
    if (!editable) {
        for (QAction *action : m_actions)
            action->setEnabled(false);
    }
    for (QAction *action : m_groupActions)
        action->setEnabled(editable);
    m_panel->textNotes->setReadOnly(!editable);
    if (!editable) {
        m_panel->setReadOnly(true);
    } else if (m_panel->shownProcess()) {
        // A process shown before the lock was granted becomes editable now.
        m_panel->setReadOnly(false);
        for (QAction *action : m_actions)
            action->setEnabled(true);
    }
}

// --- system changes ------------------------------------------------------------

void alm_process::selectSystem(const QString &system)
{
    qCDebug(lcLogicbench).noquote() << QStringLiteral("Selected the following system - ") + system;
    QString next = system;
    if (!next.isEmpty() && !zelk::isValidSystemName(next)) {
        qCWarning(lcLogicbench).noquote() << QStringLiteral("alm_process::selectSystem - not a valid alarm system name: ")
                                    + next;
        next.clear();
    }

    if (next != m_system && m_unsaved && isEditable()) {
        // The changes of the system left are kept, not written: Apply writes
        // them, and they come back on top of its file when it is chosen again.
        m_panel->storeProcess();
        m_kept[processFile()] = KeptChanges { m_base, processFileBytes(processRegistry()), m_renamedFrom };
    }
    if (next != m_system)
        m_renamedFrom.clear();

    if (next != m_system) {
        // A process that navigation asked for stays pending: it is selected
        // (or reported missing) once a system's file has arrived.
        m_current = nullptr;
        clearProcesses(true);
    }
    if (next != m_system)
        m_unsaved = false;   // kept above; the same system keeps its changes
    m_system = next;

    if (!m_system.isEmpty()) {
        const QString file = processFile();
        const bool refused = m_transfers.takeRefused(file);
        if (m_transfers.takeFailed(file) || refused) {
            // A refused lock or a file that did not come is asked for again:
            // the holder may have let go, the file may be there now. It is
            // held again only when it arrives again.
            m_loadedSystems.removeAll(m_system);
            m_transfers.forgetFile(file);
        }
        // The input module folder is listed (a status read per module
        // file) while the process file is read.
        const QString inputs = zelk::inputsDirPath(m_system);
        const QString inputsPath = rootDir() + QLatin1Char('/') + inputs;
        std::future<InputFolderListing> listing;
        if (m_syncedInputs.contains(inputs))
            listing = std::async(std::launch::async, listInputFolder, inputsPath, inputModuleCache().generation());

        if (m_loadedSystems.contains(m_system)) {
            loadProcesses(file);
        } else if (!m_checkoutsSent.contains(file)) {
            m_checkoutsSent << file;
            send(QStringLiteral("checkoutFile"), file);
        }

        if (listing.valid()) {
            InputFolderListing listed = listing.get();
            if (inAlarmsTree(inputs, QStringLiteral("scanned"), false))
                m_panel->loadInputModules(inputsPath, &listed);
        } else {
            send(QStringLiteral("syncDirDownload"), inputs);
        }

        const QString outputs = zelk::outputsDirPath(m_system);
        if (m_syncedOutputs.contains(outputs) && inAlarmsTree(outputs, QStringLiteral("scanned"), false))
            m_panel->loadOutputModules(rootDir() + QLatin1Char('/') + outputs);
        else
            send(QStringLiteral("syncDirDownload"), outputs);
    }

    m_filterEdit->setText(QString());
    updateEditing();
}

void alm_process::clearProcesses(bool storeFirst)
{
    m_panel->clearPanel(true, storeFirst);
    {
        const QSignalBlocker block(m_list);
        m_list->clear();
    }
    m_panel->clearPanel(true, false);
    if (m_recordsAsRead && !m_unsaved && !m_shownSystem.isEmpty()) {
        // The system chosen may be the one left before: two are kept.
        if (m_setAside.size() >= 2)
            m_setAside.erase(m_setAside.begin());
        auto aside = std::make_unique<SetAside>();
        aside->file = processFileOf(m_shownSystem);
        aside->records.swap(processRegistry());
        aside->records.setNamesListed(false);
        aside->shownSinceRead = m_shownSinceRead;
        m_setAside.push_back(std::move(aside));
    }
    m_recordsAsRead = false;
    m_shownSinceRead.clear();
    processRegistry().clear();
    m_stamp = FileStamp();
    m_shownSystem.clear();
    m_groups = QStringList { QString() };
    m_panel->refillGroups();
    m_panel->setProcessCount(0);
    // The modules of the old system's folders are not the new system's; a
    // new system may have no inputs or outputs folder at all.
    m_panel->forgetModules();
}

// --- the process file ----------------------------------------------------------

bool alm_process::saveProcesses(const QString &relPath, MergeOutcome *refusedOut)
{
    if (relPath.isEmpty() || relPath != processFile() || !isEditable()) {
        qCDebug(lcLogicbench).noquote() << QStringLiteral("alm_process::saveProcesses - not saved, the page does not hold ")
                                  + (relPath.isEmpty() ? QStringLiteral("a process file") : relPath);
        return false;
    }
    m_panel->storeProcess();
    const QByteArray mine = processFileBytes(processRegistry());
    QByteArray written;
    MergeOutcome refused;
    if (!writeMerged(relPath, KeptChanges { m_base, mine, m_renamedFrom }, &written, &refused))
        return false;
    m_base = written;
    m_renamedFrom.clear();
    m_stamp = FileStamp::of(rootDir() + QLatin1Char('/') + relPath);
    m_lastRead = m_stamp.modified;
    if (!m_uploadList.contains(relPath))
        m_uploadList << relPath;
    m_unsaved = false;
    if (written != mine) {
        // Another page's changes joined the page's: the list shows the file,
        // every section read.
        // The re-read leaves the page's changed state alone: the file is
        // not uploaded yet.
        m_recordsAsRead = false;
        m_stamp = FileStamp();
        const bool changed = m_changed;
        loadProcesses(relPath);
        m_changed = changed;
    } else {
        // The records whose sections were written as they were read still
        // count as read (the others, changed, are read again next time).
        takeWrittenAsRead(processRegistry(), written);
    }
    if (refusedOut)
        *refusedOut = std::move(refused);
    else
        reportMerge(relPath, refused);   // last: the box runs an event loop
    return true;
}

bool alm_process::inAlarmsTree(const QString &relPath, const QString &doing, bool tell)
{
    // A link in the working copy must not lead the page's reads and writes
    // out of the tree.
    if (resolvesUnder(rootDir() + QLatin1Char('/') + relPath, rootDir() + QLatin1Char('/') + zelk::kAlarmsDir))
        return true;
    qCWarning(lcLogicbench).noquote() << QStringLiteral("alm_process - not %1 %2: it leads out of %3")
                                             .arg(doing, relPath, zelk::kAlarmsDir);
    if (tell)
        zelk::prompt::critical(this, QStringLiteral("Error"),
                               QStringLiteral("Error:\n%1 is not %2: it leads out of the folder %3 of the working copy.")
                                   .arg(relPath, doing, zelk::kAlarmsDir));
    return false;
}

QByteArray alm_process::readFileBytes(const QString &relPath, bool *ok) const
{
    QFile file(rootDir() + QLatin1Char('/') + relPath);
    const bool opened = file.open(QIODevice::ReadOnly);
    const QByteArray bytes = opened ? file.readAll() : QByteArray();
    if (ok)
        *ok = opened && file.error() == QFileDevice::NoError;
    return bytes;
}

bool alm_process::writeMerged(const QString &relPath, const KeptChanges &changes, QByteArray *written,
                              MergeOutcome *refused)
{
    if (!inAlarmsTree(relPath, QStringLiteral("saved")))
        return false;
    // The file as it is now: another page may have applied its changes since
    // this page read it; they stay, and this page's go on top.
    bool ok = false;
    const QByteArray theirs = readFileBytes(relPath, &ok);
    MergeOutcome outcome;
    const QByteArray bytes = !ok || theirs == changes.base
                                 ? changes.mine
                                 : mergeProcessFiles(changes.base, changes.mine, theirs, changes.renamedFrom, &outcome);
    QString error;
    if (!saveProcessBytes(bytes, rootDir() + QLatin1Char('/') + relPath, &error)) {
        zelk::prompt::critical(this, QStringLiteral("Error"),
                               QStringLiteral("Error:\nCould not save ") + relPath
                                   + QStringLiteral(": ") + error);
        return false;
    }
    if (written)
        *written = bytes;
    if (refused)
        *refused = std::move(outcome);
    return true;
}

void alm_process::reportMerge(const QString &relPath, const MergeOutcome &outcome)
{
    if (outcome.isEmpty())
        return;
    QStringList lines;
    for (const QString &name : outcome.deletedElsewhere)
        qCDebug(lcLogicbench).noquote() << QStringLiteral("alm_process - the changes to process %1 in %2 were not saved: it was deleted on another page")
                                               .arg(name, relPath);
    for (const QString &name : outcome.madeElsewhere)
        qCDebug(lcLogicbench).noquote() << QStringLiteral("alm_process - process %1 in %2 was not saved: another page made a process of that name")
                                               .arg(name, relPath);
    if (!outcome.deletedElsewhere.isEmpty())
        lines << QStringLiteral("The changes to these processes were not saved, they were deleted on another page:\n")
                     + outcome.deletedElsewhere.join(QLatin1Char('\n'));
    if (!outcome.madeElsewhere.isEmpty())
        lines << QStringLiteral("These processes were not saved, another page made processes of the same names (kept):\n")
                     + outcome.madeElsewhere.join(QLatin1Char('\n'));
    zelk::prompt::warning(this, kProcessCaption, lines.join(QStringLiteral("\n\n")));
}

void alm_process::loadProcesses(const QString &relPath)
{
    QElapsedTimer timer;
    timer.start();
    updateEditing();
    if (relPath.isEmpty() || relPath != processFile())
        return;

    const QString full = rootDir() + QLatin1Char('/') + relPath;
    const FileStamp now = FileStamp::of(full);
    const bool sameRecords = m_shownSystem == m_system && now == m_stamp;
    if (now.isNull() || sameRecords) {
        if (now.isNull())
            qCDebug(lcLogicbench).noquote() << QStringLiteral("File '%1' does not exist").arg(full);
        if (sameRecords && !m_pendingProcess.isEmpty())
            selectProcess(m_pendingProcess);
        updateEditing();
        return;
    }

    // The file is read again: the list and the panel let go of the records.
    const QString remembered = m_current ? m_current->name() : QString();
    m_current = nullptr;
    m_panel->clearPanel(selectedRows().isEmpty(), true);
    m_list->blockSignals(true);
    m_list->setSortingEnabled(false);
    // The rows stay until the file is read (a row holds only its texts):
    // when it lists the processes they show, they take the new texts in
    // place. Nothing is selected or current, as in a list filled anew.
    m_list->selectionModel()->clear();
    m_panel->clearPanel(true, false);

    QStringList groups { QString() };
    std::vector<const cProcess *> processes;
    processes.reserve(std::size_t(processRegistry().size()));
    const auto entered = [&processes, &groups](cProcess *process) {
        processes.push_back(process);
        if (!groups.contains(process->group))
            groups << process->group;
    };
    // Changes the page has not applied (of the system shown, or kept when
    // the system was left) stay on top of the file read: another page's
    // applied changes show, and this page's Apply cannot undo them.
    const KeptChanges *kept = nullptr;
    KeptChanges shown;
    if (m_unsaved && m_shownSystem == m_system) {
        m_panel->storeProcess();
        shown = KeptChanges { m_base, processFileBytes(processRegistry()), m_renamedFrom };
        kept = &shown;
    } else if (auto it = m_kept.find(relPath); it != m_kept.end()) {
        shown = it->second;
        kept = &shown;
    }
    bool read = false;
    MergeOutcome merged;   // what of the page's changes the merge refused
    std::optional<RereadChanges> readAgain;   // the rows shown are of the records read again
    const QByteArray bytes = inAlarmsTree(relPath, QStringLiteral("read")) ? readFileBytes(relPath, &read) : QByteArray();
    if (read) {
        const bool asRead = m_recordsAsRead && m_shownSystem == m_system;
        const auto aside = std::find_if(m_setAside.begin(), m_setAside.end(),
                                        [&relPath](const auto &a) { return a->file == relPath; });
        if (!kept && !asRead && aside != m_setAside.end()) {
            // The records of this system's file set aside when it was left.
            processRegistry().swap((*aside)->records);
            processRegistry().setNamesListed(true);
            m_shownSinceRead = (*aside)->shownSinceRead;
            rereadProcessText(processRegistry(), bytes, m_shownSinceRead, entered);
        } else if (kept) {
            readProcessText(processRegistry(),
                            mergeProcessFiles(kept->base, kept->mine, bytes, kept->renamedFrom, &merged), entered);
        } else if (asRead) {
            readAgain = rereadProcessText(processRegistry(), bytes, m_shownSinceRead, entered);
        } else {
            readProcessText(processRegistry(), bytes, entered);
        }
        if (aside != m_setAside.end())
            m_setAside.erase(aside);   // read from the file now, whatever it held
        m_recordsAsRead = true;
        m_shownSinceRead.clear();
        m_stamp = now;
        m_base = bytes;
        m_renamedFrom = kept ? kept->renamedFrom : QHash<QString, QString>();
        // The processes the merge dropped or left as the other page's are no
        // renames of the page's any more.
        for (const QStringList *names : { &merged.deletedElsewhere, &merged.madeElsewhere })
            for (const QString &name : *names)
                m_renamedFrom.remove(name);
        m_kept.erase(relPath);
        m_groups = groups;
        m_shownSystem = m_system;
        m_lastRead = m_stamp.modified;
        if (kept) {
            m_unsaved = true;   // still to be applied
            if (!m_uploadList.contains(relPath))
                m_uploadList << relPath;
        } else {
            m_changed = false;
        }
    } else {
        // Nothing was read: the registry is as it was. Its rows come back
        // when they are this system's processes; otherwise the page stays
        // empty and read only until the file can be read.
        qCWarning(lcLogicbench).noquote() << QStringLiteral("alm_process::loadProcesses - could not read ") + full;
        if (m_shownSystem == m_system) {
            for (const auto &entry : processRegistry().records())
                processes.push_back(entry.second.get());
        }
    }
    showProcessRows(processes, readAgain ? &*readAgain : nullptr);
    std::sort(m_groups.begin(), m_groups.end());
    m_panel->refillGroups();
    m_list->blockSignals(false);
    // Sorted by name: the rows are in that order already.
    m_list->setSortedAscending(0);
    // Columns sized by their contents, unless the user's widths are stored.
    if (zelk::readControlSetting(settings::kProcessList).isNull()) {
        for (int c = 0; c < 3; ++c)
            m_list->resizeColumnToTexts(c);
    }
    m_panel->setProcessCount(processRegistry().size());
    updateEditing();

    if (!m_pendingProcess.isEmpty()) {
        selectProcess(m_pendingProcess);
    } else if (!remembered.isEmpty() && rowOf(remembered)) {
        // A process that is gone after the reload is not reported: nobody
        // asked for it.
        selectProcess(remembered);
    }

    reportMerge(relPath, merged);

    const qint64 ms = timer.elapsed();
    qCDebug(lcLogicbench).noquote() << QString::asprintf("Load took %d (%d)", int(ms / 1000), int(ms % 1000));
    qCDebug(lcLogicbench).noquote() << QStringLiteral("Done processes");
}

void alm_process::showAllRows()
{
    // Every row shown and selectable, as a row made anew (a filter may have
    // hidden it).
    m_list->showRows([](const ProcessListViewItem *) { return true; });
    m_list->viewport()->update();
    m_list->scrollToTop();
}

void alm_process::showProcessRows(const std::vector<const cProcess *> &processes,
                                  const RereadChanges *readAgain)
{
    // Read again with the same names: the rows are these processes'
    // already, and only the rows of records read anew can show other texts
    // or validity (validity looks at a record's own inputs and at which
    // names exist).
    if (readAgain && readAgain->sameNames && m_list->topLevelItemCount() == int(processes.size())
        && readAgain->readAnew.size() <= 16) {
        bool found = true;
        {
            const ProcessRegistry &registry = processRegistry();
            const QSignalBlocker quiet(m_list->model());
            for (const cProcess *process : readAgain->readAnew) {
                ProcessListViewItem *row = rowOf(process->name());
                if (!row) {
                    found = false;
                    break;
                }
                row->setText(2, process->ruleText);
                row->setText(1, process->group);
                row->setValid(!process->hasInputProblem(true, true, registry));
            }
        }
        if (found) {
            showAllRows();
            return;
        }
    }

    // In the order the list's sort by name gives them.
    QStringList names;
    names.reserve(qsizetype(processes.size()));
    for (const cProcess *process : processes)
        names << process->name();
    const std::vector<qsizetype> order = nameOrder(names);
    const ProcessRegistry &registry = processRegistry();

    // The rows shown keep their place when they are these processes in this
    // order (a file read again after another page's changes mostly is).
    bool keep = m_list->topLevelItemCount() == names.size();
    for (int i = 0; keep && i < names.size(); ++i)
        keep = m_list->topLevelItem(i)->text(0) == names.at(order[std::size_t(i)]);
    if (keep) {
        {
            const QSignalBlocker quiet(m_list->model());
            for (int i = 0; i < names.size(); ++i) {
                ProcessListViewItem *row = m_list->topLevelItem(i);
                const cProcess *process = processes[std::size_t(order[std::size_t(i)])];
                row->setText(2, process->ruleText);
                row->setText(1, process->group);
                row->setValid(!process->hasInputProblem(true, true, registry));
            }
        }
        showAllRows();
        return;
    }

    m_list->clear();
    // The rows are made apart from the list and put in at once, in the
    // order the list's sort by name gives them. Each row's validity comes
    // from its record (every record is read by now: an input may name a
    // process read after it).
    QList<ProcessListViewItem *> rows;
    rows.reserve(names.size());
    for (const qsizetype i : order) {
        const cProcess *process = processes[std::size_t(i)];
        auto *row = new ProcessListViewItem(nullptr, process);
        row->setValid(!process->hasInputProblem(true, true, registry));
        rows << row;
    }
    m_list->appendRows(rows);
}

// --- changes, saving, uploading --------------------------------------------------

void alm_process::markDirty()
{
    if (!isEditable()) {
        qCDebug(lcLogicbench).noquote() << QStringLiteral(
            "alm_process::markDirty - the process file is not held: nothing is marked");
        return;
    }
    const QString file = processFile();
    if (!m_uploadList.contains(file))
        m_uploadList << file;
    m_unsaved = true;
    m_transfers.noteChange();
    if (!m_changed) {
        m_changed = true;
        send(QStringLiteral("dirty"));
    }
}

// --- the list --------------------------------------------------------------------

ProcessListViewItem *alm_process::addRow(cProcess *process)
{
    return new ProcessListViewItem(m_list, process);
}

ProcessListViewItem *alm_process::rowOf(const QString &name) const
{
    for (int i = 0; i < m_list->topLevelItemCount(); ++i) {
        ProcessListViewItem *item = m_list->topLevelItem(i);
        if (item->text(0) == name)
            return item;
    }
    return nullptr;
}

QStringList alm_process::selectedNames() const
{
    QStringList names;
    for (const ProcessListViewItem *row : selectedRows())
        names << row->text(0);
    return names;
}

QHash<QString, ProcessListViewItem *> alm_process::rowIndex() const
{
    QHash<QString, ProcessListViewItem *> rows;
    const int count = m_list->topLevelItemCount();
    rows.reserve(count);
    for (int i = count - 1; i >= 0; --i) {   // the first row of a name wins, as in rowOf
        ProcessListViewItem *item = m_list->topLevelItem(i);
        rows.insert(item->text(0), item);
    }
    return rows;
}

QList<ProcessListViewItem *> alm_process::rowsNamed(const QStringList &names) const
{
    const QHash<QString, ProcessListViewItem *> index = rowIndex();
    QList<ProcessListViewItem *> rows;
    rows.reserve(names.size());
    for (const QString &name : names)
        if (ProcessListViewItem *row = index.value(name))
            rows << row;
    return rows;
}

void alm_process::changeRecords(const QList<ProcessListViewItem *> &rows,
                                const std::function<void(cProcess &, ProcessListViewItem *)> &change)
{
    // The panel's edits go into the record it shows first; then the records
    // change, and the panel shows them as they are now (a store of fields
    // shown before would put old values back). The last row's process ends
    // up shown and current, as showing each row in turn left it.
    m_panel->storeProcess();
    ProcessListViewItem *last = nullptr;
    for (ProcessListViewItem *row : rows) {
        cProcess *process = processRegistry().find(row->text(0));
        if (!process)
            continue;
        m_shownSinceRead.insert(process->name());   // changed since the last read
        change(*process, row);
        last = row;
    }
    if (cProcess *shown = m_panel->shownProcess())
        m_panel->showProcess(shown, false);
    if (last)
        selectProcess(last);
}

QList<ProcessListViewItem *> alm_process::selectedRows() const
{
    // The rows whose name cell is selected and that can be, found from the
    // selection's ranges: asking each of thousands of rows cost more than
    // showing the process.
    std::vector<int> numbers;
    const QModelIndex top;
    for (const QItemSelectionRange &range : m_list->selectionModel()->selection()) {
        if (range.parent() != top || range.left() > 0 || range.right() < 0)
            continue;
        for (int r = range.top(); r <= range.bottom(); ++r)
            numbers.push_back(r);
    }
    std::sort(numbers.begin(), numbers.end());
    numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
    QList<ProcessListViewItem *> rows;
    rows.reserve(qsizetype(numbers.size()));
    constexpr Qt::ItemFlags selectable = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
    for (const int r : numbers) {
        ProcessListViewItem *item = m_list->listModel()->shownRow(r);
        if (item && (item->flags() & selectable) == selectable)
            rows << item;
    }
    return rows;
}

int alm_process::countSelected(ProcessListViewItem **last) const
{
    const QList<ProcessListViewItem *> rows = selectedRows();
    if (last)
        *last = rows.isEmpty() ? nullptr : rows.last();
    return int(rows.size());
}

void alm_process::setRowValidity(ProcessListViewItem *row) const
{
    if (!row)
        return;
    const ProcessRegistry &registry = processRegistry();
    const cProcess *process = registry.find(row->text(0));
    row->setValid(!process || !process->hasInputProblem(true, true, registry));
}

void alm_process::updateValidity()
{
    {
        // A list sorted by the Valid column (3) would move rows while they
        // are walked: it is sorted once they all are.
        std::optional<SortingPause> pause;
        if (m_list->isSortingEnabled() && m_list->header()->sortIndicatorSection() == 3)
            pause.emplace(m_list);
        for (int i = 0; i < m_list->topLevelItemCount(); ++i)
            setRowValidity(m_list->topLevelItem(i));
    }
    m_list->viewport()->update();
}

void alm_process::updateProcList(cProcess *process)
{
    if (!process)
        return;
    if (ProcessListViewItem *row = rowOf(process->name()))
        updateRow(row, *process);
}

void alm_process::updateProcRows(const QStringList &names)
{
    // One name index for all of them: looking each row up by walking the
    // list made a group of 10,000 processes take seconds.
    const QHash<QString, ProcessListViewItem *> rows = rowIndex();
    for (const QString &name : names) {
        const cProcess *process = processRegistry().find(name);
        ProcessListViewItem *row = rows.value(name);
        if (process && row)
            updateRow(row, *process);
    }
}

void alm_process::updateRow(ProcessListViewItem *row, const cProcess &process)
{
    row->setText(2, process.ruleText);
    row->setText(1, process.group);
    // A rule change can make the inputs usable or not (an AND without
    // inputs); other rows do not depend on this one's rule.
    row->setValid(!process.hasInputProblem(true, true, processRegistry()));
}

void alm_process::listContextMenuAt(const QPoint &pos)
{
    ProcessListViewItem *row = m_list->itemAt(pos);
    const int column = m_list->header()->logicalIndexAt(pos.x());
    procListContextMenu(row, m_list->viewport()->mapToGlobal(pos), column);
}

// --- showing a process -------------------------------------------------------------

void alm_process::selectProcess()
{
    qCDebug(lcLogicbench).noquote() << QStringLiteral("selectProcess()");
    ProcessListViewItem *last = nullptr;
    const int count = countSelected(&last);
    if (count == 1)
        selectProcess(last);
    else
        m_panel->clearPanel(count == 0);
}

void alm_process::selectProcess(ProcessListViewItem *row)
{
    qCDebug(lcLogicbench).noquote() << QStringLiteral("selectProcess(lvi)");
    if (!row)
        return;
    m_list->scrollToItem(row);
    const QString text = row->text(0);
    cProcess *process = processRegistry().find(text);
    if (!process) {
        qCDebug(lcLogicbench).noquote() << QStringLiteral("Process unknown - ") + text;
        return;
    }
    m_current = process;
    if (process->name() != text) {
        qCDebug(lcLogicbench).noquote() << QStringLiteral("Process does not match listbox name - ") + text;
        m_current = nullptr;
        return;
    }
    if (m_panel->isChanged())
        markDirty();
    m_shownSinceRead.insert(text);   // the panel stores into it from now on
    m_panel->showProcess(process, true);
    fillContributesTo(text);

    const bool editable = isEditable();
    m_panel->setReadOnly(!editable);
    for (QAction *action : m_actions)
        action->setEnabled(editable);
    updateEditing();
}

void alm_process::fillContributesTo(const QString &name)
{
    cfg_ListView *list = m_panel->listOutputs;
    list->clear();
    for (const auto &entry : processRegistry().records()) {
        const cProcess *p = entry.second.get();
        bool uses = false;
        switch (p->rule) {
        case cProcess::RuleAnd:
        case cProcess::RuleOr:
        case cProcess::RuleTruth:
            uses = p->inputs.contains(name);
            break;
        case cProcess::RuleNot:
        case cProcess::RuleHoldoff:
            uses = !p->inputs.isEmpty() && p->inputs.first() == name;
            break;
        default:
            break;
        }
        if (uses)
            new QTreeWidgetItem(list, { p->name(), p->group });
        if (p->mask == name)
            new QTreeWidgetItem(list, { p->name(), p->group });
    }
    list->sortItems(0, Qt::AscendingOrder);
}

void alm_process::selectProcess(QString name)
{
    if (m_system.isEmpty() || m_shownSystem != m_system) {
        m_pendingProcess = name;
        qCDebug(lcLogicbench).noquote() << QStringLiteral(
            "alm_process::selectProcess We need to wait before navigating");
        return;
    }
    m_pendingProcess.clear();
    ProcessListViewItem *row = rowOf(name);
    if (!row) {
        zelk::prompt::warning(this, QStringLiteral("Process Configuration"),
                              name + QStringLiteral(" does not exist.\n"));
        return;
    }
    // A row the filter (or a contributor check) hides can be neither
    // selected nor current: navigation lands on the process, so the filter
    // goes and every row is shown again.
    if (row->isHidden())
        clearFilter();
    m_list->clearSelection();
    row->setSelected(true);
    m_list->setCurrentItem(row, 0, QItemSelectionModel::NoUpdate);
    // Selecting a row that was already the only selected one changes no
    // selection; show it all the same.
    if (m_current != processRegistry().find(name) || !m_panel->shownProcess())
        selectProcess(row);
}

// --- navigation ----------------------------------------------------------------------

void alm_process::navToOutput(QString moduleName, QString configTool)
{
    if (!m_current)
        return;
    if (!isAlarmModuleTool(configTool) || moduleName.contains(QLatin1Char(';'))) {
        qCDebug(lcLogicbench).noquote() << QStringLiteral("alm_process::navToOutput - not an alarm module: ")
                                  + configTool + QStringLiteral(",") + moduleName;
        return;
    }
    send(QStringLiteral("navigate"),
         configTool + QLatin1Char(',') + moduleName + QLatin1Char(';') + m_current->name());
}

void alm_process::navToAck(QString slotName, QString moduleName, QString configTool)
{
    if (!isAlarmModuleTool(configTool) || moduleName.contains(QLatin1Char(';'))) {
        qCDebug(lcLogicbench).noquote() << QStringLiteral("alm_process::navToAck - not an alarm module: ")
                                  + configTool + QStringLiteral(",") + moduleName;
        return;
    }
    send(QStringLiteral("navigate"),
         configTool + QLatin1Char(',') + moduleName + QLatin1Char(';') + slotName);
}

// --- the input pickers and Latch / Ack -------------------------------------------------

void alm_process::addMultiInputs()
{
    cProcess *shown = m_panel->shownProcess();
    if (!shown || !isEditable())
        return;
    const QString name = shown->name();
    {
        multiInput picker(processRegistry(), shown, this);
        const bool accepted = zelk::prompt::exec(&picker) == QDialog::Accepted;
        // A host reply handled while the picker was open may have read the
        // processes again: the inputs go to the process shown now, if it is
        // still the one they were picked for.
        shown = m_panel->shownProcess();
        if (accepted && shown && shown->name() == name && isEditable()) {
            picker.applyInputs(shown);
            m_panel->showInputs();
            markDirty();
        }
    }
    updateValidity();
}

void alm_process::addSingleInputs()
{
    cProcess *shown = m_panel->shownProcess();
    if (!shown || !isEditable())
        return;
    const QString name = shown->name();
    {
        singleInput picker(processRegistry(), shown, singleInput::InputMode, this);
        const bool accepted = zelk::prompt::exec(&picker) == QDialog::Accepted;
        shown = m_panel->shownProcess();   // as for the multi picker
        if (accepted && shown && shown->name() == name && isEditable()) {
            if (picker.applyInput(shown))
                m_panel->showInputs();
            else
                qCDebug(lcLogicbench).noquote() << QStringLiteral("addSingleInputs - no item selected");
            markDirty();
        }
    }
    updateValidity();
}

void alm_process::setLatchAck()
{
    const QStringList names = selectedNames();
    if (names.isEmpty() || !isEditable())
        return;
    bool latch = false;
    bool ackOnce = false;
    {
        LatchAckDialog dialog;
        dialog.cbAckOnce->setEnabled(false);
        if (m_current) {
            dialog.cbLatch->setChecked(m_current->latch);
            dialog.cbAckOnce->setChecked(m_current->ackOnce);
        }
        if (zelk::prompt::exec(&dialog) != QDialog::Accepted)
            return;
        latch = dialog.cbLatch->isChecked();
        ackOnce = latch && dialog.cbAckOnce->isChecked();
    }
    if (!isEditable())
        return;
    changeRecords(rowsNamed(names), [latch, ackOnce](cProcess &process, ProcessListViewItem *) {
        process.latch = latch;
        process.ackOnce = ackOnce;
    });
    markDirty();
}

} // namespace logicbench
