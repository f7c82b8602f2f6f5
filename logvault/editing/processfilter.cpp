/*
 * Builds the name test once per pattern and then applies it, with an optional level check, to each
 * process.
 */
#include "processfilter.h"

#include "config_alarm_utilities/names.h"

namespace logvault {

ProcessFilter::ProcessFilter(const QString &pattern, int levelIndex)
    : m_contains(zelk::containsFilter(pattern, Qt::CaseSensitive)),
      // Only stars (or nothing) match every name.
      m_all(pattern.count(QLatin1Char('*')) == pattern.size()),
      m_levelIndex(levelIndex)
{
}

bool ProcessFilter::passes(const QString &name, const cProcess *record) const
{
    if (!m_all && !m_contains(name))
        return false;
    if (m_levelIndex != 0 && record)
        return m_levelIndex == record->Level + 1;
    return true;
}

} // namespace logvault
