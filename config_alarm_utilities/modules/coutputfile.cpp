/*
 * Takes an output record's stamp and time from one status read, decides ownership by an exact
 * ConfigTool match, and lets each Module line read set or clear the "db" flag.
 */
#include "coutputfile.h"

#include "cacqfile.h"
#include "moduleframe.h"

namespace zelk {

cOutputFile::cOutputFile() = default;

cOutputFile::~cOutputFile() = default;

void cOutputFile::setLastModified(const QString &fullPath)
{
    m_stamp = FileStamp::of(fullPath);
    m_lastModified = m_stamp.modified;
}

bool isOutputFileOf(const QString &fullPath, const QString &pluginName)
{
    // An empty plug-in name owns nothing, not even a file whose ConfigTool is empty or missing.
    return !pluginName.isEmpty() && ModuleSystemKeys::read(fullPath).configTool == pluginName;
}

void OutputDbFlag::noteRead(bool hasModule, QStringView moduleValue)
{
    if (hasModule)
        m_set = moduleValue.endsWith(QLatin1String("db"));
}

void OutputDbFlag::noteRead(const ModuleFrame &file)
{
    noteRead(file.hasModule, file.moduleValue);
}

QString OutputDbFlag::moduleValue(QLatin1String word) const
{
    return m_set ? word + QLatin1String("db") : QString(word);
}

} // namespace zelk
