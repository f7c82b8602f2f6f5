#pragma once
// Tests that read a file as another user (the super-user reads everything,
// so "unreadable" is tried as an unprivileged user): the other user must be
// able to reach the test's folders. The tests' temporary folder lies in the
// build folder, which may lie where other users cannot enter (a clone in
// root's home, mode 700); while an OtherUserTempDir lives, temporary folders
// are made where every user can enter.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>

#include <sys/stat.h>
#include <unistd.h>

namespace zelk {
namespace testsupport {

// The unprivileged user the tests read as.
constexpr uid_t kOtherUser = 65534;

// Whether every user may pass through `path` and each folder above it.
inline bool othersCanEnter(const QString &path)
{
    QString dir = QDir::cleanPath(QDir(path).absolutePath());
    while (true) {
        struct stat st {};
        if (::stat(QFile::encodeName(dir).constData(), &st) != 0 || !S_ISDIR(st.st_mode)
            || !(st.st_mode & S_IXOTH))
            return false;
        if (dir == QLatin1String("/"))
            return true;
        const int slash = int(dir.lastIndexOf(QLatin1Char('/')));
        dir = slash <= 0 ? QStringLiteral("/") : dir.left(slash);
    }
}

// Points the temporary folder (TMPDIR) at one every user can enter while it
// lives: the tests' own when it is one, else the system's. isValid() is false
// when neither is.
class OtherUserTempDir
{
public:
    OtherUserTempDir()
        : m_hadOld(qEnvironmentVariableIsSet("TMPDIR")), m_old(qgetenv("TMPDIR"))
    {
        const QStringList candidates { QDir::tempPath(), QStringLiteral("/tmp"), QStringLiteral("/var/tmp") };
        for (const QString &dir : candidates) {
            if (othersCanEnter(dir)) {
                m_path = dir;
                break;
            }
        }
        if (!m_path.isEmpty())
            qputenv("TMPDIR", QFile::encodeName(m_path));
    }
    ~OtherUserTempDir()
    {
        if (m_hadOld)
            qputenv("TMPDIR", m_old);
        else
            qunsetenv("TMPDIR");
    }
    OtherUserTempDir(const OtherUserTempDir &) = delete;
    OtherUserTempDir &operator=(const OtherUserTempDir &) = delete;

    bool isValid() const { return !m_path.isEmpty(); }
    QString path() const { return m_path; }

private:
    bool m_hadOld;
    QByteArray m_old;
    QString m_path;
};

} // namespace testsupport
} // namespace zelk
