#pragma once
// An input module file as an entry of a module list, and the [System] keys
// that say what a module file is and who owns it. Both input plug-ins list
// their modules with these.

#include "filestamp.h"

#include <QDateTime>
#include <QString>

#include <memory>

namespace zelk {

// The [System] keys of a module file, read through the profile functions as
// every module list reads them (256-byte buffers; empty counts as missing);
// a file that starts with a UTF-8 byte-order mark is read by the module
// file's own reader, which skips the mark.
struct ModuleSystemKeys
{
    QString name;
    QString configTool;
    QString module;
    // The Module value ends in "db".
    bool isDb() const { return module.endsWith(QLatin1String("db")); }

    // The keys of the file now. What was read of a file is kept for the
    // process with the file's signature (device, inode, size, modification
    // and change time), whichever page or plug-in read it: a file whose
    // signature is still that one, and was settled when it was read (its
    // last change more than a tick of the file clock before the read,
    // files/filesignature.h, files/readcache.h), is not read again. A
    // write, a rename over the file or a change of mode moves its change
    // time, which no one can set. The input pages read the keys of every
    // file of their inputs folder each time it arrives.
    static ModuleSystemKeys read(const QString &localPath);
    // The same, and `stamp` the file's stamp (FileStamp::of) from the
    // status read for the keys, before them.
    static ModuleSystemKeys read(const QString &localPath, FileStamp *stamp);
    // The three keys through the profile functions alone (readSystemKeys;
    // no byte-order mark rule), kept the same way (one entry per version
    // of the file serves both readers). The overview and the process page
    // list every module of a system each time they open. `stamp`, when
    // given, as read() gives it (one status read for both).
    static ModuleSystemKeys readProfileKeys(const QString &localPath, FileStamp *stamp = nullptr);
    // Whether read() would take the keys kept of the file's version now
    // (one status read): a file whose keys are kept is not read again.
    static bool isKept(const QString &localPath);
};

// One input module file "config/alarms/<system>/inputs/al_acq_NNNN.cfg" as
// an entry of a plug-in's module list.
class cAcqFile
{
public:
    // fileName: the path relative to the root of the working copy.
    cAcqFile(const QString &fileName, const QString &name, int number,
             const QString &configTool, bool db);
    virtual ~cAcqFile();

    // The record of a delivered file of a module list: fileName is the path
    // below rootDir. Null unless the file name is "al_acq_NNNN.cfg" (letter
    // case ignored) and its [System] ConfigTool equals configTool exactly.
    // The record gets the local file's last-modified time.
    static std::unique_ptr<cAcqFile> fromFile(const QString &rootDir, const QString &fileName,
                                              const QString &configTool);

    QString name() const { return m_name; }
    QString fileName() const { return m_fileName; }
    QString configTool() const { return m_configTool; }
    int number() const { return m_number; }
    QDateTime lastModified() const { return m_stamp.modified; }
    // Path, size and time of the local file when it was listed or last
    // written: the module's file changed on disk when its stamp differs.
    const FileStamp &stamp() const { return m_stamp; }
    // The [System] Module value the file was listed with ended in "db".
    bool isDb() const { return m_db; }
    // Saved locally and still to be uploaded.
    bool isModified() const { return m_modified; }

    void setModified() { m_modified = true; }
    void clearModified() { m_modified = false; }
    void setName(const QString &name) { m_name = name; }
    // The file listed under another letter case (renamed on disk).
    void setFileName(const QString &fileName) { m_fileName = fileName; }
    void setConfigTool(const QString &configTool) { m_configTool = configTool; }
    // Stores the stamp (last-modified time, size) of the file at path
    // (null when it does not exist).
    void setLastModified(const QString &path);
    // Puts back a stamp taken before (a save that wrote nothing must not
    // take the stamp of a file someone else changed meanwhile).
    void setStamp(const FileStamp &stamp) { m_stamp = stamp; }

private:
    bool m_modified = false;
    QString m_name;
    int m_number;
    FileStamp m_stamp;
    QString m_configTool;
    QString m_fileName;
    bool m_db;
};

} // namespace zelk
