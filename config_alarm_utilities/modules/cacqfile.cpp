#include "cacqfile.h"

#include "moduleframe.h"
#include "modulenames.h"
#include "platform/profile/profile_qt.h"

#include "files/filesignature.h"
#include "files/readcache.h"

#include <QFile>
#include <QFileInfo>

#include <memory>

#include <sys/stat.h>

namespace zelk {

namespace {

ModuleSystemKeys readKeys(const QString &localPath)
{
    ModuleSystemKeys keys;
    if (startsWithByteOrderMark(localPath)) {
        // An editor's UTF-8 byte-order mark: the profile functions skip one
        // only at the very start of the file, the module file's own reader
        // also after blank lines; the keys are read as that reader reads
        // them.
        ModuleFrame file;
        QByteArray bytes;
        if (ModuleFrame::readFile(localPath, &bytes)) {
            file.parseFrame(bytes, HeaderRule::BracketPair, {});
            keys.name = file.name;
            keys.configTool = file.configTool;
            keys.module = file.moduleValue;
        }
        return keys;
    }
    // The three keys from one look-up of the file.
    static const QStringList kKeys {QStringLiteral("Name"), QStringLiteral("ConfigTool"), QStringLiteral("Module")};
    const QStringList values = readSystemKeys(localPath, kKeys);
    keys.name = values.at(0);
    keys.configTool = values.at(1);
    keys.module = values.at(2);
    return keys;
}

} // namespace

ModuleSystemKeys ModuleSystemKeys::read(const QString &localPath)
{
    return read(localPath, nullptr);
}

// The keys read of each module file are kept once per process with the
// file's signature (zelk::FileReadCache, also across the plug-ins' copies of
// this library): a page reads the keys of every file of its inputs folder
// each time the folder arrives (2,000 files at ten times a site, each file
// opened twice and parsed whole, on every open of either input page).
ModuleSystemKeys ModuleSystemKeys::read(const QString &localPath, FileStamp *stamp)
{
    struct stat st;
    const bool there = !localPath.isEmpty() && ::stat(QFile::encodeName(localPath).constData(), &st) == 0;
    if (stamp) {
        *stamp = FileStamp();
        if (there) {
            // As QFileInfo gives them: the clean absolute path, the time
            // to the millisecond (in UTC, as a folder's listing gives it:
            // the same moment, without a look-up of the local time zone
            // for each file).
            stamp->path = QFileInfo(localPath).absoluteFilePath();
            stamp->size = qint64(st.st_size);
            stamp->modified = QDateTime::fromMSecsSinceEpoch(
                qint64(st.st_mtim.tv_sec) * 1000 + st.st_mtim.tv_nsec / 1000000, Qt::UTC);
        }
    }
    if (!there || !S_ISREG(st.st_mode))
        return readKeys(localPath);
    static const QByteArray kKind = QByteArrayLiteral("zelk::ModuleSystemKeys");
    const FileSignature signature = FileSignature::of(st);
    if (const auto kept = std::static_pointer_cast<const ModuleSystemKeys>(
            FileReadCache::find(localPath, kKind, signature)))
        return *kept;
    const std::int64_t takenAt = FileSignature::now();
    auto keys = std::make_shared<const ModuleSystemKeys>(readKeys(localPath));
    FileReadCache::keep(localPath, {kKind, signature, signature.settledBefore(takenAt), keys});
    return *keys;
}

std::unique_ptr<cAcqFile> cAcqFile::fromFile(const QString &rootDir, const QString &fileName,
                                             const QString &configTool)
{
    const int number = moduleNumberOfPath(fileName);
    if (number < 0)
        return nullptr;
    const QString local = rootDir + QLatin1Char('/') + fileName;
    FileStamp stamp;
    const ModuleSystemKeys keys = ModuleSystemKeys::read(local, &stamp);
    if (keys.configTool != configTool)
        return nullptr;
    auto file = std::make_unique<cAcqFile>(fileName, keys.name, number, keys.configTool,
                                           keys.isDb());
    file->setStamp(stamp);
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
    m_stamp = FileStamp::of(path);
}

} // namespace zelk
