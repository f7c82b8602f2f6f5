#pragma once
// The module files the overview lists: one record per file, the rule by
// which a path the host delivered is a module file of an alarm system, and
// the records of every system the page asked for, one per path.

#include <QHash>
#include <QString>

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
// empty); the name is `entry` when the file gives none.
struct ModuleKeys
{
    QString configTool;
    QString name;
};
ModuleKeys readModuleKeys(const QString &localPath, const QString &entry);

// The records of one kind, in arrival order, one per path: a file delivered
// again replaces its record in place. Records are also found by folder, so
// the rows of a system are refilled without a walk over every system's.
template <class Record>
class RecordList
{
public:
    // The record of `path` (new or replaced) with these values.
    Record *put(const QString &folder, const QString &path, const ModuleKeys &keys)
    {
        Record *record = nullptr;
        const auto it = m_index.constFind(path);
        if (it != m_index.constEnd()) {
            record = m_records[*it].get();
        } else {
            m_index.insert(path, m_records.size());
            m_byFolder[folder].push_back(m_records.size());
            m_records.push_back(std::make_unique<Record>());
            record = m_records.back().get();
            record->path = path;
        }
        record->configTool = keys.configTool;
        record->name = keys.name;
        return record;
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
            out.push_back(m_records[i].get());
        return out;
    }

    const Record *find(const QString &path) const
    {
        const auto it = m_index.constFind(path);
        return it == m_index.constEnd() ? nullptr : m_records[*it].get();
    }

    size_t size() const { return m_records.size(); }
    const Record &at(size_t i) const { return *m_records[i]; }

private:
    std::vector<std::unique_ptr<Record>> m_records;
    QHash<QString, size_t> m_index;
    QHash<QString, std::vector<size_t>> m_byFolder;
};

} // namespace hubpanel
