#include "modules.h"
#include "logicbench/logging.h"

#include "config_alarm_utilities/alarmpaths.h"
#include "config_alarm_utilities/modules/cacqfile.h"
#include "files/chunks.h"

#include "config_alarm_utilities/modules/moduleframe.h"
#include "config_alarm_utilities/modules/modulenames.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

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
    // The keys alone: the sections of the inputs are passed over.
    ++reads;
    zelk::InputNameFile head;
    const bool readable = head.loadHead(path);   // unreadable: no name, no slots
    displayName = readable ? head.name : QString();
    configTool = readable ? head.configTool : QString();
    module = readable ? head.moduleValue : QString();
    m_slots.clear();
    m_slotsRead = !readable;
    m_slotNames.clear();
    m_slotMap.clear();
    m_namesMade = false;
    m_mapMade = false;
    stamp = now;
    lastModified = now.modified;
    return true;
}

void cAcqFileData::readSlots() const
{
    if (m_slotsRead)
        return;
    m_slotsRead = true;
    ++slotReads;
    InputModuleContent content;
    if (readInputModule(path, &content))
        m_slots = std::move(content.slotList);
}

const QStringList &cAcqFileData::slotNames() const
{
    readSlots();
    if (!m_namesMade) {
        m_slotNames.clear();
        m_slotNames.reserve(m_slots.size());
        for (const auto &s : m_slots)
            m_slotNames << s.first;
        m_slotNames.sort();
        m_namesMade = true;
    }
    return m_slotNames;
}

const QMap<QString, int> &cAcqFileData::slotMap() const
{
    readSlots();
    if (!m_mapMade) {
        m_slotMap.clear();
        for (const auto &s : m_slots)
            m_slotMap.insert(s.first, s.second);
        m_mapMade = true;
    }
    return m_slotMap;
}

QString cAcqFileData::slotName(int number) const
{
    const QMap<QString, int> &map = slotMap();
    for (auto it = map.cbegin(); it != map.cend(); ++it)
        if (it.value() == number)
            return it.key();
    return QString();
}

int cAcqFileData::slotNumber(const QString &name) const { return slotMap().value(name, 0); }

// ------------------------------------------------------ input module cache

namespace {

// The status of a listed name: a regular file (through a link too), with
// its size and time.
bool fileStatus(int dirFd, const char *name, qint64 *size, qint64 *modifiedNs)
{
    struct stat st;
    if (::fstatat(dirFd, name, &st, 0) != 0 || !S_ISREG(st.st_mode))
        return false;
    *size = qint64(st.st_size);
    *modifiedNs = qint64(st.st_mtim.tv_sec) * 1000000000 + qint64(st.st_mtim.tv_nsec);
    return true;
}

} // namespace

void InputModuleCache::forget(Listing &listing, const Entry *entry)
{
    for (Named &named : listing.names)
        if (named.entry == entry)
            named.entry = nullptr;
}

InputModuleCache::InputModuleCache() = default;
InputModuleCache::~InputModuleCache() = default;

void InputModuleCache::clear()
{
    m_entries.clear();
    m_listings.clear();
}

InputFolderListing listInputFolder(const QString &dirPath, quint64 generation)
{
    InputFolderListing out;
    out.generation = generation;
    const QDir dir(dirPath);
    out.exists = dir.exists();
    if (!out.exists)
        return out;
    out.folder = QDir::cleanPath(dir.absolutePath());
    // The names the input pages list as modules (four digits, letter case
    // ignored) that are files or links to files, each with one status read.
    if (DIR *listing = ::opendir(QFile::encodeName(out.folder).constData())) {
        const int fd = ::dirfd(listing);
        while (const dirent *item = ::readdir(listing)) {
            if (item->d_name[0] == '.')
                continue;   // not one of QDir::Files' (no hidden files)
            InputFolderListing::Name name;
            name.raw = QByteArray(item->d_name);
            QString decoded = QFile::decodeName(item->d_name);
            name.number = zelk::moduleNumberOfEntry(decoded);
            name.module = name.number >= 0;
            if (name.module)
                name.decoded = std::move(decoded);
            out.names.push_back(std::move(name));
        }
        // The status reads (a folder of thousands of modules), several at
        // once: each chunk fills its own names.
        constexpr qsizetype kNamesPerChunk = 256;
        const qsizetype count = qsizetype(out.names.size());
        const int chunks = zelk::chunkCount(count, kNamesPerChunk);
        zelk::runChunks(chunks, [&out, fd, count, chunks](int chunk) {
            const zelk::ChunkItems items = zelk::chunkItems(count, chunk, chunks);
            for (qsizetype i = items.first; i < items.end; ++i) {
                InputFolderListing::Name &name = out.names[std::size_t(i)];
                if (name.module)
                    name.file = fileStatus(fd, name.raw.constData(), &name.size, &name.modifiedNs);
            }
        });
        ::closedir(listing);
    }
    return out;
}

bool InputModuleCache::scan(const QString &dirPath, QStringList *blockNames, InputFolderListing *listed)
{
    // A listing made before another scan may miss what that scan saw: the
    // folder is listed again.
    InputFolderListing fresh;
    if (!listed || listed->generation != m_generation) {
        fresh = listInputFolder(dirPath, m_generation);
        listed = &fresh;
    }
    ++m_generation;
    if (!listed->exists) {
        qCDebug(lcLogicbench).noquote() << "cProc_dialog::loadInputModules(QString sPath) " + dirPath
                                  + " does not exist";
        return false;
    }
    const QString &folder = listed->folder;
    const QString prefix = folder + QLatin1Char('/');
    // One pass over the folder's names: a module's record made, kept, or
    // read again when its size or time differ from the listing's when it
    // was read last (the path is the key). A name at the place the folder's
    // last listing had it is that listing's: not looked up again.
    // The folder's last listing, if it is one of the last few folders.
    static const Listing none;
    const auto lastOf = std::find_if(m_listings.begin(), m_listings.end(),
                                     [&folder](const Listing &l) { return l.folder == folder; });
    const Listing &last = lastOf == m_listings.end() ? none : *lastOf;
    Listing now;
    now.folder = folder;
    bool sameNames = lastOf != m_listings.end();   // every name as and where the last listing had it
    bool changed = false;   // a module's record made, read again or gone
    // The records to read again, read together once the names are walked:
    // each file on its own, several at once (a folder's first scan reads
    // every module).
    std::vector<Entry *> toLoad;
    for (const InputFolderListing::Name &item : listed->names) {
        const std::size_t at = now.names.size();
        Named named;
        if (sameNames && at < last.names.size() && last.names[at].raw == item.raw) {
            named = last.names[at];
        } else {
            sameNames = false;
            named.raw = item.raw;
            named.module = item.module;
        }
        if (named.module && !named.entry) {
            const QString fileName = item.decoded.isNull() ? QFile::decodeName(item.raw) : item.decoded;
            QString path = prefix + fileName;
            // One look-up: where the path is, or where it goes.
            auto it = m_entries.lower_bound(path);
            if (it == m_entries.end() || it->first != path) {
                Entry made;
                made.dir = folder;
                made.fileName = fileName;
                made.number = item.number;
                made.data = std::make_unique<cAcqFileData>(path);
                it = m_entries.emplace_hint(it, std::move(path), std::move(made));
                changed = true;
            }
            named.entry = &it->second;
        }
        if (Entry *entry = named.entry) {
            entry->listed = item.file;
            if (!entry->listed) {
                changed = true;   // not a file (now): gone below
            } else if (entry->data->stamp.isNull() || entry->listedSize != item.size
                       || entry->listedNs != item.modifiedNs) {
                toLoad.push_back(entry);
                entry->listedSize = item.size;
                entry->listedNs = item.modifiedNs;
                changed = true;
            }
        }
        now.names.push_back(std::move(named));
    }
    constexpr int kModulesPerChunk = 16;
    const int chunks = zelk::chunkCount(qsizetype(toLoad.size()), kModulesPerChunk);
    zelk::runChunks(chunks, [&toLoad, chunks](int chunk) {
        const std::size_t from = toLoad.size() * std::size_t(chunk) / std::size_t(chunks);
        const std::size_t to = toLoad.size() * std::size_t(chunk + 1) / std::size_t(chunks);
        for (std::size_t i = from; i < to; ++i)
            toLoad[i]->data->load();
    });
    sameNames = sameNames && now.names.size() == last.names.size();

    // Records of files that are gone: those of this folder that the listing
    // lacks (or found not to be a file), and those of other folders whose
    // file no longer exists. A listing of the same names has every record
    // of this folder in it.
    if (!sameNames) {
        for (const Named &named : now.names)
            if (named.entry)
                named.entry->seen = true;
    }
    for (auto it = m_entries.begin(); it != m_entries.end();) {
        Entry &entry = it->second;
        const bool gone = entry.dir != folder ? !QFileInfo::exists(it->first)
                                              : !entry.listed || !(sameNames || entry.seen);
        entry.seen = false;
        if (!gone) {
            ++it;
            continue;
        }
        changed = changed || entry.dir == folder;
        // A module's name, no record now.
        forget(now, &entry);
        for (Listing &listing : m_listings)
            forget(listing, &entry);
        it = m_entries.erase(it);
    }

    // The Block box's names: those of the last listing when it listed the
    // same files and none was read again.
    if (sameNames && !changed && last.blockNamesMade) {
        now.blockNames = last.blockNames;
    } else {
        QStringList names;
        for (const Named &named : now.names)
            if (named.entry)
                names << named.entry->data->displayName;
        names.sort();
        now.blockNames = QStringList {QString()} + names;
    }
    now.blockNamesMade = true;
    if (blockNames)
        *blockNames = now.blockNames;
    if (lastOf != m_listings.end())
        m_listings.erase(lastOf);
    else if (m_listings.size() >= kListingsKept)
        m_listings.erase(m_listings.begin());
    m_listings.push_back(std::move(now));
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
    // A file's keys are read again only when it changed (once per version
    // of the file in the process, also across pages).
    const QFileInfoList files = dir.entryInfoList({QStringLiteral("al_out_????.cfg")}, QDir::Files,
                                                  QDir::Name | QDir::IgnoreCase);
    // A folder's first scan reads every file's keys (whole files of
    // thousands of slots): several files at once, each on its own.
    // The names and paths are made here: the threads touch nothing shared.
    const qsizetype count = files.size();
    QStringList names, paths;
    names.reserve(count);
    paths.reserve(count);
    for (const QFileInfo &file : files) {
        names << file.fileName();
        paths << dir.filePath(names.constLast());
    }
    std::vector<zelk::ModuleSystemKeys> keysOf(static_cast<std::size_t>(count));
    constexpr int kFilesPerChunk = 2;
    const int chunks = zelk::chunkCount(count, kFilesPerChunk);
    zelk::runChunks(chunks, [&paths, &keysOf, count, chunks](int chunk) {
        const zelk::ChunkItems items = zelk::chunkItems(count, chunk, chunks);
        for (qsizetype i = items.first; i < items.end; ++i)
            keysOf[std::size_t(i)] = zelk::ModuleSystemKeys::readProfileKeys(paths.at(i));
    });
    for (qsizetype i = 0; i < count; ++i) {
        const QString &f = names.at(i);
        const zelk::ModuleSystemKeys &keys = keysOf[std::size_t(i)];
        if (keys.configTool.isEmpty())
            continue;
        OutputModuleRow row;
        row.configTool = keys.configTool;
        row.displayName = keys.name.isEmpty() ? f : keys.name;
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
