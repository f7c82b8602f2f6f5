#pragma once
// The module list of an input plug-in without its widget: the records of
// the input module files of the current system that the plug-in owns (their
// [System] ConfigTool is its name), found by path, kept in step with the
// local folder by size and time, and the rules of new, duplicated, renamed
// and deleted modules. The page shows one row per record and forwards its
// slots here; the driver-status plug-in uses the same list.

#include "cacqfile.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

namespace zelk {

class ModuleList
{
public:
    ModuleList();
    ~ModuleList();
    ModuleList(const ModuleList &) = delete;
    ModuleList &operator=(const ModuleList &) = delete;

    // --- Records ----------------------------------------------------------
    const std::vector<std::unique_ptr<cAcqFile>> &records() const { return m_records; }
    int size() const { return int(m_records.size()); }
    bool isEmpty() const { return m_records.empty(); }
    // The record of a file (its path relative to the root, as listed).
    cAcqFile *ofPath(const QString &fileName) const;
    // The last record whose display name is name (exact, letter case
    // counts): a row without a path finds its record by its text.
    cAcqFile *lastNamed(const QString &name) const;
    bool contains(const cAcqFile *module) const;
    // Appends a record; returns it.
    cAcqFile *add(std::unique_ptr<cAcqFile> module);
    // Deletes a listed record; false when it is not listed.
    bool remove(cAcqFile *module);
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
        cAcqFile *module = nullptr;
    };
    // A module file the host delivered: fileName below rootDir; owned when
    // its ConfigTool equals configTool.
    Delivered deliver(const QString &rootDir, const QString &fileName, const QString &configTool);

    // --- The local rescan ----------------------------------------------------
    // What a rescan of the local folder changed. The records in `vanished`
    // and `disowned` are still listed: the caller lets them go (remove())
    // once it has done with them, the open one first.
    struct Rescan
    {
        QList<cAcqFile *> vanished;   // the file is gone
        QList<cAcqFile *> disowned;   // the file now belongs to another plug-in
        QList<cAcqFile *> reread;     // changed on disk: name and tool read
                                      // again, modified flag cleared, stamp taken
        QList<cAcqFile *> added;      // new files of the plug-in, appended
        QStringList addedEntries;     // their entry names
    };
    // Compares the records with the local folder rootDir + "/" + dir: a
    // record whose file is gone vanishes; a listed file whose stamp (size or
    // time) changed is read again; a module file not listed whose
    // ConfigTool is configTool is added (listing order: name, letter case
    // ignored). Files in `skip` (paths relative to the root) are neither
    // read nor added.
    Rescan rescan(const QString &rootDir, const QString &dir, const QString &configTool,
                  const QSet<QString> &skip = {});

    // --- New modules ------------------------------------------------------
    // The number of a new module in dir: the first free one
    // (firstFreeModuleNumber) over the local folder, the listed records and
    // `taken`. 0 when none is left.
    int allocateNumber(const QString &rootDir, const QString &dir, QSet<int> taken) const;
    // The display name of a copy of a module named source: "Copy %1 of %2"
    // with the first %1 from 1 that no record carries.
    QString copyName(const QString &source) const;
    // Whether another record than module carries name (exact, letter case
    // counts): such a rename is refused.
    bool nameClashes(const cAcqFile *module, const QString &name) const;
    // Removes the module's local file (nothing when there is none). False
    // when it is there and cannot be removed; the record stays listed
    // either way.
    static bool removeFile(const QString &rootDir, const cAcqFile *module);

private:
    std::vector<std::unique_ptr<cAcqFile>> m_records;
};

} // namespace zelk
