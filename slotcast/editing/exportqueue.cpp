/*
 * Keeps the due exports in a vector, in the order they were noted, and answers questions about
 * them by module path. noteCopy always appends a job, noteRename updates the first job of its path
 * and noteSave the last, so one path can have several jobs and every query scans them all. run
 * hands the jobs to the caller's routine and erases those it reports done. resolve reads a job's
 * waiting templates under the ids that earlierOutputIds gives.
 */
#include "slotcast/editing/exportqueue.h"

#include <algorithm>

namespace slotcast {

bool ExportQueue::hasApplied() const
{
    return std::any_of(m_jobs.begin(), m_jobs.end(), [](const ExportJob &job) { return job.applied; });
}

QStringList ExportQueue::dueList() const
{
    QStringList list;
    for (const ExportJob &job : m_jobs)
        list << (job.applied ? job.modulePath + QStringLiteral(" (applied)") : job.modulePath);
    return list;
}

QStringList ExportQueue::earlierOutputIds(const QString &modulePath) const
{
    QStringList ids;
    for (const ExportJob &job : m_jobs) {
        if (job.modulePath != modulePath)
            continue;
        // The renames are read in reverse so the latest comes first: old ids noted as A then B
        // give B, A, then the copy's ids.
        for (auto it = job.renames.crbegin(); it != job.renames.crend(); ++it)
            ids << it->first;
        ids << job.descriptionsFrom;
    }
    return ids;
}

const std::vector<devTemplate> *ExportQueue::savedTemplates(const QString &modulePath) const
{
    for (const ExportJob &job : m_jobs) {
        // The pointer points into the vector, so it stays valid only until the queue next adds or
        // erases a job.
        if (job.modulePath == modulePath && job.saved)
            return &job.source.templates;
    }
    return nullptr;
}

QSet<QString> ExportQueue::renamedTypeIds(const QString &modulePath) const
{
    QSet<QString> ids;
    for (const ExportJob &job : m_jobs) {
        if (job.modulePath != modulePath)
            continue;
        // Both the old output id and each template's id under that old id are reported.
        for (const auto &rename : job.renames) {
            ids.insert(rename.first);
            for (const QString &name : rename.second)
                ids.insert(templateTypeId(rename.first, name));
        }
    }
    return ids;
}

void ExportQueue::noteCopy(const QString &modulePath, const QString &system, const QString &outputName,
                           const QStringList &sourceIds)
{
    ExportJob job;
    job.modulePath = modulePath;
    job.source.system = system;
    job.source.outputName = outputName;
    job.descriptionsFrom = sourceIds;
    // The job is appended even when the path already has one; the new job is not saved and has no
    // templates.
    m_jobs.push_back(std::move(job));
}

void ExportQueue::noteRename(const QString &modulePath, const QString &system, const QString &outputName,
                             const QString &oldId, const QStringList &templateNames)
{
    auto job = std::find_if(m_jobs.begin(), m_jobs.end(),
                            [&](const ExportJob &j) { return j.modulePath == modulePath; });
    if (job == m_jobs.end()) {
        ExportJob created;
        created.modulePath = modulePath;
        created.source.system = system;
        created.source.outputName = outputName;
        m_jobs.push_back(std::move(created));
        // The iterator is taken again after push_back, which may move the elements.
        job = m_jobs.end() - 1;
    }
    job->renames.append({oldId, templateNames});
}

void ExportQueue::noteSave(const QString &modulePath, ExportSource source, const QList<TemplateLines> &kept,
                           bool devTypesSynced)
{
    ExportJob *job = nullptr;
    // The loop has no break, so the last job of the path wins, which is the one a later copy
    // appended.
    for (ExportJob &existing : m_jobs) {
        if (existing.modulePath == modulePath)
            job = &existing;
    }
    if (!job) {
        m_jobs.push_back(ExportJob());
        job = &m_jobs.back();
        job->modulePath = modulePath;
    }
    job->source = std::move(source);
    job->saved = true;
    // A new save makes the job unapplied again and drops the previous save's waiting lines.
    job->applied = false;
    job->unresolved.clear();
    if (devTypesSynced)
        return;
    for (const TemplateLines &lines : kept) {
        const QString name = templateLineName(lines.templateLine);
        // A kept line waits only when the source has no template of its name: a kept "pump" with a
        // loaded "pump" is not queued.
        const bool loaded = std::any_of(job->source.templates.begin(), job->source.templates.end(),
                                        [&](const devTemplate &tpl) { return tpl.name() == name; });
        if (!loaded)
            job->unresolved.append(lines);
    }
}

void ExportQueue::forget(const QString &modulePath)
{
    // Every job of the path is removed, including those from copies and renames.
    m_jobs.erase(std::remove_if(m_jobs.begin(), m_jobs.end(),
                                [&](const ExportJob &job) { return job.modulePath == modulePath; }),
                 m_jobs.end());
}

void ExportQueue::run(bool onlyApplied, const std::function<bool(ExportJob &)> &runOne)
{
    // By index: the export a job runs may read the queue (earlier ids).
    for (size_t i = 0; i < m_jobs.size();) {
        ExportJob &job = m_jobs[i];
        if (onlyApplied && !job.applied) {
            ++i;
            continue;
        }
        // The job is marked before runOne, so a job that stays counts for hasApplied and is listed
        // as applied.
        job.applied = true;
        // After the erase the next job sits at index i, so i is not advanced.
        if (runOne(job))
            m_jobs.erase(m_jobs.begin() + qsizetype(i));
        else
            ++i;
    }
}

void ExportQueue::resolve(ExportJob &job, const QString &rootDir) const
{
    if (job.unresolved.isEmpty())
        return;
    const QString outputId = outputTypeId(job.source.system, job.source.outputName);
    const QStringList earlierIds = earlierOutputIds(job.modulePath);
    for (const TemplateLines &lines : std::as_const(job.unresolved)) {
        devTemplate tpl;
        // Only Loaded templates are added; the earlier ids let descriptions still under an old or
        // copied id be found.
        if (loadTemplate(lines, rootDir, outputId, true, &tpl, earlierIds) == TemplateLoad::Loaded)
            job.source.templates.push_back(tpl);
    }
    // This sorts the whole list, the save's templates included.
    std::sort(job.source.templates.begin(), job.source.templates.end(),
              [](const devTemplate &a, const devTemplate &b) { return a.name() < b.name(); });
    // The list is cleared even for templates that did not load, so they are not tried again.
    job.unresolved.clear();
}

} // namespace slotcast
