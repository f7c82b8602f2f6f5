#pragma once
// The output plug-ins' view of the process definition file
// config/alarms/<system>/proc_def.cfg: the process names in file order with
// their groups. Only read, never written.
//
// The file is read with the header rule of the process plug-in's own reader
// (HeaderRule::Enclosed: a line that, trimmed, begins with "[" and ends with
// "]"). Each header starts the section of one process named by the text
// between the brackets; repeated sections give a process each, and a
// section with an empty name gives none. Of the lines of a section only
// Group is read: a line whose trimmed text before its first "=" is exactly
// "Group" gives the group as everything after that "=" (trailing white
// space off), the last such line of the section counting. A UTF-8
// byte-order mark before the first line is skipped.

#include "filestamp.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

namespace zelk {

struct ProcessEntry
{
    QString name;
    QString group;
};

class ProcessList
{
public:
    enum class Load {
        NotAFile,    // not an existing regular file: list and stamp untouched
        Unreadable,  // it could not be read: list and stamp untouched
        Unchanged,   // the same path, size and time as the last read: nothing read
        Loaded       // read: the list is the file's, the stamp its stamp
    };

    // Reads the file at fullPath unless its stamp (path, size and time)
    // equals the last one read, so another system's file of the same time
    // is read. A version of the file any list of the process read before
    // (the same signature, files/readcache.h) is taken as read then.
    Load load(const QString &fullPath);
    // Replaces the list with the processes of the bytes; the stamp is kept.
    void read(QByteArrayView bytes);
    // Forgets the last read's stamp: the next load reads.
    void forgetStamp() { m_stamp = FileStamp(); }

    const QList<ProcessEntry> &processes() const { return m_processes; }
    // The stamp of the last file read; null before the first.
    const FileStamp &stamp() const { return m_stamp; }

private:
    QList<ProcessEntry> m_processes;
    FileStamp m_stamp;
};

} // namespace zelk
