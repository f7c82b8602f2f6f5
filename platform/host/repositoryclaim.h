#pragma once
// One zelk-config per repository. The host keeps its locks in its own
// memory, so two hosts on one repository would each grant the same lock
// and undo each other's uploads. A host therefore claims the repository
// when it starts: the lock on the repository's folder
// (zelk::FolderLock), held until the claim goes or the process ends,
// however it ends. A second host started on the same folder, by any path
// to it, is refused with a message naming the repository.

#include <QString>

#include <memory>

#include "platform/host/host_export.h"

namespace zelk {
namespace host {

class ZELK_HOST_EXPORT RepositoryClaim
{
public:
    RepositoryClaim();
    ~RepositoryClaim();
    RepositoryClaim(const RepositoryClaim &) = delete;
    RepositoryClaim &operator=(const RepositoryClaim &) = delete;

    // Claims `repository`; false, with the message to show, when another
    // live process holds it or it cannot be locked.
    bool claim(const QString &repository, QString *message);
    bool isClaimed() const;
    // Gives the repository back.
    void release();

private:
    struct Data;
    std::unique_ptr<Data> d;
};

} // namespace host
} // namespace zelk
