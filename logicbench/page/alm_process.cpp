/*
 * Runs the alarm process page: it owns the process document, the host session that fetches, locks
 * and uploads files, the editing panel, and the dock with the process list. The constructor links
 * document and session, builds the actions and dock, then hands their widgets to ProcessDisplay,
 * ProcessListEdits and ProcessFieldEdits, which do the list and field work behind the thin slots
 * at the end. Choosing a system drives everything else: it keeps or drops unsaved changes, reads
 * the process file or asks the host for it, and loads the module folders. Apply stores the panel
 * into its record, writes through the session, and only then reports refused merges.
 */
#include "alm_process.h"
#include "logicbench/logging.h"

#include "logicbench/constants.h"
#include "logicbench/editing/listediting.h"
#include "logicbench/editing/processrows.h"
#include "logicbench/panel/proc_dialog.h"
#include "logicbench/panel/processlistview.h"
#include "logicbench/records/modules.h"
#include "logicbench/records/process.h"
#include "processactions.h"
#include "processbrowser.h"
#include "processfieldedits.h"
#include "processlistedits.h"
#include "processdisplay.h"

#include "config_alarm_utilities/alarmpaths.h"
#include "config_alarm_utilities/names.h"
#include "files/chunks.h"
#include "sdk/prompt/prompt.h"
#include "sdk/reply_messages.h"
#include "sitepick/sitepick.h"
#include "widgets/cfg_table.h"
#include "widgets/control_settings.h"

#include <QAction>
#include <QCloseEvent>
#include <QDebug>
#include <QDockWidget>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolBar>

#include <optional>
#include <utility>

namespace logicbench {

namespace {

// Title of the merge warning box shown by reportMerge.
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
    // The document reads transfer state from the session's ledger, and the session works through
    // the document; both links exist before any signal below is connected.
    m_doc.setBooks(&m_session.ledger());
    m_session.setDocument(&m_doc);

    // The panel covers the whole page; resizeEvent keeps its geometry in step.
    m_panel = new cProc_dialog(&m_doc.groups(), this, "procDialog");
    m_panel->show();
    m_panel->setGeometry(rect());

    // Both must run before parts is built: it copies m_list and m_filterEdit, which buildDock
    // sets.
    buildActions();
    buildDock();
    ProcessPageParts parts {this, &m_doc, m_panel, m_list, m_filterEdit, [this] { markDirty(); },
                            [this] { updateEditing(); }};
    // m_display is made first because the two edit helpers take a reference to it.
    m_display = std::make_unique<ProcessDisplay>(parts);
    m_listEdits = std::make_unique<ProcessListEdits>(parts, *m_display);
    m_fieldEdits = std::make_unique<ProcessFieldEdits>(parts, *m_display);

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
    // m_selector exists only after buildDock, which is why this connection comes after it.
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
    // When the document asks to be read again, it goes through the same loadProcesses path as an
    // arriving file.
    connect(&m_doc, &ProcessDocument::readAgainNeeded, this, &alm_process::loadProcesses);

    // Starts with an empty panel; without a lock, updateEditing leaves every editing action off
    // except what isEditable allows.
    m_panel->clearPanel(true, false);
    updateEditing();
}

void alm_process::buildActions()
{
    using Slot = void (alm_process::*)();
    // The slot table below is indexed like the action list from makeProcessActions, so both must
    // have the same count and order.
    static_assert(ProcessActionCount == kProcessActionCount);
    const Slot actionSlots[ProcessActionCount] = {
        &alm_process::newProcess, &alm_process::duplicateProcess, &alm_process::copyProcessUsingTemplate,
        &alm_process::deleteProcess, &alm_process::startRenameProc, &alm_process::setProcessGroup,
        &alm_process::clearMask, &alm_process::setMask, &alm_process::setLatchAck, &alm_process::newGate,
        &alm_process::checkProcessContributors,
    };
    // Group actions, in order: new, rename, delete.
    const Slot groupSlots[3] = { &alm_process::newGroup, &alm_process::renameGroup, &alm_process::deleteGroup };
    const ProcessActions made = makeProcessActions(this, name());
    m_processMenu = made.processMenu;
    m_groupMenu = made.groupMenu;
    m_toolbar = made.toolBar;
    m_actions = made.process;
    m_groupActions = made.groups;
    // Each action is connected to the slot at its own index in actionSlots.
    for (int i = 0; i < ProcessActionCount; ++i)
        connect(m_actions[std::size_t(i)], &QAction::triggered, this, actionSlots[i]);
    for (int i = 0; i < 3; ++i)
        connect(m_groupActions[std::size_t(i)], &QAction::triggered, this, groupSlots[i]);
}

void alm_process::buildDock()
{
    // The browser's list shows the document's rows model, so the list and the document share one
    // set of rows.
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
    // The list's column state is saved only if the list was made.
    if (m_list)
        zelk::saveListViewState(m_list, settings::kProcessList);
    // The panel may still show a record; it must not store into it later.
    m_panel->clearPanel(true, false);
    delete m_processMenu.data();
    delete m_groupMenu.data();
    delete m_toolbar.data();
    delete m_dock.data();
    // The records read as the file has them wait for the next page (it
    // reads only the sections changed since); the others go with the page
    // (the registry is the library's).
    m_doc.handOverRecords();
    processRegistry().clear();
}

// --- host operations ----------------------------------------------------------

QDockWindowList alm_process::dockWindows()
{
    QDockWindowList list;
    // Only the bars and docks that still exist are handed to the host.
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
    // Dirty when the document has files waiting to upload or the session itself is dirty.
    return !m_doc.uploadList().isEmpty() || m_session.isDirty();
}

void alm_process::activate(bool shown)
{
    if (shown) {
        // Each time the page is shown, the alarms folder is requested and the selected system, if
        // any, is chosen again, which rereads its file or asks for it.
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
    // Only the context is used, as a process name; a blank or all-space context selects nothing.
    if (!context.trimmed().isEmpty())
        selectProcess(context);
}

void alm_process::commandReply(config_plugin_reply *reply)
{
    // A null reply is ignored; every other reply goes to the session, after a download is logged.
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
    const QString system = ProcessDocument::systemOfProcessFile(path);
    // A path that is not a system's process file is ignored.
    if (system.isEmpty())
        return;
    m_doc.fileArrived(system);
    // Arrival is recorded for any system, but only the selected system's file is read now.
    if (path == processFile())
        loadProcesses(path);
}

void alm_process::dirLoaded(const QString &dir)
{
    const ProcessDocument::ModuleFolder folder = m_doc.moduleFolderOf(dir);
    // A folder that is not a module folder is forgotten so it can be asked for again.
    if (folder == ProcessDocument::ModuleFolder::None) {
        m_session.forgetDir(dir);   // asked again when its system is chosen again
    } else if (m_doc.inAlarmsTree(dir, QStringLiteral("scanned"), false)) {
        const QString path = rootDir() + QLatin1Char('/') + dir;
        if (folder == ProcessDocument::ModuleFolder::Inputs)
            m_panel->loadInputModules(path);
        else
            m_panel->loadOutputModules(path);
    }
}

void alm_process::uploadFailed(const QString &path, const QString &error)
{
    // Not a silent failure: the user applied and must know the file is not
    // in the repository. The page stays dirty even when an answer taken for
    // this upload already emptied its list.
    zelk::reportUploadFailed(this, path, error);
    // If nothing else keeps the page dirty, the session is told it is, so the failed file can be
    // applied again.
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
    // The panel is sized to the page only once it exists.
    if (m_panel)
        m_panel->setGeometry(rect());
}

void alm_process::closeEvent(QCloseEvent *event)
{
    // Whatever the user typed reaches the record (the host asked about
    // unsaved changes before closing).
    if (m_panel->shownProcess())
        m_panel->storeProcess();
    // Locks are released before the close is accepted.
    m_session.releaseLocks();
    event->accept();
}

// --- paths and state -----------------------------------------------------------

cProcess *alm_process::currentProcess() const
{
    return m_display->current();
}

QString alm_process::pendingProcess() const
{
    return m_display->pending();
}

QString alm_process::currentProcessName() const
{
    return currentProcess() ? currentProcess()->name() : QString();
}

void alm_process::send(const QString &word, const QString &arg)
{
    m_session.send(word, arg);
}

void alm_process::sysCommand(const QString &word, const QString &arg)
{
    // Goes to the session like send, with no further checks.
    m_session.send(word, arg);
}

void alm_process::dummy() {}

void alm_process::updateEditing()
{
    const bool editable = isEditable();
    // New follows the lock alone; the other process actions are all turned off without a lock and
    // turned on only when a process is shown.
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
        // With a lock but no process shown, the process actions other than New keep whatever state
        // they had.
        for (QAction *action : m_actions)
            action->setEnabled(true);
    }
}

// --- system changes ------------------------------------------------------------

void alm_process::selectSystem(const QString &system)
{
    qCDebug(lcLogicbench).noquote() << QStringLiteral("Selected the following system - ") + system;
    QString next = system;
    // A name that is not a valid system is logged and treated as no system at all.
    if (!next.isEmpty() && !zelk::isValidSystemName(next)) {
        qCWarning(lcLogicbench).noquote() << QStringLiteral("alm_process::selectSystem - not a valid alarm system name: ")
                                    + next;
        next.clear();
    }

    const QString current = currentSystem();
    // The panel must be stored and the changes kept before the display is cleared and unsaved
    // changes dropped below; in the other order the user's edits would be lost.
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
        m_display->forgetCurrent();
        // The argument true stores the panel into its record before clearing.
        clearProcesses(true);
    }
    if (next != current)
        m_doc.dropUnsaved();   // kept above; the same system keeps its changes
    m_doc.setSystem(next);

    if (!next.isEmpty()) {
        const QString file = processFile();
        const zelk::TransferLedger &books = m_session.ledger();
        // A file that failed or whose lock was refused is forgotten in both document and session,
        // so the checkout below asks for it again.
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
        InputFolderListing listed;
        std::optional<zelk::ChunkRun> listing;
        // Listing runs only if the inputs folder is already there; it writes into listed by
        // reference, so listed must outlive the wait below.
        if (books.isDirLoaded(inputs)) {
            const quint64 generation = inputModuleCache().generation();
            listing.emplace(1, [&listed, inputsPath, generation](int) {
                listed = listInputFolder(inputsPath, generation);
            });
        }

        // A system already loaded is read from the working copy; otherwise a checkout is asked for
        // unless one is already awaited.
        if (m_doc.loadedSystems().contains(next)) {
            loadProcesses(file);
        } else if (!m_session.isAwaited(file)) {
            m_session.request({QStringLiteral("checkoutFile"), file, false});
            // Read while the host brings the folders; taken when it arrives.
            m_doc.readAhead(file);
        }

        if (listing) {
            // Waits for the listing before listed is used and before it goes out of scope.
            listing->wait();
            if (m_doc.inAlarmsTree(inputs, QStringLiteral("scanned"), false))
                m_panel->loadInputModules(inputsPath, &listed);
        } else {
            // Without the folder, the host is asked for it; dirLoaded loads the modules when it
            // arrives.
            m_session.askDir(QStringLiteral("syncDirDownload"), inputs);
        }

        const QString outputs = zelk::outputsDirPath(next);
        // Output modules are loaded at once only when their folder is there and inside the alarms
        // tree; otherwise the folder is asked for.
        if (books.isDirLoaded(outputs) && m_doc.inAlarmsTree(outputs, QStringLiteral("scanned"), false))
            m_panel->loadOutputModules(rootDir() + QLatin1Char('/') + outputs);
        else
            m_session.askDir(QStringLiteral("syncDirDownload"), outputs);
    }

    // Any system selection, even of the same one, clears the name filter.
    m_filterEdit->setText(QString());
    updateEditing();
}

void alm_process::clearProcesses(bool storeFirst)
{
    m_display->clear(storeFirst);
}

// --- the process file ----------------------------------------------------------

bool alm_process::saveProcesses(const QString &relPath, MergeOutcome *refusedOut)
{
    // Nothing is written unless the path is the shown system's process file and the page holds its
    // lock.
    if (relPath.isEmpty() || relPath != processFile() || !isEditable()) {
        qCDebug(lcLogicbench).noquote() << QStringLiteral("alm_process::saveProcesses - not saved, the page does not hold ")
                                  + (relPath.isEmpty() ? QStringLiteral("a process file") : relPath);
        return false;
    }
    m_panel->storeProcess();
    MergeOutcome refused;
    // On a failed save the refused merges are neither returned nor reported.
    if (!m_doc.saveShown(&refused))
        return false;
    // A caller that passes refusedOut reports later; apply does this so the box opens after all
    // uploads are sent.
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
    // Runs before the path check, so the actions are refreshed even when nothing is read.
    updateEditing();
    if (relPath.isEmpty() || relPath != processFile())
        return;

    const FileStamp now = m_doc.stampOf(relPath);
    // A missing file or one whose records are already shown is not read again, but a pending
    // selection is still honoured when the records are the same.
    const bool sameRecords = m_doc.isShownAsRead(now);
    if (now.isNull() || sameRecords) {
        if (now.isNull())
            qCDebug(lcLogicbench).noquote() << QStringLiteral("File '%1' does not exist").arg(rootDir() + QLatin1Char('/') + relPath);
        if (sameRecords && !pendingProcess().isEmpty())
            selectProcess(pendingProcess());
        updateEditing();
        return;
    }

    // showRead returns the merges refused while reading, which are reported at once.
    reportMerge(relPath, m_display->showRead(relPath, now));

    const qint64 ms = timer.elapsed();
    // Seconds and the leftover milliseconds: 2345 ms prints "Load took 2 (345)".
    qCDebug(lcLogicbench).noquote() << QString::asprintf("Load took %d (%d)", int(ms / 1000), int(ms % 1000));
    qCDebug(lcLogicbench).noquote() << QStringLiteral("Done processes");
}

// --- changes, saving, uploading --------------------------------------------------

void alm_process::markDirty()
{
    // Without the lock, changes are not marked and the page does not become dirty.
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
    m_display->changeRecords(rows, change);
}

void alm_process::updateValidity()
{
    m_display->updateValidity();
}

void alm_process::updateProcList(cProcess *process)
{
    if (!process)
        return;
    // Only a record with a row of its name is updated; the registry is passed so validity can be
    // computed against it.
    if (ProcessListViewItem *row = m_doc.rows().rowNamed(process->name()))
        updateRow(row, *process, processRegistry());
}

void alm_process::listContextMenuAt(const QPoint &pos)
{
    // The column comes from the header at the click's x, and the position is mapped to global
    // coordinates for the menu.
    ProcessListViewItem *row = m_list->itemAt(pos);
    const int column = m_list->header()->logicalIndexAt(pos.x());
    procListContextMenu(row, m_list->viewport()->mapToGlobal(pos), column);
}

void alm_process::procListContextMenu(ProcessListViewItem *row, const QPoint &pos, int column)
{
    Q_UNUSED(row);
    Q_UNUSED(column);
    if (m_processMenu)
        m_processMenu->popup(pos);
}

// --- showing a process -------------------------------------------------------------

void alm_process::selectProcess() { m_display->showSelected(); }
void alm_process::selectProcess(ProcessListViewItem *row) { m_display->show(row); }
void alm_process::selectProcess(QString name) { m_display->showNamed(name); }
void alm_process::filterChange(const QString &text) { m_display->filterChange(text); }
void alm_process::clearFilter() { m_display->clearFilter(); }
void alm_process::checkProcessContributors() { m_display->checkContributors(); }

// --- navigation ----------------------------------------------------------------------

void alm_process::navToOutput(QString moduleName, QString configTool)
{
    // Needs a current process: its name is the navigation target.
    if (cProcess *current = currentProcess())
        navigateToModule(QStringLiteral("navToOutput"), configTool, moduleName, current->name());
}

void alm_process::navToAck(QString slotName, QString moduleName, QString configTool)
{
    navigateToModule(QStringLiteral("navToAck"), configTool, moduleName, slotName);
}

void alm_process::navigateToModule(const QString &slot, const QString &configTool, const QString &moduleName,
                                   const QString &target)
{
    // An empty result means the module is not an alarm module: it is logged and no navigate
    // command is sent.
    const QString where = moduleNavigation(configTool, moduleName, target);
    if (where.isEmpty()) {
        qCDebug(lcLogicbench).noquote() << QStringLiteral("alm_process::") + slot + QStringLiteral(" - not an alarm module: ")
                                  + configTool + QStringLiteral(",") + moduleName;
        return;
    }
    send(QStringLiteral("navigate"), where);
}

// --- the list-editing slots (processlistedits.h, processfieldedits.h) ---------------

void alm_process::newProcess() { m_listEdits->newProcess(); }
void alm_process::newGate() { m_listEdits->newGate(); }
void alm_process::duplicateProcess() { m_listEdits->duplicateProcess(); }
void alm_process::copyProcessUsingTemplate() { m_listEdits->copyProcessUsingTemplate(); }
void alm_process::deleteProcess() { m_listEdits->deleteProcess(); }
void alm_process::startRename(ProcessListViewItem *row) { m_listEdits->startRename(row); }
void alm_process::startRenameProc() { m_listEdits->startRename(m_doc.rows().current()); }
void alm_process::renameProcess(ProcessListViewItem *row, int column, const QString &text)
{
    m_listEdits->renameProcess(row, column, text);
}
void alm_process::newGroup() { m_fieldEdits->newGroup(); }
void alm_process::renameGroup() { m_fieldEdits->renameGroup(); }
void alm_process::deleteGroup() { m_fieldEdits->deleteGroup(); }
void alm_process::setProcessGroup() { m_fieldEdits->setProcessGroup(); }
void alm_process::setMask() { m_fieldEdits->setMask(); }
void alm_process::changeMask() { m_fieldEdits->changeMask(); }
void alm_process::clearMask() { m_fieldEdits->clearMask(); }
void alm_process::setLatchAck() { m_fieldEdits->setLatchAck(); }
void alm_process::addMultiInputs() { m_fieldEdits->addMultiInputs(); }
void alm_process::addSingleInputs() { m_fieldEdits->addSingleInputs(); }

} // namespace logicbench
