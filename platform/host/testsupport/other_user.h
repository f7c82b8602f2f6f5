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
#include <QTemporaryDir>

#include <optional>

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

// A file holding `content` that its reader may not read, in a fresh folder
// every user can enter. read() runs a read of it as the other user when the
// tests run as the super-user (who reads everything), else as themselves;
// contents() makes the file readable again and gives what it holds.
class UnreadableFile
{
public:
    UnreadableFile(const QString &name, const QByteArray &content)
    {
        if (!m_temp.isValid())
            return;
        m_dir.emplace(QDir::tempPath() + QStringLiteral("/unreadable-XXXXXX"));
        if (!m_dir->isValid())
            return;
        QFile::setPermissions(m_dir->path(),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                  | QFileDevice::ExeOwner | QFileDevice::ReadOther
                                  | QFileDevice::ExeOther | QFileDevice::ReadGroup
                                  | QFileDevice::ExeGroup);
        m_path = m_dir->filePath(name);
        QFile f(m_path);
        m_valid = f.open(QIODevice::WriteOnly) && f.write(content) == content.size();
        f.close();
        m_valid = m_valid && QFile::setPermissions(m_path, QFileDevice::Permissions());
    }

    // False when no folder every user can enter was found or the file was
    // not made.
    bool isValid() const { return m_valid; }
    QString path() const { return m_path; }
    QString dir() const { return m_dir ? m_dir->path() : QString(); }

    template <class Read>
    bool read(Read read)
    {
        if (::geteuid() != 0)
            return read();
        if (::seteuid(kOtherUser) != 0)
            return true;   // not refused: the test's check fails
        const bool done = read();
        if (::seteuid(0) != 0)
            qFatal("could not return to the super-user");
        return done;
    }

    QByteArray contents() const
    {
        QFile::setPermissions(m_path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        QFile f(m_path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

private:
    OtherUserTempDir m_temp;
    std::optional<QTemporaryDir> m_dir;
    QString m_path;
    bool m_valid = false;
};

} // namespace testsupport
} // namespace zelk
