// The database-output page: construction, the host-called operations, the
// system selection, navigation, the lock state and the dirty state.

#include "logvault.h"

#include "logvault/constants.h"
#include "logvault/editing/processrows.h"
#include "logvault/logging.h"
#include "logvault/panel/dialog.h"

#include "config_alarm_utilities/alarmpaths.h"
#include "platform/glyphbank/glyph_icon.h"
#include "sdk/prompt/prompt.h"
#include "sdk/reply_messages.h"
#include "sitepick/sitepick.h"
#include "widgets/control_settings.h"
#include "widgets/modulelistview.h"
#include "widgets/outputs/outputmodulepage.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QDockWidget>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPixmap>
#include <QPushButton>
#include <QTabWidget>
#include <QToolBar>
#include <QItemSelectionModel>
#include <QTreeView>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace logvault {

const char logvault::kAboutTitle[] = "Alarm System Database Interface";


logvault::logvault(const QString &rootDir, const QString &name, const QString &reservedText)
    : OutputModulePage(rootDir, name, reservedText,
                       QStringLiteral("<nobr><h3>") + QLatin1String(kAboutTitle) + QStringLiteral("</h3></nobr>"),
                       DockOrder::ToolBarFirst, QStringLiteral("logvault::"))
{
    // The editor page first, disabled: it always covers the whole widget.
    page = new dialog(this);
    page->setObjectName(QStringLiteral("dialog"));
    setEditor(page);
    page->setEnabled(false);
    // The process list's log columns show the open file's records.
    page->processRows()->setRecords(&content.processes);

    // The browser dock: one tab holding the selector above the file list.
    // The host places and owns it once it has it; until then the page does.
    const zelk::outputpage::Browser browser =
        zelk::outputpage::makeBrowser(name + docks::kBrowser, QStringLiteral("Database Output"));
    dockWindow = browser.dock;
    sitepick = browser.sitepick;
    fileList = browser.fileList;
    fileList->setObjectName(QStringLiteral("fileList"));
    fileList->setRootIsDecorated(false);
    fileList->setSelectionMode(QAbstractItemView::SingleSelection);
    fileList->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    zelk::restoreListViewState(fileList, QString(settings::kFileList));

    const zelk::outputpage::Bars bars = zelk::outputpage::makeBars(
        QStringLiteral("&Database Output"), name + docks::kToolBar, QStringLiteral("Database I/F"));
    popupMenu = bars.menu;
    toolBar = bars.toolBar;
    auto makeAction = [this, &bars](const QString &text, const QString &menuText, const char *icon,
                                    const QKeySequence &key, const char *objectName, void (logvault::*slot)()) {
        QAction *action =
            zelk::outputpage::addModuleAction(this, bars, zelk::glyphIcon(icon), text, menuText, key, objectName);
        action->setEnabled(false);
        connect(action, &QAction::triggered, this, slot);
        return action;
    };
    newAction = makeAction(QStringLiteral("New Db I/F"), QStringLiteral("&New Db I/F"), "filenew",
                           QKeySequence(Qt::CTRL | Qt::Key_N), "new", &logvault::menuNewFile);
    deleteAction = makeAction(QStringLiteral("Delete Db I/F"), QStringLiteral("&Delete Db I/F"),
                              "filedelete", QKeySequence(Qt::CTRL | Qt::Key_X), "delete",
                              &logvault::menuDeleteFile);
    duplicateAction = makeAction(QStringLiteral("Duplicate Output"), QStringLiteral("&Copy Db I/F"),
                                 "duplicate", QKeySequence(Qt::CTRL | Qt::Key_D), "duplicate",
                                 &logvault::menuDuplicateFile);
    renameAction = makeAction(QStringLiteral("Rename Db I/F"), QStringLiteral("&Rename Db I/F"),
                              "filenew", QKeySequence(), "rename", &logvault::menuRename);
    // Ctrl+X deletes a module file only while the file list has the focus:
    // elsewhere it cuts text.
    deleteAction->setShortcutContext(Qt::WidgetShortcut);
    fileList->addAction(deleteAction);

    connect(fileList, &zelk::ModuleListView::contextMenuRequested, this, &logvault::fileListContextMenu);
    connect(fileList, &QTreeWidget::itemSelectionChanged, this,
            [this] { selectFile(fileList->selectedItems().value(0)); });
    connect(fileList, &zelk::ModuleListView::itemRenamed, this, &logvault::renameModule);
    connect(sitepick, &CSitepick::sysChanged, this, &logvault::selectSystem);
    connect(page, &dialog::itemsChanged, this, &logvault::markDirty);
    connect(page->setManyButton, &QPushButton::clicked, this, &logvault::setSelectedProcs);
    connect(page->templateButton, &QPushButton::clicked, this, &logvault::templateProcess);
    connect(QApplication::clipboard(), &QClipboard::dataChanged, this, &logvault::procSelection);
    connect(page->procListBox->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &logvault::procSelection);
    connect(page->navToProc, &QPushButton::clicked, this, &logvault::EditProcess);
    connect(page->copyButton, &QPushButton::clicked, this, &logvault::copyToClipBoard);
    connect(page->pasteAllButton, &QPushButton::clicked, this, &logvault::pasteAllProcs);
    connect(page->pasteSelectionButton, &QPushButton::clicked, this,
            qOverload<>(&logvault::pasteSelectedProcs));
    connect(page->editFilter, &QLineEdit::textChanged, this, &logvault::filterChange);
    connect(page->cbLevelFilter, qOverload<int>(&QComboBox::activated), this, &logvault::filterChange);

    // No file yet: nothing to copy or paste into.
    for (QPushButton *button : {page->copyButton, page->pasteAllButton, page->pasteSelectionButton})
        button->setEnabled(false);

    document = new zelk::OutputDocument(*this);
    useDocument(document, sitepick);
}

logvault::~logvault()
{
    if (fileList) {
        zelk::saveListViewState(fileList, QString(settings::kFileList));
        fileList->disconnect(this);
        const QSignalBlocker blocker(fileList);
        fileList->clear();
    }
    if (sitepick)
        sitepick->disconnect(this);
    QApplication::clipboard()->disconnect(this);
    if (page) {
        page->procListBox->selectionModel()->disconnect(this);
        page->processRows()->setRecords(nullptr);
    }
    currentProcess = nullptr;
    currentFile = nullptr;
    modules.clear();
}

// ---------------------------------------------------------------------------
// Host-called operations

bool logvault::saveOpenModule()
{
    return !currentFile || saveFile(currentFile);
}

void logvault::commandReply(config_plugin_reply *reply)
{
    if (reply && reply->op == QLatin1String("download"))
        qCDebug(lcLogvault).noquote() << QStringLiteral("File downloaded - ") + reply->value;
    OutputModulePage::commandReply(reply);
}

void logvault::apply()
{
    qCDebug(lcLogvault, "logvault::apply");
    OutputModulePage::apply();
}

void logvault::closeEvent(QCloseEvent *event)
{
    session().releaseLocks();
    event->accept();
}

void logvault::processFileArrived(const QString &path)
{
    qCDebug(lcLogvault).noquote() << QStringLiteral("Got file - ") + path;
    OutputModulePage::processFileArrived(path);
}

void logvault::dummy() {}

// ---------------------------------------------------------------------------
// The alarm system

void logvault::selectSystem(const QString &system)
{
    if (currentFile && !saveCurrent()) {
        qCDebug(lcLogvault, "logvault::selectSystem - the open file could not be saved; staying on %s",
                qUtf8Printable(currentSystem));
        return;
    }
    if (!zelk::isValidSystemName(system)) {
        // No system (the selector dropped it) or a name that cannot be a
        // folder: nothing is asked for.
        if (!system.isEmpty())
            qCDebug(lcLogvault, "logvault::selectSystem - not a system name: %s", qUtf8Printable(system));
        currentSystem.clear();
        clearPage();
        updateLockState();
        return;
    }
    if (system != currentSystem)
        clearPage();
    currentSystem = system;
    const SystemFiles there = requestSystem(system);
    if (there.processesThere)
        loadProcesses(rootDir() + QLatin1Char('/') + zelk::processFilePath(system));
    if (!there.folderThere) {
        clearModules();
        clearFile();
    } else {
        refreshFileList();
        if (!currentFile)
            selectFile(fileList->selectedItems().value(0));
    }
    updateLockState();
}

// ---------------------------------------------------------------------------
// Locks

bool logvault::isEditable() const
{
    const QString od = zelk::outputsDirPath(currentSystem);
    return !od.isEmpty() && transfers().isDirLocked(od) && transfers().isDirLoaded(od);
}

void logvault::updateLockState()
{
    const bool editable = isEditable();
    const bool open = editable && currentFile && currentRead;
    newAction->setEnabled(editable);
    duplicateAction->setEnabled(open);
    deleteAction->setEnabled(open);
    renameAction->setEnabled(open);
    page->setEnabled(open);
}

// ---------------------------------------------------------------------------
// Dirty state

void logvault::markDirty()
{
    if (!currentFile || loading)
        return;
    currentFile->setModified(1);
    emit document->changed();
}

// ---------------------------------------------------------------------------
// Navigation

void logvault::navigateTo(const QString &menuPath, const QString &context)
{
    qCDebug(lcLogvault, "Being asked to navigate to %s with context %s", qUtf8Printable(menuPath),
            qUtf8Printable(context));
    if (!page)
        return;
    const QStringList parts = context.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    if (parts.isEmpty())
        return;
    // The file and its process are looked for once the outputs folder
    // completed and the process file was read (or did not come).
    const QString od = zelk::outputsDirPath(currentSystem);
    const QString pd = zelk::processFilePath(currentSystem);
    if (holdNavigation(od.isEmpty() || !transfers().isDirLoaded(od)
                           || (!transfers().hasArrived(pd) && !transfers().hasFailed(pd)),
                       context))
        return;
    page->tabWidget->setCurrentIndex(1);
    const QList<QTreeWidgetItem *> found = fileList->findItems(parts.first(), Qt::MatchExactly, 0);
    if (found.isEmpty()) {
        zelk::prompt::information(this, QStringLiteral("File"),
                                  QStringLiteral("File: ") + parts.first() + QStringLiteral(" - File not found"));
        return;
    }
    selectItem(found.first());
    // The file may not have become current (its predecessor could not be
    // saved, or it could not be read): then there is no process of it.
    if (!currentFile || itemOf(currentFile) != found.first())
        return;
    if (parts.size() != 2 || parts.at(1).trimmed().isEmpty())
        return;
    ProcessRowModel *rows = page->processRows();
    if (!rows->holds(parts.at(1))) {
        zelk::prompt::information(this, QStringLiteral("Process"),
                                  QStringLiteral("Process: ") + parts.at(1) + QStringLiteral(" - Process not found"));
        return;
    }
    if (rows->rowOf(parts.at(1)) < 0) {
        // The filter takes it out: show every process again.
        page->editFilter->clear();
        page->cbLevelFilter->setCurrentIndex(0);
        filterChange();
    }
    const QModelIndex row = rows->index(rows->rowOf(parts.at(1)), 0);
    page->procListBox->clearSelection();
    page->procListBox->selectionModel()->setCurrentIndex(row, QItemSelectionModel::ClearAndSelect
                                                                  | QItemSelectionModel::Rows);
    page->procListBox->scrollTo(row);
}

void logvault::EditProcess()
{
    if (!currentProcess)
        return;
    send(QStringLiteral("navigate"), zelk::navigateArgument(zelk::menu::kProcesses, currentProcess->name));
}

void logvault::fileListContextMenu(QTreeWidgetItem *, const QPoint &pos, int)
{
    if (popupMenu)
        popupMenu->exec(pos);
}

} // namespace logvault
