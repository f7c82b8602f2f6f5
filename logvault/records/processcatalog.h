#pragma once
// The processes of the current system's proc_def.cfg as the database
// output page uses them: the rows of its process list (name and group, in
// file order) and the known-process set that decides which sections of a
// module file are read. The file is read with the output plug-ins' shared
// reader (zelk::ProcessList) and read again only when its path, size or
// last-modified time changed, so another system's file of the same time is
// read.

#include "modulefile.h"

#include "config_alarm_utilities/modules/processlist.h"

#include <QByteArrayView>
#include <QList>
#include <QString>

namespace logvault {

class ProcessCatalog
{
public:
    using Load = zelk::ProcessList::Load;

    // Reads the file at fullPath unless it is unchanged since the last
    // read. NotAFile and Unreadable leave everything as it was.
    Load load(const QString &fullPath);
    // Replaces the rows and the set with the processes of the bytes.
    void read(QByteArrayView bytes);

    // Whether a proc_def.cfg has been read (a module file read before that
    // keeps every process section: readModule's "not read" mode).
    bool isRead() const { return m_read; }
    // The set for readModule: null while nothing has been read.
    const KnownProcesses *knownForReading() const { return m_read ? &m_known : nullptr; }

    const QList<zelk::ProcessEntry> &rows() const { return m_list.processes(); }
    const KnownProcesses &known() const { return m_known; }
    const zelk::FileStamp &stamp() const { return m_list.stamp(); }
    // Forgets what was read (another system is being selected).
    void clear();

private:
    void takeNames();

    zelk::ProcessList m_list;
    KnownProcesses m_known;
    bool m_read = false;
};

} // namespace logvault
