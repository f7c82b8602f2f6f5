#include "cacqfile.h"

#include "moduleframe.h"
#include "modulenames.h"
#include "files/filesignature.h"
#include "files/readcache.h"
#include "platform/profile/profile_qt.h"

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

} // namespace

ModuleSystemKeys ModuleSystemKeys::readProfileKeys(const QString &localPath)
{
    // The same name in every plug-in's copy of this library.
    static const QByteArray kKind("zelk::ModuleSystemKeys::readProfileKeys");
    const std::int64_t takenAt = FileSignature::now();
    FileSignature signature;
    const bool regular = FileSignature::ofRegularFile(localPath, &signature);
    if (regular) {
        if (const auto kept = FileReadCache::find(localPath, kKind, signature))
            return *static_cast<const ModuleSystemKeys *>(kept.get());
    }
    const ModuleSystemKeys keys = keysOf(readSystemKeys(localPath, profileKeyNames()));
    if (regular)
        FileReadCache::keep(localPath, {kKind, signature, signature.settledBefore(takenAt),
                                        std::make_shared<const ModuleSystemKeys>(keys)});
    return keys;
}

ModuleSystemKeys ModuleSystemKeys::read(const QString &localPath)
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
    return keysOf(readSystemKeys(localPath, profileKeyNames()));
}

std::unique_ptr<cAcqFile> cAcqFile::fromFile(const QString &rootDir, const QString &fileName,
                                             const QString &configTool)
{
    const int number = moduleNumberOfPath(fileName);
    if (number < 0)
        return nullptr;
    const QString local = rootDir + QLatin1Char('/') + fileName;
    const ModuleSystemKeys keys = ModuleSystemKeys::read(local);
    if (keys.configTool != configTool)
        return nullptr;
    auto file = std::make_unique<cAcqFile>(fileName, keys.name, number, keys.configTool,
                                           keys.isDb());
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
    m_stamp = FileStamp::of(path);
}

} // namespace zelk
