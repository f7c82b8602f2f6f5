// The module list of the input-module page: records of the input module
// files of the current system, file names for new modules, and the module
// operations (new, duplicate, rename, delete, open).

#include "widgets/inputs/inputmodulepage.h"

#include "config_alarm_utilities/localdirs.h"
#include "config_alarm_utilities/modules/cacqfile.h"
#include "config_alarm_utilities/modules/modulenames.h"
#include "config_alarm_utilities/names.h"
#include "widgets/inputs/inputdocument.h"
#include "widgets/modulelistview.h"
#include "sdk/prompt/prompt.h"

#include <QAction>
#include <QApplication>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QSet>
#include <QTimer>

#include <utility>

namespace zelk {

namespace {

// Rows carry the path of their record's file (ModuleListView::PathRole), so
// a row opens its own module even when two modules share a display name.
QTreeWidgetItem *rowOfModule(const ModuleListView *list, const cAcqFile *module)
{
    return list && module ? list->moduleRowOf(module->fileName()) : nullptr;
}

// Makes row the one selected and current row, telling nobody.
void selectQuietly(QTreeWidget *list, QTreeWidgetItem *row)
{
    const QSignalBlocker blocker(list);
    list->clearSelection();
    list->setCurrentItem(row);
    if (row)
        row->setSelected(true);
}

} // namespace

QTreeWidgetItem *InputModulePage::rowOfName(const QString &name) const
{
    if (!fileList)
        return nullptr;
    for (int i = 0; i < fileList->topLevelItemCount(); ++i) {
        QTreeWidgetItem *row = fileList->topLevelItem(i);
        if (row->text(0) == name)
            return row;
    }
    return nullptr;
}

void InputModulePage::clearModules()
{
    if (fileList) {
        const QSignalBlocker blocker(fileList);
        fileList->clear();
    }
    modules.setOpen(nullptr);
    moduleRecords.clear();
    showModuleTitle();
}

void InputModulePage::removeModule(cAcqFile *module)
{
    if (!module)
        return;
    if (QTreeWidgetItem *row = rowOfModule(fileList, module)) {
        const QSignalBlocker blocker(fileList);
        // The selection does not move to a neighbour: nothing is opened
        // that the user did not choose.
        if (row->isSelected() || fileList->currentItem() == row) {
            fileList->clearSelection();
            fileList->setCurrentItem(nullptr);
        }
        delete row;
    }
    if (module == modules.open()) {
        modules.setOpen(nullptr);
        showModuleTitle();
    }
    moduleRecords.remove(module);
}

void InputModulePage::showModuleTitle()
{
    m_panel->setModuleHeading(modules.open() ? setup.moduleHeading + modules.open()->name().toHtmlEscaped()
                                      + QStringLiteral("</h1>")
                                : QStringLiteral("<h1>Module</h1>"));
}

void InputModulePage::enableModuleActions(bool moduleOpen)
{
    const InputDocument::OpenRights rights =
        moduleOpen ? m_document->openRights() : InputDocument::OpenRights{};
    duplicateModuleAction->setEnabled(rights.change);
    deleteModuleAction->setEnabled(rights.remove);
    renameModuleAction->setEnabled(rights.change);
}

void InputModulePage::updateNewAction()
{
    newModuleAction->setEnabled(isInputsWritable());
}

// ---------------------------------------------------------------------------
// Listing

void InputModulePage::addFile(cAcqFile *module, const QString &entry)
{
    if (!moduleRecords.contains(module))
        moduleRecords.add(std::unique_ptr<cAcqFile>(module));
    Q_UNUSED(entry);   // the row shows the file name of the record's path
    if (fileList)
        fileList->addModuleRow(module->name(), module->fileName());
}

void InputModulePage::moduleFileArrived(const QString &path)
{
    const QString dir = inputsDirPath();
    QString bare = path;
    bare.remove(dir + QLatin1Char('/'));
    qCDebug(lc(), "File is '%s'", qUtf8Printable(bare));
    // A module this page deleted stays unlisted until its Apply; one it
    // keeps a copy of is shown as that copy once the folder is complete.
    const zelk::ModuleList::Delivered delivered = modules.deliver(rootDir(), path);
    cAcqFile *const module = delivered.module;
    switch (delivered.what) {
    case zelk::ModuleList::Delivery::NotModule:
        return;
    case zelk::ModuleList::Delivery::NotOwned:
        // No longer this plug-in's module (or unreadable): not listed.
        if (module && module != modules.open())
            removeModule(module);
        return;
    case zelk::ModuleList::Delivery::Updated:
        // Delivered again: the listed record took the file's keys.
        if (module == modules.open())
            showModuleTitle();
        if (QTreeWidgetItem *row = rowOfModule(fileList, module)) {
            const QSignalBlocker blocker(fileList);
            row->setText(0, module->name());
        }
        return;
    case zelk::ModuleList::Delivery::Added:
        addFile(module, bare);
        return;
    }
}

void InputModulePage::loadFileList()
{
    const QString dir = inputsDirPath();
    if (dir.isEmpty())
        return;
    const zelk::ModuleList::Rescan scan = modules.rescan(rootDir(), dir, m_session->missing().fileSet());

    // Files renamed on disk to another letter case: their rows follow them
    // (the rows find their records by path). The page's own copy or delete
    // of the old name gives way below, as for any change of its file.
    if (fileList) {
        for (int i = 0; i < scan.renamed.size(); ++i) {
            const QString path = scan.renamed.at(i)->fileName();
            if (QTreeWidgetItem *row = fileList->moduleRowOf(scan.renamedFrom.at(i))) {
                const QSignalBlocker blocker(fileList);
                row->setData(0, ModuleListView::PathRole, path);
                row->setText(1, path.section(QLatin1Char('/'), -1));
            }
        }
    }
    // Records whose file is gone (a new module of the page has none yet).
    for (cAcqFile *module : scan.vanished) {
        if (module == modules.open()) {
            // (Process changes stay with the panel until Apply.)
            m_panel->clearModule();
            m_panel->setEnableLevel(0);
        }
        removeModule(module);
    }
    // Files changed on disk, read again.
    bool openChanged = false;
    for (cAcqFile *module : scan.reread) {
        if (module == modules.open()) {
            showModuleTitle();
            openChanged = true;
        }
        if (QTreeWidgetItem *row = rowOfModule(fileList, module)) {
            const QSignalBlocker blocker(fileList);
            row->setText(0, module->name());
            if (module == modules.open())
                row->setSelected(true);
        }
    }
    // Files another plug-in owns now.
    for (cAcqFile *module : scan.disowned) {
        const bool wasCurrent = module == modules.open();
        if (wasCurrent) {
            // (Process changes stay with the panel until Apply.)
            m_panel->clearModule();
            m_panel->setEnableLevel(0);
        }
        removeModule(module);
        if (wasCurrent)
            selectFile(nullptr);
    }
    // New files of this plug-in.
    for (int i = 0; i < scan.added.size(); ++i)
        addFile(scan.added.at(i), scan.addedEntries.at(i));
    showStagedModules();
    // The open module's file changed on disk (another program, the other
    // page's Apply): while the panel holds no unsaved edits of it, the
    // panel reads it again, so an edit made afterwards is made on what the
    // file holds and the next save does not write the older copy back.
    if (openChanged && modules.open() && !m_panel->isModuleChanged())
        readOpenModuleAgain();
}

void InputModulePage::readOpenModuleAgain()
{
    const bool wasLoading = std::exchange(loadingModule, true);
    m_panel->clearModule();
    m_panel->setEnableLevel(2);
    m_panel->loadFile(modulePath(modules.open()->fileName()));
    showModuleTitle();
    enableModuleActions(true);
    updateWriteAccess();
    loadingModule = wasLoading;
}

void InputModulePage::documentArrived()
{
    documentsToShow = modules.open() != nullptr;
    showModuleWithDocuments();
}

void InputModulePage::showModuleWithDocuments()
{
    if (!documentsToShow)
        return;
    if (!modules.open() || isModuleUnread(modules.open())) {
        documentsToShow = false;
        return;
    }
    if (QApplication::activeModalWidget() || loadingModule) {
        // Not under a dialog that may hold the panel's rows, nor while the
        // module is being read: once that is over.
        QTimer::singleShot(250, this, &InputModulePage::showModuleWithDocuments);
        return;
    }
    documentsToShow = false;
    // Edits not saved yet go into the page's own copy first, which is then
    // read with the documents. Edits that may not be saved (no lock for the
    // folder) stay shown as they are: the inputs read without the documents
    // kept what their file holds.
    m_panel->applyCurrentInput();
    const bool edited = m_session->isDirty() && m_panel->isModuleChanged();
    if (edited && (!isModuleWritable(modules.open()->fileName()) || !saveCurrentFile(modules.open())))
        return;
    const QString input = m_panel->currentInputName();
    readOpenModuleAgain();
    // (The file read holds it: it was saved into it, or not changed.)
    if (!input.isEmpty() && input != m_panel->currentInputName())
        m_panel->navigateToInput(input);
}

void InputModulePage::showStagedModules()
{
    const InputModules::Overlay overlay = modules.overlayOwnFiles(rootDir(), inputsDirPath());
    for (cAcqFile *listed : overlay.dropped) {
        if (listed != modules.open())
            removeModule(listed);
    }
    for (const auto &[module, entry] : overlay.added)
        addFile(module, entry);
    for (cAcqFile *module : overlay.renamed) {
        if (module == modules.open())
            showModuleTitle();
        if (QTreeWidgetItem *row = rowOfModule(fileList, module)) {
            const QSignalBlocker blocker(fileList);
            row->setText(0, module->name());
        }
    }
    if (overlay.undeleted)
        loadFileList();
}

// ---------------------------------------------------------------------------
// New modules

void InputModulePage::AllocateCfgFileName(QString &sName, QString &sFullName, int &iCount)
{
    const InputDocument::NewFile file = m_document->newModuleFile();
    sName = file.entry;
    sFullName = file.path;
    iCount = file.number;
}

bool InputModulePage::allocateModuleFile(QString &entry, QString &path, int &number)
{
    AllocateCfgFileName(entry, path, number);
    if (!path.isEmpty())
        return true;
    reportNoFreeName();
    return false;
}

void InputModulePage::reportNoFreeName()
{
    zelk::prompt::critical(this, setup.moduleCaption,
                           QStringLiteral("No free module file name is left in ") + inputsDirPath()
                               + QStringLiteral("."));
}

void InputModulePage::menuNewFile()
{
    if (!isInputsWritable())
        return;
    // The open module stays when it could not be saved (process changes
    // stay with the panel until Apply).
    if (!saveOpenModule())
        return;
    newFile(QString());
}

void InputModulePage::newFile()
{
    newFile(QString());
}

void InputModulePage::newFile(QString sFile)
{
    if (!sFile.isEmpty() || !fileList)
        return;

    QString entry, path;
    int number = 0;
    if (!allocateModuleFile(entry, path, number))
        return;

    m_panel->clearModule();
    const QSignalBlocker blocker(fileList);

    auto *module = new cAcqFile(path, entry, number, name(), false);
    addFile(module, entry);
    modules.setOpen(module);
    showModuleTitle();
    enableModuleActions(true);
    // The page is dirty from here on, so the new module is written at once
    // (into the page's own copy): a module without a file would go from
    // the list when the folder is read again (its checkout completing
    // after its lock came, say).
    loadingModule = false;
    markDirty();
    saveCurrentFile(module);

    QTreeWidgetItem *row = rowOfModule(fileList, module);
    fileList->clearSelection();
    if (row) {
        fileList->setCurrentItem(row);
        row->setSelected(true);
    }
    m_panel->setEnableLevel(1);
    updateWriteAccess();
    fileList->startRename(row);
}

void InputModulePage::menuDuplicateFile()
{
    if (!m_document->openRights().change)
        return;
    if (!saveOpenModule() || !modules.open())
        return;   // its edits would go into the copy only

    QString entry, path;
    int number = 0;
    if (!allocateModuleFile(entry, path, number))
        return;

    // The copy's name passes what a rename passes.
    const InputModules::CopyName copyName = modules.copyOfOpen();
    if (!copyName.problem.isEmpty()) {
        zelk::prompt::critical(this, setup.moduleCaption, QStringLiteral("No copy was made. ") + copyName.problem);
        return;
    }

    auto *copy = new cAcqFile(path, copyName.name, number, name(), modules.open()->isDb());
    copy->setModified();
    addFile(copy, entry);
    modules.setOpen(copy);
    showModuleTitle();
    // The panel's inputs (those of the module copied) go into the copy at
    // once: the page is dirty from here on, and a copy without a file would
    // go from the list when the folder is read again.
    markDirty();
    saveCurrentFile(copy);

    if (QTreeWidgetItem *row = rowOfModule(fileList, copy))
        selectQuietly(fileList, row);
    enableModuleActions(true);
    updateWriteAccess();
}

// ---------------------------------------------------------------------------
// Rename

void InputModulePage::fileDoubleClicked(QTreeWidgetItem *item)
{
    if (item && fileList)
        fileList->startRename(item);
}

void InputModulePage::menuRenameFile()
{
    if (!fileList)
        return;
    // The page is marked dirty when a rename is confirmed, not when one
    // starts.
    if (QTreeWidgetItem *row = fileList->currentItem())
        fileList->startRename(row);
}

void InputModulePage::renameModule(QTreeWidgetItem *item, int col, const QString &text)
{
    if (col != 0 || !modules.open() || !item)
        return;
    const QString path = ModuleListView::modulePathOf(item);
    if (!path.isEmpty() && path != modules.open()->fileName()) {
        // Only the open module is renamed; another row keeps its name.
        if (cAcqFile *other = moduleRecords.ofPath(path)) {
            const QSignalBlocker blocker(fileList);
            item->setText(0, other->name());
        }
        return;
    }
    if (text == modules.open()->name())
        return;
    if (isModuleUnread(modules.open())) {
        {
            const QSignalBlocker blocker(fileList);
            item->setText(0, modules.open()->name());
        }
        zelk::prompt::critical(this, setup.moduleCaption,
                               QStringLiteral("The module file could not be read: the module is "
                                              "not renamed."));
        return;
    }
    QString why;
    const InputModules::Rename rename = modules.checkRename(text, &why);
    if (rename == InputModules::Rename::Allowed) {
        modules.open()->setName(text);
        showModuleTitle();
        // The new name reaches the file with the next save.
        modules.open()->setModified();
        markDirty();
        return;
    }
    {
        const QSignalBlocker blocker(fileList);
        item->setText(0, modules.open()->name());
    }
    if (rename == InputModules::Rename::Empty)
        return;
    // Taken before the box: while it is open the host's replies may let the
    // module go.
    QPointer<ModuleListView> list = fileList;
    const QString file = modules.open()->fileName();
    zelk::prompt::critical(this, setup.moduleCaption,
                           rename == InputModules::Rename::Clashes
                               ? QStringLiteral("New name clashes with another module.")
                                   : QStringLiteral("New name is not valid.\n") + why);
    QTimer::singleShot(0, this, [this, list, file] {
        if (!list || !modules.open() || modules.open()->fileName() != file)
            return;
        list->startRename(rowOfModule(list, modules.open()));
    });
}

// ---------------------------------------------------------------------------
// Delete

void InputModulePage::menuDeleteFile()
{
    // (Process changes made for the module stay with the panel until
    // Apply.) Its file leaves the working copy with the next Apply; a file
    // that could not go then is reported now.
    if (!m_document->openRights().remove || !m_document->deleteOpen())
        return;
    cAcqFile *module = modules.open();
    const bool listed = moduleRecords.ofPath(module->fileName()) == module;
    if (listed)
        removeModule(module);
    else
        qCDebug(lc(), "ZELK Acq :Failed to remove the file from list");
    modules.setOpen(nullptr);
    m_panel->clearModule();
    m_panel->setEnableLevel(0);
    showModuleTitle();
    enableModuleActions(false);
    markDirty();
}

// ---------------------------------------------------------------------------
// Open

void InputModulePage::selectFile(QTreeWidgetItem *lvi)
{
    qCDebug(lc(), "ZELK Acq:SELECT ACQ FILE (lvi)");
    if (!lvi) {
        enableModuleActions(false);
        return;
    }
    cAcqFile *module = moduleRecords.ofPath(ModuleListView::modulePathOf(lvi));
    if (!module)
        module = moduleRecords.lastNamed(lvi->text(0));
    if (modules.open() && module == modules.open()) {
        enableModuleActions(true);
        return;
    }
    // The saves below may open boxes, while which the host's replies are
    // handled: the module to open is found again by its file after them.
    const QString wanted = module ? module->fileName() : QString();
    if (modules.open() && !saveOpenModule()) {
        // Not saved (the "Error" box said why): the module stays open with
        // its edits, and its row selected.
        if (QTreeWidgetItem *row = rowOfModule(fileList, modules.open()))
            selectQuietly(fileList, row);
        return;
    }
    module = wanted.isEmpty() ? nullptr : moduleRecords.ofPath(wanted);
    modules.setOpen(module);
    loadingModule = true;
    m_panel->clearModule();
    if (module) {
        m_panel->setEnableLevel(2);
        enableModuleActions(true);
        if (!m_panel->loadFile(modulePath(module->fileName())))
            enableModuleActions(true);   // as far as an unread module allows
    } else {
        qCDebug(lc(), "ZELK Acq :No file found");
        enableModuleActions(false);
        m_panel->setEnableLevel(0);
    }
    // Read with the documents there now.
    documentsToShow = false;
    // The title names the module the panel now edits, whether or not its
    // file could be read.
    showModuleTitle();
    updateWriteAccess();
    loadingModule = false;
}

void InputModulePage::selectFile()
{
    qCDebug(lc(), "ZELK Acq:SELECT ACQ FILE ()");
}

void InputModulePage::fileListContextMenu(QTreeWidgetItem *, const QPoint &pos, int)
{
    if (popupMenu)
        popupMenu->popup(pos);
}

// ---------------------------------------------------------------------------
// The local inputs folder

bool InputModulePage::createModuleDirectory(const QString &dir)
{
    const QString failed = zelk::makeFolderLevels(rootDir(), dir);
    if (failed.isEmpty())
        return false;
    zelk::prompt::critical(this, QStringLiteral("Alarms/ZELK Acquisition"),
                           QStringLiteral("Could not Create directory\n") + failed + QStringLiteral(".\n\n"));
    return true;
}

} // namespace zelk
