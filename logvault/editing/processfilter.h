#pragma once
// The process list's filter: a wildcard pattern that a process name must
// contain a match of ("*" any run of characters, "?" one, "[...]" a set,
// letter case counting, an empty pattern matching every name), and a level
// index (0 no level filter, k = 1 to 6 the processes whose record has
// Level k - 1; a process without a record passes the level filter).

#include "logvault/records/cprocess.h"

#include <QString>

#include <functional>

namespace logvault {

class ProcessFilter
{
public:
    ProcessFilter(const QString &pattern, int levelIndex);

    bool passes(const QString &name, const cProcess *record) const;
    // Whether passes() looks at the record at all (a level filter is set).
    bool needsRecord() const { return m_levelIndex != 0; }

private:
    // A pattern without wildcards is searched for as text, without a
    // regular expression per name.
    std::function<bool(const QString &)> m_contains;
    bool m_all = true;
    int m_levelIndex = 0;
};

} // namespace logvault
