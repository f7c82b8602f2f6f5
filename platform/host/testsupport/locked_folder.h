#pragma once
// A folder no one may write into, for tests of saves that must fail there,
// whoever runs them. While a LockedFolder lives the folder's mode is
// read-and-enter only; a user the mode does not stop (root) gets the same
// refusal from the shared save's seam (files/atomicsave.h: no temporary file,
// EACCES), so the failure path runs in CI, which runs as root. Writes that do
// not go through the shared save (a mkdir, a plain file put) are stopped by
// the mode only: for root they go through. Header only.

#include "files/atomicsave.h"

#include <QFile>
#include <QString>

#include <cerrno>
#include <optional>

#include <unistd.h>

namespace zelk {
namespace testsupport {

class LockedFolder
{
public:
    explicit LockedFolder(const QString &path)
        : m_path(path), m_old(QFile::permissions(path))
    {
        m_valid = QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        if (::access(QFile::encodeName(path).constData(), W_OK) == 0)
            m_fault.emplace(SaveStep::Create, EACCES);
    }
    ~LockedFolder() { unlock(); }
    LockedFolder(const LockedFolder &) = delete;
    LockedFolder &operator=(const LockedFolder &) = delete;

    bool isValid() const { return m_valid; }
    // Whether the mode alone keeps this user out (false for root).
    bool modeHolds() const { return !m_fault.has_value(); }
    // Gives the folder its mode back before the end of the scope.
    void unlock()
    {
        m_fault.reset();
        if (m_valid)
            QFile::setPermissions(m_path, m_old);
        m_valid = false;
    }

private:
    QString m_path;
    QFileDevice::Permissions m_old;
    bool m_valid = false;
    std::optional<SaveFault> m_fault;
};

} // namespace testsupport
} // namespace zelk
