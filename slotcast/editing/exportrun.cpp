/*
 * Runs one queued export against the locks the page reports. It either waits or first reads the
 * waiting templates, and refuses when the ids cannot name files. Otherwise it writes the renames,
 * the output's own description, each template description and the two lists, each only where its
 * lock is held. Every missing lock is reported through steps and clears done.
 */
#include "exportrun.h"

#include "slotcast/constants.h"

namespace slotcast {

ExportRun runOutputExport(ExportJob &job, const ExportQueue &queue, const QString &rootDir, bool synced,
                          zelk::ListFileAhead *instancesAhead, const ExportRunSteps &steps)
{
    ExportRun run;
    if (!job.unresolved.isEmpty()) {
        if (!synced) {
            run.state = ExportRun::State::Waiting;
            // Nothing is written, and the job keeps its waiting lines for a later run.
            run.done = false;
            return run;
        }
        // resolve clears the job's waiting lines, so a later run skips this step.
        queue.resolve(job, rootDir);
    }
    DeviceExport ex(rootDir, job.source);
    ex.setInstancesAhead(instancesAhead);
    run.idProblem = ex.idProblem();
    if (!run.idProblem.isEmpty()) {
        run.state = ExportRun::State::Refused;
        return run;
    }
    const bool listsHeld = steps.held(kDeviceTypesList) && steps.held(kInstancesList);
    if (!job.renames.isEmpty()) {
        if (listsHeld) {
            for (const auto &rename : std::as_const(job.renames)) {
                // An old id equal to the current one (renamed away and back) is skipped, because
                // there is nothing to move.
                if (rename.first == ex.outputTypeId())
                    continue;
                ex.addRename(rename.first, rename.second);
                ex.removeOldDescriptions(rename.first, rename.second);
            }
            // Renames are dropped only once they are carried out; without both lists they stay for
            // the next run.
            job.renames.clear();
        } else {
            run.done = false;
        }
    }
    const QString id = ex.outputTypeId();
    const QString own = descriptionRelativePath(id);
    if (!steps.held(own)) {
        run.done = false;
        steps.ownLockMissing(own);
    } else {
        const QString problem = ex.writeDevDescFile(QString(kDeviceTypesDir), id + QStringLiteral(".xml"));
        if (!problem.isEmpty())
            steps.ownNotWritten(problem);
    }
    QStringList problems;
    for (const devTemplate *tpl : ex.exportedTemplates()) {
        const QString path = descriptionRelativePath(ex.templateTypeId(tpl->name()));
        if (!steps.held(path)) {
            run.done = false;
            steps.templateLockMissing(path);
            // A missing lock skips only that template; the others are still written.
            continue;
        }
        QString error;
        if (!ex.writeTemplateDescription(*tpl, &error))
            problems << rootDir + QLatin1Char('/') + path + QStringLiteral(": ") + error;
    }
    if (listsHeld) {
        ex.writeDeviceTypesFile();
        ex.writeInstances();
        for (const QString &left : ex.leftOutInstances())
            problems << kInstancesList + QStringLiteral(": the instance ") + left
                    + QStringLiteral(" repeats an instance id and is left out");
    } else {
        run.done = false;
        run.listsHeld = false;
    }
    run.problems = ex.problems() + problems;
    return run;
}

} // namespace slotcast
