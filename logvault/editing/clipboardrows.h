#pragma once
// The log settings of processes as clipboard text, and that text pasted
// back into the process records.
//
// The text: a header row of ten cells each followed by a tab ("Process",
// "Device", "Group", "Level (0-5)", "Ok", "Fail", "Ack.", "Ignore",
// "Latched", "Unknown"), then per process LF and its row: name, Device,
// UserGroup, Level, OK, Fail, Ack, Ignore, Latched, Unknown, separated by
// tabs, no tab at its end, no LF after the last row.
//
// The paste: carriage returns dropped, lines split at LF (empty lines
// dropped), cells at tabs (empty cells kept). Cell 0 names the process,
// untrimmed; a line whose process has no record (or is not among the
// chosen ones) changes nothing. Cells 1 to 9 set Device, UserGroup, Level
// (a decimal number, 0 when it is not one, any value kept), OK, Fail, Ack,
// Ignore, Latched and Unknown, each trimmed; cells past the tenth are not
// read. No record is ever created.

#include "logvault/records/cprocess.h"

#include <QSet>
#include <QString>
#include <QStringList>

namespace logvault {

// The header row, with its ten tabs.
QString clipboardHeader();

// The header, then the row of each name in `names` (in that order) that has
// a record.
QString clipboardText(const ProcessMap &processes, const QStringList &names);

// Pastes `text` into the records; with `only`, into the records of those
// names alone. Returns the number of lines that named a record taken.
int pasteProcessRows(const QString &text, const ProcessMap &processes,
                     const QSet<QString> *only = nullptr);

} // namespace logvault
