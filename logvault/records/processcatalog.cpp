/*
 * Keeps the proc_def.cfg rows and the known-process set in step: each read, and each load that
 * actually reads, rebuilds the set from the rows and marks the catalog read.
 */
#include "processcatalog.h"

#include "logvault/logging.h"

namespace logvault {

ProcessCatalog::Load ProcessCatalog::load(const QString &fullPath)
{
    qCDebug(lcLogvault).noquote() << "logvault::loadProcesses(): " + fullPath;
    const Load result = m_list.load(fullPath);
    // Unchanged, NotAFile and Unreadable leave the previous names and the read flag as they were.
    if (result == Load::Loaded)
        takeNames();
    return result;
}

void ProcessCatalog::read(QByteArrayView bytes)
{
    m_list.read(bytes);
    takeNames();
}

void ProcessCatalog::clear()
{
    m_list = zelk::ProcessList();
    m_known.clear();
    m_read = false;
}

void ProcessCatalog::takeNames()
{
    QStringList names;
    names.reserve(m_list.processes().size());
    for (const zelk::ProcessEntry &p : m_list.processes())
        names.append(p.name);
    m_known.assign(std::move(names));
    m_read = true;
}

} // namespace logvault
