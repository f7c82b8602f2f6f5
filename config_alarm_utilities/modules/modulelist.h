#pragma once
// The module list of a plug-in without its widget: the records of the
// module files of the current system that the plug-in owns (their [System]
// ConfigTool is its name), found by path, kept in step with the local folder
// by size and time, and the rules of new, duplicated, renamed and deleted
// modules. The page shows one row per record and forwards its slots here.
// One list serves both kinds of module file: the input modules
// (`ModuleList`, cAcqFile: both input plug-ins) and the output modules
// (`OutputModuleList`, cOutputFile: both output plug-ins); a kind says how
// its files are named and numbered and how a record is made.

#include "cacqfile.h"
#include "coutputfile.h"
#include "filestamp.h"

#include <QDir>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

namespace zelk {

class ModuleKeysAhead;

// The input module files: "al_acq_NNNN.cfg" (letter case ignored), every
// kind of entry of the folder seen, new numbers from the folder, the listed
// records and the caller's taken set.
struct InputModuleKind
{
    using Record = cAcqFile;
    // The number a folder entry is listed under; -1: not a module file.
    static int numberOfEntry(const QString &entry);
    static QString pathOf(const Record &record) { return record.fileName(); }
    static void setPathOf(Record &record, const QString &path) { record.setFileName(path); }
    // Whether a folder entry is seen: every kind of entry, hidden, broken
    // links and special files too.
    static bool listsEntry(const FolderStamps::Entry &) { return true; }
    // Whether only regular files are read and listed.
    static constexpr bool kFilesOnly = false;
    // The record of an owned file (path relative to the root), before its
    // stamp is taken; its display name is displayName(keys, entry).
    static std::unique_ptr<Record> make(const QString &path, const QString &entry, int number,
                                        const ModuleSystemKeys &keys);
    static QString displayName(const ModuleSystemKeys &keys, const QString &) { return keys.name; }
    static int firstFreeNumber(const QString &localDir, const QSet<int> &taken);
};

// The output module files: "al_out_NNNN.cfg" exactly (isOutputEntryName),
// only regular files, the entry name shown for a file without a Name. New
// numbers come from the folder and the numbers the page says are taken
// (files held back by a page, or missing from the checkout).
struct OutputModuleKind
{
    using Record = cOutputFile;
    static int numberOfEntry(const QString &entry);
    static QString pathOf(const Record &record) { return record.path(); }
    static void setPathOf(Record &record, const QString &path) { record.setPath(path); }
    // Files and folders (through links too), hidden ones included; no
    // broken links or special files.
    static bool listsEntry(const FolderStamps::Entry &entry) { return entry.isFile || entry.isDir; }
    static constexpr bool kFilesOnly = true;
    static std::unique_ptr<Record> make(const QString &path, const QString &entry, int number,
                                        const ModuleSystemKeys &keys);
    static QString displayName(const ModuleSystemKeys &keys, const QString &entry)
    {
        return keys.name.isEmpty() ? entry : keys.name;
    }
    static int firstFreeNumber(const QString &localDir, const QSet<int> &taken);
};

template<typename Kind>
class ModuleListOf
{
public:
    using Record = typename Kind::Record;

    ModuleListOf();
    ~ModuleListOf();
    ModuleListOf(const ModuleListOf &) = delete;
    ModuleListOf &operator=(const ModuleListOf &) = delete;

    // --- Records ----------------------------------------------------------
    const std::vector<std::unique_ptr<Record>> &records() const { return m_records; }
    int size() const { return int(m_records.size()); }
    bool isEmpty() const { return m_records.empty(); }
    // The record of a file (its path relative to the root, as listed); of
    // several with that path the first. A record's path changes only
    // through the list (a rescan's rename): ofPath answers from an index of
    // the paths.
    Record *ofPath(const QString &fileName) const;
    // The last record whose display name is name (exact, letter case
    // counts): a row without a path finds its record by its text.
    Record *lastNamed(const QString &name) const;
    bool contains(const Record *module) const;
    // Appends a record; returns it.
    Record *add(std::unique_ptr<Record> module);
    // Deletes a listed record; false when it is not listed.
    bool remove(Record *module);
    void clear();
    // Every record's modified flag cleared (its changes were uploaded).
    void clearModified();
    // "name|bare file name" per record, in list order.
    QStringList describe() const;

    // --- Files the host delivers -------------------------------------------
    enum class Delivery {
        NotModule,   // the entry is no module file name: nothing done
        NotOwned,    // not the plug-in's module (or unreadable): not listed;
                     // `module` is the record listed for it, if any
        Updated,     // listed already: name, tool and stamp taken again
        Added        // listed now (appended)
    };
    struct Delivered
    {
        Delivery what = Delivery::NotModule;
        Record *module = nullptr;
    };
    // A module file the host delivered: fileName below rootDir; owned when
    // its ConfigTool equals configTool.
    Delivered deliver(const QString &rootDir, const QString &fileName, const QString &configTool);
    // The page asked the host for the folder dir (relative to rootDir):
    // the keys of its module files are read ahead on threads
    // (keysahead.h) for the deliveries to come, which then read each
    // file's status only while it is in the version read. A read ahead
    // still running for a folder asked before stops first.
    void readKeysAhead(const QString &rootDir, const QString &dir);

    // --- The local rescan ----------------------------------------------------
    // What a rescan of the local folder changed. The records in `vanished`
    // and `disowned` are still listed: the caller lets them go (remove())
    // once it has done with them, the open one first.
    struct Rescan
    {
        QList<Record *> vanished;   // the file is gone
        QList<Record *> disowned;   // the file now belongs to another plug-in
        QList<Record *> reread;     // changed on disk: name and tool read
                                    // again, modified flag cleared, stamp taken
        QList<Record *> added;      // new files of the plug-in, appended
        QStringList addedEntries;   // their entry names
        QList<Record *> renamed;    // listed now under the file's new letter
                                    // case (then read again: in `reread`
                                    // or `disowned`)
        QStringList renamedFrom;    // their paths before
    };
    // Compares the records with the local folder rootDir + "/" + dir: a
    // record whose file is gone vanishes; a listed file whose stamp (size or
    // time) changed is read again; a module file not listed whose
    // ConfigTool is configTool is added (listing order: name, letter case
    // ignored). Files in `skip` (paths relative to the root) are neither
    // read nor added. A kind that lists regular files only passes over any
    // other entry of a module name, listed or not. A record whose file is
    // listed only in another letter case (renamed on disk) takes the
    // listed path and is read again: one record per file, never two. The keys of a file not
    // listed are read again only once its stamp changed.
    Rescan rescan(const QString &rootDir, const QString &dir, const QString &configTool,
                  const QSet<QString> &skip = {});

    // --- New modules ------------------------------------------------------
    // The number of a new module in dir: the kind's first free one
    // (firstFreeModuleNumber over the local folder, the listed records and
    // `taken`; firstFreeOutputNumber over the folder and `taken`). 0 when
    // none is left.
    int allocateNumber(const QString &rootDir, const QString &dir, QSet<int> taken) const;
    // The display name of a copy of a module named source: `pattern`
    // ("Copy %1 of %2" unless told otherwise; %1 the number, %2 the source)
    // with the first number from 1 that no record carries.
    QString copyName(const QString &source,
                     const QString &pattern = QStringLiteral("Copy %1 of %2")) const;
    // Whether another record than module carries name (exact, letter case
    // counts): such a rename is refused.
    bool nameClashes(const Record *module, const QString &name) const;
    // Removes the module's local file (nothing when there is none). False
    // when it is there and cannot be removed; the record stays listed
    // either way.
    static bool removeFile(const QString &rootDir, const Record *module);

private:
    void indexPath(Record *module) const;

    std::vector<std::unique_ptr<Record>> m_records;
    // The records by path, the first of each path; made when first asked
    // after a record went or took another path.
    mutable QHash<QString, Record *> m_byPath;
    mutable bool m_byPathMade = false;
    // The [System] keys of the file at path (relative to rootDir, now its
    // stamp), read again only when its stamp changed since they were last
    // read for a delivery or a rescan: half an inputs folder is the other
    // input plug-in's, and a change of system lets go of every record.
    ModuleSystemKeys keysOf(const QString &rootDir, const QString &path, const FileStamp &now);
    struct SeenKeys
    {
        FileStamp stamp;
        ModuleSystemKeys keys;
    };
    QHash<QString, SeenKeys> m_seen;
    FolderStamps m_folder;   // the rescanned folder's last listing
    // The keys of the folder last asked for, read ahead.
    std::unique_ptr<ModuleKeysAhead> m_keysAhead;
};

extern template class ModuleListOf<InputModuleKind>;
extern template class ModuleListOf<OutputModuleKind>;

using ModuleList = ModuleListOf<InputModuleKind>;
using OutputModuleList = ModuleListOf<OutputModuleKind>;

} // namespace zelk
