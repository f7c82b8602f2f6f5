/*
 * Records the page's device outputs for export into the device model and later runs those exports,
 * with no widgets involved. Static helpers check display names and build description file paths.
 * The member methods read from and write to the ExportQueue m_queue. noteSave and noteRename only
 * record work in the queue; run later walks the queue's jobs and passes each one to runOne. runOne
 * calls runOutputExport with callbacks that turn missing locks and failed writes into ExportNotice
 * values for the page. The queue's earlier ids for the open path also feed templateSource,
 * copySourceIds and renameClash, so ids from renames not yet exported still count as the output's
 * own.
 */
#include "outputexports.h"

#include "export.h"
#include "exportrun.h"
#include "templates.h"

#include "config_alarm_utilities/alarmpaths.h"
#include "config_alarm_utilities/modules/modulenames.h"
#include "slotcast/constants.h"
#include "slotcast/logging.h"

namespace slotcast {

namespace {

// Builds the ExportNotice that runOne hands to the page, keeping its many notice calls to one line
// each.
ExportNotice box(ExportNotice::Kind kind, const QString &text)
{
    return {kind, text};
}

} // namespace

QString OutputAt::typeId() const
{
    // With no output open this is an empty string rather than an id built from empty parts.
    return isOpen() ? outputTypeId(system, name) : QString();
}

// The checks run in order and the first failure is returned, so "" reports the empty name and " a"
// reports the blank before any path rule is tried.
QString OutputExports::nameProblem(const QString &name)
{
    if (name.isEmpty())
        return QStringLiteral("The name is empty.");
    if (name.trimmed() != name)
        return QStringLiteral("The name may not begin or end with a blank.");
    if (!zelk::isPlainPathSegment(name))
        return QStringLiteral("The name may not be \".\" or \"..\", nor hold \"/\", \"\\\", \":\" "
                              "or control characters.");
    if (name.contains(QLatin1Char(';')))
        return QStringLiteral("The name may not hold \";\".");
    // The last check is delegated, and its result is returned unchanged: empty when it allows the
    // name.
    return zelk::writtenNameProblem(name);
}

QStringList OutputExports::heldLists(const std::function<bool(const QString &path)> &held)
{
    QStringList list;
    // The result follows this order, so when both files are held the device types list comes
    // before the instances list.
    for (const QLatin1String file : {kDeviceTypesList, kInstancesList}) {
        if (held(file))
            list << file;
    }
    return list;
}

QString OutputExports::descriptionPath(const QString &system, const QString &displayName)
{
    // For example, system "S1" and display name "Out" give id "S1_Out" and, when both checks pass,
    // the path "config/devicetypes/S1_Out.xml".
    const QString id = system + QLatin1Char('_') + displayName;
    // The joined id is checked as a whole, so a "/" or ".." in either part refuses the path.
    if (!zelk::isValidSystemName(system) || !zelk::isPlainPathSegment(id))
        return QString();
    return QStringLiteral("config/devicetypes/") + id + QStringLiteral(".xml");
}

QStringList OutputExports::descriptionFiles(const QStringList &heldFiles)
{
    QStringList files;
    for (const QString &file : heldFiles) {
        // The prefix match ignores case, so "Config/DeviceTypes/a.xml" counts as a description
        // file too.
        if (file.startsWith(QLatin1String("config/devicetypes/"), Qt::CaseInsensitive))
            files << file;
    }
    return files;
}

QStringList OutputExports::templateDescriptions(const QString &outputId, const QStringList &templateNames)
{
    QStringList paths;
    for (const QString &name : templateNames)
        paths << descriptionRelativePath(templateTypeId(outputId, name));
    return paths;
}

OutputTemplates::Source OutputExports::templateSource(const QString &rootDir, const OutputAt &open,
                                                      bool synced) const
{
    // The queue is asked for earlier ids only when an output is open; otherwise the list stays
    // empty.
    return {rootDir, open.typeId(), open.isOpen() ? m_queue.earlierOutputIds(open.path) : QStringList(), synced};
}

QStringList OutputExports::copySourceIds(const OutputAt &open) const
{
    return QStringList{open.typeId()} + m_queue.earlierOutputIds(open.path);
}

QString OutputExports::renameClash(const QString &rootDir, const OutputAt &open, const QStringList &moduleNames,
                                   const QString &newName, const OutputTemplates &templates) const
{
    if (!open.isOpen())
        return QString();
    QStringList otherIds;
    for (const QString &other : moduleNames) {
        // The open output's own module is skipped, so its current ids never clash with themselves.
        if (other != open.name)
            otherIds << outputTypeId(open.system, other);
    }
    // Ids from renames still in the queue are passed as the output's own, so the output can take
    // back a name it gave up.
    return templates.renameClash(rootDir, open.typeId(), outputTypeId(open.system, newName),
                                 m_queue.renamedTypeIds(open.path), otherIds);
}

QStringList OutputExports::noteRename(const OutputAt &open, const QString &oldId, const QString &newId,
                                      const QStringList &templateNames)
{
    // With the same id or no open output, nothing is recorded in the queue and no locks are asked.
    if (oldId == newId || !open.isOpen())
        return {};
    // What it writes comes with the save that follows the rename.
    m_queue.noteRename(open.path, open.system, open.name, oldId, templateNames);
    // The output's own new description comes first, then one for each template under newId.
    return QStringList{descriptionRelativePath(newId)} + templateDescriptions(newId, templateNames);
}

void OutputExports::noteSave(const OutputAt &open, int infodriver, QList<DescriptionParam> params,
                             const OutputTemplates &templates, bool synced)
{
    ExportSource source;
    source.system = open.system;
    source.outputName = open.name;
    source.infodriver = infodriver;
    source.params = std::move(params);
    source.templates = copyOf(templates.dict());
    // The kept template lines go with the job, so templates still held only as lines travel with
    // the export.
    m_queue.noteSave(open.path, std::move(source), templates.kept(), synced);
}

void OutputExports::run(bool report, bool onlyApplied, const Where &where, const ExportNotices &notices)
{
    // Each job's callback result is runOne's: false while the job waits, true when it is refused,
    // otherwise run.done.
    m_queue.run(onlyApplied, [&](ExportJob &job) { return runOne(job, report, where, notices); });
}

bool OutputExports::runOne(ExportJob &job, bool report, const Where &where, const ExportNotices &notices)
{
    using Kind = ExportNotice::Kind;
    ExportRunSteps steps;
    steps.held = where.held;
    // With report, a missing own lock gives two notices in this order: a Critical box, then an
    // AskLock for the same path.
    steps.ownLockMissing = [&](const QString &own) {
        if (!report)
            return;
        notices(box(Kind::Critical, QStringLiteral("We have not got the lock on file - ") + own));
        notices(box(Kind::AskLock, own));
    };
    steps.ownNotWritten = [&](const QString &problem) {
        if (report)
            notices(box(Kind::Critical, problem));
    };
    // A missing template lock is always written to the debug log, but the page is asked for it
    // only with report.
    steps.templateLockMissing = [&](const QString &path) {
        qCDebug(lcSlotcast).noquote() << QStringLiteral("slotcast::saveFile - have not got lock on '") + path
                + QLatin1Char('\'');
        if (report)
            notices(box(Kind::AskLock, path));
    };
    const ExportRun run = runOutputExport(job, m_queue, where.rootDir, where.synced, where.instancesAhead, steps);
    // A waiting job reports nothing to the page, even with report; only the debug line records it.
    if (run.state == ExportRun::State::Waiting) {
        qCDebug(lcSlotcast).noquote() << QStringLiteral("slotcast::exportFile - ") + job.modulePath
                + QStringLiteral(" waits for its template descriptions");
        return false;
    }
    // A refused job returns true, unlike a waiting one, and with report the page gets a warning
    // carrying the id problem.
    if (run.state == ExportRun::State::Refused) {
        if (report)
            notices(box(Kind::Warning, run.idProblem + QStringLiteral(" It is not exported.")));
        return true;
    }
    // Lists that are not held only give a debug line; the result still comes from run.done.
    if (!run.listsHeld)
        qCDebug(lcSlotcast).noquote() << QStringLiteral("slotcast::exportFile - the device-model lists are not held: ")
                + job.modulePath + QStringLiteral(" stays due");
    // All problems go into one warning, one per line, under a heading that names the output.
    if (report && !run.problems.isEmpty())
        notices(box(Kind::Warning,
                    QStringLiteral("The export of %1 into the device model could not do everything:\n")
                            .arg(job.source.outputName)
                        + run.problems.join(QLatin1Char('\n'))));
    return run.done;
}

} // namespace slotcast
