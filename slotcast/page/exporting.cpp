// The device-output page's slot templates (the dictionary, loading, claiming
// and applying) and the export of its outputs into the device model: noted
// at each save, run at apply, kept due while a lock it needs is missing.

#include "slotcast.h"
#include "document.h"

#include "slotcast/constants.h"
#include "slotcast/dialogs/managetemplate.h"
#include "slotcast/logging.h"
#include "slotcast/panel/dialog.h"

#include "sdk/prompt/prompt.h"

namespace slotcast {

namespace {

const QString kExportCaption = QStringLiteral("Alarms ZELK Output");

} // namespace

QString slotcast::outputTypeId(const cOutputFile *file) const
{
    return file ? ::slotcast::outputTypeId(currentSystem, file->name()) : QString();
}

QStringList slotcast::lockedFileList() const
{
    return OutputExports::descriptionFiles(transfers().heldFiles());
}

QStringList slotcast::templateNameList() const
{
    return output().templates().names();
}

QStringList slotcast::dueExportList() const
{
    return editor.exports().queue().dueList();
}

// ---------------------------------------------------------------------------
// Templates

void slotcast::resolveKeptTemplates()
{
    if (editor.resolveKeptTemplates())
        page->checkForDuplicates();
}

void slotcast::setTemplates(std::vector<devTemplate> list)
{
    editor.setTemplates(std::move(list));
}

void slotcast::applyTemplates()
{
    if (!page)
        return;
    const QString warning = output().table().applyTemplates(output().templates().dict());
    if (!warning.isEmpty())
        zelk::prompt::warning(this, QStringLiteral("Applying template error"), warning);
    page->checkForDuplicates();
    if (currentFile)
        saveFile(currentFile);
    markDirty();
    page->changeSelection();
}

void slotcast::manageTemplate()
{
    if (!currentFile || !page)
        return;
    if (!editor.processesRead()) {
        // The prefix listing and the instances come from the process file:
        // without it, storing would empty every template it showed.
        qCDebug(lcSlotcast, "slotcast::manageTemplate - the process file has not been read");
        return;
    }
    // The manager edits a copy: replies its event loop delivers may load
    // the output again or show another one. OK puts the copy in place only
    // while the same output is open; Cancel just drops it.
    TemplateDict edited = output().templates().copy();
    const QString system = currentSystem;
    const QString path = currentFile->path();
    const QString outputId = outputTypeId(currentFile);
    if (!manage_temp::editCopy(this, output().processNames(), &edited, editor.templateNameCheck())) {
        qCDebug(lcSlotcast, "slotcast::manageTemplate() canceled");
        return;
    }
    if (!currentFile || currentFile->path() != path || currentSystem != system || !editor.processesRead()) {
        qCDebug(lcSlotcast).noquote() << QStringLiteral("slotcast::manageTemplate - ") + path
                + QStringLiteral(" is no longer open; the templates edited for it are dropped");
        return;
    }
    // A template read while the dialog was open (its description file came
    // meanwhile) was not in the copy: it stays as read.
    editor.adoptTemplates(std::move(edited), outputId);
    applyTemplates();
}

// ---------------------------------------------------------------------------
// Renames and the export

void slotcast::renameDevTypes(const QString &oldId, const QString &newId)
{
    editor.noteRename(oldId, newId);
}

ExportNotices slotcast::exportNotices()
{
    return [this](const ExportNotice &notice) {
        switch (notice.kind) {
        case ExportNotice::Kind::Critical: zelk::prompt::critical(this, kExportCaption, notice.text); break;
        case ExportNotice::Kind::Warning: zelk::prompt::warning(this, kExportCaption, notice.text); break;
        case ExportNotice::Kind::AskLock: lockFile(notice.text); break;
        }
    };
}

void slotcast::runExports(bool report, bool onlyApplied)
{
    editor.runExports(report, onlyApplied, exportNotices());
}

void slotcast::exportsAfterLock()
{
    // What it wrote goes up with the next apply: the page is not clean
    // before that, whatever answers come for the uploads already sent.
    if (editor.runAppliedExports(exportNotices()))
        emit document->changed();
}

} // namespace slotcast
