#pragma once
// A file a save cannot write, for tests of a format's save: either the old
// file in a folder no one may write into (LockedFolder, so for root too),
// or a folder standing where the file would go. After the failed save,
// keptOld() says whether the old state stands untouched and nothing else
// was left beside it (no temporary file). Header only.

#include "platform/host/testsupport/locked_folder.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QTemporaryDir>
#include <QTest>

#include <optional>

namespace zelk {
namespace testsupport {

class UnwritableFile
{
public:
    // The two ways, as rows of a test's table: a bool column
    // "readOnlyFolder".
    static void addRows()
    {
        QTest::addColumn<bool>("readOnlyFolder");
        QTest::newRow("a folder where the file would go") << false;
        QTest::newRow("a read-only folder") << true;
    }

    // Below a temporary folder (dir()): with `readOnlyFolder` the file
    // "outputs/<name>" holding `old` in a locked folder "outputs", else a
    // folder "<name>/inside".
    UnwritableFile(const QString &name, bool readOnlyFolder, const QByteArray &old)
        : m_folder(readOnlyFolder ? m_dir.path() + QStringLiteral("/outputs") : m_dir.path()), m_old(old),
          m_readOnlyFolder(readOnlyFolder)
    {
        m_path = m_folder + QLatin1Char('/') + name;
        if (readOnlyFolder) {
            QFile f(m_path);
            m_valid = QDir().mkpath(m_folder) && f.open(QIODevice::WriteOnly) && f.write(old) == old.size();
            f.close();
            m_locked.emplace(m_folder);
            m_valid = m_valid && m_locked->isValid();
        } else {
            // A folder in the file's place cannot be replaced by a file.
            m_valid = QDir().mkpath(m_path + QStringLiteral("/inside"));
        }
    }

    bool isValid() const { return m_valid && m_dir.isValid(); }
    QString path() const { return m_path; }
    // The temporary folder (gone with this object).
    QString dir() const { return m_dir.path(); }
    // Unlocks the folder; true when the old file (or the folder in its
    // place) stands as it was and no other file was left in the folder.
    bool keptOld()
    {
        m_locked.reset();
        const int files = QDir(m_folder).entryList(QDir::Files | QDir::Hidden).size();
        if (!m_readOnlyFolder)
            return QFileInfo(m_path + QStringLiteral("/inside")).isDir() && files == 0;
        QFile f(m_path);
        return f.open(QIODevice::ReadOnly) && f.readAll() == m_old && files == 1;
    }

private:
    QTemporaryDir m_dir;
    QString m_folder;
    QString m_path;
    QByteArray m_old;
    bool m_readOnlyFolder = false;
    bool m_valid = false;
    std::optional<LockedFolder> m_locked;
};

} // namespace testsupport
} // namespace zelk
