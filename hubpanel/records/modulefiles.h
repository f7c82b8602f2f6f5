#pragma once
// The module files the overview lists: one record per file, the rule by
// which a path the host delivered is a module file of an alarm system, and
// the records of every system the page asked for, one per path.

#include "config_alarm_utilities/modules/filestamp.h"

#include <QHash>
#include <QSet>
#include <QString>

#include <algorithm>
#include <memory>
#include <vector>

namespace hubpanel {

// An input module file "config/alarms/<system>/inputs/al_acq_NNNN.cfg".
class CInputFile
{
public:
    CInputFile() = default;
    virtual ~CInputFile();

    QString configTool;  // [System] ConfigTool, empty when missing
    QString path;        // relative to the root, as the host named it
    QString name;        // [System] Name, or the bare file name
};

// An output module file "config/alarms/<system>/outputs/al_out_NNNN.cfg".
class COutputFile
{
public:
    COutputFile() = default;
    virtual ~COutputFile();

    QString configTool;
    QString path;
    QString name;
};

enum class ModuleKind { None, Input, Output };

struct ModulePath
{
    ModuleKind kind = ModuleKind::None;
    QString system;  // a valid system name
    QString folder;  // "config/alarms/<system>/inputs" or ".../outputs"
    QString entry;   // the bare file name
};

// What `path` is: a file directly in the inputs or outputs folder of a
// system whose name is valid, named as the pages of that folder list their
// modules (inputs: "al_acq_" + four digits + ".cfg"; outputs: "al_out_" +
// four digits + ".cfg"). Anything else (deeper paths, "..", other folders,
// other names) is ModuleKind::None.
ModulePath modulePathOf(const QString &path);

// The [System] keys the overview shows of a module file, read once each
// through the profile functions (values cut to 255 characters, missing keys
// empty), or as the module pages read them when that gives no ConfigTool;
// the name is `entry` when the file gives none. `stamp`, when given, is the
// file's stamp (zelk::FileStamp::of) from the status read made for the keys.
struct ModuleKeys
{
    QString configTool;
    QString name;
};
ModuleKeys readModuleKeys(const QString &localPath, const QString &entry, zelk::FileStamp *stamp = nullptr);

// The records of one kind, in arrival order, one per path: a file delivered
// again replaces its record in place. Records are also found by folder, so
// the rows of a system are refilled without a walk over every system's.
template <class Record>
class RecordList
{
public:
    // The record of `path` (new or replaced) with these values; `stamp` is
    // the file's as they were read (null: not known).
    Record *put(const QString &folder, const QString &path, const ModuleKeys &keys,
                const zelk::FileStamp &stamp = {})
    {
        Record *record = nullptr;
        const auto it = m_index.constFind(path);
        if (it != m_index.constEnd()) {
            m_records[*it].stamp = stamp;
            record = m_records[*it].record.get();
        } else {
            m_index.insert(path, m_records.size());
            m_byFolder[folder].push_back(m_records.size());
            m_records.push_back({std::make_unique<Record>(), folder, stamp, 0});
            record = m_records.back().record.get();
            record->path = path;
        }
        record->configTool = keys.configTool;
        record->name = keys.name;
        return record;
    }

    // Brings the records of `folder` (relative to `rootDir`) in line with
    // the folder in the working copy, where other pages add, change and
    // delete module files: the files of `kind` there (the rule of
    // modulePathOf) whose stamp differs from the one read are read again or
    // for the first time, and records whose file is gone are dropped. True
    // when a record came, changed or went.
    bool rescan(const QString &rootDir, const QString &folder, ModuleKind kind, zelk::FolderStamps &stamps)
    {
        bool changed = false;
        ++m_scan;
        const QString prefix = folder + QLatin1Char('/');
        for (const zelk::FolderStamps::Entry &entry : stamps.list(rootDir + QLatin1Char('/') + folder)) {
            if (!entry.isFile || entry.stamp.isNull())
                continue;
            const QString path = prefix + entry.name;
            const auto it = m_index.constFind(path);
            if (it != m_index.constEnd() && m_records[*it].stamp == entry.stamp) {
                // Known and unchanged (it passed the rule when it came).
                m_records[*it].scan = m_scan;
                continue;
            }
            if (modulePathOf(path).kind != kind)
                continue;
            const Record *before = find(path);
            const ModuleKeys keys = readModuleKeys(entry.stamp.path, entry.name);
            if (!before || before->name != keys.name || before->configTool != keys.configTool)
                changed = true;
            put(folder, path, keys, entry.stamp);
            m_records[m_index.value(path)].scan = m_scan;
        }
        // Records of the folder the listing did not give: their files went.
        QSet<QString> kept;
        bool gone = false;
        const auto inFolder = m_byFolder.constFind(folder);
        if (inFolder != m_byFolder.constEnd()) {
            for (size_t i : *inFolder) {
                if (m_records[i].scan == m_scan)
                    kept.insert(m_records[i].record->path);
                else
                    gone = true;
            }
        }
        return (gone && dropMissing(folder, kept)) || changed;
    }

    // Drops the records of `folder` whose path is not in `kept`; true when
    // one went.
    bool dropMissing(const QString &folder, const QSet<QString> &kept)
    {
        const auto it = m_byFolder.constFind(folder);
        if (it == m_byFolder.constEnd()
            || std::all_of(it->cbegin(), it->cend(),
                           [&](size_t i) { return kept.contains(m_records[i].record->path); }))
            return false;
        std::vector<Entry> all;
        all.swap(m_records);
        m_index.clear();
        m_byFolder.clear();
        for (Entry &entry : all) {
            if (entry.folder == folder && !kept.contains(entry.record->path))
                continue;
            m_index.insert(entry.record->path, m_records.size());
            m_byFolder[entry.folder].push_back(m_records.size());
            m_records.push_back(std::move(entry));
        }
        return true;
    }

    // The records of the files directly in `folder`, in arrival order.
    std::vector<const Record *> inFolder(const QString &folder) const
    {
        std::vector<const Record *> out;
        const auto it = m_byFolder.constFind(folder);
        if (it == m_byFolder.constEnd())
            return out;
        out.reserve(it->size());
        for (size_t i : *it)
            out.push_back(m_records[i].record.get());
        return out;
    }

    const Record *find(const QString &path) const
    {
        const auto it = m_index.constFind(path);
        return it == m_index.constEnd() ? nullptr : m_records[*it].record.get();
    }

    size_t size() const { return m_records.size(); }
    const Record &at(size_t i) const { return *m_records[i].record; }

private:
    struct Entry
    {
        std::unique_ptr<Record> record;
        QString folder;
        zelk::FileStamp stamp;
        quint64 scan = 0;  // the last rescan that found its file
    };
    std::vector<Entry> m_records;
    quint64 m_scan = 0;
    QHash<QString, size_t> m_index;
    QHash<QString, std::vector<size_t>> m_byFolder;
};

} // namespace hubpanel
