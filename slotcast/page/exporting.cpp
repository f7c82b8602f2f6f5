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
    return exports.queue().dueList();
}

// ---------------------------------------------------------------------------
// Templates

OutputTemplates::Source slotcast::templateSource() const
{
    return exports.templateSource(rootDir(), openOutput(), devTypesSynced);
}

OutputTemplates::Hooks slotcast::templateHooks()
{
    const QString outputId = outputTypeId(currentFile);
    return {[this](const devTemplate &tpl) { slotTable().claimRows(tpl); },
            [this, outputId](const QString &name) {
                lockFile(descriptionRelativePath(templateTypeId(outputId, name)));
            }};
}

void slotcast::loadTemplates(const QStringList &templateLines, const QStringList &instanceLines)
{
    output().templates().load(templateLines, instanceLines, templateSource(),
                   currentFile ? exports.queue().savedTemplates(currentFile->path()) : nullptr, templateHooks());
}

void slotcast::resolveKeptTemplates()
{
    if (!currentFile || output().templates().kept().isEmpty())
        return;
    {
        SlotModel::Batch batch(rows());
        output().templates().resolveKept(templateSource(), templateHooks());
    }
    page->checkForDuplicates();
}

void slotcast::templateSections(QStringList &templateLines, QStringList &instanceLines) const
{
    output().templates().sectionLines(templateLines, instanceLines);
}

void slotcast::copyTemplates(std::vector<devTemplate> &list) const
{
    for (const auto &entry : output().templates().dict())
        list.push_back(*entry.second);
}

void slotcast::setTemplates(std::vector<devTemplate> list)
{
    output().templates().replace(std::move(list), templateHooks());
}

void slotcast::applyTemplates()
{
    if (!page)
        return;
    const QString warning = slotTable().applyTemplates(output().templates().dict());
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
    if (!processesRead()) {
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
    const auto nameCheck = [this, outputId](const QString &name) {
        return output().templates().nameProblem(rootDir(), outputId, name);
    };
    const bool accepted = manage_temp::editCopy(this, output().processNames(), &edited, nameCheck);
    if (!accepted) {
        qCDebug(lcSlotcast, "slotcast::manageTemplate() canceled");
        return;
    }
    if (!currentFile || currentFile->path() != path || currentSystem != system || !processesRead()) {
        qCDebug(lcSlotcast).noquote() << QStringLiteral("slotcast::manageTemplate - ") + path
                + QStringLiteral(" is no longer open; the templates edited for it are dropped");
        return;
    }
    // A template read while the dialog was open (its description file came
    // meanwhile) was not in the copy: it stays as read.
    output().templates().adopt(std::move(edited));
    for (const QString &path : OutputExports::templateDescriptions(outputId, templateNameList()))
        lockFile(path);
    applyTemplates();
}

// ---------------------------------------------------------------------------
// Renames

QString slotcast::deviceIdClash(const QString &newName) const
{
    QStringList names;
    for (const QString &row : modules.describe())
        names << row.section(QLatin1Char('|'), 0, 0);
    return exports.renameClash(rootDir(), openOutput(), names, newName, output().templates());
}

void slotcast::renameDevTypes(const QString &oldId, const QString &newId)
{
    for (const QString &path : exports.noteRename(openOutput(), oldId, newId, templateNameList()))
        lockFile(path);
}

// ---------------------------------------------------------------------------
// The export

OutputAt slotcast::openOutput() const
{
    if (!currentFile)
        return {currentSystem, QString(), QString()};
    return {currentSystem, currentFile->path(), currentFile->name()};
}

void slotcast::exportFile(cOutputFile *file, const QList<DescriptionParam> *params)
{
    if (!file || file != currentFile)
        return;
    exports.noteSave(openOutput(), page->infodriver(), params ? *params : exportParams(), output().templates(),
                     devTypesSynced);
}

void slotcast::runExports(bool report, bool onlyApplied)
{
    const OutputExports::Where where{rootDir(), devTypesSynced, instancesAhead,
                                     [this](const QString &path) { return transfers().isHeld(path); }};
    exports.run(report, onlyApplied, where, [this](const ExportNotice &notice) {
        switch (notice.kind) {
        case ExportNotice::Kind::Critical: zelk::prompt::critical(this, kExportCaption, notice.text); break;
        case ExportNotice::Kind::Warning: zelk::prompt::warning(this, kExportCaption, notice.text); break;
        case ExportNotice::Kind::AskLock: lockFile(notice.text); break;
        }
    });
}

void slotcast::exportsAfterLock()
{
    if (!exports.queue().hasApplied())
        return;
    runExports(false, true);
    // What it wrote goes up with the next apply: the page is not clean
    // before that, whatever answers come for the uploads already sent.
    emit document->changed();
}

} // namespace slotcast
