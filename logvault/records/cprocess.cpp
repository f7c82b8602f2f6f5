/*
 * Builds process records by name, reports whether any state text is set, and looks up a process by
 * name in a map.
 */
#include "cprocess.h"

namespace logvault {

cProcess::cProcess(const QString &name) : name(name) {}

cProcess::~cProcess() = default;

bool cProcess::hasText() const
{
    return !OK.isEmpty() || !Fail.isEmpty() || !Ack.isEmpty() || !Ignore.isEmpty()
        || !Unknown.isEmpty() || !Latched.isEmpty();
}

cProcess *findProcess(const ProcessMap &processes, const QString &name)
{
    // Lookup by find adds no entry for a missing name; nullptr is returned instead, and the map
    // keeps ownership of the record.
    const auto it = processes.find(name);
    return it == processes.end() ? nullptr : it->second.get();
}

} // namespace logvault
