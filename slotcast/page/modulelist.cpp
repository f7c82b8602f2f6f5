// The device-output page's module list (the records of the output module
// files of the current system and their rows in the file list) and the
// module file in the page: reading it into the editor page, the rows from
// the process file, and writing it back.

#include "slotcast.h"

#include "slotcast/constants.h"
#include "slotcast/logging.h"
#include "slotcast/panel/dialog.h"
#include "document.h"
#include "slotcast/records/slot.h"

#include "config_alarm_utilities/alarmpaths.h"
#include "sdk/prompt/prompt.h"
#include "widgets/modulelistview.h"
#include "widgets/outputs/outputmodulepage.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QSpinBox>

namespace slotcast {

namespace {

const QString kEditorCaption = QStringLiteral("cZELK Output Editor");

} // namespace

zelk::OutputModulePage::Naming slotcast::naming()
{
    return {kEditorCaption, QStringLiteral("Copy %1 of %2"), OutputExports::nameProblem};
}

// ---------------------------------------------------------------------------
// Records and rows

QStringList slotcast::listLockList() const
{
    return OutputExports::heldLists([this](const QString &path) { return transfers().isHeld(path); });
}

void slotcast::removeRecord(cOutputFile *file)
{
    if (file == currentFile)
        setCurrentFile(nullptr);
    // No other file takes the place of the open one (a rescan lets the
    // open file go before it lists the folder again).
    const QTreeWidgetItem *row = itemOf(file);
    dropModule(file, row && row->isSelected());
}

void slotcast::setCurrentFile(cOutputFile *file)
{
    if (file != currentFile && page)
        page->contentReplaced();
    currentFile = file;
    currentRead = false;
    // Without an output the page shows its form's heading (a change of
    // system, a delete, a file gone), never an empty one.
    if (!file && page)
        page->topLabel->setText(page->formTitle());
}

void slotcast::clearModules()
{
    setCurrentFile(nullptr);
    clearModuleList();
}

void slotcast::clearPage()
{
    clearModules();
    output().clear();
}

void slotcast::showTitle(const QString &name)
{
    page->topLabel->setText(QStringLiteral("<h1>Alarms ZELK Output - ") + name.toHtmlEscaped()
                            + QStringLiteral("</h1>"));
}

// ---------------------------------------------------------------------------
// Listing

void slotcast::refreshFileList()
{
    const QString od = zelk::outputsDirPath(currentSystem);
    if (od.isEmpty())
        return;
    // The open file keeps the name it shows (a rename not yet written).
    relistOutputs(od, [](cOutputFile *open, const QString &shownName) { open->setName(shownName); });
}

// ---------------------------------------------------------------------------
// Selection

void slotcast::selectFile(QTreeWidgetItem *item)
{
    cOutputFile *chosen = nullptr;
    if (item) {
        chosen = modules.ofPath(zelk::ModuleListView::modulePathOf(item));
        if (!chosen)
            chosen = modules.lastNamed(item->text(0));
        if (chosen && chosen == currentFile)
            return;
    }
    if (currentFile && !saveCurrent()) {
        // The open file could not be written: it stays open with its edits.
        if (QTreeWidgetItem *own = itemOf(currentFile))
            selectRowQuietly(own);
        return;
    }
    if (!item) {
        setCurrentFile(nullptr);
        updateLockState();
        return;
    }
    setCurrentFile(chosen);
    output().forgetModule();
    loading = true;
    if (currentFile) {
        updateLockState();
        showTitle(currentFile->name());
        currentRead = loadFile(modulePath(currentFile->path()));
        // Not shown: the rows keep no slots of another file.
        if (!currentRead)
            output().forgetModule(true);
        lockFile(OutputExports::descriptionPath(currentSystem, currentFile->name()));
    } else {
        qCDebug(lcSlotcast, "No file found");
    }
    updateLockState();
    loading = false;
}

// ---------------------------------------------------------------------------
// New, Copy, Rename, Delete

cOutputFile *slotcast::createFile(const QString &displayName, ModuleFile content,
                                  const QList<ProcessSlot> &rows)
{
    return createModule(
        zelk::prompt::warning, kEditorCaption,
        [&](const QString &full, const QString &entry, QString *display, QString *error) {
            content.name = displayName.isEmpty() ? entry : displayName;
            content.configTool = name();
            content.db = dbFlag.isSet();
            content.almSystem = currentSystem;
            content.hasDriver = true;
            *display = content.name;
            return content.save(full, rows, error);
        },
        [this](const QString &, const QString &error) {
            zelk::prompt::warning(this, QStringLiteral("Alarm output"), QStringLiteral("Failed to open file - ") + error);
        },
        false);
}

void slotcast::newModule()
{
    // A new output is empty: its [System] keys, Driver=0, no templates and
    // an empty [Process], whatever the page showed before.
    cOutputFile *record = createFile(QString(), ModuleFile(), {});
    if (!record)
        return;
    openModuleRow(itemOf(record));
    if (currentFile != record)
        return;
    output().templates().clear();
    page->setInfodriver(0);
    markDirty();
}

void slotcast::copyModule(const QString &copyName)
{
    // Written as the open output is, under the copy's name (createFile).
    OutputEditor::Copy copy = editor.copy(page->infodriver());
    cOutputFile *record = createFile(copyName, std::move(copy.content), copy.rows);
    if (!record)
        return;
    // Until the copy is exported its templates' descriptions are the
    // source's: read again before that, it reads them there. What it writes
    // comes with the save that follows.
    editor.copyMade(record->path(), copyName, copy.sourceIds);
    openModuleRow(itemOf(record));
    if (currentFile != record)
        return;
    // The copy's templates are the open output's, with their parameters:
    // their description files under the copy's name come with its export.
    setTemplates(std::move(copy.templates));
    markDirty();
}

void slotcast::menuRename()
{
    if (!renameAction->isEnabled())
        return;
    if (QTreeWidgetItem *item = fileList->currentItem())
        fileList->startRename(item, 0);
}

QString slotcast::renameProblem(const QString &name) const
{
    QStringList names;
    for (const QString &row : modules.describe())
        names << row.section(QLatin1Char('|'), 0, 0);
    const QString used = editor.renameClash(names, name);
    return used.isEmpty() ? QString() : idInUseText(used);
}

void slotcast::moduleRenamed(const QString &oldName, const QString &name)
{
    showTitle(name);
    markDirty();
    // The output's device description is named after it: its lock now
    // decides what may be edited. Its types and instances follow at the
    // next export.
    lockFile(OutputExports::descriptionPath(currentSystem, name));
    renameDevTypes(::slotcast::outputTypeId(currentSystem, oldName), outputTypeId(currentFile));
    updateLockState();
}

void slotcast::moduleDeleted(cOutputFile *file)
{
    editor.moduleDeleted(file->path());
}

// ---------------------------------------------------------------------------
// The module file in the page

bool slotcast::saveFile(cOutputFile *file)
{
    if (!file || file->path().isEmpty())
        return false;
    if (!file->isModified())
        return true;
    // Only the open file has edits, and a file that could not be read is
    // never written over.
    if (file != currentFile || !currentRead)
        return true;
    const OpenOutput::Keys keys{file->name(), name(), currentSystem, dbFlag.isSet(), page->infodriver()};
    if (!writeOwnModule(
            file, [&](const QString &full, QString *error) { return editor.save(full, keys, true, error); },
            [this](const QString &error) {
                zelk::prompt::warning(this, QStringLiteral("Alarm output"), QStringLiteral("Failed to open file - ") + error);
            }))
        return false;
    file->clearModified();
    return true;
}

bool slotcast::loadFile(const QString &path)
{
    QElapsedTimer timer;
    timer.start();
    if (!editor.readModule(path))
        return false;
    dbFlag.noteRead(output().content());
    if (output().content().hasDriver)
        page->setInfodriver(output().content().driver);
    page->checkForDuplicates();
    qCDebug(lcSlotcast, "Load File took %d (%d)", int(timer.elapsed() / 1000), int(timer.elapsed() % 1000));
    return true;
}

bool slotcast::loadProcesses(const QString &path)
{
    QElapsedTimer timer;
    timer.start();
    const bool withModule = currentFile && currentRead;
    const OpenOutput::Read read = output().readProcesses(path, withModule);
    if (read != OpenOutput::Read::Read)
        return read == OpenOutput::Read::Unchanged;
    if (withModule)
        page->checkForDuplicates();
    qCDebug(lcSlotcast, "Load processes took %d (%d)", int(timer.elapsed() / 1000), int(timer.elapsed() % 1000));
    return true;
}

} // namespace slotcast
