#include "processcatalog.h"

#include "logvault/logging.h"

namespace logvault {

ProcessCatalog::Load ProcessCatalog::load(const QString &fullPath)
{
    qCDebug(lcLogvault).noquote() << "logvault::loadProcesses(): " + fullPath;
    const Load result = m_list.load(fullPath);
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
    m_known.clear();
    m_known.reserve(m_list.processes().size());
    for (const zelk::ProcessEntry &p : m_list.processes())
        m_known.insert(p.name);
    m_read = true;
}

} // namespace logvault
