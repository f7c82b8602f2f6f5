#include "modulelist.h"

#include "modulenames.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace zelk {

ModuleList::ModuleList() = default;
ModuleList::~ModuleList() = default;

cAcqFile *ModuleList::ofPath(const QString &fileName) const
{
    for (const auto &module : m_records) {
        if (module->fileName() == fileName)
            return module.get();
    }
    return nullptr;
}

cAcqFile *ModuleList::lastNamed(const QString &name) const
{
    for (auto it = m_records.rbegin(); it != m_records.rend(); ++it) {
        if ((*it)->name() == name)
            return it->get();
    }
    return nullptr;
}

bool ModuleList::contains(const cAcqFile *module) const
{
    for (const auto &m : m_records) {
        if (m.get() == module)
            return true;
    }
    return false;
}

cAcqFile *ModuleList::add(std::unique_ptr<cAcqFile> module)
{
    m_records.push_back(std::move(module));
    return m_records.back().get();
}

bool ModuleList::remove(cAcqFile *module)
{
    for (auto it = m_records.begin(); it != m_records.end(); ++it) {
        if (it->get() == module) {
            m_records.erase(it);
            return true;
        }
    }
    return false;
}

void ModuleList::clear()
{
    m_records.clear();
}

void ModuleList::clearModified()
{
    for (const auto &module : m_records)
        module->clearModified();
}

QStringList ModuleList::describe() const
{
    QStringList out;
    for (const auto &module : m_records)
        out << module->name() + QLatin1Char('|') + module->fileName().section(QLatin1Char('/'), -1);
    return out;
}

ModuleList::Delivered ModuleList::deliver(const QString &rootDir, const QString &fileName,
                                          const QString &configTool)
{
    Delivered result;
    if (moduleNumberOfPath(fileName) < 0)
        return result;
    std::unique_ptr<cAcqFile> record = cAcqFile::fromFile(rootDir, fileName, configTool);
    cAcqFile *listed = ofPath(fileName);
    if (!record) {
        result.what = Delivery::NotOwned;
        result.module = listed;
        return result;
    }
    if (listed) {
        listed->setName(record->name());
        listed->setConfigTool(record->configTool());
        listed->setLastModified(rootDir + QLatin1Char('/') + fileName);
        result.what = Delivery::Updated;
        result.module = listed;
        return result;
    }
    result.what = Delivery::Added;
    result.module = add(std::move(record));
    return result;
}

ModuleList::Rescan ModuleList::rescan(const QString &rootDir, const QString &dir,
                                      const QString &configTool, const QSet<QString> &skip)
{
    Rescan result;
    if (dir.isEmpty())
        return result;
    const QDir folder(rootDir + QLatin1Char('/') + dir);
    const QStringList entries =
        folder.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                         QDir::Name | QDir::IgnoreCase);
    QSet<QString> lowerEntries;
    for (const QString &entry : entries)
        lowerEntries.insert(entry.toLower());

    for (const auto &module : m_records) {
        QString bare = module->fileName();
        bare.remove(dir + QLatin1Char('/'), Qt::CaseInsensitive);
        if (!lowerEntries.contains(bare.toLower()))
            result.vanished << module.get();
    }

    for (const QString &entry : entries) {
        const int number = moduleNumberOfEntry(entry);
        if (number < 0)
            continue;
        const QString path = dir + QLatin1Char('/') + entry;
        if (skip.contains(path))
            continue;
        const QString local = rootDir + QLatin1Char('/') + path;
        if (cAcqFile *module = ofPath(path)) {
            if (module->stamp() == FileStamp::of(local))
                continue;
            const ModuleSystemKeys keys = ModuleSystemKeys::read(local);
            if (keys.configTool == configTool) {
                module->setName(keys.name);
                module->setConfigTool(keys.configTool);
                module->clearModified();
                module->setLastModified(local);
                result.reread << module;
            } else {
                result.disowned << module;
            }
            continue;
        }
        const ModuleSystemKeys keys = ModuleSystemKeys::read(local);
        if (keys.configTool != configTool)
            continue;
        auto module = std::make_unique<cAcqFile>(path, keys.name, number, keys.configTool,
                                                 keys.isDb());
        module->setLastModified(local);
        result.added << add(std::move(module));
        result.addedEntries << entry;
    }
    return result;
}

int ModuleList::allocateNumber(const QString &rootDir, const QString &dir, QSet<int> taken) const
{
    if (dir.isEmpty())
        return 0;
    // A module not yet written keeps its number too.
    for (const auto &module : m_records) {
        if (module->fileName().section(QLatin1Char('/'), 0, -2).compare(dir, Qt::CaseInsensitive) == 0)
            taken.insert(moduleNumberOfPath(module->fileName()));
    }
    return firstFreeModuleNumber(rootDir + QLatin1Char('/') + dir, taken);
}

QString ModuleList::copyName(const QString &source) const
{
    for (int i = 1;; ++i) {
        const QString name = QStringLiteral("Copy %1 of %2").arg(i).arg(source);
        if (!lastNamed(name))
            return name;
    }
}

bool ModuleList::nameClashes(const cAcqFile *module, const QString &name) const
{
    for (const auto &m : m_records) {
        if (m.get() != module && m->name() == name)
            return true;
    }
    return false;
}

bool ModuleList::removeFile(const QString &rootDir, const cAcqFile *module)
{
    const QString local = rootDir + QLatin1Char('/') + module->fileName();
    return !QFileInfo::exists(local) || QFile::remove(local);
}

} // namespace zelk
