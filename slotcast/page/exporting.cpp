// The device-output page's slot templates (the dictionary, loading, claiming
// and applying) and the export of its outputs into the device model: noted
// at each save, run at apply, kept due while a lock it needs is missing.

#include "slotcast.h"
#include "document.h"

#include "slotcast/constants.h"
#include "slotcast/dialogs/managetemplate.h"
#include "slotcast/editing/exportrun.h"
#include "slotcast/logging.h"
#include "slotcast/panel/dialog.h"
#include "slotcast/records/slot.h"

#include "config_alarm_utilities/alarmpaths.h"
#include "sdk/prompt/prompt.h"
#include "widgets/modulelistview.h"

#include <QFileInfo>

#include <optional>

namespace slotcast {

namespace {

const QString kExportCaption = QStringLiteral("Alarms ZELK Output");

} // namespace

QString slotcast::outputTypeId(const cOutputFile *file) const
{
    return file ? ::slotcast::outputTypeId(currentSystem, file->name()) : QString();
}

QStringList slotcast::templateNameList() const
{
    return output().templates().names();
}

QStringList slotcast::dueExportList() const
{
    return exports.dueList();
}

// ---------------------------------------------------------------------------
// Templates

OutputTemplates::Source slotcast::templateSource() const
{
    return {rootDir(), outputTypeId(currentFile),
            currentFile ? exports.earlierOutputIds(currentFile->path()) : QStringList(), devTypesSynced};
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
                   currentFile ? exports.savedTemplates(currentFile->path()) : nullptr, templateHooks());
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
    auto dialog = std::make_unique<manage_temp>(this, "manage_temp", true);
    dialog->setNameCheck([this, outputId](const QString &name) {
        return output().templates().nameProblem(rootDir(), outputId, name);
    });
    dialog->setTemplates(output().processNames(), &edited);
    const bool accepted = zelk::prompt::exec(dialog.get()) == QDialog::Accepted;
    if (accepted)
        dialog->saveCurrentTemplate();
    dialog.reset();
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
    for (const auto &entry : output().templates().dict())
        lockFile(descriptionRelativePath(templateTypeId(outputId, entry.first)));
    applyTemplates();
}

// ---------------------------------------------------------------------------
// Renames

QString slotcast::deviceIdClash(const QString &newName) const
{
    if (!currentFile)
        return QString();
    QStringList otherIds;
    for (const QString &row : modules.describe()) {
        const QString other = row.section(QLatin1Char('|'), 0, 0);
        if (other != currentFile->name())
            otherIds << ::slotcast::outputTypeId(currentSystem, other);
    }
    return output().templates().renameClash(rootDir(), outputTypeId(currentFile), ::slotcast::outputTypeId(currentSystem, newName),
                                 exports.renamedTypeIds(currentFile->path()), otherIds);
}

void slotcast::renameDevTypes(const QString &oldId, const QString &newId)
{
    if (oldId == newId || !currentFile)
        return;
    // What it writes comes with the save that follows the rename.
    exports.noteRename(currentFile->path(), currentSystem, currentFile->name(), oldId, templateNameList());
    lockFile(descriptionRelativePath(newId));
    for (const auto &entry : output().templates().dict())
        lockFile(descriptionRelativePath(templateTypeId(newId, entry.first)));
}

// ---------------------------------------------------------------------------
// The export

void slotcast::exportFile(cOutputFile *file, const QList<DescriptionParam> *params)
{
    if (!file || file != currentFile)
        return;
    ExportSource source;
    source.system = currentSystem;
    source.outputName = file->name();
    source.infodriver = page->infodriver();
    source.params = params ? *params : exportParams();
    source.templates = copyOf(output().templates().dict());
    exports.noteSave(file->path(), std::move(source), output().templates().kept(), devTypesSynced);
}

void slotcast::runExports(bool report, bool onlyApplied)
{
    exports.run(onlyApplied, [this, report](ExportJob &job) { return runExport(job, report); });
}

void slotcast::exportsAfterLock()
{
    if (!exports.hasApplied())
        return;
    runExports(false, true);
    // What it wrote goes up with the next apply: the page is not clean
    // before that, whatever answers come for the uploads already sent.
    emit document->changed();
}

bool slotcast::runExport(ExportJob &job, bool report)
{
    ExportRunSteps steps;
    steps.held = [this](const QString &path) { return transfers().isHeld(path); };
    steps.ownLockMissing = [this, report](const QString &own) {
        if (!report)
            return;
        zelk::prompt::critical(this, kExportCaption, QStringLiteral("We have not got the lock on file - ") + own);
        lockFile(own);
    };
    steps.ownNotWritten = [this, report](const QString &problem) {
        if (report)
            zelk::prompt::critical(this, kExportCaption, problem);
    };
    steps.templateLockMissing = [this, report](const QString &path) {
        qCDebug(lcSlotcast).noquote() << QStringLiteral("slotcast::saveFile - have not got lock on '") + path
                + QLatin1Char('\'');
        if (report)
            lockFile(path);
    };
    const ExportRun run = runOutputExport(job, exports, rootDir(), devTypesSynced, instancesAhead, steps);
    if (run.state == ExportRun::State::Waiting) {
        qCDebug(lcSlotcast).noquote() << QStringLiteral("slotcast::exportFile - ") + job.modulePath
                + QStringLiteral(" waits for its template descriptions");
        return false;
    }
    if (run.state == ExportRun::State::Refused) {
        if (report)
            zelk::prompt::warning(this, kExportCaption, run.idProblem + QStringLiteral(" It is not exported."));
        return true;
    }
    if (!run.listsHeld)
        qCDebug(lcSlotcast).noquote() << QStringLiteral("slotcast::exportFile - the device-model lists are not held: ")
                + job.modulePath + QStringLiteral(" stays due");
    if (report && !run.problems.isEmpty())
        zelk::prompt::warning(this, kExportCaption,
                              QStringLiteral("The export of %1 into the device model could not do everything:\n")
                                      .arg(job.source.outputName)
                                  + run.problems.join(QLatin1Char('\n')));
    return run.done;
}

} // namespace slotcast
