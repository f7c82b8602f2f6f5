#include "atomicsave.h"

#include "files/replacedfile.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <system_error>
#include <thread>
#include <cerrno>
#include <climits>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

namespace zelk {

namespace {

struct FaultState
{
    SaveFault::Hook hook;
    std::atomic<int> failures{0};
};

std::atomic<FaultState *> g_fault{nullptr};

// The errno the test seam wants for this step, or 0.
int injected(const QString &path, SaveStep step)
{
    FaultState *state = g_fault.load();
    if (!state)
        return 0;
    const int error = state->hook(path, step);
    if (error)
        ++state->failures;
    return error;
}

QString systemReason(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// Writes every part to fd, gathered (the file system takes one write of the
// whole text faster than a write per part); 0 or the errno.
int writeAll(int fd, const std::vector<QByteArrayView> &parts)
{
    std::vector<iovec> left;
    left.reserve(parts.size());
    for (const QByteArrayView part : parts) {
        if (!part.isEmpty())
            left.push_back({const_cast<char *>(part.data()), size_t(part.size())});
    }
    const size_t most = IOV_MAX;
    size_t next = 0;
    while (next < left.size()) {
        const int count = int(std::min(most, left.size() - next));
        const ssize_t n = ::writev(fd, left.data() + next, count);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        if (n == 0)
            return EIO;
        // Past what was written; a part written in part is cut.
        size_t done = size_t(n);
        while (next < left.size() && done >= left[next].iov_len)
            done -= left[next++].iov_len;
        if (done > 0) {
            left[next].iov_base = static_cast<char *>(left[next].iov_base) + done;
            left[next].iov_len -= done;
        }
    }
    return 0;
}

// The file a save of path replaces: links followed as far as they go (a
// link to nothing yet names the file it will make).
QString finalPath(const QString &path)
{
    QFileInfo info(path);
    if (!info.isSymLink())
        return path;
    int depth = 128;
    while (--depth && info.isSymLink())
        info.setFile(info.symLinkTarget());
    return depth > 0 ? info.filePath() : path;
}

// Closes fd and forgets it; 0 or the errno. (Linux frees the descriptor
// even when close reports EINTR.)
int closeDescriptor(int &fd)
{
    const int closing = fd;
    fd = -1;
    if (::close(closing) != 0 && errno != EINTR)
        return errno;
    return 0;
}

class TemporaryFile
{
public:
    ~TemporaryFile()
    {
        if (m_fd >= 0)
            ::close(m_fd);
        if (!m_name.isEmpty())
            ::unlink(m_name.constData());
    }

    // Makes a new file "<target>.XXXXXX"; 0 or the errno.
    int create(const QByteArray &target, mode_t mode)
    {
        static const char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
        for (int attempt = 0; attempt < 100; ++attempt) {
            QByteArray name = target + '.';
            for (int i = 0; i < 6; ++i)
                name += letters[QRandomGenerator::global()->bounded(int(sizeof letters - 1))];
            const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, mode);
            if (fd >= 0) {
                m_fd = fd;
                m_name = name;
                return 0;
            }
            if (errno != EEXIST)
                return errno;
        }
        return EEXIST;
    }

    int fd() const { return m_fd; }
    const QByteArray &name() const { return m_name; }

    // Closes the descriptor; 0 or the errno.
    int close() { return closeDescriptor(m_fd); }

    // The file has its name now: nothing to remove.
    void taken() { m_name.clear(); }

private:
    int m_fd = -1;
    QByteArray m_name;
};

// A file that is not there yet, written with no name in its folder
// (O_TMPFILE) and linked to its name once whole: no temporary name is made
// and renamed away, so the folder is changed once, not twice (a folder's
// download writes thousands of new files into one folder, on several
// threads that wait for each other's changes of it), and a crash at any
// step leaves nothing under any name (the system frees an unnamed file).
class UnnamedFile
{
public:
    ~UnnamedFile()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }

    // False when the file system makes no unnamed files there (or the
    // folder is missing, or refuses it): the caller saves by a temporary
    // name, which reports what went wrong.
    bool create(const QByteArray &target)
    {
        const qsizetype slash = target.lastIndexOf('/');
        const QByteArray folder = slash < 0 ? QByteArray(".") : slash == 0 ? QByteArray("/") : target.left(slash);
        m_fd = ::open(folder.constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
        return m_fd >= 0;
    }

    int fd() const { return m_fd; }

    // Gives the file its name; 0 or the errno (EEXIST: the name was taken
    // meanwhile). The descriptor stays open.
    int link(const QByteArray &target)
    {
        static std::atomic<bool> emptyPathRefused{false};
        if (!emptyPathRefused.load(std::memory_order_relaxed)) {
            if (::linkat(m_fd, "", AT_FDCWD, target.constData(), AT_EMPTY_PATH) == 0)
                return 0;
            // Without the right to link a descriptor by itself the system
            // answers ENOENT: through /proc, as the descriptor's own link.
            if (errno != ENOENT)
                return errno;
            emptyPathRefused.store(true, std::memory_order_relaxed);
        }
        const QByteArray own = "/proc/self/fd/" + QByteArray::number(m_fd);
        if (::linkat(AT_FDCWD, own.constData(), AT_FDCWD, target.constData(), AT_SYMLINK_FOLLOW) == 0)
            return 0;
        return errno;
    }

    // Closes the descriptor; 0 or the errno.
    int close() { return closeDescriptor(m_fd); }

private:
    int m_fd = -1;
};

enum class NewFile { Saved, Failed, ByTemporaryName };

// Saves a file that was not there a moment ago as an unnamed file linked
// to its name. ByTemporaryName when that cannot be done (no unnamed files
// there, or the name was taken meanwhile): nothing is named, the caller
// saves the usual way.
// `status`, when given, gets the file's status once named.
NewFile saveNewFile(const QString &path, const QByteArray &encoded, const std::vector<QByteArrayView> &parts,
                    FileSync sync, SaveResult *result, struct stat *status = nullptr)
{
    auto fail = [result](SaveStep step, int error) {
        result->failed = step;
        result->reason = systemReason(error);
        return NewFile::Failed;
    };
    UnnamedFile file;
    if (const int error = injected(path, SaveStep::Create)) {
        result->failed = SaveStep::Create;
        result->reason = QStringLiteral("no temporary file in %1 (%2)")
                             .arg(QFileInfo(QFile::decodeName(encoded)).absolutePath(), systemReason(error));
        return NewFile::Failed;
    }
    if (!file.create(encoded))
        return NewFile::ByTemporaryName;
    int error = injected(path, SaveStep::Write);
    if (!error)
        error = writeAll(file.fd(), parts);
    if (error)
        return fail(SaveStep::Write, error);
    if (sync == FileSync::Each) {
        error = injected(path, SaveStep::Sync);
        if (!error && ::fsync(file.fd()) != 0 && errno != EINVAL)
            error = errno;
        if (error)
            return fail(SaveStep::Sync, error);
    }
    // The descriptor is closed after the link (a file without a name is
    // gone once closed); the seam's close comes before it, as it does for
    // a file saved by a temporary name.
    if ((error = injected(path, SaveStep::Close)))
        return fail(SaveStep::Close, error);
    if (!(error = injected(path, SaveStep::Rename)))
        error = file.link(encoded);
    if (error == EEXIST)
        return NewFile::ByTemporaryName;
    if (error)
        return fail(SaveStep::Rename, error);
    if (status && ::fstat(file.fd(), status) != 0)
        error = errno;
    if (const int closed = file.close(); !error)
        error = closed;
    if (error) {
        // Named, but not known whole: the name goes again.
        ::unlink(encoded.constData());
        return fail(SaveStep::Close, error);
    }
    return NewFile::Saved;
}

} // namespace

SaveResult saveFileAtomically(const QString &path, const std::vector<QByteArrayView> &parts,
                              ReadOnlyFiles readOnly, FileSync sync, Links links)
{
    SaveResult result;
    auto fail = [&](SaveStep step, const QString &reason) {
        result.failed = step;
        result.reason = reason;
        return result;
    };
    if (links == Links::Refuse) {
        // A link that appears after this check is replaced, not written
        // through: the rename takes the name of the link itself.
        struct stat own{};
        if (::lstat(QFile::encodeName(path).constData(), &own) == 0 && S_ISLNK(own.st_mode))
            return fail(SaveStep::Link, QStringLiteral("the file is a symbolic link"));
    }
    const QString target = links == Links::Follow ? finalPath(path) : path;
    const QByteArray encoded = QFile::encodeName(target);
    struct stat st{};
    const bool exists = ::stat(encoded.constData(), &st) == 0;
    if (exists) {
        if (!S_ISREG(st.st_mode))
            return fail(SaveStep::NotAFile, QStringLiteral("it is not a file"));
        // A copy delivered read-only stays so, even for root, whom the
        // system would let write it.
        if (readOnly == ReadOnlyFiles::Refuse
            && ((st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 || ::access(encoded.constData(), W_OK) != 0))
            return fail(SaveStep::ReadOnly, QStringLiteral("the file is read-only"));
    }
    if (!exists) {
        switch (saveNewFile(path, encoded, parts, sync, &result)) {
        case NewFile::Saved:
        case NewFile::Failed:
            return result;
        case NewFile::ByTemporaryName:
            break;
        }
    }
    const QString folder = QFileInfo(target).absolutePath();

    // A large old file goes after the rename, off this thread (declared
    // before the temporary file, so it is let go last).
    const ReplacedFile replaced(target, exists ? qint64(st.st_size) : 0);
    TemporaryFile temp;
    int error = injected(path, SaveStep::Create);
    if (!error)
        error = temp.create(encoded, exists ? 0600 : 0666);
    // The old file's mode; a new file has the umask's.
    if (!error && exists && ::fchmod(temp.fd(), st.st_mode & 0777) != 0)
        error = errno;
    if (error)
        return fail(SaveStep::Create, QStringLiteral("no temporary file in %1 (%2)").arg(folder, systemReason(error)));

    error = injected(path, SaveStep::Write);
    if (!error)
        error = writeAll(temp.fd(), parts);
    if (error)
        return fail(SaveStep::Write, systemReason(error));

    if (sync == FileSync::Each) {
        error = injected(path, SaveStep::Sync);
        // A file system that cannot sync (EINVAL) has nothing to lose in a
        // crash that a sync would keep.
        if (!error && ::fsync(temp.fd()) != 0 && errno != EINVAL)
            error = errno;
        if (error)
            return fail(SaveStep::Sync, systemReason(error));
    }

    error = injected(path, SaveStep::Close);
    const int closed = temp.close();
    if (!error)
        error = closed;
    if (error)
        return fail(SaveStep::Close, systemReason(error));

    error = injected(path, SaveStep::Rename);
    if (!error && ::rename(temp.name().constData(), encoded.constData()) != 0)
        error = errno;
    if (error)
        return fail(SaveStep::Rename, systemReason(error));
    temp.taken();
    return result;
}

SaveResult saveFileAtomically(const QString &path, QByteArrayView bytes, ReadOnlyFiles readOnly,
                              FileSync sync, Links links)
{
    return saveFileAtomically(path, std::vector<QByteArrayView>{bytes}, readOnly, sync, links);
}

SaveResult saveAbsentFile(const QString &path, QByteArrayView bytes, ReadOnlyFiles readOnly, FileSync sync,
                          struct stat *status)
{
    SaveResult result;
    const std::vector<QByteArrayView> parts{bytes};
    const QByteArray encoded = QFile::encodeName(path);
    if (saveNewFile(path, encoded, parts, sync, &result, status) != NewFile::ByTemporaryName)
        return result;
    result = saveFileAtomically(path, parts, readOnly, sync, Links::Refuse);
    if (result && status && ::lstat(encoded.constData(), status) != 0) {
        result.failed = SaveStep::Rename;
        result.reason = systemReason(errno);
    }
    return result;
}

SaveResult syncFileSystem(const QString &path)
{
    SaveResult result;
    int error = injected(path, SaveStep::Sync);
    if (!error) {
        const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
        if (fd < 0 || ::syncfs(fd) != 0)
            error = errno;
        if (fd >= 0)
            ::close(fd);
    }
    if (error) {
        result.failed = SaveStep::Sync;
        result.reason = systemReason(error);
    }
    return result;
}

struct PendingSync::State
{
    QString path;
    int fd = -1;
    int openError = 0;
    mutable std::mutex mutex;
    std::condition_variable finished;
    bool done = false;
    SaveResult result;
};

namespace {

// The thread that runs the syncs asked for later, in turn; it lives as
// long as the process (a sync asked for at its end is still made).
struct SyncThread
{
    std::mutex mutex;
    std::condition_variable asked;
    std::deque<std::shared_ptr<PendingSync::State>> queue;
    bool started = false;

    // False when the thread could not be started: the caller syncs itself.
    bool add(std::shared_ptr<PendingSync::State> sync)
    {
        const std::lock_guard<std::mutex> guard(mutex);
        if (!started) {
            try {
                std::thread([this] { run(); }).detach();
            } catch (const std::system_error &) {
                return false;
            }
            started = true;
        }
        queue.push_back(std::move(sync));
        asked.notify_one();
        return true;
    }

    // Every sync of the batch was asked for after its writes: one syncfs of
    // a file system, made now, covers all of its syncs.
    static void syncAll(const std::deque<std::shared_ptr<PendingSync::State>> &batch)
    {
        std::vector<std::pair<dev_t, int>> synced;
        for (const std::shared_ptr<PendingSync::State> &sync : batch) {
            int error = injected(sync->path, SaveStep::Sync);
            if (!error && sync->openError)
                error = sync->openError;
            if (!error) {
                struct stat st;
                if (::fstat(sync->fd, &st) != 0) {
                    error = errno;
                } else {
                    const auto it = std::find_if(synced.cbegin(), synced.cend(),
                                                 [&st](const auto &s) { return s.first == st.st_dev; });
                    if (it != synced.cend()) {
                        error = it->second;
                    } else {
                        error = ::syncfs(sync->fd) != 0 ? errno : 0;
                        synced.emplace_back(st.st_dev, error);
                    }
                }
            }
            if (sync->fd >= 0)
                ::close(sync->fd);
            const std::lock_guard<std::mutex> guard(sync->mutex);
            if (error) {
                sync->result.failed = SaveStep::Sync;
                sync->result.reason = systemReason(error);
            }
            sync->done = true;
            sync->finished.notify_all();
        }
    }

    void run()
    {
        for (;;) {
            std::deque<std::shared_ptr<PendingSync::State>> batch;
            {
                std::unique_lock<std::mutex> guard(mutex);
                asked.wait(guard, [this] { return !queue.empty(); });
                batch.swap(queue);
            }
            syncAll(batch);
        }
    }
};

SyncThread &syncThread()
{
    static SyncThread *const thread = new SyncThread;
    return *thread;
}

} // namespace

PendingSync syncFileSystemLater(const QString &path)
{
    auto state = std::make_shared<PendingSync::State>();
    state->path = path;
    state->fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (state->fd < 0)
        state->openError = errno;
    if (!syncThread().add(state))
        SyncThread::syncAll({state});   // no thread: synced now
    return PendingSync(std::move(state));
}

SaveResult PendingSync::wait()
{
    std::unique_lock<std::mutex> guard(m_state->mutex);
    m_state->finished.wait(guard, [this] { return m_state->done; });
    return m_state->result;
}

bool PendingSync::done() const
{
    const std::lock_guard<std::mutex> guard(m_state->mutex);
    return m_state->done;
}

SaveFault::SaveFault(Hook hook)
{
    auto *state = new FaultState;
    state->hook = std::move(hook);
    delete g_fault.exchange(state);
}

SaveFault::SaveFault(SaveStep step, int error)
    : SaveFault([step, error](const QString &, SaveStep at) { return at == step ? error : 0; })
{
}

SaveFault::~SaveFault()
{
    delete g_fault.exchange(nullptr);
}

int SaveFault::failures() const
{
    const FaultState *state = g_fault.load();
    return state ? state->failures.load() : 0;
}

} // namespace zelk
