#include "cacqfile.h"

#include <QFileInfo>

namespace inwatch {

cAcqFile::cAcqFile(const QString &fileName, const QString &name, int number,
                   const QString &configTool, bool db)
    : m_name(name), m_number(number), m_configTool(configTool),
      m_fileName(fileName), m_db(db)
{
}

cAcqFile::~cAcqFile() = default;

void cAcqFile::setLastModified(const QString &path)
{
    const QFileInfo info(path);
    m_lastModified = info.exists() ? info.lastModified() : QDateTime();
}

} // namespace inwatch
