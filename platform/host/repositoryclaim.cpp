/*
 * Keeps a FolderLock behind a private Data struct: claim turns the three tryLock results into true
 * or a message for the user, while isClaimed and release pass straight to the lock.
 */
#include "repositoryclaim.h"

#include "files/folderlock.h"

namespace zelk {
namespace host {

struct RepositoryClaim::Data
{
    FolderLock lock;
};

RepositoryClaim::RepositoryClaim() : d(new Data)
{
}

RepositoryClaim::~RepositoryClaim() = default;

bool RepositoryClaim::claim(const QString &repository, QString *message)
{
    QString why;
    // Busy gets a fixed message about another host; Failed falls through to a message carrying the
    // lock's own reason.
    switch (d->lock.tryLock(repository, &why)) {
    case FolderLock::Result::Locked:
        return true;
    case FolderLock::Result::Busy:
        *message = QStringLiteral("the repository %1 is in use by another zelk-config; "
                                  "only one may work on a repository at a time")
                       .arg(repository);
        return false;
    case FolderLock::Result::Failed:
        break;
    }
    *message = QStringLiteral("cannot lock the repository %1: %2").arg(repository, why);
    return false;
}

bool RepositoryClaim::isClaimed() const
{
    return d->lock.isLocked();
}

void RepositoryClaim::release()
{
    d->lock.unlock();
}

} // namespace host
} // namespace zelk
