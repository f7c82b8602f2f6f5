#include "alm_process.h"
#include "logicbench/logging.h"

#include "config_alarm_utilities/alarmpaths.h"
#include "logicbench/constants.h"

#include "logicbench/records/modules.h"
#include "logicbench/panel/multiinput.h"
#include "logicbench/panel/proc_dialog.h"
#include "logicbench/editing/listediting.h"
#include "logicbench/editing/processrows.h"
#include "logicbench/records/process.h"
#include "logicbench/panel/processlistview.h"
#include "processactions.h"
#include "processbrowser.h"
#include "processeditsteps.h"
#include "logicbench/panel/singleinput.h"

#include "widgets/cfg_listview.h"
#include "widgets/cfg_table.h"
#include "widgets/control_settings.h"
#include "sdk/prompt/prompt.h"
#include "sdk/reply_messages.h"
#include "config_alarm_utilities/names.h"
#include "sdk/reply_paths.h"
#include "sitepick/sitepick.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDebug>
#include <QDockWidget>
#include <QElapsedTimer>
#include <QFile>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QToolBar>

#include <algorithm>
#include <future>
#include <optional>
#include <utility>
#include <vector>

namespace logicbench {

namespace {

const QString kProcessCaption = QStringLiteral("Process");

} // namespace

// --- construction -------------------------------------------------------------

alm_process::alm_process(const QString &rootDir, const QString &name, const QString &reservedText)
    : config_plugin_base(rootDir, name, reservedText)
    , m_doc(rootDir)
    , m_session(rootDir, zelk::TransferPolicy {config_plugin_reply::OK, config_plugin_reply::DONE,
                                               QStringLiteral("alm_process::"), true})
{
    // One page per library: it starts from an empty registry.
    processRegistry().clear();
    m_doc.setBooks(&m_session.ledger());
    m_session.setDocument(&m_doc);

    m_panel = new cProc_dialog(&m_doc.groups(), this, "procDialog");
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

    // The host session speaks to the host; the page shows what it tells.
    connect(&m_session, &zelk::HostSession::command, this, &alm_process::command);
    connect(&m_session, &zelk::HostSession::systemNames, m_selector, &CSitepick::setSystemNames);
    connect(&m_session, &zelk::HostSession::fileArrived, this, [this](const QString &path) { fileArrived(path); });
    connect(&m_session, &zelk::HostSession::dirLoaded, this, &alm_process::dirLoaded);
    connect(&m_session, &zelk::HostSession::downloadFailed, this,
            [this](const QString &, const config_plugin_reply &reply) { zelk::reportDownloadError(this, reply); });
    connect(&m_session, &zelk::HostSession::lockGranted, this, &alm_process::updateEditing);
    connect(&m_session, &zelk::HostSession::lockRefused, this,
            [this](const QString &, const config_plugin_reply &reply) {
                zelk::reportLockRefused(this, reply);
                updateEditing();
            });
    connect(&m_session, &zelk::HostSession::uploadFailed, this, &alm_process::uploadFailed);
    connect(&m_session, &zelk::HostSession::uploadSucceeded, &m_doc, &ProcessDocument::uploadSucceeded);
    connect(&m_session, &zelk::HostSession::otherReply, this, [](const config_plugin_reply &reply) {
        qCDebug(lcLogicbench).noquote() << QStringLiteral("Response ") + reply.op + QStringLiteral(" on ") + reply.value;
    });
    // What the document reports.
    connect(&m_doc, &ProcessDocument::outsideTree, this, [this](const QString &relPath, const QString &doing) {
        zelk::prompt::critical(this, QStringLiteral("Error"),
                               QStringLiteral("Error:\n%1 is not %2: it leads out of the folder %3 of the working copy.")
                                   .arg(relPath, doing, zelk::kAlarmsDir));
    });
    connect(&m_doc, &ProcessDocument::saveFailed, this, [this](const QString &relPath, const QString &error) {
        zelk::prompt::critical(this, QStringLiteral("Error"),
                               QStringLiteral("Error:\nCould not save ") + relPath + QStringLiteral(": ") + error);
    });
    connect(&m_doc, &ProcessDocument::readAgainNeeded, this, &alm_process::loadProcesses);

    m_panel->clearPanel(true, false);
    updateEditing();
}

void alm_process::buildActions()
{
    using Slot = void (alm_process::*)();
    static_assert(ProcessActionCount == kProcessActionCount);
    const Slot actionSlots[ProcessActionCount] = {
        &alm_process::newProcess, &alm_process::duplicateProcess, &alm_process::copyProcessUsingTemplate,
        &alm_process::deleteProcess, &alm_process::startRenameProc, &alm_process::setProcessGroup,
        &alm_process::clearMask, &alm_process::setMask, &alm_process::setLatchAck, &alm_process::newGate,
        &alm_process::checkProcessContributors,
    };
    const Slot groupSlots[3] = { &alm_process::newGroup, &alm_process::renameGroup, &alm_process::deleteGroup };
    const ProcessActions made = makeProcessActions(this, m_processMenu, m_groupMenu, m_toolbar);
    m_actions = made.process;
    m_groupActions = made.groups;
    for (int i = 0; i < ProcessActionCount; ++i)
        connect(m_actions[std::size_t(i)], &QAction::triggered, this, actionSlots[i]);
    for (int i = 0; i < 3; ++i)
        connect(m_groupActions[std::size_t(i)], &QAction::triggered, this, groupSlots[i]);
}

void alm_process::buildDock()
{
    const ProcessBrowser browser = makeProcessBrowser(name(), &m_doc.rows());
    m_dock = browser.dock;
    m_selector = browser.selector;
    m_checkFilterButton = browser.checkFilterButton;
    m_clearFilterButton = browser.clearFilterButton;
    m_filterEdit = browser.filterEdit;
    m_list = browser.list;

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
    return !m_doc.uploadList().isEmpty() || m_session.isDirty();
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
    if (reply->op == QLatin1String("download"))
        qCDebug(lcLogicbench).noquote() << QStringLiteral("File downloaded - ") + reply->value;
    m_session.commandReply(*reply);
}

void alm_process::fileArrived(const QString &path)
{
    // Only process files are asked for; a system's file that arrives after
    // the user chose another is read when that system is chosen again.
    const QString system = path.section(QLatin1Char('/'), 2, 2);
    if (processFileOf(system) != path)
        return;
    m_doc.fileArrived(system);
    if (!currentSystem().isEmpty() && path == processFile())
        loadProcesses(path);
}

void alm_process::dirLoaded(const QString &dir)
{
    const QString system = currentSystem();
    const QString inputs = system.isEmpty() ? QString() : zelk::inputsDirPath(system);
    const QString outputs = system.isEmpty() ? QString() : zelk::outputsDirPath(system);
    if (!system.isEmpty() && dir == inputs) {
        if (m_doc.inAlarmsTree(inputs, QStringLiteral("scanned"), false))
            m_panel->loadInputModules(rootDir() + QLatin1Char('/') + inputs);
    } else if (!system.isEmpty() && dir == outputs) {
        if (m_doc.inAlarmsTree(outputs, QStringLiteral("scanned"), false))
            m_panel->loadOutputModules(rootDir() + QLatin1Char('/') + outputs);
    } else {
        // A folder of a system left is not taken: it is asked again when
        // that system is chosen again.
        m_session.forgetDir(dir);
    }
}

void alm_process::uploadFailed(const QString &path, const QString &error)
{
    // Not a silent failure: the user applied and must know the file is not
    // in the repository. The page stays dirty even when an answer taken for
    // this upload already emptied its list.
    zelk::reportUploadFailed(this, path, error);
    if (!isDirty())
        m_session.tellDirty();
}

void alm_process::apply()
{
    // The panel's edits reach the record before the file is written.
    if (m_doc.isUnsaved() && isEditable())
        m_panel->storeProcess();
    m_session.apply();
    // What the merges refused is told once every file is written and its
    // upload sent: the box runs an event loop in which upload answers
    // arrive.
    for (const auto &[path, outcome] : m_doc.takeMergeReports())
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
    m_session.releaseLocks();
    event->accept();
}

// --- paths and state -----------------------------------------------------------

QString alm_process::currentProcessName() const
{
    return m_current ? m_current->name() : QString();
}

void alm_process::send(const QString &word, const QString &arg)
{
    m_session.send(word, arg);
}

void alm_process::sysCommand(const QString &word, const QString &arg)
{
    m_session.send(word, arg);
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

    const QString current = currentSystem();
    if (next != current && m_doc.isUnsaved() && isEditable()) {
        // The changes of the system left are kept, not written: Apply writes
        // them, and they come back on top of its file when it is chosen again.
        m_panel->storeProcess();
        m_doc.keepShownChanges();
    }
    if (next != current)
        m_doc.renamedFrom().clear();

    if (next != current) {
        // A process that navigation asked for stays pending: it is selected
        // (or reported missing) once a system's file has arrived.
        m_current = nullptr;
        clearProcesses(true);
    }
    if (next != current)
        m_doc.dropUnsaved();   // kept above; the same system keeps its changes
    m_doc.setSystem(next);

    if (!next.isEmpty()) {
        const QString file = processFile();
        const zelk::TransferLedger &books = m_session.ledger();
        if (books.hasFailed(file) || books.isRefused(file)) {
            // A refused lock or a file that did not come is asked for again:
            // the holder may have let go, the file may be there now. It is
            // held again only when it arrives again.
            m_doc.forgetLoaded(next);
            m_session.forgetFile(file);
        }
        // The input module folder is listed (a status read per module
        // file) while the process file is read.
        const QString inputs = zelk::inputsDirPath(next);
        const QString inputsPath = rootDir() + QLatin1Char('/') + inputs;
        std::future<InputFolderListing> listing;
        if (books.isDirLoaded(inputs))
            listing = std::async(std::launch::async, listInputFolder, inputsPath, inputModuleCache().generation());

        if (m_doc.loadedSystems().contains(next))
            loadProcesses(file);
        else if (!m_session.isAwaited(file))
            m_session.request({QStringLiteral("checkoutFile"), file, false});

        if (listing.valid()) {
            InputFolderListing listed = listing.get();
            if (m_doc.inAlarmsTree(inputs, QStringLiteral("scanned"), false))
                m_panel->loadInputModules(inputsPath, &listed);
        } else {
            m_session.askDir(QStringLiteral("syncDirDownload"), inputs);
        }

        const QString outputs = zelk::outputsDirPath(next);
        if (books.isDirLoaded(outputs) && m_doc.inAlarmsTree(outputs, QStringLiteral("scanned"), false))
            m_panel->loadOutputModules(rootDir() + QLatin1Char('/') + outputs);
        else
            m_session.askDir(QStringLiteral("syncDirDownload"), outputs);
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
    m_doc.clearRecords();
    m_doc.groups() = QStringList { QString() };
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
    MergeOutcome refused;
    if (!m_doc.saveShown(&refused))
        return false;
    if (refusedOut)
        *refusedOut = std::move(refused);
    else
        reportMerge(relPath, refused);   // last: the box runs an event loop
    return true;
}

void alm_process::reportMerge(const QString &relPath, const MergeOutcome &outcome)
{
    if (!outcome.isEmpty())
        zelk::prompt::warning(this, kProcessCaption, ProcessDocument::mergeReport(relPath, outcome));
}

void alm_process::loadProcesses(const QString &relPath)
{
    QElapsedTimer timer;
    timer.start();
    updateEditing();
    if (relPath.isEmpty() || relPath != processFile())
        return;

    const FileStamp now = m_doc.stampOf(relPath);
    const bool sameRecords = m_doc.isShownAsRead(now);
    if (now.isNull() || sameRecords) {
        if (now.isNull())
            qCDebug(lcLogicbench).noquote() << QStringLiteral("File '%1' does not exist").arg(rootDir() + QLatin1Char('/') + relPath);
        if (sameRecords && !m_pendingProcess.isEmpty())
            selectProcess(m_pendingProcess);
        updateEditing();
        return;
    }

    // The file is read again: the list and the panel let go of the records.
    const QString remembered = m_current ? m_current->name() : QString();
    m_current = nullptr;
    m_panel->clearPanel(m_doc.rows().selectedRows().isEmpty(), true);
    m_list->blockSignals(true);
    m_list->setSortingEnabled(false);
    // The rows stay until the file is read (a row holds only its texts):
    // when it lists the processes they show, they take the new texts in
    // place. Nothing is selected or current, as in a list filled anew.
    m_list->selectionModel()->clear();
    m_panel->clearPanel(true, false);

    // The panel's edits of the system shown go on top of the file read.
    if (m_doc.hasShownChanges())
        m_panel->storeProcess();
    const ProcessDocument::Read read = m_doc.read(relPath, now);
    if (read.read)
        m_doc.groups() = read.groups;
    if (showProcesses(m_doc.rows(), read.processes, read.readAgain ? &*read.readAgain : nullptr,
                      processRegistry())) {
        m_list->viewport()->update();
        m_list->scrollToTop();
    }
    std::sort(m_doc.groups().begin(), m_doc.groups().end());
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
    } else if (!remembered.isEmpty() && m_doc.rows().rowNamed(remembered)) {
        // A process that is gone after the reload is not reported: nobody
        // asked for it.
        selectProcess(remembered);
    }

    reportMerge(relPath, read.merged);

    const qint64 ms = timer.elapsed();
    qCDebug(lcLogicbench).noquote() << QString::asprintf("Load took %d (%d)", int(ms / 1000), int(ms % 1000));
    qCDebug(lcLogicbench).noquote() << QStringLiteral("Done processes");
}

// --- changes, saving, uploading --------------------------------------------------

void alm_process::markDirty()
{
    if (!isEditable()) {
        qCDebug(lcLogicbench).noquote() << QStringLiteral(
            "alm_process::markDirty - the process file is not held: nothing is marked");
        return;
    }
    m_doc.noteChange();
    m_session.markDirty();
}

// --- the list --------------------------------------------------------------------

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
        m_doc.touched(process->name());   // changed since the last read
        change(*process, row);
        last = row;
    }
    if (cProcess *shown = m_panel->shownProcess())
        m_panel->showProcess(shown, false);
    if (last)
        selectProcess(last);
}

void alm_process::updateValidity()
{
    logicbench::updateValidity(m_doc.rows(), processRegistry());
    m_list->viewport()->update();
}

void alm_process::updateProcList(cProcess *process)
{
    if (!process)
        return;
    if (ProcessListViewItem *row = m_doc.rows().rowNamed(process->name()))
        updateRow(row, *process, processRegistry());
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
    const QList<ProcessListViewItem *> rows = m_doc.rows().selectedRows();
    if (rows.size() == 1)
        selectProcess(rows.last());
    else
        m_panel->clearPanel(rows.isEmpty());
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
    m_doc.touched(text);   // the panel stores into it from now on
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
    for (const cProcess *p : contributesTo(processRegistry(), name))
        new QTreeWidgetItem(list, { p->name(), p->group });
    list->sortItems(0, Qt::AscendingOrder);
}

void alm_process::selectProcess(QString name)
{
    if (currentSystem().isEmpty() || m_doc.shownSystem() != currentSystem()) {
        m_pendingProcess = name;
        qCDebug(lcLogicbench).noquote() << QStringLiteral(
            "alm_process::selectProcess We need to wait before navigating");
        return;
    }
    m_pendingProcess.clear();
    ProcessListViewItem *row = m_doc.rows().rowNamed(name);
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
    m_doc.rows().setCurrent(row);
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
    const QString where = moduleNavigation(configTool, moduleName, m_current->name());
    if (where.isEmpty()) {
        qCDebug(lcLogicbench).noquote() << QStringLiteral("alm_process::navToOutput - not an alarm module: ")
                                  + configTool + QStringLiteral(",") + moduleName;
        return;
    }
    send(QStringLiteral("navigate"), where);
}

void alm_process::navToAck(QString slotName, QString moduleName, QString configTool)
{
    const QString where = moduleNavigation(configTool, moduleName, slotName);
    if (where.isEmpty()) {
        qCDebug(lcLogicbench).noquote() << QStringLiteral("alm_process::navToAck - not an alarm module: ")
                                  + configTool + QStringLiteral(",") + moduleName;
        return;
    }
    send(QStringLiteral("navigate"), where);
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
    const QStringList names = namesOf(m_doc.rows().selectedRows());
    if (names.isEmpty() || !isEditable())
        return;
    const std::optional<LatchAck> chosen = askLatchAck(m_current);
    if (!chosen)
        return;
    const bool latch = chosen->latch;
    const bool ackOnce = chosen->ackOnce;
    if (!isEditable())
        return;
    changeRecords(rowsNamed(m_doc.rows(), names), [latch, ackOnce](cProcess &process, ProcessListViewItem *) {
        process.latch = latch;
        process.ackOnce = ackOnce;
    });
    markDirty();
}

} // namespace logicbench
