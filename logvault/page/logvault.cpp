// The database-output page: construction, the host-called operations, the
// system selection, navigation, the lock state and the dirty state.

#include "logvault.h"

#include "logvault/constants.h"
#include "logvault/editing/processrows.h"
#include "logvault/logging.h"
#include "logvault/panel/dialog.h"
#include "logvault/panel/processestab.h"

#include "config_alarm_utilities/alarmpaths.h"
#include "widgets/modulelistview.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QItemSelectionModel>
#include <QTreeWidget>

namespace logvault {

// The base class gets the heading, the dock order, the debug prefix and the logging category.
logvault::logvault(const QString &rootDir, const QString &name, const QString &reservedText)
    : OutputModulePage(rootDir, name, reservedText,
                       QStringLiteral("<nobr><h3>Alarm System Database Interface</h3></nobr>"),
                       DockOrder::ToolBarFirst, QStringLiteral("logvault::"), lcLogvault)
{
    // The editor page first, disabled: it always covers the whole widget.
    page = new dialog(this);
    page->setObjectName(QStringLiteral("dialog"));
    setEditor(page);
    // Stays disabled until updateLockState finds an editable, read, open file.
    page->setEnabled(false);
    // The process list's log columns show the open file's records.
    page->processRows()->setRecords(&module.records());
    // The tab gets the page, a check for whether the open file was read, the dirty callback, the
    // loading flag and a check for whether any selection is still in progress.
    processes = std::make_unique<ProcessesTab>(
        page, module,
        ProcessesTab::Page {this, [this] { return currentFile && currentRead; }, [this] { markDirty(); }, &loading,
                            [this] { return loadDepth > 0; }});

    setNaming(naming());
    // Its file list: named, flat, one row at a time, the columns as wide as
    // their contents; its context menu runs until it closes.
    buildWindows({QStringLiteral("Database Output"), QStringLiteral("Database I/F"), QStringLiteral("Db I/F"),
                  QKeySequence(Qt::CTRL | Qt::Key_X), settings::kFileList, [](zelk::ModuleListView *list) {
                      list->setObjectName(QStringLiteral("fileList"));
                      list->setRootIsDecorated(false);
                      list->setSelectionMode(QAbstractItemView::SingleSelection);
                      list->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
                  },
                  true});

    connect(page, &dialog::itemsChanged, this, &logvault::markDirty);
    connect(page->setManyButton, &QPushButton::clicked, this, &logvault::setSelectedProcs);
    connect(page->templateButton, &QPushButton::clicked, this, &logvault::templateProcess);
    // Both a clipboard change and a change to the selected process rows rerun procSelection.
    connect(QApplication::clipboard(), &QClipboard::dataChanged, this, &logvault::procSelection);
    connect(page->procListBox->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &logvault::procSelection);
    connect(page->navToProc, &QPushButton::clicked, this, &logvault::EditProcess);
    connect(page->copyButton, &QPushButton::clicked, this, &logvault::copyToClipBoard);
    connect(page->pasteAllButton, &QPushButton::clicked, this, &logvault::pasteAllProcs);
    // qOverload<> picks the overload of pasteSelectedProcs that takes no argument.
    connect(page->pasteSelectionButton, &QPushButton::clicked, this,
            qOverload<>(&logvault::pasteSelectedProcs));
    connect(page->editFilter, &QLineEdit::textChanged, this, &logvault::filterChange);
    // activated fires only when the user chooses an entry, not when the code changes the index.
    connect(page->cbLevelFilter, qOverload<int>(&QComboBox::activated), this, &logvault::filterChange);

    // No file yet: nothing to copy or paste into.
    for (QPushButton *button : {page->copyButton, page->pasteAllButton, page->pasteSelectionButton})
        button->setEnabled(false);

    // Handed to the base class through useDocument, which makes it the page's document.
    document = new zelk::OutputDocument(*this);
    useDocument(document);
}

logvault::~logvault()
{
    // Both connections are cut here, before the base classes are torn down, so neither signal can
    // reach procSelection on a half-destroyed page.
    QApplication::clipboard()->disconnect(this);
    if (page) {
        page->procListBox->selectionModel()->disconnect(this);
        // Members such as module are destroyed before the child widgets, so the model must not
        // keep pointing at module's records once this body ends.
        page->processRows()->setRecords(nullptr);
    }
}

// ---------------------------------------------------------------------------
// Host-called operations

void logvault::commandReply(config_plugin_reply *reply)
{
    // Only download replies get the debug line. Every reply, null included, still goes to the base
    // class.
    if (reply && reply->op == QLatin1String("download"))
        qCDebug(lcLogvault).noquote() << QStringLiteral("File downloaded - ") + reply->value;
    OutputModulePage::commandReply(reply);
}

void logvault::apply()
{
    qCDebug(lcLogvault, "logvault::apply");
    OutputModulePage::apply();
}

void logvault::processFileArrived(const QString &path)
{
    qCDebug(lcLogvault).noquote() << QStringLiteral("Got file - ") + path;
    OutputModulePage::processFileArrived(path);
}

void logvault::dummy() {}

// ---------------------------------------------------------------------------
// The alarm system

void logvault::showOutputs(bool there)
{
    if (!there) {
        clearModules();
        clearFile();
        return;
    }
    refreshFileList();
    // After the refresh, the list's selected item is opened if no file is open. value(0) gives
    // null when nothing is selected.
    if (!currentFile)
        selectFile(fileList->selectedItems().value(0));
}

// ---------------------------------------------------------------------------
// Locks

bool logvault::isEditable() const
{
    const QString od = zelk::outputsDirPath(currentSystem);
    // Editable needs a known outputs folder that is both locked and loaded.
    return !od.isEmpty() && transfers().isDirLocked(od) && transfers().isDirLoaded(od);
}

void logvault::updateLockState()
{
    const bool editable = isEditable();
    // Copy, Delete, Rename and the editor also need an open file that was read. New needs only the
    // lock.
    const bool open = editable && currentFile && currentRead;
    newAction->setEnabled(editable);
    duplicateAction->setEnabled(open);
    deleteAction->setEnabled(open);
    renameAction->setEnabled(open);
    page->setEnabled(open);
}

// ---------------------------------------------------------------------------
// Navigation

void logvault::navigateTo(const QString &menuPath, const QString &context)
{
    qCDebug(lcLogvault, "Being asked to navigate to %s with context %s", qUtf8Printable(menuPath),
            qUtf8Printable(context));
    OutputModulePage::navigateTo(menuPath, context);
}

void logvault::navigationBegins()
{
    // Index 1 is the editor's process tab.
    page->tabWidget->setCurrentIndex(1);
}

void logvault::openModuleRow(QTreeWidgetItem *row)
{
    // The row is selected through selectRowQuietly before its file is opened.
    selectRowQuietly(row);
    selectFile(row);
}

bool logvault::showProcess(const QString &name)
{
    return processes->showProcess(name);
}

} // namespace logvault
