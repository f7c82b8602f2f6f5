#pragma once
// What the process plug-in reads of the input and output module files of an
// alarm system: the input module records and their cache (display names and
// slot names of INPUT processes) and the list of output modules.

#include "procfile.h"

#include <QDateTime>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <map>
#include <memory>
#include <vector>

namespace logicbench {

// What one input module file says: its [System] keys and, per input, the
// input's number and Name. Inputs numbered 0 (or not a number) and inputs
// without a Name give nothing.
struct InputModuleContent
{
    QString displayName;   // [System] Name
    QString configTool;    // [System] ConfigTool
    QString module;        // [System] Module
    QList<QPair<QString, int>> slotList;   // name, number; file order
};

// Reads an input module file; false when it cannot be read (content empty).
bool readInputModule(const QString &path, InputModuleContent *content);

// One input module file.
class cAcqFileData
{
public:
    explicit cAcqFileData(const QString &path);
    virtual ~cAcqFileData();
    cAcqFileData(const cAcqFileData &) = delete;
    cAcqFileData &operator=(const cAcqFileData &) = delete;

    // Reads the file's [System] keys. False, nothing changed, when there is
    // no file. A file that cannot be read gives no name and no slots, and
    // its stamp is kept so it is read again only when it changes. The slots
    // are read when first asked for (slotName, slotNumber, slotNames,
    // slotMap), from the file as it is then: a scan reads the keys of every
    // module of a folder, and the slots of few are ever shown.
    bool load();

    // The first slot name, in name order, whose number is `number`; empty
    // when none.
    QString slotName(int number) const;
    // The number of a slot name; 0 when unknown.
    int slotNumber(const QString &name) const;

    // The slot names, sorted; a name given twice is listed twice.
    const QStringList &slotNames() const;
    // Slot name -> number; a name given twice keeps the later number.
    const QMap<QString, int> &slotMap() const;

    QDateTime lastModified;         // null before the first read
    QString module;
    QString configTool;
    QString displayName;
    QString path;

    FileStamp stamp;                // path, size and time of the last read
    int reads = 0;                  // how often the file's keys were read
    mutable int slotReads = 0;      // how often its slots were read

private:
    // Reads the slots when they were not read since the keys were.
    void readSlots() const;

    // The slots in file order as read; the sorted names and the map are
    // made from them when first asked for (a scan reads every module of a
    // folder, and most are never shown).
    mutable QList<QPair<QString, int>> m_slots;
    mutable bool m_slotsRead = true;   // nothing to read before a load
    mutable QStringList m_slotNames;
    mutable QMap<QString, int> m_slotMap;
    mutable bool m_namesMade = false;
    mutable bool m_mapMade = false;
};

// A folder's names, in the folder's order (hidden ones left out), whether
// each is an input module's name and, for those, whether it is a file (a
// link to one too) with its size and time: what a scan of the input module
// cache takes from the folder. listInputFolder touches nothing else, so it
// may run on another thread while the page reads its process file; a scan
// takes such a listing only when no scan ran since it was begun
// (`generation`: InputModuleCache::generation() then).
struct InputFolderListing
{
    struct Name
    {
        QByteArray raw;
        QString decoded;   // the name as text, for a module's name only
        bool module = false;
        int number = -1;   // a module's number (zelk::moduleNumberOfEntry)
        bool file = false;
        qint64 size = -1;
        qint64 modifiedNs = -1;
    };
    QString folder;   // clean and absolute
    bool exists = false;
    std::vector<Name> names;
    quint64 generation = 0;
};
InputFolderListing listInputFolder(const QString &dir, quint64 generation);

// The input module cache: one record per module file, keyed by the file's
// path. A scan of a folder adds new files, reads changed ones again and drops
// the records of files that are gone; records of other folders stay until
// their file is gone.
class InputModuleCache
{
public:
    InputModuleCache();
    ~InputModuleCache();
    InputModuleCache(const InputModuleCache &) = delete;
    InputModuleCache &operator=(const InputModuleCache &) = delete;

    // Scans the "al_acq_NNNN.cfg" files of dir (letter case ignored). False,
    // nothing changed, when dir does not exist. blockNames gets the entries
    // of the Block box: an empty one, then the display names, sorted.
    // `listed`: the folder listed before (listInputFolder), taken when no
    // scan ran since; otherwise the folder is listed now.
    bool scan(const QString &dir, QStringList *blockNames = nullptr, InputFolderListing *listed = nullptr);
    // Counts the scans.
    quint64 generation() const { return m_generation; }

    // The module of that number in dir; null when none.
    const cAcqFileData *module(const QString &dir, int number) const;
    // The module of that display name in dir with the lowest number.
    const cAcqFileData *moduleByName(const QString &dir, const QString &displayName) const;
    // The modules of dir in number order (file name order within a number).
    QList<const cAcqFileData *> modules(const QString &dir) const;
    // The module number of a record of the cache; -1 for others.
    int numberOf(const cAcqFileData *data) const;

    int size() const { return int(m_entries.size()); }
    void clear();

private:
    struct Entry
    {
        QString dir;
        QString fileName;
        int number = 0;
        std::unique_ptr<cAcqFileData> data;
        // Size and time the folder's listing gave when the file was read.
        qint64 listedSize = -1;
        qint64 listedNs = -1;
        bool listed = false;   // the last listing found it a file
        bool seen = false;     // (during a scan)
    };
    QList<const Entry *> entriesOf(const QString &dir) const;

    // A folder's listing: every name it gave (hidden ones left out) as the
    // folder holds it, in the folder's order, whether it is a module's name
    // and the module's record (null when none: not a file); the Block box's
    // names it gave.
    struct Named
    {
        QByteArray raw;
        QString decoded;   // the name as text, for a module's name only
        bool module = false;
        Entry *entry = nullptr;
    };
    struct Listing
    {
        QString folder;
        std::vector<Named> names;
        QStringList blockNames;
        bool blockNamesMade = false;
    };

    static void forget(Listing &listing, const Entry *entry);

    std::map<QString, Entry> m_entries;   // by path
    // The listings of the last few folders scanned (a page goes back and
    // forth between systems), the latest last.
    static constexpr std::size_t kListingsKept = 4;
    std::vector<Listing> m_listings;
    quint64 m_generation = 0;
};

// The library-wide cache.
InputModuleCache &inputModuleCache();

// One listed output module.
struct OutputModuleRow
{
    QString displayName;   // [System] Name; the file name when missing or empty
    QString configTool;    // [System] ConfigTool, never empty
    QString fileName;
};

// Lists the "al_out_????.cfg" files of dir (letter case ignored, name order)
// whose [System] ConfigTool is not empty. False, rows untouched, when dir does
// not exist.
bool scanOutputModules(const QString &dir, QList<OutputModuleRow> *rows);

// Whether a ConfigTool names one of the alarm module plug-ins, the only pages
// the process plug-in opens for a module.
bool isAlarmModuleTool(const QString &configTool);

} // namespace logicbench
