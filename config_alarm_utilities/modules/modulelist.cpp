/*
 * Keeps the records of one plug-in's module files and keeps them in step with a local folder. The
 * two kind structs supply how entries are numbered, named and turned into records. Files reach the
 * list in two ways: deliver() handles one file the host hands over, and rescan() compares a whole
 * listing by stamp. Both store the [System] keys they read in m_seen, so keysOf() can skip files
 * whose stamp has not changed. ofPath() answers from an index that is built lazily and marked
 * stale by remove() or a rename. Only deliveries made after readKeysAhead() can claim keys read
 * ahead.
 */
#include "modulelist.h"

#include "keysahead.h"
#include "modulenames.h"
#include "config_alarm_utilities/names.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QStringBuilder>

namespace zelk {

// --- The kinds ---------------------------------------------------------------

int InputModuleKind::numberOfEntry(const QString &entry)
{
    // Numbers input entries without a separate name check; a negative result tells deliver, rescan
    // and the read ahead to pass the entry over.
    return moduleNumberOfEntry(entry);
}

std::unique_ptr<cAcqFile> InputModuleKind::make(const QString &path, const QString &entry,
                                                int number, const ModuleSystemKeys &keys)
{
    // The input record stores the entry's number, and its name comes from keys.name, even when
    // that name is empty.
    return std::make_unique<cAcqFile>(path, displayName(keys, entry), number, keys.configTool,
                                      keys.isDb());
}

int InputModuleKind::firstFreeNumber(const QString &localDir, const QSet<int> &taken)
{
    return firstFreeModuleNumber(localDir, taken);
}

int OutputModuleKind::numberOfEntry(const QString &entry)
{
    // Any name that isOutputEntryName rejects gives -1 here, before outputNumberOfEntry is called.
    return isOutputEntryName(entry) ? outputNumberOfEntry(entry) : -1;
}

std::unique_ptr<cOutputFile> OutputModuleKind::make(const QString &path, const QString &entry,
                                                    int, const ModuleSystemKeys &keys)
{
    // The number is not used here: the output record is built through setters and stores only
    // path, name and tool.
    auto record = std::make_unique<cOutputFile>();
    record->setPath(path);
    record->setName(displayName(keys, entry));
    record->setConfigTool(keys.configTool);
    return record;
}

int OutputModuleKind::firstFreeNumber(const QString &localDir, const QSet<int> &taken)
{
    return firstFreeOutputNumber(localDir, taken);
}

// --- The list --------------------------------------------------------------

template<typename Kind>
ModuleListOf<Kind>::ModuleListOf() = default;
template<typename Kind>
ModuleListOf<Kind>::~ModuleListOf() = default;

template<typename Kind>
auto ModuleListOf<Kind>::ofPath(const QString &fileName) const -> Record *
{
    // An index made when first asked after a record went or was renamed (a
    // delivery asks once for each of thousands of files: a walk of the list
    // each time grew with the square of the folder).
    if (!m_byPathMade) {
        // The index is rebuilt from scratch over every record, so records added while it was stale
        // are included too.
        m_byPath.clear();
        m_byPath.reserve(qsizetype(m_records.size()));
        for (const auto &module : m_records)
            indexPath(module.get());
        m_byPathMade = true;
    }
    // An unknown path gives nullptr.
    return m_byPath.value(fileName, nullptr);
}

template<typename Kind>
void ModuleListOf<Kind>::indexPath(Record *module) const
{
    // The first record of a path is its record.
    const QString path = Kind::pathOf(*module);
    // The contains check keeps the earlier record when two records share a path, which matches the
    // byPath rule in rescan.
    if (!m_byPath.contains(path))
        m_byPath.insert(path, module);
}

template<typename Kind>
auto ModuleListOf<Kind>::lastNamed(const QString &name) const -> Record *
{
    // The walk runs backwards, so of two records named "A" the later one is returned.
    for (auto it = m_records.rbegin(); it != m_records.rend(); ++it) {
        if ((*it)->name() == name)
            return it->get();
    }
    return nullptr;
}

template<typename Kind>
bool ModuleListOf<Kind>::contains(const Record *module) const
{
    for (const auto &m : m_records) {
        if (m.get() == module)
            return true;
    }
    return false;
}

template<typename Kind>
auto ModuleListOf<Kind>::add(std::unique_ptr<Record> module) -> Record *
{
    m_records.push_back(std::move(module));
    // This keeps a built index current; while the index is stale, the next ofPath rebuild picks
    // the record up.
    if (m_byPathMade)
        indexPath(m_records.back().get());
    return m_records.back().get();
}

template<typename Kind>
bool ModuleListOf<Kind>::remove(Record *module)
{
    for (auto it = m_records.begin(); it != m_records.end(); ++it) {
        if (it->get() == module) {
            // Erasing destroys the record, so any pointer to it held elsewhere dangles. The whole
            // index is marked stale rather than edited, because a later record with the same path
            // may now have to be found first.
            m_records.erase(it);
            m_byPathMade = false;
            return true;
        }
    }
    return false;
}

template<typename Kind>
void ModuleListOf<Kind>::clear()
{
    m_records.clear();
    m_byPath.clear();
    m_byPathMade = false;
}

template<typename Kind>
void ModuleListOf<Kind>::clearModified()
{
    for (const auto &module : m_records)
        module->clearModified();
}

template<typename Kind>
QStringList ModuleListOf<Kind>::describe() const
{
    QStringList out;
    for (const auto &module : m_records)
        out << module->name() + QLatin1Char('|') + Kind::pathOf(*module).section(QLatin1Char('/'), -1);
    return out;
}

template<typename Kind>
ModuleSystemKeys ModuleListOf<Kind>::keysOf(const QString &rootDir, const QString &path, const FileStamp &now)
{
    // Cached keys are used only while the stamp matches exactly; otherwise the file is read again
    // and the cache entry replaced.
    if (const auto seen = m_seen.constFind(path); seen != m_seen.cend() && seen->stamp == now)
        return seen->keys;
    const ModuleSystemKeys keys = ModuleSystemKeys::read(rootDir + QLatin1Char('/') + path);
    m_seen.insert(path, SeenKeys {now, keys});
    return keys;
}

template<typename Kind>
auto ModuleListOf<Kind>::deliver(const QString &rootDir, const QString &fileName,
                                 const QString &configTool) -> Delivered
{
    Delivered result;
    const QString entry = lastPathSegment(fileName);
    const int number = Kind::numberOfEntry(entry);
    // A non-module entry returns the default result: NotModule with no record.
    if (number < 0)
        return result;
    // Put together at once (a folder delivers thousands).
    const QString local = rootDir % QLatin1Char('/') % fileName;
    // A delivered file is read whatever its stamp (only a file whose whole
    // status is the one its keys were last read with, and settled, is not
    // read again: ModuleSystemKeys::read); its keys are kept. The record
    // takes the stamp taken before the read (a change after it is seen at
    // the next rescan).
    if (m_keysAhead)
        m_keysAhead->claim(local);
    FileStamp stamp;
    const ModuleSystemKeys keys = ModuleSystemKeys::read(local, &stamp);
    // Keys are cached even for files the plug-in does not own, so a later rescan can skip them
    // through keysOf.
    m_seen.insert(fileName, SeenKeys {stamp, keys});
    Record *listed = ofPath(fileName);
    // A file now owned by another tool is reported with its listed record, which is not removed;
    // the caller decides what to do with it.
    if (keys.configTool != configTool) {
        result.what = Delivery::NotOwned;
        result.module = listed;
        return result;
    }
    // Unlike rescan's reread, an update keeps the record's modified flag.
    if (listed) {
        listed->setName(Kind::displayName(keys, entry));
        listed->setConfigTool(keys.configTool);
        listed->setStamp(stamp);
        result.what = Delivery::Updated;
        result.module = listed;
        return result;
    }
    std::unique_ptr<Record> record = Kind::make(fileName, entry, number, keys);
    record->setStamp(stamp);
    result.what = Delivery::Added;
    result.module = add(std::move(record));
    return result;
}

template<typename Kind>
void ModuleListOf<Kind>::readKeysAhead(const QString &rootDir, const QString &dir)
{
    // The previous read ahead is destroyed before a new one starts; an empty dir leaves none
    // running.
    m_keysAhead.reset();
    if (dir.isEmpty())
        return;
    m_keysAhead = std::make_unique<ModuleKeysAhead>(
        rootDir + QLatin1Char('/') + dir, [](const QString &entry) { return Kind::numberOfEntry(entry) >= 0; });
}

template<typename Kind>
auto ModuleListOf<Kind>::rescan(const QString &rootDir, const QString &dir,
                                const QString &configTool, const QSet<QString> &skip) -> Rescan
{
    Rescan result;
    if (dir.isEmpty())
        return result;
    const QString prefix = dir + QLatin1Char('/');
    // One listing with each entry's status, for the file check and the stamp.
    const QList<FolderStamps::Entry> &entries = m_folder.list(rootDir + QLatin1Char('/') + dir);
    QList<QString> paths;        // each entry's path
    QSet<QString> listedPaths;   // the listed entries' paths
    paths.reserve(entries.size());
    listedPaths.reserve(entries.size());
    for (const FolderStamps::Entry &entry : entries) {
        paths.append(prefix + entry.name);
        // For the output kind, folders count as listed, so a record whose path is now a folder is
        // neither vanished nor read again.
        if (Kind::listsEntry(entry))
            listedPaths.insert(paths.last());
    }
    // The entry names case-folded, made for the first record whose path is
    // not listed as it is spelt.
    QSet<QString> present;
    bool presentMade = false;
    const auto presentFolded = [&](const QString &bare) {
        if (!presentMade) {
            present.reserve(entries.size());
            for (const FolderStamps::Entry &entry : entries) {
                if (Kind::listsEntry(entry))
                    present.insert(entry.name.toCaseFolded());
            }
            presentMade = true;
        }
        return present.contains(bare.toCaseFolded());
    };

    // One look-up per entry, not a walk of the list.
    QHash<QString, Record *> byPath;
    byPath.reserve(qsizetype(m_records.size()));
    // Records whose file is listed only in another letter case, by their
    // case-folded path: the entry of that case takes them.
    QHash<QString, Record *> byOtherCase;
    // Records listed under their exact path are kept. A record that is not listed either vanishes
    // or, if its name exists in another letter case, becomes a rename candidate.
    for (const auto &module : m_records) {
        const QString path = Kind::pathOf(*module);
        if (!byPath.contains(path))
            byPath.insert(path, module.get());
        if (listedPaths.contains(path))
            continue;
        // Only the folder prefix is removed, ignoring case; for example "Inputs/AL_ACQ_0001.cfg"
        // is compared as "al_acq_0001.cfg" after case folding.
        const QString bare = path.startsWith(prefix, Qt::CaseInsensitive) ? path.mid(prefix.size()) : path;
        if (!presentFolded(bare))
            result.vanished << module.get();
        else if (!byOtherCase.contains(path.toCaseFolded()))
            byOtherCase.insert(path.toCaseFolded(), module.get());
    }

    for (qsizetype at = 0; at < entries.size(); ++at) {
        const FolderStamps::Entry &listed = entries.at(at);
        const QString &entry = listed.name;
        const int number = Kind::numberOfEntry(entry);
        if (number < 0)
            continue;
        const QString &path = paths.at(at);
        if (skip.contains(path))
            continue;
        if (Kind::kFilesOnly && !listed.isFile)
            continue;
        const FileStamp &now = listed.stamp;
        Record *module = byPath.value(path);
        if (!module && !byOtherCase.isEmpty()) {
            // take() removes the candidate, so a second entry with the same folding cannot claim
            // it. The changed path makes the index stale.
            module = byOtherCase.take(path.toCaseFolded());
            if (module) {
                result.renamed << module;
                result.renamedFrom << Kind::pathOf(*module);
                Kind::setPathOf(*module, path);
                m_byPathMade = false;
            }
        }
        // An unchanged stamp means nothing is read, whether or not the record was just renamed.
        if (module && module->stamp() == now)
            continue;
        if (module) {
            FileStamp stamp;
            const ModuleSystemKeys keys = ModuleSystemKeys::read(rootDir + QLatin1Char('/') + path, &stamp);
            if (keys.configTool == configTool) {
                module->setName(Kind::displayName(keys, entry));
                module->setConfigTool(keys.configTool);
                // Rereading from disk drops the record's local modified flag.
                module->clearModified();
                module->setStamp(stamp);
                result.reread << module;
            } else {
                // A disowned record keeps its old stamp, so it is checked again at every rescan
                // while it stays listed.
                result.disowned << module;
            }
            continue;
        }
        // Unlisted files with an unchanged stamp come from the cache, so another plug-in's files
        // are not reopened on every rescan.
        const ModuleSystemKeys keys = keysOf(rootDir, path, now);
        if (keys.configTool != configTool)
            continue;
        std::unique_ptr<Record> made = Kind::make(path, entry, number, keys);
        // The listing's stamp: a change after it is seen at the next rescan.
        made->setStamp(now);
        result.added << add(std::move(made));
        result.addedEntries << entry;
    }
    return result;
}

template<typename Kind>
int ModuleListOf<Kind>::allocateNumber(const QString &rootDir, const QString &dir,
                                       QSet<int> taken) const
{
    // An empty dir returns 0, the same value as "no number left".
    if (dir.isEmpty())
        return 0;
    // A module not yet written keeps its number too.
    for (const auto &module : m_records) {
        const QString path = Kind::pathOf(*module);
        // Only records in dir count, compared without letter case; section(0, -2) keeps everything
        // before the last "/".
        if (path.section(QLatin1Char('/'), 0, -2).compare(dir, Qt::CaseInsensitive) == 0)
            taken.insert(Kind::numberOfEntry(path.section(QLatin1Char('/'), -1)));
    }
    return Kind::firstFreeNumber(rootDir + QLatin1Char('/') + dir, taken);
}

template<typename Kind>
QString ModuleListOf<Kind>::copyName(const QString &source, const QString &pattern) const
{
    for (int i = 1;; ++i) {
        // One pass over the pattern: a "%1" inside the source stays as it is.
        const QString name = pattern.arg(QString::number(i), source);
        // The loop ends because a finite list can hold only finitely many names.
        if (!lastNamed(name))
            return name;
    }
}

template<typename Kind>
bool ModuleListOf<Kind>::nameClashes(const Record *module, const QString &name) const
{
    for (const auto &m : m_records) {
        // Passing a null module makes every record count.
        if (m.get() != module && m->name() == name)
            return true;
    }
    return false;
}

template<typename Kind>
bool ModuleListOf<Kind>::removeFile(const QString &rootDir, const Record *module)
{
    const QString local = rootDir + QLatin1Char('/') + Kind::pathOf(*module);
    // A missing file counts as removed; QFile::remove runs only when the file exists.
    return !QFileInfo::exists(local) || QFile::remove(local);
}

// These explicit instantiations match the extern declarations in the header, so the template
// bodies are compiled only here.
template class ModuleListOf<InputModuleKind>;
template class ModuleListOf<OutputModuleKind>;

} // namespace zelk
