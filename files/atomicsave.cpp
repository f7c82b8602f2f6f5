#include "atomicsave.h"

#include "files/replacedfile.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <atomic>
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

    // Closes the descriptor; 0 or the errno. (Linux frees the descriptor
    // even when close reports EINTR.)
    int close()
    {
        const int fd = m_fd;
        m_fd = -1;
        if (::close(fd) != 0 && errno != EINTR)
            return errno;
        return 0;
    }

    // The file has its name now: nothing to remove.
    void taken() { m_name.clear(); }

private:
    int m_fd = -1;
    QByteArray m_name;
};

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
