#include "config_alarm_utilities/modules/inputmodules.h"

#include "config_alarm_utilities/modules/cacqfile.h"
#include "config_alarm_utilities/modules/modulenames.h"
#include "config_alarm_utilities/names.h"

#include <QDir>
#include <algorithm>
#include <QFileInfo>

namespace zelk {

InputModules::InputModules(const QString &owner) : m_owner(owner), m_staging(owner)
{
}

void InputModules::remove(cAcqFile *module)
{
    if (module == m_open)
        m_open = nullptr;
    m_records.remove(module);
}

void InputModules::clear()
{
    m_open = nullptr;
    m_records.clear();
}

QString InputModules::localPath(const QString &rootDir, const QString &path) const
{
    return m_staging.localPath(rootDir, path);
}

ModuleList::Delivered InputModules::deliver(const QString &rootDir, const QString &path)
{
    if (m_staging.isDeleted(path))
        return {};
    return m_records.deliver(rootDir, path, m_owner);
}

ModuleList::Rescan InputModules::rescan(const QString &rootDir, const QString &dir,
                                        const QSet<QString> &missing)
{
    QSet<QString> skip = missing;
    for (const QString &path : m_staging.deletedIn(dir))
        skip.insert(path);
    for (const QString &path : m_staging.stagedIn(dir)) {
        if (m_staging.baseOf(path).isNull())
            skip.insert(path);
    }
    ModuleList::Rescan scan = m_records.rescan(rootDir, dir, m_owner, skip);
    // A new module of the page has no working-copy file yet.
    scan.vanished.erase(std::remove_if(scan.vanished.begin(), scan.vanished.end(),
                                       [this](const cAcqFile *module) {
                                           return m_staging.isStaged(module->fileName())
                                               && m_staging.baseOf(module->fileName()).isNull();
                                       }),
                        scan.vanished.end());
    return scan;
}

InputModules::Overlay InputModules::overlayOwnFiles(const QString &rootDir, const QString &dir)
{
    Overlay overlay;
    const QStringList written = m_staging.stagedIn(dir);
    if (dir.isEmpty() || (written.isEmpty() && m_staging.deletedIn(dir).isEmpty()))
        return overlay;
    // A working-copy file another page changed since this page deleted it
    // is listed again when it is still this page's.
    for (const QString &path : m_staging.deletedIn(dir)) {
        if (FileStamp::of(rootDir + QLatin1Char('/') + path) != m_staging.baseOf(path)) {
            m_staging.forget(path);
            overlay.undeleted = true;
        }
    }
    const QString root = written.isEmpty() ? QString() : m_staging.root();
    for (const QString &path : written) {
        const FileStamp base = m_staging.baseOf(path);
        cAcqFile *listed = m_records.ofPath(path);
        // The working copy's file changed since the page first wrote its
        // own copy: the other page applied it, and that is what is listed
        // (read again by the rescan).
        if (!base.isNull() && FileStamp::of(rootDir + QLatin1Char('/') + path) != base) {
            m_staging.forget(path);
            continue;
        }
        const ModuleList::Delivered delivered = m_records.deliver(root, path, m_owner);
        cAcqFile *const module = delivered.module;
        if (!module || delivered.what == ModuleList::Delivery::NotOwned) {
            m_staging.forget(path);
            if (listed)
                overlay.dropped << listed;
            continue;
        }
        module->setStamp(base);
        module->setModified();
        if (delivered.what == ModuleList::Delivery::Added)
            overlay.added.append({module, path.section(QLatin1Char('/'), -1)});
        else
            overlay.renamed << module;
    }
    return overlay;
}

int InputModules::allocateNumber(const QString &rootDir, const QString &dir,
                                 const QStringList &missingInDir, const QSet<int> &namedByProcesses) const
{
    if (dir.isEmpty())
        return 0;
    QSet<int> taken = namedByProcesses;
    for (const QString &path : missingInDir)
        taken.insert(moduleNumberOfPath(path));
    // New modules of this page and of the other input page that are not
    // applied yet (so not in the working copy) keep their numbers.
    taken.unite(ModuleStaging::reservedNumbers(dir));
    return m_records.allocateNumber(rootDir, dir, taken);
}

bool InputModules::needsWrite(const QString &rootDir, const cAcqFile &module, bool dirty,
                              bool panelChanged) const
{
    return dirty
        && (panelChanged || module.isModified()
            || !QFileInfo::exists(localPath(rootDir, module.fileName())));
}

QString InputModules::writeRoot(const QString &rootDir, const QString &path, bool writes)
{
    if (!writes)
        return m_staging.isStaged(path) ? m_staging.root() : rootDir;
    // The page writes into its own copy (the working copy's folder is
    // mirrored up by the other input page's Apply too); the working copy's
    // file must take it at Apply, so one that could not is refused now.
    const QString own = m_staging.root();
    if (own.isEmpty() || !ModuleStaging::canReplace(rootDir, path)
        || !QDir().mkpath(own + QLatin1Char('/') + path.section(QLatin1Char('/'), 0, -2)))
        return QString();
    return own;
}

void InputModules::noteSaved(cAcqFile &module, const FileStamp &before, bool wrote)
{
    // The record keeps the stamp of the working copy's file: the editor
    // takes the stamp of what it wrote (or read), and a file that another
    // page changed meanwhile would then look unchanged to the next rescan.
    module.setStamp(before);
    if (!wrote)
        return;
    m_staging.noteWritten(module.fileName(), before);
    module.setModified();
}

void InputModules::noteDeleted(const cAcqFile &module, bool inWorkingCopy)
{
    // Not where the page keeps a new module: that working-copy file (if
    // any) is not its.
    const QString path = module.fileName();
    const FileStamp seen = m_staging.isStaged(path) ? m_staging.baseOf(path) : module.stamp();
    m_staging.noteDeleted(path, inWorkingCopy ? seen : FileStamp());
}

ModuleStaging::Applied InputModules::applyFolder(const QString &rootDir, const QString &dir)
{
    const ModuleStaging::Applied applied = m_staging.commit(rootDir, dir);
    for (const QString &path : applied.written) {
        if (cAcqFile *module = m_records.ofPath(path))
            module->setLastModified(rootDir + QLatin1Char('/') + path);
    }
    return applied;
}

InputModules::Rename InputModules::checkRename(const QString &text, QString *why) const
{
    if (text.isEmpty())
        return Rename::Empty;
    if (m_records.nameClashes(m_open, text))
        return Rename::Clashes;
    QString problem;
    if (!isValidItemName(text, &problem) || !(problem = writtenNameProblem(text)).isEmpty()) {
        if (why)
            *why = problem;
        return Rename::Invalid;
    }
    return Rename::Allowed;
}

InputModules::CopyName InputModules::copyOfOpen() const
{
    CopyName copy;
    if (!m_open)
        return copy;
    copy.name = m_records.copyName(m_open->name());
    copy.problem = writtenNameProblem(copy.name);
    return copy;
}

} // namespace zelk
