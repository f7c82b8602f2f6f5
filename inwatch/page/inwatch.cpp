// The device-input page: construction, the host-called operations, the
// system selection, navigation and the dirty state.

#include "inwatch.h"
#include "inwatch/logging.h"

#include "config_alarm_utilities/alarmpaths.h"
#include "inwatch/constants.h"

#include "widgets/control_settings.h"
#include "inwatch/panel/dialog.h"
#include "config_alarm_utilities/document.h"
#include "sdk/glyph_icon.h"
#include "inwatch/inwatch_loaders.h"
#include "widgets/modulelistview.h"
#include "config_alarm_utilities/modules/cacqfile.h"
#include "inwatch/records/cinput.h"
#include "sdk/prompt/prompt.h"
#include "config_alarm_utilities/names.h"
#include "sitepick/sitepick.h"

#include <QAction>
#include <QCloseEvent>
#include <QDebug>
#include <QDockWidget>
#include <QHeaderView>
#include <QMenu>
#include <QPixmap>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>

namespace inwatch {

const char inwatch::kAboutTitle[] = "Alarm System ZELK Acquisition";

inwatch::inwatch(const QString &rootDir, const QString &name, const QString &reservedText)
    : config_plugin_base(rootDir, name, reservedText)
{
    Document::setRootDirectory(rootDir);

    dialog = new Dialog(this, this, this);
    dialog->setEnableLevel(0);

    loaders = std::make_unique<zelk::Loaders>();

    cInput::setDocuments(this);

    // The browser dock: one tab holding the selector above the module list.
    // The host places and owns it once it has it; until then the page does.
    dockWindow = new QDockWidget();
    dockWindow->setObjectName(name + docks::kBrowser);
    dockWindow->setWindowTitle(QStringLiteral("ZELK Acquisition"));
    dockWindow->setFeatures(QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable);
    auto *tabs = new QTabWidget(dockWindow);
    dockWindow->setWidget(tabs);
    auto *tab = new QWidget(dockWindow);
    tabs->addTab(tab, QStringLiteral("Alarm ZELK Acquisition modules"));
    auto *box = new QVBoxLayout(tab);
    box->setContentsMargins(0, 0, 0, 0);
    sitepick = new CSitepick(tab);
    box->addWidget(sitepick);
    fileList = new ModuleListView(tab);
    box->addWidget(fileList);

    fileList->setHeaderLabels({QStringLiteral("Name"), QStringLiteral("Config File")});
    fileList->header()->setStretchLastSection(true);
    fileList->setSortingEnabled(true);
    fileList->sortByColumn(0, Qt::AscendingOrder);
    zelk::restoreListViewState(fileList, settings::kFileList);
    // The dock's widget stays the tab widget: the list lives on its tab.

    toolBar = new QToolBar();
    toolBar->setObjectName(name + docks::kToolBar);
    toolBar->setWindowTitle(QStringLiteral("ZELK Acquisition"));

    popupMenu = new QMenu();
    popupMenu->setObjectName(QStringLiteral("&ZELK Acquisition"));
    popupMenu->setTitle(QStringLiteral("&ZELK Acquisition"));

    auto makeAction = [this](const QString &text, const QString &menuText, const char *icon,
                             const QKeySequence &key, const char *objectName,
                             void (inwatch::*slot)()) {
        auto *action = new QAction(zelk::glyphIcon(icon), menuText, this);
        action->setToolTip(text);
        action->setStatusTip(text);
        action->setShortcut(key);
        action->setObjectName(QLatin1String(objectName));
        connect(action, &QAction::triggered, this, slot);
        action->setEnabled(false);
        popupMenu->addAction(action);
        toolBar->addAction(action);
        return action;
    };
    newModuleAction = makeAction(QStringLiteral("New ZELK Input Module"),
                                 QStringLiteral("&New ZELK Input Module"), "filenew",
                                 QKeySequence(Qt::CTRL | Qt::Key_N), "new", &inwatch::menuNewFile);
    deleteModuleAction = makeAction(QStringLiteral("Delete ZELK Input Module"),
                                    QStringLiteral("&Delete ZELK Input Module"), "filedelete",
                                    QKeySequence(Qt::CTRL | Qt::Key_X), "delete",
                                    &inwatch::menuDeleteFile);
    duplicateModuleAction = makeAction(QStringLiteral("Duplicate ZELK Input Module"),
                                       QStringLiteral("&Duplicate ZELK Input Module"), "duplicate",
                                       QKeySequence(Qt::CTRL | Qt::Key_D), "duplicate",
                                       &inwatch::menuDuplicateFile);
    renameModuleAction = makeAction(QStringLiteral("Rename ZELK Input Module"),
                                    QStringLiteral("&Rename ZELK Input Module"), "filenew",
                                    QKeySequence(Qt::CTRL | Qt::Key_R), "rename",
                                    &inwatch::menuRenameFile);
    // Ctrl+X cuts text everywhere else: deleting a module by it works only
    // while the module list has the focus.
    deleteModuleAction->setShortcutContext(Qt::WidgetShortcut);
    fileList->addAction(deleteModuleAction);

    connect(fileList, &ModuleListView::contextMenuRequested, this, &inwatch::fileListContextMenu);
    connect(fileList, &QTreeWidget::itemSelectionChanged, this, [this] {
        const QList<QTreeWidgetItem *> selected = fileList->selectedItems();
        selectFile(selected.isEmpty() ? nullptr : selected.first());
    });
    connect(fileList, &QTreeWidget::itemSelectionChanged, this, qOverload<>(&inwatch::selectFile));
    connect(fileList, &ModuleListView::itemRenamed, this, &inwatch::renameModule);
    connect(fileList, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem *item, int) { fileDoubleClicked(item); });
    connect(sitepick, &CSitepick::sysChanged, this, &inwatch::selectSystem);
    connect(dialog, &Dialog::itemsChanged, this, &inwatch::markDirty);
    connect(dialog, &Dialog::markDirty, this, &inwatch::markDirty);
    connect(dialog, &Dialog::setProcsChanged, this, &inwatch::setProcsChanged);
    connect(dialog, &Dialog::navigateProc, this, &inwatch::navigateProc);
}

inwatch::~inwatch()
{
    if (fileList) {
        zelk::saveListViewState(fileList, settings::kFileList);
        const QSignalBlocker blocker(fileList);
        fileList->clear();
    }
    currentModule = nullptr;
    moduleRecords.clear();
    // The panel goes after this body: it must find no documents then.
    loaders.reset();
    documentLoaders.forget();
    devTypesLoader = nullptr;
    instancesLoader = nullptr;
    launchLoader = nullptr;
    procDefLoader = nullptr;
    devDescLoader = nullptr;
    inputsLoader = nullptr;
    complexLoader = nullptr;
    if (cInput::documents() == static_cast<IGetDocuments *>(this))
        cInput::setDocuments(nullptr);
    // The module list lives in the dock: nothing may reach the page from
    // it while it goes.
    if (fileList)
        fileList->disconnect(this);
    if (sitepick)
        sitepick->disconnect(this);
    delete popupMenu.data();
    delete toolBar.data();
    delete dockWindow.data();
}

// ---------------------------------------------------------------------------
// Host-called operations

void inwatch::resizeEvent(QResizeEvent *event)
{
    config_plugin_base::resizeEvent(event);
    dialog->setGeometry(rect());
}

QDockWindowList inwatch::dockWindows()
{
    QDockWindowList list;
    list << toolBar.data() << dockWindow.data();
    list.removeAll(nullptr);
    return list;
}

QPopupMenuList inwatch::popupMenus()
{
    QPopupMenuList list;
    if (popupMenu)
        list << popupMenu.data();
    return list;
}

bool inwatch::isDirty()
{
    return dirty;
}

void inwatch::activate(bool shown)
{
    if (shown) {
        qCDebug(lcInwatch, "ZELK Acq:- ACTIVATE ME - reload files \n");
        sendCommand(QStringLiteral("dir"), zelk::kAlarmsDir);
        const QString system = sitepick->getSystemName();
        if (!system.isEmpty())
            selectSystem(system);
        documentLoaders.request(*loaders, this);
        devTypesLoader = documentLoaders.devTypesLoader();
        instancesLoader = documentLoaders.instancesLoader();
        launchLoader = documentLoaders.launchLoader();
        devDescLoader = documentLoaders.devDescLoader();
        complexLoader = documentLoaders.complexLoader();
    } else {
        qCDebug(lcInwatch, "ZELK Acq:- ACTIVATE NOT ME - save files we have touched locally \n");
        if (currentModule)
            saveCurrentFile(currentModule);
        // proc_def.cfg is another page's file too: changes to it are written
        // by Apply only (docs/decisions.md, files several pages edit).
    }
}

void inwatch::selectSystem(const QString &sSystem)
{
    if (!sSystem.isEmpty() && !zelk::isValidSystemName(sSystem)) {
        qCWarning(lcInwatch).noquote() << "ZELK Acq :Not an alarm system name - " + sSystem;
        return;
    }

    const bool saved = saveOpenModule();
    if (!saved && sSystem != currentSystem) {
        // What could not be saved (the "Error" box said why) stays: the page
        // stays on its system, while the selector shows the other one.
        // Choosing that system again once the file can be written saves and
        // moves on.
        qCWarning(lcInwatch).noquote() << "ZELK Acq :Changes of " + currentSystem
                                    + " could not be saved; the page stays on them";
        return;
    }

    newModuleAction->setEnabled(false);

    if (sSystem.isEmpty()) {
        if (!currentSystem.isEmpty()) {
            clearPage();
            loaders->removeFileLoad(procDefLoader);
            procDefLoader = nullptr;
            loaders->removeDirLoad(inputsLoader);
            inputsLoader = nullptr;
            currentSystem.clear();
        }
        return;
    }

    if (sSystem != currentSystem) {
        clearPage();
        loaders->removeFileLoad(procDefLoader);
        procDefLoader = nullptr;
        loaders->removeDirLoad(inputsLoader);
        inputsLoader = nullptr;
    }

    currentSystem = sSystem;

    // The process file.
    if (procDefLoader)
        loaders->removeFileLoad(procDefLoader);
    procDefLoader = new FileLoad_ProcDef(zelk::processFilePath(sSystem), this);
    loaders->addFileLoad(procDefLoader);
    const QString procPath = procDefLoader->fileName();
    // Changes kept for this file go back to the panel; a read of the file
    // keeps them on top.
    if (auto kept = keptProcessChanges.find(procPath); kept != keptProcessChanges.end()) {
        dialog->restoreProcessChanges(std::move(*kept->second));
        keptProcessChanges.erase(kept);
        processesChanged = true;
    }
    if (transfers.takeRefused(procPath)) {
        // Its lock was refused: asked for again, the file comes as the
        // repository has it now and the lock may be granted.
        transfers.forgetFile(procPath);
    }
    if (!transfers.hasArrived(procPath)) {
        qCDebug(lcInwatch).noquote() << "checkoutFile - '" + procPath + "'";
        sendCommand(QStringLiteral("checkoutFile"), procPath);
    } else {
        dialog->loadProcesses(rootDir() + QLatin1Char('/') + procPath);
    }

    // The inputs folder.
    const QString dir = zelk::inputsDirPath(sSystem);
    if (!inputsLoader) {
        inputsLoader = new DirLoad_Inputs(dir, this);
        loaders->addDirLoad(inputsLoader);
    } else if (!loaders->hasDirLoad(inputsLoader)) {
        loaders->addDirLoad(inputsLoader);
    }
    Q_ASSERT_X(procDefLoader && inputsLoader, "inwatch", "a current system has its loaders");
    if (transfers.takeRefused(dir)) {
        // The folder's lock was refused: checked out again, its files come
        // as the repository has them now and the lock may be granted.
        transfers.forgetDir(dir);
    }
    if (!transfers.isDirLoaded(dir)) {
        // The records go with the list; the panel must not keep showing a
        // module the page no longer lists (its edits were saved above; its
        // process changes stay with the panel).
        if (currentModule) {
            dialog->clearModule();
            dialog->setEnableLevel(0);
        }
        currentModule = nullptr;
        clearModules();
        enableModuleActions(false);
        // The checkout reports anew which of its files do not arrive.
        for (const QString &path : missingFileList()) {
            if (path.section(QLatin1Char('/'), 0, -2) == dir) {
                missingFiles.remove(path);
                refetchSent.remove(path);
            }
        }
        qCDebug(lcInwatch, "Checking out DIR '%s'", qUtf8Printable(dir));
        sendCommand(QStringLiteral("checkoutDir"), dir);
    } else {
        loadFileList();
        const QList<QTreeWidgetItem *> selected = fileList->selectedItems();
        if (!selected.isEmpty())
            selectFile(selected.first());
        // Files of the folder that did not arrive are asked for again.
        requestMissingFiles();
    }
    updateNewAction();
    updateWriteAccess();
}

void inwatch::clearPage()
{
    {
        const QSignalBlocker blocker(fileList);
        fileList->clear();
    }
    currentModule = nullptr;
    moduleRecords.clear();
    dialog->clearModule();
    dialog->setEnableLevel(0);
    showModuleTitle();
    enableModuleActions(false);
    // The processes held are the system's left: the next system's inputs
    // must not be shown with them or joined to them, even when its
    // proc_def.cfg never arrives. Their changes not applied yet are kept
    // for that file: Apply writes them, and they come back on top of its
    // processes when the system is chosen again.
    if (procDefLoader && dialog->hasProcessChanges())
        keptProcessChanges[procDefLoader->fileName()] =
            std::make_unique<ProcessChanges>(dialog->takeProcessChanges());
    dialog->deleteAllProcesses();
    dialog->inputProcesses().setUnloaded();
}

void inwatch::navigateTo(const QString &menuPath, const QString &context)
{
    Q_UNUSED(menuPath);
    if (!dialog)
        return;
    const QStringList parts = context.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    if (parts.isEmpty())
        return;
    if (inputsLoader && transfers.isDirLoaded(inputsLoader->dirPath())) {
        navigationPending = false;
        QTreeWidgetItem *row = rowOfName(parts.first());
        if (!row) {
            zelk::prompt::information(this, QStringLiteral("File"),
                                      QStringLiteral("File: ") + parts.first()
                                          + QStringLiteral(" - ") + QStringLiteral("File not found"));
            return;
        }
        {
            const QSignalBlocker blocker(fileList);
            fileList->clearSelection();
            fileList->setCurrentItem(row);
            row->setSelected(true);
        }
        selectFile(row);
        if (parts.size() == 2 && !parts.at(1).trimmed().isEmpty())
            dialog->navigateToInput(parts.at(1));
        return;
    }
    navigationPending = true;
    pendingNavigation = context;
}

void inwatch::navigateProc(const QString &dProcess)
{
    sendCommand(QStringLiteral("navigate"), zelk::navigateArgument(zelk::menu::kProcesses, dProcess));
}

void inwatch::markDirty()
{
    if (loadingModule)
        return;
    transfers.noteChange();
    if (dirty)
        return;
    dirty = true;
    sendCommand(QStringLiteral("dirty"), QString());
}

void inwatch::setProcsChanged()
{
    processesChanged = true;
}

void inwatch::apply()
{
    dialog->applyCurrentInput();
    // A file that could not be written locally (the user was told) is not
    // uploaded: the repository would get the old file and the page would
    // go clean with the changes unsaved. The page stays dirty instead.
    const QString openDir =
        currentModule ? currentModule->fileName().section(QLatin1Char('/'), 0, -2) : QString();
    QString unsavedDir;
    if (!saveOpenModule())
        unsavedDir = openDir;

    transfers.applyStarted();
    if (!unsavedDir.isEmpty())
        transfers.applyFailed();
    for (const QString &dir : transfers.lockedDirs()) {
        if (dir == unsavedDir)
            continue;
        transfers.uploadSent(dir);
        const bool whole = std::none_of(missingFiles.cbegin(), missingFiles.cend(), [&dir](const QString &path) {
            return path.section(QLatin1Char('/'), 0, -2) == dir;
        });
        if (whole) {
            sendCommand(QStringLiteral("syncDirUpload"), dir);
            continue;
        }
        // A folder that did not arrive whole is never mirrored up: the
        // current system's missing files are asked for again first.
        refetchingDirs.insert(dir);
        if (dir == inputsDirPath())
            requestMissingFiles();
        finishFolderRefetch(dir);
    }
    // Process changes go into proc_def.cfg now, onto the file as it is (what
    // another page applied there stays): the current system's and those
    // kept for the systems left.
    QSet<QString> unsavedFiles;
    if (procDefLoader && dialog->hasProcessChanges() && !saveProcesses()) {
        unsavedFiles.insert(procDefLoader->fileName());
        transfers.applyFailed();
    }
    for (auto it = keptProcessChanges.begin(); it != keptProcessChanges.end();) {
        const QString &file = it->first;
        if (!transfers.isHeld(file)) {
            reportReadOnly(file);
        } else if (!it->second->write(rootDir() + QLatin1Char('/') + file)) {
            zelk::prompt::critical(this, QStringLiteral("Error"),
                                   QStringLiteral("Error:\nThe process file ") + file
                                       + QStringLiteral(" could not be written."));
        } else {
            it = keptProcessChanges.erase(it);
            continue;
        }
        unsavedFiles.insert(file);
        transfers.applyFailed();
        ++it;
    }
    for (const QString &file : transfers.heldFiles()) {
        if (unsavedFiles.contains(file))
            continue;
        transfers.uploadSent(file);
        sendCommand(QStringLiteral("uploadFile"), file);
    }
}

QString inwatch::about()
{
    return QStringLiteral("<nobr><h3>") + QLatin1String(kAboutTitle) + QStringLiteral("</h3></nobr>")
        + QStringLiteral("<p>Edits the input modules of the ZELK alarm systems: the alarm inputs "
                         "taken from device parameters, with their filters and the processes "
                         "that use them.</p>")
        + QStringLiteral("<p>Written by the ZELK configuration team.</p>");
}

void inwatch::closeEvent(QCloseEvent *event)
{
    if (currentModule)
        saveCurrentFile(currentModule);
    for (const QString &dir : transfers.lockedDirs())
        sendCommand(QStringLiteral("unlock"), dir);
    for (const QString &file : transfers.heldFiles())
        sendCommand(QStringLiteral("unlock"), file);
    event->accept();
}

int inwatch::currentFileAcq()
{
    return currentModule ? currentModule->number() : -1;
}

void inwatch::dummy()
{
}

// ---------------------------------------------------------------------------
// Documents and commands

DocumentSet_DeviceDescription *inwatch::deviceDescriptions()
{
    return documentLoaders.deviceDescriptions();
}

Document_Instances *inwatch::instances()
{
    return documentLoaders.instances();
}

Document_Launch *inwatch::launch()
{
    return documentLoaders.launch();
}

Document_Devicetypes *inwatch::deviceTypes()
{
    return documentLoaders.deviceTypes();
}

DocumentSet_ComplexSpec *inwatch::complexSpecs()
{
    return documentLoaders.complexSpecs();
}

void inwatch::sendCommand(const QString &op, const QString &arg)
{
    emit command(op, arg);
}

// ---------------------------------------------------------------------------
// Property readers

QString inwatch::currentModuleFile() const
{
    return currentModule ? currentModule->fileName() : QString();
}

QString inwatch::currentModuleName() const
{
    return currentModule ? currentModule->name() : QString();
}

QStringList inwatch::moduleList() const
{
    return moduleRecords.describe();
}

} // namespace inwatch
