#include "modules.h"
#include "logicbench/logging.h"

#include "config_alarm_utilities/alarmpaths.h"

#include "config_alarm_utilities/modules/moduleframe.h"
#include "config_alarm_utilities/modules/modulenames.h"
#include "platform/profile/profile_qt.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <algorithm>

namespace logicbench {

// ------------------------------------------------------ input module files

bool readInputModule(const QString &path, InputModuleContent *content)
{
    // The input plug-ins' reader of their module files, for the [System]
    // keys and each input's number and Name only: the process plug-in sees
    // the modules of every input plug-in as they do, and nothing else of
    // an input (whose keys differ by flavour) is looked at.
    *content = InputModuleContent();
    zelk::InputNameFile file;
    if (!file.load(path))
        return false;
    content->displayName = file.name;
    content->configTool = file.configTool;
    content->module = file.moduleValue;
    for (const auto &input : file.inputs)
        if (input->number != 0 && !input->name.isEmpty())
            content->slotList.append({input->name, input->number});
    return true;
}

cAcqFileData::cAcqFileData(const QString &p)
    : path(p)
{
}

cAcqFileData::~cAcqFileData() = default;

bool cAcqFileData::load()
{
    const FileStamp now = FileStamp::of(path);
    if (now.isNull())
        return false;
    InputModuleContent content;
    ++reads;
    readInputModule(path, &content);   // unreadable: no name, no slots
    displayName = content.displayName;
    configTool = content.configTool;
    module = content.module;
    slotMap.clear();
    slotNames.clear();
    for (const auto &s : content.slotList) {
        slotMap.insert(s.first, s.second);
        slotNames << s.first;
    }
    slotNames.sort();
    stamp = now;
    lastModified = now.modified;
    return true;
}

QString cAcqFileData::slotName(int number) const
{
    for (auto it = slotMap.cbegin(); it != slotMap.cend(); ++it)
        if (it.value() == number)
            return it.key();
    return QString();
}

int cAcqFileData::slotNumber(const QString &name) const { return slotMap.value(name, 0); }

// ------------------------------------------------------ input module cache

InputModuleCache::InputModuleCache() = default;
InputModuleCache::~InputModuleCache() = default;

bool InputModuleCache::scan(const QString &dirPath, QStringList *blockNames)
{
    const QDir dir(dirPath);
    if (!dir.exists()) {
        qCDebug(lcLogicbench).noquote() << "cProc_dialog::loadInputModules(QString sPath) " + dirPath
                                  + " does not exist";
        return false;
    }
    const QString folder = QDir::cleanPath(dir.absolutePath());
    // The module files: the names the input pages list (four digits,
    // letter case ignored), in the listing's order (the block names are
    // sorted below), each with its stamp now.
    QStringList files;
    QHash<QString, FileStamp> stamps;
    for (const QFileInfo &entry : dir.entryInfoList(QDir::Files, QDir::Unsorted)) {
        const QString f = entry.fileName();
        if (zelk::moduleNumberOfEntry(f) < 0)
            continue;
        files << f;
        stamps.insert(f, FileStamp::of(entry));
    }

    // Records of files that are gone go first: those of this folder that the
    // listing lacks, and those of other folders whose file no longer exists.
    QSet<QString> listed;
    for (const QString &f : files)
        listed.insert(folder + QLatin1Char('/') + f);
    for (auto it = m_entries.begin(); it != m_entries.end();) {
        const bool gone = it->second.dir == folder ? !listed.contains(it->first)
                                                   : !QFileInfo::exists(it->first);
        it = gone ? m_entries.erase(it) : std::next(it);
    }

    QStringList names;
    for (const QString &f : files) {
        const QString path = folder + QLatin1Char('/') + f;
        auto it = m_entries.find(path);
        if (it == m_entries.end()) {
            Entry entry;
            entry.dir = folder;
            entry.fileName = f;
            entry.number = zelk::moduleNumberOfEntry(f);
            entry.data = std::make_unique<cAcqFileData>(path);
            entry.data->load();
            it = m_entries.emplace(path, std::move(entry)).first;
        } else if (it->second.data->stamp != stamps.value(f)) {
            it->second.data->load();
        }
        names << it->second.data->displayName;
    }
    if (blockNames) {
        names.sort();
        *blockNames = QStringList {QString()} + names;
    }
    return true;
}

QList<const InputModuleCache::Entry *> InputModuleCache::entriesOf(const QString &dirPath) const
{
    const QString folder = QDir::cleanPath(QDir(dirPath).absolutePath());
    QList<const Entry *> out;
    for (const auto &e : m_entries)
        if (e.second.dir == folder)
            out << &e.second;
    std::stable_sort(out.begin(), out.end(), [](const Entry *a, const Entry *b) {
        if (a->number != b->number)
            return a->number < b->number;
        return a->fileName.compare(b->fileName, Qt::CaseInsensitive) < 0;
    });
    return out;
}

const cAcqFileData *InputModuleCache::module(const QString &dir, int number) const
{
    for (const Entry *e : entriesOf(dir))
        if (e->number == number)
            return e->data.get();
    return nullptr;
}

const cAcqFileData *InputModuleCache::moduleByName(const QString &dir,
                                                   const QString &displayName) const
{
    for (const Entry *e : entriesOf(dir))
        if (e->data->displayName == displayName)
            return e->data.get();
    return nullptr;
}

QList<const cAcqFileData *> InputModuleCache::modules(const QString &dir) const
{
    QList<const cAcqFileData *> out;
    for (const Entry *e : entriesOf(dir))
        out << e->data.get();
    return out;
}

int InputModuleCache::numberOf(const cAcqFileData *data) const
{
    if (!data)
        return -1;
    const auto it = m_entries.find(data->path);
    return it != m_entries.end() && it->second.data.get() == data ? it->second.number : -1;
}

InputModuleCache &inputModuleCache()
{
    static InputModuleCache cache;
    return cache;
}

// ------------------------------------------------------------ output scan

bool scanOutputModules(const QString &dirPath, QList<OutputModuleRow> *rows)
{
    const QDir dir(dirPath);
    if (!dir.exists()) {
        qCDebug(lcLogicbench).noquote() << "cProc_dialog::loadOutputModules(QString sPath) " + dirPath
                                  + " does not exist";
        return false;
    }
    rows->clear();
    const QStringList files = dir.entryList({QStringLiteral("al_out_????.cfg")}, QDir::Files,
                                            QDir::Name | QDir::IgnoreCase);
    for (const QString &f : files) {
        const QString path = dir.filePath(f);
        OutputModuleRow row;
        row.configTool = zelk::readSystemKey(path, QStringLiteral("ConfigTool"));
        if (row.configTool.isEmpty())
            continue;
        row.displayName = zelk::readSystemKey(path, QStringLiteral("Name"), f);
        row.fileName = f;
        rows->append(row);
    }
    return true;
}

bool isAlarmModuleTool(const QString &configTool)
{
    using namespace zelk::menu;
    return configTool == kDeviceInputs || configTool == kDriverStatus || configTool == kDeviceOutputs
        || configTool == kDatabaseOutputs;
}

} // namespace logicbench
