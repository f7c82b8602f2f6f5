#include "files/readfile.h"

#include "files/localpath.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

namespace zelk {

bool readFileBytes(const QString &path, QByteArray *bytes, QString *error)
{
    if (!QFileInfo(path).isFile()) {
        if (error)
            *error = QStringLiteral("%1 is not a file").arg(path);
        return false;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("%1 cannot be read: %2").arg(path, file.errorString());
        return false;
    }
    *bytes = file.readAll();
    return true;
}

namespace {

// The buffers a thread's views read small files into, kept for its next
// views (two: a transfer holds a file and its copy at once). A folder's
// transfer reads thousands of small files on each of a few threads, and a
// fresh buffer each cost a call into the allocator (one arena, shared by
// every thread of the host) and page faults on fresh memory: as much as
// the read itself. Buffers of large files are not kept.
constexpr qsizetype kKeptBufferMax = qsizetype(256) << 10;
constexpr std::size_t kKeptBuffers = 2;
thread_local std::vector<QByteArray> t_keptBuffers;

} // namespace

FileView::~FileView()
{
    close();
}

void FileView::close()
{
    if (m_read.capacity() > 0 && m_read.capacity() <= kKeptBufferMax && m_read.isDetached()
        && t_keptBuffers.size() < kKeptBuffers) {
        m_read.resize(0);
        t_keptBuffers.push_back(std::exchange(m_read, QByteArray()));
    }
    if (m_map)
        ::munmap(m_map, size_t(m_mapped));
    m_map = nullptr;
    m_mapped = 0;
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    m_read.clear();
    m_view = QByteArrayView();
}

bool FileView::open(const QString &path, qint64 size)
{
    close();
    m_fd = ::open(LocalPath(path).data(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (m_fd < 0)
        return false;
    // The status before any byte is read: a change after it moves it. A
    // FIFO or device would block or never end.
    if (::fstat(m_fd, &m_status) != 0 || !S_ISREG(m_status.st_mode))
        return false;
    const qint64 has = qint64(m_status.st_size);
    if (size >= 0 && has != size)
        return false;
    if (has >= kMapFrom) {
        void *p = ::mmap(nullptr, size_t(has), PROT_READ, MAP_SHARED, m_fd, 0);
        if (p != MAP_FAILED) {
            m_map = p;
            m_mapped = has;
            m_view = QByteArrayView(static_cast<const char *>(p), has);
            return true;
        }
    }
    // Read whole: as many bytes as the status said, and whatever a writer
    // appended meanwhile.
    if (!t_keptBuffers.empty()) {
        m_read = std::move(t_keptBuffers.back());
        t_keptBuffers.pop_back();
        m_read.resize(qsizetype(has));
    } else {
        m_read = QByteArray(qsizetype(has), Qt::Uninitialized);
    }
    qint64 got = 0;
    for (;;) {
        char more[4096];
        const bool full = got == m_read.size();
        const ssize_t n = full ? ::read(m_fd, more, sizeof more)
                               : ::read(m_fd, m_read.data() + got, size_t(m_read.size() - got));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (n == 0)
            break;
        if (full)
            m_read.append(more, qsizetype(n));
        got += n;
    }
    m_read.resize(qsizetype(got));
    m_view = m_read;
    return true;
}

} // namespace zelk
