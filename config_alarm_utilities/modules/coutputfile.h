#pragma once
// The kind of file both output plug-ins write (the device output and the
// database output): the record of one output module file in a plug-in's
// module list, the ownership test and the "db" ending of the Module word.
// Names and numbers are in modulenames.h, the folder in alarmpaths.h.

#include "filestamp.h"

#include <QDateTime>
#include <QLatin1String>
#include <QString>
#include <QStringView>

namespace zelk {

class ModuleFrame;

// One output module file "config/alarms/<system>/outputs/al_out_NNNN.cfg"
// in a plug-in's module list, which holds it as an owning pointer.
class cOutputFile
{
public:
    // Not modified, empty texts, a null time.
    cOutputFile();
    virtual ~cOutputFile();

    // Non-zero when the file has changes the host has not yet reported
    // uploaded; each flavour says when it is cleared.
    int modified() const { return m_modified; }
    bool isModified() const { return m_modified != 0; }
    void setModified(int modified = 1) { m_modified = modified; }
    void clearModified() { m_modified = 0; }
    // The display name: [System] Name, or what the lister or the user made
    // of it.
    QString name() const { return m_name; }
    void setName(const QString &name) { m_name = name; }
    // The local file's last-modified time when it was listed or last
    // written; null until then.
    QDateTime lastModified() const { return m_lastModified; }
    // [System] ConfigTool as read, or the plug-in's own name for a file it
    // creates or copies.
    QString configTool() const { return m_configTool; }
    void setConfigTool(const QString &configTool) { m_configTool = configTool; }
    // The path relative to the root of the working copy.
    QString path() const { return m_path; }
    void setPath(const QString &path) { m_path = path; }

    // Path, size and time of the local file when it was listed or last
    // written: a rescan reads the file again when its stamp differs.
    const FileStamp &stamp() const { return m_stamp; }
    // Takes the stamp and the time of the local file at fullPath (null
    // when nothing is there).
    void setLastModified(const QString &fullPath);
    // The same from a stamp already taken (a folder listing's).
    void setStamp(const FileStamp &stamp)
    {
        m_stamp = stamp;
        m_lastModified = stamp.modified;
    }

private:
    int m_modified = 0;
    QString m_name;
    QDateTime m_lastModified;
    QString m_configTool;
    QString m_path;
    FileStamp m_stamp;
};

// Whether the local file at fullPath is an output module file of the
// plug-in whose menu path is pluginName: its [System] ConfigTool, read as
// every module list reads it (the profile functions into 256 bytes, an
// empty default; see ModuleSystemKeys), equals pluginName exactly, letter
// case counting. A file of the other output plug-in, or of nobody (empty
// or missing ConfigTool), belongs to neither.
bool isOutputFileOf(const QString &fullPath, const QString &pluginName);

// The "db" ending of the Module word, one flag per plug-in instance, clear
// at the start. Each file the plug-in reads that has a [System] Module line
// sets it when the value ends in "db" and clears it otherwise; a file
// without a Module line leaves it. Every file written while it is set, new
// files and copies included, ends its Module word in "db".
class OutputDbFlag
{
public:
    bool isSet() const { return m_set; }
    // A read file's [System] Module line, when it has one.
    void noteRead(bool hasModule, QStringView moduleValue);
    void noteRead(const ModuleFrame &file);
    // The Module value to write: word, then "db" while the flag is set.
    QString moduleValue(QLatin1String word) const;

private:
    bool m_set = false;
};

} // namespace zelk
