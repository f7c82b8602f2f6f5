/*
 * Base of an output page that edits an alarm system's module files. A HostSession, a child of the
 * page, fetches and locks the system's process file and outputs folder. Its signals reach
 * fileCame, folderFileCame, folderDone, downloadFailed and lockCame, which hand arrivals to the
 * page document's load and then replay any navigation held back until both have come. Module
 * records (modules) and list rows (fileList) meet by path. Edits go into the page's own copies
 * through outputs and reach the working copy only when commitOwnModules runs. The list, selector
 * and actions are created in buildWindows.
 */
#include "outputmodulepage.h"
#include "outputdocument.h"

#include "config_alarm_utilities/alarmpaths.h"
#include "config_alarm_utilities/localdirs.h"
#include "config_alarm_utilities/modules/modulenames.h"
#include "sdk/prompt/prompt.h"
#include "sdk/reply_messages.h"
#include "sdk/reply_paths.h"
#include "sitepick/sitepick.h"
#include "platform/glyphbank/glyph_icon.h"
#include "widgets/control_settings.h"
#include "widgets/modulebrowser.h"
#include "widgets/modulelistview.h"

#include <QAction>
#include <QCloseEvent>
#include <QDir>
#include <QDockWidget>
#include <QFileInfo>
#include <QHash>
#include <QMenu>
#include <QSignalBlocker>
#include <QToolBar>

#include <memory>

namespace zelk {

OutputModulePage::OutputModulePage(const QString &rootDir, const QString &name, const QString &reservedText,
                                   const QString &aboutText, DockOrder dockOrder, const QString &debugPrefix,
                                   Category category)
    : config_plugin_base(rootDir, name, reservedText),
      outputs(name),
      m_session(new HostSession(rootDir, TransferPolicy {0, 3, debugPrefix}, this)),
      m_about(aboutText),
      m_dockOrder(dockOrder),
      m_category(category)
{
    // Session signals are forwarded one by one; a refused lock is reported first and then the lock
    // state is refreshed.
    connect(m_session, &HostSession::command, this, &OutputModulePage::command);
    connect(m_session, &HostSession::lockRefused, this, [this](const QString &, const config_plugin_reply &reply) {
        reportLockRefused(this, reply);
        updateLockState();
    });
    connect(m_session, &HostSession::uploadFailed, this,
            [this](const QString &path, const QString &error) { reportUploadFailed(this, path, error); });
    connect(m_session, &HostSession::folderNotUploaded, this,
            [this](const QString &dir, const QStringList &names) { reportFolderNotUploaded(this, dir, names); });
    // Arrivals go through the page's handlers, not straight to the document, so that only the
    // current system's files are loaded.
    connect(m_session, &HostSession::fileArrived, this, [this](const QString &path) { fileCame(path); });
    connect(m_session, &HostSession::folderFileArrived, this,
            [this](const QString &dir, const QString &path) { folderFileCame(dir, path); });
    connect(m_session, &HostSession::dirLoaded, this, [this](const QString &dir) { folderDone(dir); });
    connect(m_session, &HostSession::downloadFailed, this,
            [this](const QString &path, const config_plugin_reply &reply) { downloadFailed(path, reply); });
    connect(m_session, &HostSession::lockGranted, this,
            [this](const QString &path, bool isDir) { lockCame(path, isDir); });
}

OutputModulePage::~OutputModulePage()
{
    // The list's state is saved first. The list is then disconnected and cleared with its signals
    // blocked, so clearing cannot call selectFile on a page that is being destroyed.
    if (fileList) {
        saveListViewState(fileList, m_listSettings);
        fileList->disconnect(this);
        const QSignalBlocker blocker(fileList);
        fileList->clear();
    }
    if (sitepick)
        sitepick->disconnect(this);
    // currentFile is nulled before the records are freed, so no pointer to a freed record remains.
    // The three windows are QPointers: any the host has already deleted are null, and deleting
    // null does nothing.
    currentFile = nullptr;
    modules.clear();
    delete popupMenu.data();
    delete toolBar.data();
    delete dockWindow.data();
}

QDockWindowList OutputModulePage::dockWindows()
{
    QDockWindowList list;
    // The order follows m_dockOrder. Windows not built are dropped afterwards, e.g. a page without
    // a toolbar returns only the dock.
    if (m_dockOrder == DockOrder::ToolBarFirst)
        list << toolBar.data() << dockWindow.data();
    else
        list << dockWindow.data() << toolBar.data();
    list.removeAll(nullptr);
    return list;
}

QPopupMenuList OutputModulePage::popupMenus()
{
    QPopupMenuList list;
    if (popupMenu)
        list << popupMenu.data();
    return list;
}

QString OutputModulePage::currentFilePath() const
{
    return currentFile ? currentFile->path() : QString();
}

QString OutputModulePage::currentFileName() const
{
    return currentFile ? currentFile->name() : QString();
}

QString OutputModulePage::about()
{
    return m_about;
}

bool OutputModulePage::isDirty()
{
    return m_session->isDirty();
}

void OutputModulePage::activate(bool shown)
{
    // Hiding only saves the open file. Showing asks for the alarms folder, chooses again the
    // system shown in the selector, and then lets the session ask for what the document needs.
    if (!shown) {
        saveCurrent();
        return;
    }
    send(QStringLiteral("dir"), kAlarmsDir);
    const QString system = sitepick ? sitepick->getSystemName() : QString();
    if (!system.isEmpty())
        selectSystem(system);
    m_session->requestNeeds(QString());
}

void OutputModulePage::commandReply(config_plugin_reply *reply)
{
    if (reply)
        m_session->commandReply(*reply);
}

void OutputModulePage::apply()
{
    m_session->apply();
}

// --- What the session tells ------------------------------------------------------

void OutputModulePage::fileCame(const QString &path)
{
    // Only the current system's process file is loaded and lets a held navigation go on; any
    // arrival still refreshes the lock state.
    if (path == processFilePath(currentSystem)) {
        processFileArrived(path);
        replayNavigation();
    }
    updateLockState();
}

void OutputModulePage::processFileArrived(const QString &path)
{
    pageDocument()->load(path);
}

void OutputModulePage::folderFileCame(const QString &dir, const QString &path)
{
    // Another system's files are read from the working copy when that
    // system is chosen again.
    if (dir == outputsDirPath(currentSystem))
        pageDocument()->load(path);
}

void OutputModulePage::folderDone(const QString &dir)
{
    const QString od = outputsDirPath(currentSystem);
    // Other folders go to otherFolderDone, which does nothing here.
    if (dir != od) {
        otherFolderDone(dir);
        return;
    }
    updateLockState();
    // When the local folder cannot be made, makeOutputsDir has already shown a box, and the list
    // is not loaded.
    if (!makeOutputsDir(od))
        return;
    // The folder's files are in the working copy by now, whether or not
    // their own replies came first: a navigation waiting for the folder
    // finds every output (files already read and unchanged are kept).
    pageDocument()->load(od);
    replayNavigation();
}

void OutputModulePage::otherFolderDone(const QString &) {}

void OutputModulePage::downloadFailed(const QString &path, const config_plugin_reply &reply)
{
    // A file of the outputs folder that did not arrive is not listed as if
    // it had; the session keeps the folder from going up without it.
    if (cOutputFile *listed = outputpage::failedModule(modules, outputsDirPath(currentSystem), path, currentFile))
        removeRecord(listed);
    // The error is shown for every failed download, whether or not a listed record was dropped.
    showDownloadError(reply);
    // Without the process file a waiting navigation goes on without
    // process rows.
    if (path == processFilePath(currentSystem))
        replayNavigation();
    updateLockState();
}

void OutputModulePage::showDownloadError(const config_plugin_reply &reply)
{
    reportDownloadError(this, reply);
}

void OutputModulePage::send(const QString &word, const QString &arg)
{
    m_session->send(word, arg);
}

OutputModulePage::SystemFiles OutputModulePage::requestSystem(const QString &system)
{
    SystemFiles there;
    // Both requests are made in turn; a false from request marks that file or folder as present
    // already, so selectSystem can use it at once.
    there.processesThere = !m_session->request(OutputDocument::processFileRequest(system));
    there.folderThere = !m_session->request(OutputDocument::outputsFolderRequest(system));
    return there;
}

void OutputModulePage::useDocument(PageDocument *document)
{
    m_session->setDocument(document);
}

void OutputModulePage::buildWindows(const Windows &windows)
{
    // The browser dock: one tab holding the selector above the file list.
    // The host places and owns it once it has it; until then the page does.
    const ModuleBrowser browser = makeModuleBrowser(name() + QStringLiteral("/browser"), windows.browserTitle,
                                                    QStringLiteral("Alarm Outputs modules"), true);
    // The stored widgets come from the browser. setUpList runs on the list before its saved state
    // is restored.
    dockWindow = browser.dock;
    sitepick = browser.sitepick;
    fileList = browser.fileList;
    if (windows.setUpList)
        windows.setUpList(fileList);
    m_listSettings = windows.listSettings;
    m_menuRunsToClose = windows.menuRunsToClose;
    restoreListViewState(fileList, m_listSettings);

    const ModuleBars bars = makeModuleBars(QLatin1Char('&') + windows.browserTitle,
                                           name() + QLatin1Char('/') + windows.toolBarTitle, windows.toolBarTitle);
    popupMenu = bars.menu;
    toolBar = bars.toolBar;
    const QString noun = QLatin1Char(' ') + windows.noun;
    // Every action starts disabled and is wired to its slot.
    auto makeAction = [this, &bars](const QString &text, const QString &menuText, const char *icon,
                                    const QKeySequence &key, const char *objectName,
                                    void (OutputModulePage::*slot)()) {
        QAction *action = addModuleAction(this, bars, glyphIcon(icon), text, menuText, key, objectName,
                                          ShortText::TipsAndIconText);
        action->setEnabled(false);
        connect(action, &QAction::triggered, this, slot);
        return action;
    };
    newAction = makeAction(QStringLiteral("New") + noun, QStringLiteral("&New") + noun, "filenew",
                           QKeySequence(Qt::CTRL | Qt::Key_N), "new", &OutputModulePage::menuNewFile);
    deleteAction = makeAction(QStringLiteral("Delete") + noun, QStringLiteral("&Delete") + noun, "filedelete",
                              windows.deleteKey, "delete", &OutputModulePage::menuDeleteFile);
    duplicateAction = makeAction(QStringLiteral("Duplicate Output"), QStringLiteral("&Copy") + noun, "duplicate",
                                 QKeySequence(Qt::CTRL | Qt::Key_D), "duplicate",
                                 &OutputModulePage::menuDuplicateFile);
    renameAction = makeAction(QStringLiteral("Rename") + noun, QStringLiteral("&Rename") + noun, "filenew",
                              QKeySequence(), "rename", &OutputModulePage::menuRename);
    // Delete acts on a module file only while the file list has the focus:
    // elsewhere its key edits text.
    deleteAction->setShortcutContext(Qt::WidgetShortcut);
    // Added to the list so that its widget-scoped shortcut can fire there.
    fileList->addAction(deleteAction);

    connect(fileList, &ModuleListView::contextMenuRequested, this, &OutputModulePage::fileListContextMenu);
    // A selection change opens the first selected row, or null when none is selected.
    connect(fileList, &QTreeWidget::itemSelectionChanged, this,
            [this] { selectFile(fileList->selectedItems().value(0)); });
    connect(fileList, &ModuleListView::itemRenamed, this, &OutputModulePage::renameModule);
    // A system chosen in the selector goes through selectSystem, and the session's system names
    // fill the selector.
    connect(sitepick, &CSitepick::sysChanged, this, &OutputModulePage::selectSystem);
    connect(m_session, &HostSession::systemNames, sitepick, &CSitepick::setSystemNames);
}

void OutputModulePage::markDirty()
{
    // Does nothing without an open file or while loading, so reading a file does not mark it
    // changed; otherwise it flags the file and emits the document's changed signal.
    if (!currentFile || loading)
        return;
    currentFile->setModified(1);
    emit pageDocument()->changed();
}

void OutputModulePage::selectSystem(const QString &system)
{
    const QString prefix = m_session->ledger().policy().debugPrefix;
    // The open file is saved first. If that fails the page stays on the current system, with
    // nothing cleared.
    if (currentFile && !saveCurrent()) {
        qCDebug(m_category, "%sselectSystem - the open file could not be saved; staying on %s",
                qUtf8Printable(prefix), qUtf8Printable(currentSystem));
        return;
    }
    // An empty or invalid name leaves the page with no system and an empty page.
    if (!isValidSystemName(system)) {
        // No system (the selector dropped it) or a name that cannot be a
        // folder: nothing is asked for.
        if (!system.isEmpty())
            qCDebug(m_category, "%sselectSystem - not a system name: %s", qUtf8Printable(prefix),
                    qUtf8Printable(system));
        currentSystem.clear();
        clearPage();
        updateLockState();
        return;
    }
    // Choosing the same system again keeps what is shown; only a different system clears the page.
    if (system != currentSystem)
        clearPage();
    currentSystem = system;
    const SystemFiles there = requestSystem(system);
    // A process file already present is read at once; showOutputs is told whether the folder is
    // present.
    if (there.processesThere)
        loadProcesses(rootDir() + QLatin1Char('/') + processFilePath(system));
    showOutputs(there.folderThere);
    updateLockState();
}

void OutputModulePage::lockCame(const QString &, bool)
{
    updateLockState();
}

QString OutputModulePage::heldModuleFile(const QString &path) const
{
    return outputs.heldFile(rootDir(), path);
}

QString OutputModulePage::modulePath(const QString &path) const
{
    return outputs.localPath(rootDir(), path);
}

QString OutputModulePage::ownModuleFile(const QString &path, QString *error)
{
    return outputs.ownFile(rootDir(), path, error);
}

void OutputModulePage::noteOwnModule(const QString &path, const FileStamp &base)
{
    outputs.noteWritten(path, base);
}

bool OutputModulePage::writeOwnModule(cOutputFile *file,
                                      const std::function<bool(const QString &full, QString *error)> &write,
                                      const std::function<void(const QString &error)> &failed)
{
    // The page's own copy: the working copy takes it at Apply (the other
    // output page mirrors the folder up too).
    QString error;
    // An empty path means no own copy could be had; failed then gets the error from ownFile, or
    // from write when writing fails.
    const QString full = ownModuleFile(file->path(), &error);
    if (full.isEmpty() || !write(full, &error)) {
        failed(error);
        return false;
    }
    // The record keeps the working copy's stamp: a change another page
    // applies there is still seen.
    noteOwnModule(file->path(), file->stamp());
    return true;
}

bool OutputModulePage::dropModule(cOutputFile *file, bool clearSelection)
{
    {
        // The row is deleted and the selection cleared with the list silent, so no other row
        // opens; itemOf gives null when there is no row, and deleting null does nothing.
        const QSignalBlocker blocker(fileList);
        delete itemOf(file);
        if (clearSelection)
            fileList->clearSelection();
    }
    return modules.remove(file);
}

void OutputModulePage::deleteOwnModule(const QString &path)
{
    outputs.noteDeleted(rootDir(), path);
}

bool OutputModulePage::isOwnNewModule(const QString &path) const
{
    return outputs.isOwnNew(path);
}

void OutputModulePage::overlayOwnModules(const QString &dir)
{
    // Records the overlay adds get new rows, renamed records get their row text changed silently,
    // and dropped records go through removeRecord.
    const OutputModules::Overlay overlay = outputs.overlayOwnFiles(rootDir(), dir, currentFile);
    for (const cOutputFile *record : overlay.added)
        fileList->addModuleRow(record->name(), record->path());
    if (!overlay.renamed.isEmpty()) {
        const QSignalBlocker blocker(fileList);
        for (const cOutputFile *record : overlay.renamed) {
            if (QTreeWidgetItem *item = fileList->moduleRowOf(record->path()))
                item->setText(0, record->name());
        }
    }
    for (cOutputFile *record : overlay.dropped)
        removeRecord(record);
}

OutputModuleList::Rescan OutputModulePage::rescanOutputs(const QString &dir)
{
    return outputs.rescan(rootDir(), dir, m_session->missing().fileSet());
}

void OutputModulePage::relistOutputs(const QString &dir,
                                     const std::function<void(cOutputFile *open, const QString &shownName)> &openReread)
{
    // The open module's name is taken before the rescan, which may change it; openReread receives
    // it.
    const QString shownName = currentFile ? currentFile->name() : QString();
    const OutputModuleList::Rescan scan = rescanOutputs(dir);
    // One sort of the list at the end, not one per changed row.
    const bool sorting = fileList->isSortingEnabled();
    fileList->setSortingEnabled(false);
    // Gone, or passed to another plug-in: the open one becomes none. A new
    // output of the page has no file there yet.
    for (cOutputFile *record : scan.vanished + scan.disowned) {
        // A vanished or disowned record stays when it is a new output of the page's own.
        if (!isOwnNewModule(record->path()))
            removeRecord(record);
    }
    {
        const QSignalBlocker blocker(fileList);
        if (!scan.reread.isEmpty()) {
            // The rows by path in one pass over the list.
            QHash<QString, QTreeWidgetItem *> rowOf;
            for (int i = 0; i < fileList->topLevelItemCount(); ++i) {
                QTreeWidgetItem *item = fileList->topLevelItem(i);
                rowOf.insert(ModuleListView::modulePathOf(item), item);
            }
            for (cOutputFile *record : scan.reread) {
                // openReread runs for the open record before its row text is updated.
                if (record == currentFile)
                    openReread(record, shownName);
                if (QTreeWidgetItem *item = rowOf.value(record->path()))
                    item->setText(0, record->name());
            }
        }
        for (const cOutputFile *record : scan.added)
            fileList->addModuleRow(record->name(), record->path());
    }
    // The page's own copies of outputs it changed and did not apply.
    overlayOwnModules(dir);
    fileList->setSortingEnabled(sorting);
}

int OutputModulePage::freeOutputNumber(const QString &dir)
{
    return outputs.allocateNumber(rootDir(), dir, m_session->missing().filesIn(dir));
}

cOutputFile *OutputModulePage::createModule(Box noNumber, const QString &caption, const WriteModule &write,
                                           const std::function<void(const QString &path, const QString &error)> &writeFailed,
                                           bool modified)
{
    const QString od = outputsDirPath(currentSystem);
    // No system gives an empty folder path, and nothing is created; neither is anything created
    // when the folder cannot be made.
    if (od.isEmpty() || !makeOutputsDir(od))
        return nullptr;
    const int number = freeOutputNumber(od);
    // A number of zero or less means none is free: the box is shown and no file is written.
    if (number <= 0) {
        noNumber(this, caption,
                 QStringLiteral("No output module number is free in ") + od + QStringLiteral(": nothing was written."));
        return nullptr;
    }
    const QString entry = outputEntryName(number);
    const QString path = od + QLatin1Char('/') + entry;
    QString display;
    QString error;
    const QString full = ownModuleFile(path, &error);
    if (full.isEmpty() || !write(full, entry, &display, &error)) {
        writeFailed(path, error);
        return nullptr;
    }
    // An empty base, since the working copy has no file of this module; the stamp is cleared again
    // after the record is added.
    noteOwnModule(path, FileStamp());
    auto created = std::make_unique<cOutputFile>();
    created->setPath(path);
    created->setName(display);
    created->setConfigTool(name());
    created->setLastModified(full);
    // The new record counts as changed only when the caller asks.
    if (modified)
        created->setModified(1);
    cOutputFile *record = modules.add(std::move(created));
    fileList->addModuleRow(record->name(), record->path());
    // No file of it in the working copy yet.
    record->setStamp(FileStamp());
    return record;
}

QString OutputModulePage::beginCopy(bool readable)
{
    // No copy is made without an open file, a readable one and an enabled Duplicate action.
    if (!currentFile || !readable || !duplicateAction->isEnabled())
        return QString();
    const QString copyName = modules.copyName(currentFile->name(), m_naming.copyPattern);
    const QString problem = m_naming.nameProblem(copyName);
    if (!problem.isEmpty()) {
        prompt::critical(this, m_naming.caption, QStringLiteral("No copy was made. ") + problem);
        return QString();
    }
    // The name is checked before saving, and the copy name is returned only when the open file
    // saves.
    return saveCurrent() ? copyName : QString();
}

bool OutputModulePage::deleteOpenModule()
{
    // The deletion is only noted here and marked dirty; the working copy's file goes at Apply.
    if (!currentFile || !deleteAction->isEnabled())
        return false;
    // The working copy's file goes at Apply.
    deleteOwnModule(currentFile->path());
    markDirty();
    return true;
}

void OutputModulePage::menuNewFile()
{
    if (!newAction->isEnabled() || !saveCurrent())
        return;
    newModule();
}

void OutputModulePage::menuDuplicateFile()
{
    const QString copyName = beginCopy(currentRead);
    if (!copyName.isEmpty())
        copyModule(copyName);
}

void OutputModulePage::menuDeleteFile()
{
    if (!deleteOpenModule())
        return;
    // moduleDeleted sees the record while it is still current, before it is removed.
    moduleDeleted(currentFile);
    // Nothing is current afterwards: no edit can go into a file that is gone.
    removeRecord(currentFile);
    updateLockState();
}

void OutputModulePage::renameModule(QTreeWidgetItem *item, int column, const QString &text)
{
    // The old name is taken before renameOpenModule may set the new one, so moduleRenamed gets
    // both.
    const QString oldName = currentFile ? currentFile->name() : QString();
    // Under the page's naming, while the Rename action is enabled.
    if (outputpage::renameOpenModule(this, fileList, modules, currentFile, item, column, text,
                                     renameAction->isEnabled(), m_naming.caption, m_naming.nameProblem,
                                     [this](const QString &name) { return renameProblem(name); }))
        moduleRenamed(oldName, text);
}

void OutputModulePage::fileListContextMenu(QTreeWidgetItem *, const QPoint &pos, int)
{
    if (!popupMenu)
        return;
    // exec blocks until the menu closes, while popup returns at once.
    if (m_menuRunsToClose)
        popupMenu->exec(pos);
    else
        popupMenu->popup(pos);
}

QTreeWidgetItem *OutputModulePage::itemOf(const cOutputFile *file) const
{
    return file && fileList ? fileList->moduleRowOf(file->path()) : nullptr;
}

void OutputModulePage::selectRowQuietly(QTreeWidgetItem *row)
{
    // The row is selected with the list's signals blocked, so selectFile is not called.
    const QSignalBlocker blocker(fileList);
    fileList->clearSelection();
    if (row) {
        row->setSelected(true);
        fileList->setCurrentItem(row);
    }
}

void OutputModulePage::EditProcess()
{
    const QString process = currentProcessName();
    // Nothing is sent when no process is current.
    if (!process.isEmpty())
        send(QStringLiteral("navigate"), navigateArgument(menu::kProcesses, process));
}

void OutputModulePage::clearModuleList()
{
    if (fileList) {
        const QSignalBlocker blocker(fileList);
        fileList->clear();
    }
    modules.clear();
}

void OutputModulePage::fileArrived(const QString &path)
{
    // removeRecord is the hook for a record delivered again after it passed to another plug-in.
    outputpage::takeDelivery(fileList, modules, rootDir(), path, name(), currentFile,
                             [this](cOutputFile *record) { removeRecord(record); });
}

bool OutputModulePage::commitOwnModules(const QString &dir)
{
    // Each path that was not written or not removed gets its own box; the result says whether the
    // commit was complete.
    const ModuleStaging::Applied applied = outputs.commit(rootDir(), dir);
    for (const QString &path : applied.unwritten)
        prompt::critical(this, QStringLiteral("Error"),
                         QStringLiteral("Error:\nThe file ") + path + QStringLiteral(" could not be written."));
    for (const QString &path : applied.unremoved)
        prompt::critical(this, QStringLiteral("Error"),
                         QStringLiteral("Error:\nThe file ") + path + QStringLiteral(" could not be removed."));
    return applied.complete();
}

bool OutputModulePage::holdNavigation(bool waiting, const QString &context)
{
    // The result is the waiting flag: a held context is stored, and otherwise any earlier one is
    // dropped.
    if (waiting) {
        navigationPending = true;
        pendingNavigation = context;
        return true;
    }
    navigationPending = false;
    pendingNavigation.clear();
    return false;
}

QStringList OutputModulePage::navigationParts(const QString &context)
{
    // The context splits at ';' with empty parts skipped, e.g. "Out 3;Proc A" gives two parts. An
    // empty context returns before holdNavigation, so an earlier held navigation stays.
    const QStringList parts = context.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    if (parts.isEmpty())
        return {};
    const QString od = outputsDirPath(currentSystem);
    const QString pd = processFilePath(currentSystem);
    const TransferLedger &books = m_session->ledger();
    // The navigation is held when there is no system, the folder has not loaded, or the process
    // file has neither arrived nor failed.
    if (holdNavigation(od.isEmpty() || !books.isDirLoaded(od) || (!books.hasArrived(pd) && !books.hasFailed(pd)),
                       context))
        return {};
    return parts;
}

QTreeWidgetItem *OutputModulePage::moduleRowNamed(const QString &name)
{
    // An exact match of the display name in column 0; when two rows share it, the first wins.
    const QList<QTreeWidgetItem *> found = fileList->findItems(name, Qt::MatchExactly, 0);
    if (found.isEmpty()) {
        prompt::information(this, QStringLiteral("File"),
                            QStringLiteral("File: ") + name + QStringLiteral(" - File not found"));
        return nullptr;
    }
    return found.first();
}

void OutputModulePage::navigateTo(const QString &, const QString &context)
{
    // Without an editor the navigation is dropped, not held.
    if (!m_editor)
        return;
    const QStringList parts = navigationParts(context);
    if (parts.isEmpty())
        return;
    navigationBegins();
    QTreeWidgetItem *found = moduleRowNamed(parts.first());
    if (!found)
        return;
    openModuleRow(found);
    // The module may not have become the open one (its predecessor could
    // not be saved, or it could not be read): then there is no process of
    // it to show.
    if (!currentFile || currentFile->path() != ModuleListView::modulePathOf(found))
        return;
    // A process is shown only for a context of exactly two parts with a non-blank second part.
    if (parts.size() != 2 || parts.at(1).trimmed().isEmpty())
        return;
    if (!showProcess(parts.at(1)))
        prompt::information(this, QStringLiteral("Process"),
                            QStringLiteral("Process: ") + parts.at(1) + QStringLiteral(" - Process not found"));
}

void OutputModulePage::replayNavigation()
{
    // navigationParts either holds the context again or clears it, so a replay runs at most until
    // both files are in.
    if (navigationPending)
        navigateTo(QString(), pendingNavigation);
}

bool OutputModulePage::makeOutputsDir(const QString &dir)
{
    return outputpage::makeOutputsDir(this, rootDir(), dir);
}

void OutputModulePage::setEditor(QWidget *editor)
{
    m_editor = editor;
}

void OutputModulePage::closeEvent(QCloseEvent *event)
{
    // Locks are released as the page closes, and the close is always accepted.
    m_session->releaseLocks(unlockFirst());
    event->accept();
}

void OutputModulePage::resizeEvent(QResizeEvent *event)
{
    config_plugin_base::resizeEvent(event);
    // The editor is kept filling the whole page.
    if (m_editor)
        m_editor->setGeometry(rect());
}

} // namespace zelk
