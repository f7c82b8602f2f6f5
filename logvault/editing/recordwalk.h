#pragma once
// The records of process names met in ascending name order (the process
// list's own order), found by walking the record map along with them: one
// pass for all rows instead of a lookup per row. A name out of order is
// looked up afresh.

#include "logvault/records/cprocess.h"

#include <QString>

namespace logvault {

class RecordWalk
{
public:
    explicit RecordWalk(const ProcessMap &map) : m_map(map), m_it(map.begin()) {}

    // The record of `name`; null when there is none.
    cProcess *operator()(const QString &name)
    {
        if (name < m_last) {
            m_it = m_map.lower_bound(name);
            m_last = name;
            return m_it != m_map.end() && m_it->first == name ? m_it->second.get() : nullptr;
        }
        m_last = name;
        // One comparison a step: each reads both names' texts.
        for (; m_it != m_map.end(); ++m_it) {
            const int order = QString::compare(m_it->first, name);
            if (order == 0)
                return m_it->second.get();
            if (order > 0)
                break;
        }
        return nullptr;
    }

private:
    const ProcessMap &m_map;
    ProcessMap::const_iterator m_it;
    QString m_last;
};

} // namespace logvault
