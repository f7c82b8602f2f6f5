/*
 * Lays the page's unapplied module files, kept by a ModuleStaging, over the records an
 * OutputModuleList reads from the working copy, both keyed by the same path relative to rootDir.
 * Each staged entry's base stamp decides its case: a null base is a new module only the page has,
 * a non-null one a copy over a working-copy file that gives way once that file's stamp differs.
 * rescan hands the records the paths to skip, and overlayOwnFiles delivers the page's files into
 * them. commit writes through the staging and then updates the records of the files written.
 */
#include "outputmodules.h"

#include "config_alarm_utilities/modules/modulenames.h"

#include <QDir>
#include <QFileInfo>

namespace zelk {

namespace {

QString workingFile(const QString &rootDir, const QString &path)
{
    return rootDir + QLatin1Char('/') + path;
}

} // namespace

OutputModules::OutputModules(const QString &owner)
    : m_owner(owner),
      m_staging(owner, owner + QStringLiteral(" :"))
{
}

QString OutputModules::localPath(const QString &rootDir, const QString &path) const
{
    return m_staging.localPath(rootDir, path);
}

QString OutputModules::heldFile(const QString &rootDir, const QString &path) const
{
    return m_staging.isDeleted(path) ? QStringLiteral("deleted") : localPath(rootDir, path);
}

QString OutputModules::ownFile(const QString &rootDir, const QString &path, QString *error)
{
    const QString own = m_staging.root();
    // An empty root means the private folder could not be made or locked, so nothing can be
    // staged.
    if (own.isEmpty()) {
        *error = QStringLiteral("no private folder for the page's module files");
        return QString();
    }
    // Checked before writing, so the page never keeps a copy that its Apply could not put into the
    // working copy.
    if (!ModuleStaging::canReplace(rootDir, path)) {
        *error = QStringLiteral("the working copy's file cannot be replaced");
        return QString();
    }
    const QString full = own + QLatin1Char('/') + path;
    // The relative path carries its folders, so they are made below the private folder before the
    // first write there.
    if (!QDir().mkpath(QFileInfo(full).absolutePath())) {
        *error = QStringLiteral("the page's own folder cannot be made");
        return QString();
    }
    return full;
}

void OutputModules::noteDeleted(const QString &rootDir, const QString &path)
{
    // A new module of the page has no file in the working copy: forgotten.
    const FileStamp base = isOwnNew(path) ? FileStamp() : FileStamp::of(workingFile(rootDir, path));
    m_staging.noteDeleted(path, base);
}

bool OutputModules::isOwnNew(const QString &path) const
{
    return m_staging.isStaged(path) && m_staging.baseOf(path).isNull();
}

OutputModuleList::Rescan OutputModules::rescan(const QString &rootDir, const QString &dir,
                                               const QSet<QString> &missing)
{
    // Starts from the files that did not arrive; the page's deletes and new modules are added
    // below.
    QSet<QString> skip = missing;
    for (const QString &path : m_staging.deletedIn(dir)) {
        // Another page changed the file since: its change stands, listed.
        if (FileStamp::of(workingFile(rootDir, path)) != m_staging.baseOf(path))
            m_staging.forget(path);
        else
            skip.insert(path);
    }
    // A null base means the working copy had no file when the page made this module, so any file
    // there now is not listed: the overlay lists the page's own.
    for (const QString &path : m_staging.stagedIn(dir)) {
        if (m_staging.baseOf(path).isNull())
            skip.insert(path);
    }
    return m_records.rescan(rootDir, dir, m_owner, skip);
}

OutputModules::Overlay OutputModules::overlayOwnFiles(const QString &rootDir, const QString &dir,
                                                      cOutputFile *current)
{
    Overlay overlay;
    const QStringList written = m_staging.stagedIn(dir);
    if (written.isEmpty())
        return overlay;
    const QString own = m_staging.root();
    // Kept before delivery, because reading the page's copy into the open record may replace the
    // name it shows (set back below).
    const QString openName = current ? current->name() : QString();
    for (const QString &path : written) {
        const FileStamp base = m_staging.baseOf(path);
        // The working copy's file changed since the page first wrote its
        // own copy: another page applied it, and that is what is listed.
        if (!base.isNull() && FileStamp::of(workingFile(rootDir, path)) != base) {
            m_staging.forget(path);
            continue;
        }
        cOutputFile *listed = m_records.ofPath(path);
        const OutputModuleList::Delivered delivered = m_records.deliver(own, path, m_owner);
        cOutputFile *const record = delivered.module;
        // When the record cannot be delivered or is not the page's, the copy is dropped; the open
        // module is not reported, so it stays on screen.
        if (!record || delivered.what == OutputModuleList::Delivery::NotOwned) {
            m_staging.forget(path);
            if (listed && listed != current)
                overlay.dropped.append(listed);
            continue;
        }
        // The record keeps the working copy's base stamp, not the private file's, so later stamp
        // checks compare against the working copy.
        record->setStamp(base);
        record->setModified();
        if (delivered.what == OutputModuleList::Delivery::Added) {
            overlay.added.append(record);
            continue;
        }
        if (record == current)
            record->setName(openName);
        overlay.renamed.append(record);
    }
    return overlay;
}

int OutputModules::allocateNumber(const QString &rootDir, const QString &dir, const QStringList &missingInDir) const
{
    // Numbers kept back by every page of this process; a missing path such as
    // ".../al_out_0003.cfg" also takes 3.
    QSet<int> taken = ModuleStaging::reservedNumbers(dir, outputNumberOfPath);
    for (const QString &path : missingInDir)
        taken.insert(outputNumberOfPath(path));
    return m_records.allocateNumber(rootDir, dir, taken);
}

ModuleStaging::Applied OutputModules::commit(const QString &rootDir, const QString &dir)
{
    const ModuleStaging::Applied applied = m_staging.commit(rootDir, dir);
    // written is filled only when the whole commit succeeded, so after a failure no record is
    // touched.
    for (const QString &path : applied.written) {
        if (cOutputFile *record = m_records.ofPath(path))
            record->setLastModified(workingFile(rootDir, path));
    }
    return applied;
}

} // namespace zelk
