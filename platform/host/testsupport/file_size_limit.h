#pragma once
// A full disk for a test, whoever runs it: while a FileSizeLimit lives, no
// file of the process grows past `bytes` (RLIMIT_FSIZE), and SIGXFSZ is
// ignored, so a write past the limit fails with EFBIG as a write to a full
// disk fails with ENOSPC, even for root (who may write a read-only file and
// fill the reserved blocks). Writes below the limit still succeed: a file
// smaller than the limit can be written, so a test sets the limit below the
// size of the file whose save it wants to fail. Header only.

#include <csignal>

#include <sys/resource.h>

namespace zelk {
namespace testsupport {

class FileSizeLimit
{
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        m_valid = ::getrlimit(RLIMIT_FSIZE, &m_old) == 0;
        if (m_valid) {
            struct rlimit lowered = m_old;
            lowered.rlim_cur = bytes;
            m_valid = ::setrlimit(RLIMIT_FSIZE, &lowered) == 0;
        }
    }
    ~FileSizeLimit()
    {
        if (m_valid)
            ::setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_oldHandler);
    }
    FileSizeLimit(const FileSizeLimit &) = delete;
    FileSizeLimit &operator=(const FileSizeLimit &) = delete;

    bool isValid() const { return m_valid; }

private:
    struct rlimit m_old {};
    void (*m_oldHandler)(int) = SIG_DFL;
    bool m_valid = false;
};

} // namespace testsupport
} // namespace zelk
