// The module list of the input-module page: records of the input module
// files of the current system, file names for new modules, and the module
// operations (new, duplicate, rename, delete, open).

#include "widgets/inputs/inputmodulepage.h"

#include "config_alarm_utilities/modules/cacqfile.h"
#include "widgets/inputs/inputdocument.h"
#include "widgets/inputs/inputmodulelistmodel.h"
#include "widgets/inputs/inputmodulebrowser.h"
#include "widgets/modulelistview.h"
#include "sdk/prompt/prompt.h"

#include <QApplication>
#include <QMenu>
#include <QTimer>

namespace zelk {

QTreeWidgetItem *InputModulePage::rowOf(const cAcqFile *module) const
{
    return m_browser->rowAt(m_list->rowOf(module));
}

void InputModulePage::enableModuleActions(bool moduleOpen)
{
    const InputDocument::OpenRights rights =
        moduleOpen ? m_document->openRights() : InputDocument::OpenRights{};
    m_browser->enableModuleActions(rights.change, rights.remove);
}

void InputModulePage::updateNewAction()
{
    m_browser->newAction->setEnabled(isInputsWritable());
}

// ---------------------------------------------------------------------------
// Listing (the rows: inputmodulelistmodel.h)

void InputModulePage::addFile(cAcqFile *module, const QString &entry)
{
    Q_UNUSED(entry);   // the row shows the file name of the record's path
    m_list->add(module);
}

void InputModulePage::loadFileList()
{
    const InputDocument::Rescanned scan = m_document->rescan();
    if (QTreeWidgetItem *row = scan.openReread ? rowOf(modules.open()) : nullptr) {
        const QSignalBlocker blocker(fileList);
        row->setSelected(true);
    }
    if (scan.openDisowned)
        selectFile(nullptr);
    if (scan.openReloaded)
        enableModuleActions(true);
}

void InputModulePage::showModuleWithDocuments()
{
    switch (m_document->showWithDocuments(QApplication::activeModalWidget() != nullptr)) {
    case InputDocument::Reshown::Later:
        QTimer::singleShot(250, this, &InputModulePage::showModuleWithDocuments);
        break;
    case InputDocument::Reshown::Reopened:
        enableModuleActions(true);
        break;
    case InputDocument::Reshown::Nothing:
        break;
    }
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

void InputModulePage::menuNewFile()
{
    if (!isInputsWritable())
        return;
    // The open module stays when it could not be saved (process changes
    // stay with the panel until Apply).
    if (!m_document->saveOpenModule())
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
    const InputDocument::Made made = m_document->newModule();
    if (!made.module)
        return;
    enableModuleActions(true);
    QTreeWidgetItem *row = rowOf(made.module);
    m_browser->selectQuietly(row);
    m_panel->setEnableLevel(1);
    m_document->updateWriteAccess();
    fileList->startRename(row);
}

void InputModulePage::menuDuplicateFile()
{
    if (!m_document->openRights().change)
        return;
    if (!m_document->saveOpenModule() || !modules.open())
        return;   // its edits would go into the copy only
    const InputDocument::Made made = m_document->copyOpen();
    if (!made.module)
        return;
    if (QTreeWidgetItem *row = rowOf(made.module))
        m_browser->selectQuietly(row);
    enableModuleActions(true);
    m_document->updateWriteAccess();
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
    if (col != 0 || !item)
        return;
    const InputDocument::Renamed renamed = m_document->renameOpen(ModuleListView::modulePathOf(item), text);
    if (renamed.problem.isEmpty())
        return;
    // Taken before the box: while it is open the host's replies may let the
    // module go.
    QPointer<ModuleListView> list = fileList;
    const QString file = modules.open()->fileName();
    zelk::prompt::critical(this, setup.moduleCaption, renamed.problem);
    if (!renamed.again)
        return;
    QTimer::singleShot(0, this, [this, list, file] {
        if (!list || !modules.open() || modules.open()->fileName() != file)
            return;
        list->startRename(rowOf(modules.open()));
    });
}

// ---------------------------------------------------------------------------
// Delete

void InputModulePage::menuDeleteFile()
{
    const InputDocument::Deleted deleted = m_document->deleteAndCloseOpen();
    if (deleted == InputDocument::Deleted::No)
        return;
    if (deleted == InputDocument::Deleted::Unlisted)
        qCDebug(lc(), "ZELK Acq :Failed to remove the file from list");
    enableModuleActions(false);
}

// ---------------------------------------------------------------------------
// Open

void InputModulePage::selectFile(QTreeWidgetItem *lvi)
{
    qCDebug(lc(), "ZELK Acq:SELECT ACQ FILE (lvi)");
    const InputDocument::Selected selected = lvi
        ? m_document->select(ModuleListView::modulePathOf(lvi), lvi->text(0))
        : InputDocument::Selected::Opened;
    if (selected == InputDocument::Selected::Stayed) {
        // The open module stays with its edits, and its row selected.
        if (QTreeWidgetItem *row = rowOf(modules.open()))
            m_browser->selectQuietly(row);
        return;
    }
    if (lvi && !modules.open())
        qCDebug(lc(), "ZELK Acq :No file found");
    // As far as an unread module allows.
    enableModuleActions(lvi && modules.open());
}

void InputModulePage::selectFile()
{
    qCDebug(lc(), "ZELK Acq:SELECT ACQ FILE ()");
}

void InputModulePage::fileListContextMenu(QTreeWidgetItem *, const QPoint &pos, int)
{
    if (QMenu *menu = m_browser->menu())
        menu->popup(pos);
}

} // namespace zelk
