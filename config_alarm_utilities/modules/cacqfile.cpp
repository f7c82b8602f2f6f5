#include "cacqfile.h"

#include "moduleframe.h"
#include "modulenames.h"
#include "files/filesignature.h"
#include "files/localpath.h"
#include "files/readcache.h"
#include "platform/profile/profile_qt.h"

#include <QFile>

#include <memory>

#include <sys/stat.h>

namespace zelk {

namespace {

const QStringList &profileKeyNames()
{
    static const QStringList kKeys {QStringLiteral("Name"), QStringLiteral("ConfigTool"), QStringLiteral("Module")};
    return kKeys;
}

ModuleSystemKeys keysOf(const QStringList &values)
{
    ModuleSystemKeys keys;
    keys.name = values.at(0);
    keys.configTool = values.at(1);
    keys.module = values.at(2);
    return keys;
}

// What is kept of one version of a module file, once per process (the same
// name in every plug-in's copy of this library): its keys as the profile
// functions read them, and once a reader asked whether the file starts
// with a UTF-8 byte-order mark, that answer and the keys as the module
// file's own reader reads them then. One entry for both readers: the
// read store keeps one version of one kind per file, and the pages that
// list the modules through either reader would take each other's turn.
struct KeysKept
{
    ModuleSystemKeys profile;
    bool markKnown = false;
    bool byteOrderMark = false;
    ModuleSystemKeys frame;
};

const QByteArray &keptKind()
{
    static const QByteArray kKind("zelk::ModuleSystemKeys");
    return kKind;
}

// The keys of a file that starts with an editor's UTF-8 byte-order mark:
// the profile functions skip one only at the very start of the file, the
// module file's own reader also after blank lines; the keys are read as
// that reader reads them.
ModuleSystemKeys frameKeys(QByteArrayView bytes)
{
    ModuleSystemKeys keys;
    ModuleFrame file;
    file.parseFrame(bytes, HeaderRule::BracketPair, {});
    keys.name = file.name;
    keys.configTool = file.configTool;
    keys.module = file.moduleValue;
    return keys;
}
ModuleSystemKeys frameKeys(const QString &localPath)
{
    QByteArray bytes;
    return ModuleFrame::readFile(localPath, &bytes) ? frameKeys(QByteArrayView(bytes))
                                                    : ModuleSystemKeys();
}

// The file's status for its keys; false when it is no regular file.
bool regularFile(const QString &localPath, struct stat *st)
{
    return !localPath.isEmpty() && ::stat(LocalPath(localPath).data(), st) == 0
           && S_ISREG(st->st_mode);
}

// What is kept of the file's version of `st` (null when nothing is).
std::shared_ptr<const KeysKept> keptOf(const QString &localPath, const struct stat &st)
{
    return std::static_pointer_cast<const KeysKept>(
        FileReadCache::find(localPath, keptKind(), FileSignature::of(st)));
}

// The keys kept of the file's version, read as far as the caller needs
// (`mark`: whether it starts with a byte-order mark, and then its frame's
// keys); `stamp`, when given, the file's stamp from the same status read.
KeysKept keysKept(const QString &localPath, bool mark, FileStamp *stamp)
{
    const std::int64_t takenAt = FileSignature::now();
    struct stat st {};
    const bool there = !localPath.isEmpty() && ::stat(LocalPath(localPath).data(), &st) == 0;
    if (stamp) {
        *stamp = FileStamp();
        if (there) {
            // As QFileInfo gives them: the clean absolute path, the time
            // to the millisecond (in UTC, as a folder's listing gives it:
            // the same moment, without a look-up of the local time zone
            // for each file).
            stamp->path = absoluteFilePath(localPath);
            stamp->size = qint64(st.st_size);
            stamp->modified = QDateTime::fromMSecsSinceEpoch(
                qint64(st.st_mtim.tv_sec) * 1000 + st.st_mtim.tv_nsec / 1000000, Qt::UTC);
        }
    }
    const bool regular = there && S_ISREG(st.st_mode);
    const FileSignature signature = regular ? FileSignature::of(st) : FileSignature();
    KeysKept keys;
    bool known = false;
    if (regular) {
        if (const auto kept = keptOf(localPath, st)) {
            keys = *kept;
            if (!mark || keys.markKnown)
                return keys;
            known = true;
        }
    }
    // The file is read once for what is not known yet: the keys as the
    // profile functions read them, and whether it starts with a mark.
    QByteArray bytes;
    // The signature of the version read (none when nothing was).
    FileSignature readAs;
    bool read = false;
    if (!known && regular) {
        keys.profile = keysOf(readSystemKeysOf(localPath, profileKeyNames(), &bytes, &readAs));
        read = readAs != FileSignature();
    } else if (mark && regular) {
        QFile file(localPath);
        read = file.open(QIODevice::ReadOnly | QIODevice::Unbuffered);
        if (read)
            bytes = file.read(kByteOrderMarkHead);
    }
    if (mark) {
        keys.markKnown = true;
        keys.byteOrderMark = read && startsWithByteOrderMark(QByteArrayView(bytes));
        if (keys.byteOrderMark)
            keys.frame = known ? frameKeys(localPath) : frameKeys(QByteArrayView(bytes));
    }
    // Not kept when the file changed between its status and its reading
    // (what was read may be of either version).
    if (regular && (!read || readAs == signature || known))
        FileReadCache::keep(localPath, {keptKind(), signature, signature.settledBefore(takenAt),
                                        std::make_shared<const KeysKept>(keys)});
    return keys;
}

} // namespace

ModuleSystemKeys ModuleSystemKeys::readProfileKeys(const QString &localPath, FileStamp *stamp)
{
    return keysKept(localPath, false, stamp).profile;
}

bool ModuleSystemKeys::isKept(const QString &localPath)
{
    struct stat st {};
    if (!regularFile(localPath, &st))
        return false;
    const auto kept = keptOf(localPath, st);
    return kept && kept->markKnown;
}

ModuleSystemKeys ModuleSystemKeys::read(const QString &localPath)
{
    return read(localPath, nullptr);
}

ModuleSystemKeys ModuleSystemKeys::read(const QString &localPath, FileStamp *stamp)
{
    const KeysKept keys = keysKept(localPath, true, stamp);
    return keys.byteOrderMark ? keys.frame : keys.profile;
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
