/*
 * Builds module-list entries from input module files. fromFile takes the entry's number from the
 * file name, reads the file's [System] keys through ModuleSystemKeys::read, and keeps the file
 * only when its ConfigTool matches the caller's. It then stamps the entry with the file's
 * modification time.
 */
#include "cacqfile.h"

#include "modulefile.h"
#include "platform/profile/profile_qt.h"

#include <QFileInfo>

namespace inwatch {

ModuleSystemKeys ModuleSystemKeys::read(const QString &localPath)
{
    ModuleSystemKeys keys;
    if (startsWithByteOrderMark(localPath)) {
        // An editor's UTF-8 byte-order mark keeps the profile functions from
        // seeing the [System] header on the first line: the module file's
        // own reader, which skips the mark, reads the keys.
        ModuleFile file;
        if (file.load(localPath)) {
            keys.name = file.name;
            keys.configTool = file.configTool;
            keys.module = file.moduleValue;
        }
        // When load fails the keys stay empty, and the profile functions are not tried as a
        // fallback.
        return keys;
    }
    keys.name = zelk::readSystemKey(localPath, QStringLiteral("Name"));
    keys.configTool = zelk::readSystemKey(localPath, QStringLiteral("ConfigTool"));
    keys.module = zelk::readSystemKey(localPath, QStringLiteral("Module"));
    return keys;
}

std::unique_ptr<cAcqFile> cAcqFile::fromFile(const QString &rootDir, const QString &fileName,
                                             const QString &configTool)
{
    // Without a slash lastIndexOf gives -1, so mid(0) passes the whole name; otherwise only the
    // part after the last slash is parsed.
    const int slash = fileName.lastIndexOf(u'/');
    const int number = moduleNumberOfEntry(fileName.mid(slash + 1));
    // Names that moduleNumberOfEntry maps to a negative number are rejected before the file is
    // opened.
    if (number < 0)
        return nullptr;
    const QString local = rootDir + QLatin1Char('/') + fileName;
    const ModuleSystemKeys keys = ModuleSystemKeys::read(local);
    // An exact, case-sensitive comparison: files of any other tool yield nullptr.
    if (keys.configTool != configTool)
        return nullptr;
    auto file = std::make_unique<cAcqFile>(fileName, keys.name, number, keys.configTool,
                                           keys.isDb());
    // Uses the full local path, while the entry keeps the relative fileName.
    file->setLastModified(local);
    return file;
}

cAcqFile::cAcqFile(const QString &fileName, const QString &name, int number,
                   const QString &configTool, bool db)
    : m_name(name), m_number(number), m_configTool(configTool),
      m_fileName(fileName), m_db(db)
{
}

cAcqFile::~cAcqFile() = default;

void cAcqFile::setLastModified(const QString &path)
{
    const QFileInfo info(path);
    // A missing file gives a null QDateTime rather than whatever QFileInfo would report.
    m_lastModified = info.exists() ? info.lastModified() : QDateTime();
}

} // namespace inwatch
