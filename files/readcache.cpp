/*
 * Keeps one Entry per path in a single store shared by the process and guarded by a mutex; keep
 * replaces the path's entry, and find returns what was made only when kind, signature and settled
 * all match.
 */
#include "readcache.h"

#include <QHash>
#include <QMutex>

namespace zelk {

namespace {

struct Store
{
    QMutex mutex;
    QHash<QString, FileReadCache::Entry> entries;
};

Store &store()
{
    // Function-local static: built once on first use, and the language makes that first use safe
    // across threads.
    static Store s;
    return s;
}

} // namespace

std::shared_ptr<const void> FileReadCache::find(const QString &path, const QByteArray &kind,
                                                const FileSignature &signature)
{
    Store &s = store();
    const QMutexLocker lock(&s.mutex);
    const auto it = s.entries.constFind(path);
    if (it == s.entries.cend() || it->kind != kind || !it->settled || it->signature != signature)
        return nullptr;
    return it->made;
}

void FileReadCache::keep(const QString &path, Entry entry)
{
    Store &s = store();
    const QMutexLocker lock(&s.mutex);
    s.entries.insert(path, std::move(entry));
}

} // namespace zelk
