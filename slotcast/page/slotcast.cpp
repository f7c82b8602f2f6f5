// The device-output page: construction, the host-called operations, what
// its host session tells it, the system selection, navigation, the lock
// state and the dirty state.

#include "slotcast.h"
#include "document.h"

#include "slotcast/constants.h"
#include "slotcast/logging.h"
#include "slotcast/panel/dialog.h"
#include "slotcast/panel/processitem.h"

#include "config_alarm_utilities/alarmpaths.h"
#include "platform/glyphbank/glyph_icon.h"
#include "sdk/prompt/prompt.h"
#include "sdk/reply_paths.h"
#include "sitepick/sitepick.h"
#include "widgets/control_settings.h"
#include "widgets/modulelistview.h"
#include "widgets/outputs/outputmodulepage.h"

#include <QAction>
#include <QCloseEvent>
#include <QDockWidget>
#include <QHeaderView>
#include <QMenu>
#include <QPixmap>
#include <QPushButton>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>

namespace slotcast {

const char slotcast::kAboutTitle[] = "Alarm System ZELK Output";

slotcast::slotcast(const QString &rootDir, const QString &name, const QString &reservedText)
    : OutputModulePage(rootDir, name, reservedText,
                       QStringLiteral("<nobr><h3>") + QLatin1String(kAboutTitle)
                           + QStringLiteral("</h3></nobr>"
                                            "<p>Maps the processes of an alarm system to the slots of an "
                                            "infodriver device, one output module file per output.</p>"
                                            "<p>Part of the ZELK alarm configuration tools.</p>"),
                       DockOrder::BrowserFirst, QStringLiteral("slotcast::"))
{
    // The editor page first: it always covers the whole widget.
    page = new dialog(this);
    page->setObjectName(QStringLiteral("dialog"));
    setEditor(page);

    // The browser dock: one tab holding the selector above the file list.
    // The host places and owns it once it has it; until then the page does.
    const zelk::outputpage::Browser browser =
        zelk::outputpage::makeBrowser(name + docks::kBrowser, QStringLiteral("ZELK Output"));
    dockWindow = browser.dock;
    sitepick = browser.sitepick;
    fileList = browser.fileList;
    zelk::restoreListViewState(fileList, settings::kFileList);

    const zelk::outputpage::Bars bars = zelk::outputpage::makeBars(
        QStringLiteral("&ZELK Output"), name + docks::kToolBar, QStringLiteral("ZELK Output"));
    popupMenu = bars.menu;
    toolBar = bars.toolBar;
    auto makeAction = [this, &bars](const QString &text, const QString &menuText, const char *icon,
                                    const QKeySequence &key, const char *objectName, void (slotcast::*slot)()) {
        QAction *action =
            zelk::outputpage::addModuleAction(this, bars, zelk::glyphIcon(icon), text, menuText, key, objectName);
        connect(action, &QAction::triggered, this, slot);
        return action;
    };
    newAction = makeAction(QStringLiteral("New ZELK Output"), QStringLiteral("&New ZELK Output"),
                           "filenew", QKeySequence(Qt::CTRL | Qt::Key_N), "new",
                           &slotcast::menuNewFile);
    deleteAction = makeAction(QStringLiteral("Delete ZELK Output"),
                              QStringLiteral("&Delete ZELK Output"), "filedelete",
                              QKeySequence(Qt::Key_Delete), "delete", &slotcast::menuDeleteFile);
    duplicateAction = makeAction(QStringLiteral("Duplicate Output"),
                                 QStringLiteral("&Copy ZELK Output"), "duplicate",
                                 QKeySequence(Qt::CTRL | Qt::Key_D), "duplicate",
                                 &slotcast::menuDuplicateFile);
    renameAction = makeAction(QStringLiteral("Rename ZELK Output"),
                              QStringLiteral("&Rename ZELK Output"), "filenew", QKeySequence(),
                              "rename", &slotcast::menuRename);
    // The bare Delete key deletes a module file only while the file list
    // has the focus: elsewhere (a slot being typed) it deletes text.
    deleteAction->setShortcutContext(Qt::WidgetShortcut);
    fileList->addAction(deleteAction);

    connect(fileList, &zelk::ModuleListView::contextMenuRequested, this,
            &slotcast::fileListContextMenu);
    connect(fileList, &QTreeWidget::itemSelectionChanged, this,
            [this] { selectFile(fileList->selectedItems().value(0)); });
    connect(fileList, &zelk::ModuleListView::itemRenamed, this, &slotcast::renameModule);
    connect(sitepick, &CSitepick::sysChanged, this, &slotcast::selectSystem);
    connect(page, &dialog::itemsChanged, this, &slotcast::markDirty);
    connect(page->navToProc, &QPushButton::clicked, this, &slotcast::EditProcess);
    connect(page->manTemp, &QPushButton::clicked, this, &slotcast::manageTemplate);

    document = new Document(*this);
    useDocument(document, sitepick);

    updateLockState();
}

slotcast::~slotcast()
{
    if (fileList) {
        zelk::saveListViewState(fileList, settings::kFileList);
        fileList->disconnect(this);
        const QSignalBlocker blocker(fileList);
        fileList->clear();
    }
    if (sitepick)
        sitepick->disconnect(this);
    currentFile = nullptr;
    modules.clear();
}

// ---------------------------------------------------------------------------
// Host-called operations

bool slotcast::saveOpenModule()
{
    return !currentFile || saveFile(currentFile);
}

void slotcast::closeEvent(QCloseEvent *event)
{
    // Folders, then the two list files, then the description files; a lock
    // granted for a file that has not arrived yet goes back as well.
    session().releaseLocks({kDeviceTypesList, kInstancesList});
    event->accept();
}

// ---------------------------------------------------------------------------
// What the session tells

void slotcast::otherFolderDone(const QString &dir)
{
    if (dir != kDeviceTypesDir)
        return;
    // Every description file is as the repository has it now, there or
    // not: a lock granted for one holds it.
    devTypesSynced = true;
    for (const QString &file : QStringList(transfers().grantedFiles())) {
        if (Document::isUnderDeviceTypes(file))
            session().fileKnown(file);
    }
    resolveKeptTemplates();
    updateLockState();
    exportsAfterLock();
}

void slotcast::showDownloadError(const config_plugin_reply &reply)
{
    zelk::prompt::information(this, QStringLiteral("Error"),
                              QStringLiteral("Error:\n") + reply.error
                                  + QStringLiteral("\nNew file may be generated automatically."));
}

void slotcast::lockCame(const QString &, bool isDir)
{
    updateLockState();
    if (!isDir)
        exportsAfterLock();
}

// ---------------------------------------------------------------------------
// The alarm system

void slotcast::selectSystem(const QString &system)
{
    if (currentFile && !saveCurrent()) {
        qCDebug(lcSlotcast, "slotcast::selectSystem - the open file could not be saved; staying on %s",
                qUtf8Printable(currentSystem));
        return;
    }
    if (!zelk::isValidSystemName(system)) {
        if (!system.isEmpty())
            qCDebug(lcSlotcast, "slotcast::selectSystem - not a system name: %s", qUtf8Printable(system));
        currentSystem.clear();
        clearPage();
        updateLockState();
        return;
    }
    if (system != currentSystem) {
        clearPage();
    }
    currentSystem = system;
    const SystemFiles there = requestSystem(system);
    if (there.processesThere)
        loadProcesses(rootDir() + QLatin1Char('/') + zelk::processFilePath(system));
    if (!there.folderThere) {
        clearModules();
    } else {
        setCurrentFile(nullptr);
        refreshFileList();
        selectFile(fileList->selectedItems().value(0));
    }
    updateLockState();
}

// ---------------------------------------------------------------------------
// Locks

void slotcast::lockFile(const QString &path)
{
    if (transfers().isHeld(path)) {
        updateLockState();
        return;
    }
    // Unless granted already, waiting for "config/devicetypes" to arrive.
    session().requestLock(path);
}

bool slotcast::isEditable() const
{
    const QString od = zelk::outputsDirPath(currentSystem);
    return !od.isEmpty() && transfers().isDirLocked(od) && transfers().isHeld(kDeviceTypesList)
        && transfers().isHeld(kInstancesList);
}

QStringList slotcast::lockedFileList() const
{
    QStringList files;
    for (const QString &file : transfers().heldFiles()) {
        if (file.startsWith(QLatin1String("config/devicetypes/"), Qt::CaseInsensitive))
            files << file;
    }
    return files;
}

void slotcast::updateLockState()
{
    const bool editable = isEditable();
    const bool readable = isCurrentReadable();
    const bool described = currentFile && transfers().isHeld(descriptionPath(currentFile->name()));
    newAction->setEnabled(editable);
    duplicateAction->setEnabled(editable && currentFile && readable);
    deleteAction->setEnabled(editable && currentFile && described);
    renameAction->setEnabled(editable && currentFile && described && readable);
    page->setEnabled(editable && currentFile && described && readable);
    // The manager lists parameters and instances from the process file.
    page->manTemp->setEnabled(processesRead());
}

// ---------------------------------------------------------------------------
// Dirty state

void slotcast::markDirty()
{
    if (!currentFile || loading)
        return;
    currentFile->setModified(1);
    emit document->changed();
}

// ---------------------------------------------------------------------------
// Navigation

void slotcast::navigateTo(const QString &, const QString &context)
{
    if (!page)
        return;
    const QStringList parts = context.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    if (parts.isEmpty())
        return;
    // The output and its process are looked for once the outputs folder
    // completed and the process file was read (or did not come).
    const QString od = zelk::outputsDirPath(currentSystem);
    const QString pd = zelk::processFilePath(currentSystem);
    if (holdNavigation(od.isEmpty() || !transfers().isDirLoaded(od)
                           || (!transfers().hasArrived(pd) && !transfers().hasFailed(pd)),
                       context))
        return;
    const QList<QTreeWidgetItem *> found = fileList->findItems(parts.first(), Qt::MatchExactly, 0);
    if (found.isEmpty()) {
        zelk::prompt::information(this, QStringLiteral("File"),
                                  QStringLiteral("File: ") + parts.first() + QStringLiteral(" - File not found"));
        return;
    }
    fileList->clearSelection();
    found.first()->setSelected(true);
    fileList->setCurrentItem(found.first());
    // The file may not have become current (its predecessor could not be
    // saved): then there is no process of it to show.
    if (!currentFile || currentFile->name() != parts.first())
        return;
    if (parts.size() != 2 || parts.at(1).trimmed().isEmpty())
        return;
    processItem *row = page->findProcess(parts.at(1));
    if (!row) {
        zelk::prompt::information(this, QStringLiteral("Process"),
                                  QStringLiteral("Process: ") + parts.at(1) + QStringLiteral(" - Process not found"));
        return;
    }
    page->procList->clearSelection();
    row->setSelected(true);
    page->procList->setCurrentItem(row);
    page->selectProc(row);
}

void slotcast::EditProcess()
{
    QTreeWidgetItem *row = page->procList->currentItem();
    if (!row)
        return;
    send(QStringLiteral("navigate"), zelk::navigateArgument(zelk::menu::kProcesses, row->text(0)));
}

void slotcast::dummy() {}

void slotcast::dummy1() {}

} // namespace slotcast
