#pragma once
// The database output module file "config/alarms/<system>/outputs/
// al_out_NNNN.cfg" (the output module kind both output plug-ins share is in
// config_alarm_utilities/modules/coutputfile.h): what it holds, read from
// and written to Latin-1 bytes, free of widgets. The page copies this
// content into its fields and back.
//
// Reading: a leading UTF-8 byte-order mark is skipped. Lines are cut at LF,
// one CR before the LF dropped, nothing trimmed. A line that starts with "["
// and ends with "]", white space at either end set aside, is a header (as
// the profile functions and the process list read headers), named by the
// text between its first "[" and its last "]"; the section named exactly "System" (every time it comes) feeds the connection
// keys, the log driver, Name and Module. A process section counts when its
// name is a process not yet met: with proc_def.cfg read, a process it lists;
// before that ("not read"), any name but "System" and the empty one. A
// second section of a process and the section of an unlisted process are
// dropped. In a counted section the key is the text before the first "=",
// the value the whole rest, keys compared exactly. What the reader does not
// take (the lines above the first header, other lines of [System] and of a
// process section) is kept and written back as it was read. With proc_def
// read, every listed process without a section gets an empty record.
//
// Writing: [System] with the connection keys (the reserve's only when not
// empty), zelk_log_driver, ConfigTool, AlmSystem, Module and Name, then the
// kept [System] lines; then, in ascending name order, a section for every
// record with a log text: the texts that are set, Device, UserGroup, Level
// (a level outside 1 to 5 becomes 0 in the record too), then its kept
// lines. Every line ends with CR LF. Values are written as they are, except
// that characters beyond Latin-1, CR and LF become "?". Passwords are stored
// as typed (the alarm run time reads them there) and never logged.

#include "cprocess.h"

#include "config_alarm_utilities/modules/coutputfile.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <initializer_list>

namespace logvault {

// One database connection as the file holds it. driver is the stored name
// ("QMYSQL3", "QODBC3", ...; drivernames.h maps it for opening).
struct Connection
{
    QString host;
    QString database;
    QString user;
    QString password;
    QString driver;

    bool isEmpty() const;
    bool operator==(const Connection &o) const;
    bool operator!=(const Connection &o) const { return !(*this == o); }
};

// The names of the processes of the read proc_def.cfg, held in ascending
// code-unit order. The reader looks a name up for every section of a module
// file; as the writer writes them in name order, it walks these names in
// that order beside the sections and searches them only for a section out
// of order.
class KnownProcesses
{
public:
    KnownProcesses() = default;
    KnownProcesses(std::initializer_list<QString> names) { assign(QStringList(names)); }
    // Replaces the names (repeats count once).
    void assign(QStringList names);
    void clear() { m_ordered.clear(); }

    bool contains(const QString &name) const;
    qsizetype size() const { return m_ordered.size(); }
    bool isEmpty() const { return m_ordered.isEmpty(); }
    // The names in ascending code-unit order.
    const QStringList &inOrder() const { return m_ordered; }
    QStringList::const_iterator begin() const { return m_ordered.cbegin(); }
    QStringList::const_iterator end() const { return m_ordered.cend(); }

private:
    QStringList m_ordered;
};

struct ModuleContent
{
    Connection main;
    Connection reserve;
    int logDriver = 0;         // zelk_log_driver, 0 to 999
    bool hasName = false;      // a [System] Name line was read
    QString name;              // its value
    bool hasModule = false;    // a [System] Module line was read
    QString module;            // its value
    ProcessMap processes;

    QStringList preamble;      // lines above the first header
    QStringList systemLines;   // other lines of [System], in file order

    // Empty connections, log driver 0, no Name or Module, no records, no
    // kept lines.
    void clear();
};

// The page's title after a read: "<h1>Alarms Database Output</h1>", or with
// " - " and the Name read (HTML-escaped) when the file has a Name line.
QString titleOf(const ModuleContent &content);

// Reads bytes into content (cleared first). known: the processes of the
// read proc_def.cfg, or null while it has not been read.
void readModule(QByteArrayView bytes, const KnownProcesses *known, ModuleContent *content);

// What the writer takes besides the content.
struct WriteContext
{
    QString system;            // AlmSystem
    QString name;              // Name: the display name of the file
    zelk::OutputDbFlag db;     // the "db" ending of Module
};

// Whether the writer gives p a section: it has a log text (or lines kept
// from reading) and a name that reads back as its own section.
bool hasSection(const cProcess &p);

// The file's bytes. Levels outside 1 to 5 of the written records become 0.
QByteArray moduleBytes(ModuleContent &content, const WriteContext &context);

// Reads the file at path. False when it is not a file or cannot be read
// (error says why; content then stays as it was).
bool loadModuleFile(const QString &path, const KnownProcesses *known, ModuleContent *content,
                    QString *error);
// Replaces the file at path atomically. False when it cannot be written
// (error says why; the old file then stays as it was).
bool saveModuleFile(const QString &path, ModuleContent &content, const WriteContext &context,
                    QString *error);

// text with every occurrence of device replaced by "%alt_id%", when on is
// set, device is not empty and text holds it (letter case counting);
// otherwise text as it is.
QString applyAltId(const QString &text, const QString &device, bool on);
// The same on text itself.
void applyAltIdInPlace(QString &text, const QString &device, bool on);

} // namespace logvault
