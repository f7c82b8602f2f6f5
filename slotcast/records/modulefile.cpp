/*
 * Reads and writes a module file made of [System], [ZELK_CONFIG], [Templates], [Instances] and
 * [Process] sections, holding the driver number, the AlmSystem value, the process-to-slot rows and
 * the other lines verbatim. parse clears every parsed field, lets the frame hand over the four
 * sections to readSection, then runs takeAlmSystem over the system lines. SlotIndex is an
 * open-addressing hash over the names in processSlots and stores row positions, so it must stay in
 * step with that list. toBytes writes the sections back in a fixed order, and save skips the write
 * when the file already holds the same bytes.
 */
#include "modulefile.h"
#include "slotcast/logging.h"

#include "slot.h"
#include "slotcast/constants.h"

#include "config_alarm_utilities/modules/latin1text.h"

#include <QDebug>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <charconv>

using zelk::Latin1Line;
using zelk::Latin1Section;

namespace slotcast {

namespace {

void appendLine(QByteArray &out, const QString &line)
{
    zelk::appendEnclosedLine(out, line);
    out.append('\n');
}

void appendLines(QByteArray &out, const QStringList &lines)
{
    for (const QString &line : lines)
        appendLine(out, line);
}

void appendKeyLine(QByteArray &out, const char *key, const QString &value)
{
    out.append(key);
    out.append('=');
    zelk::appendLatin1(out, value);
    out.append('\n');
}

// FNV-1a over the name's code units.
quint32 nameHash(QStringView name)
{
    quint32 h = 2166136261u;
    for (const QChar c : name) {
        h ^= c.unicode();
        h *= 16777619u;
    }
    return h;
}

// The slot text of a [Process] line. The slots 1 to kMaxSlot written as
// plain decimal numbers (what a saved file holds) share one string each,
// made once: a module of thousands of slots makes no string for them.
QString slotText(QLatin1String text)
{
    static const QStringList shared = [] {
        QStringList texts;
        texts.reserve(kMaxSlot + 1);
        texts.append(QString());
        for (int i = 1; i <= kMaxSlot; ++i)
            texts.append(QString::number(i));
        return texts;
    }();
    // Only one to four digits with no leading zero can share a string, so "007" or "12345" get
    // their own copy and the value cannot pass 9999; "12" becomes 12 and returns shared.at(12).
    if (text.isEmpty() || text.size() > 4 || text.front() == QLatin1Char('0'))
        return text.toString();
    int value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return text.toString();
        value = value * 10 + (c - '0');
    }
    return value <= kMaxSlot ? shared.at(value) : text.toString();
}

} // namespace

void SlotIndex::clear()
{
    m_table.clear();
    m_count = 0;
}

// Linear-probing table whose entries hold the hash and the row index plus one, with 0 marking an
// empty bucket. The size stays a power of two so the mask works, and load stays at most three
// quarters, so every probe reaches an empty bucket.
void SlotIndex::rebuild(qsizetype capacity, const QList<ProcessSlot> &rows)
{
    std::size_t size = 16;
    // Doubles from 16 until size * 3 >= capacity * 4; for capacity 100 that goes 16, 32, 64, 128
    // and stops at 256.
    while (size * 3 < std::size_t(capacity) * 4)
        size *= 2;
    // The table never shrinks, and a rebuild that would not grow it keeps the existing entries.
    if (size <= m_table.size())
        return;
    m_table.assign(size, Entry());
    const std::size_t mask = size - 1;
    // Reinserts the first m_count rows by their stored names, so those rows must be the ones the
    // index recorded, in the same order.
    for (qsizetype i = 0; i < m_count; ++i) {
        const quint32 h = nameHash(rows.at(i).process);
        std::size_t b = h & mask;
        while (m_table[b].at != 0)
            b = (b + 1) & mask;
        m_table[b] = {h, quint32(i + 1)};
    }
}

void SlotIndex::reserve(qsizetype n, const QList<ProcessSlot> &rows)
{
    rebuild(n, rows);
}

qsizetype SlotIndex::find(QStringView process, const QList<ProcessSlot> &rows) const
{
    if (m_table.empty())
        return -1;
    const quint32 h = nameHash(process);
    const std::size_t mask = m_table.size() - 1;
    for (std::size_t b = h & mask; m_table[b].at != 0; b = (b + 1) & mask) {
        const Entry &e = m_table[b];
        // The bound on e.at skips entries that point past the rows passed in.
        if (e.hash == h && qsizetype(e.at) <= rows.size() && rows.at(e.at - 1).process == process)
            return e.at - 1;
    }
    return -1;
}

// Returns the index of an existing row with this name, or -1 after recording the name at index
// next. The caller must then append that row at next, or later lookups and rebuilds will read the
// wrong row.
qsizetype SlotIndex::findOrAdd(QStringView process, const QList<ProcessSlot> &rows, qsizetype next)
{
    // An empty table also takes this path, since 4 > 0, and is built with 16 buckets.
    if (std::size_t(m_count + 1) * 4 > m_table.size() * 3)
        rebuild(m_count + 1, rows);
    const quint32 h = nameHash(process);
    const std::size_t mask = m_table.size() - 1;
    std::size_t b = h & mask;
    for (; m_table[b].at != 0; b = (b + 1) & mask) {
        const Entry &e = m_table[b];
        if (e.hash == h && rows.at(e.at - 1).process == process)
            return e.at - 1;
    }
    m_table[b] = {h, quint32(next + 1)};
    ++m_count;
    return -1;
}

void ModuleFile::parse(QByteArrayView bytes)
{
    almSystem.clear();
    hasDriver = false;
    driver = 0;
    configLines.clear();
    templateLines.clear();
    instanceLines.clear();
    processSlots.clear();
    processComments.clear();
    m_slotIndex.clear();
    // Sections the callback turns down are handed back to the frame.
    parseFrame(bytes, zelk::HeaderRule::Enclosed, [this](const Latin1Section &s) {
        if (s.name == QLatin1String("ZELK_CONFIG") || s.name == QLatin1String("Process")
            || s.name == QLatin1String("Templates") || s.name == QLatin1String("Instances")) {
            readSection(s);
            return true;
        }
        return false;
    });
    // Runs after the frame so that it sees the [System] lines already read.
    takeAlmSystem();
}

void ModuleFile::readSection(const Latin1Section &s)
{
    if (s.name == QLatin1String("Templates")) {
        for (const Latin1Line &l : s.lines)
            templateLines.append(l.raw.toString());
        return;
    }
    if (s.name == QLatin1String("Instances")) {
        for (const Latin1Line &l : s.lines)
            instanceLines.append(l.raw.toString());
        return;
    }
    const bool config = s.name == QLatin1String("ZELK_CONFIG");
    if (!config) {
        processSlots.reserve(processSlots.size() + qsizetype(s.lines.size()));
        m_slotIndex.reserve(processSlots.size() + qsizetype(s.lines.size()), processSlots);
    }
    for (const Latin1Line &l : s.lines) {
        const QLatin1String line = zelk::trimmedText(l.raw);
        if (config) {
            const qsizetype eq = line.indexOf(QLatin1Char('='));
            // The key is compared before trimming, so "Driver =" stays an ordinary config line.
            // Each Driver line overwrites the last one, and none of them is kept, since toBytes
            // writes a single Driver line of its own.
            if (!l.comment && line.left(eq < 0 ? line.size() : eq) == QLatin1String("Driver")) {
                const int value = eq < 0 ? 0 : zelk::parseInteger(line.mid(eq + 1));
                driver = std::clamp(value, 0, kMaxInfodriver);
                hasDriver = true;
            } else {
                configLines.append(l.raw.toString());
            }
            continue;
        }
        // [Process]
        if (line.startsWith(QLatin1Char(';'))) {
            // Comments from [Process] are held apart and written after all the rows.
            processComments.append(l.raw.toString());
            continue;
        }
        // Splitting at the last '=' lets a name contain '=': "a=b=3" gives process "a=b" and slot
        // "3", and a line with no '=' gives an empty slot.
        const qsizetype eq = line.lastIndexOf(QLatin1Char('='));
        QString process = (eq < 0 ? line : line.left(eq)).toString();
        if (process.isEmpty())
            continue;   // no process has an empty name
        QString slot = eq < 0 ? QString() : slotText(line.mid(eq + 1));
        // One lookup, which records a new process at the end.
        const qsizetype at = m_slotIndex.findOrAdd(process, processSlots, processSlots.size());
        // A repeated name keeps the position of its first line but takes the slot of its latest
        // one.
        if (at >= 0)
            processSlots[at].slot = std::move(slot);
        else
            processSlots.append({std::move(process), std::move(slot)});
    }
}

// AlmSystem, read as the frame reads the [System] keys: the first line
// whose trimmed key is AlmSystem in any letter case gives the trimmed value;
// every such line is the writer's.
void ModuleFile::takeAlmSystem()
{
    bool found = false;
    for (qsizetype i = 0; i < systemLines.size();) {
        const QString &line = systemLines.at(i);
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        const bool comment = line.startsWith(QLatin1Char(';'));
        if (comment || eq < 0
            || QStringView(line).left(eq).trimmed().compare(QLatin1String("AlmSystem"),
                                                            Qt::CaseInsensitive) != 0) {
            ++i;
            continue;
        }
        if (!found)
            almSystem = QStringView(line).mid(eq + 1).trimmed().toString();
        found = true;
        // i is not advanced, since the removal moves the next line into position i.
        systemLines.removeAt(i);
    }
}

bool ModuleFile::load(const QString &fullPath)
{
    if (!QFileInfo(fullPath).isFile()) {
        qCDebug(lcSlotcast).noquote() << "File not valid - " + fullPath;
        return false;
    }
    QByteArray bytes;
    QString error;
    // On either failure the fields from any earlier parse are left as they were.
    if (!readFile(fullPath, &bytes, &error)) {
        qCDebug(lcSlotcast).noquote() << "slotcast::loadFile - Cannot read " + fullPath + " - " + error;
        return false;
    }
    parse(bytes);
    return true;
}

QString ModuleFile::slotOf(const QString &process) const
{
    const qsizetype at = m_slotIndex.find(process, processSlots);
    // An unknown process gives an empty string.
    return at >= 0 ? processSlots.at(at).slot : QString();
}

QByteArray ModuleFile::toBytes(const QList<ProcessSlot> &rows) const
{
    QByteArray out;
    qsizetype size = 256;
    for (const ProcessSlot &row : rows)
        size += row.process.size() + 6;
    out.reserve(size);

    writePreamble(out);
    out.append("[System]\n");
    appendKeyLine(out, "Name", name);
    appendKeyLine(out, "ConfigTool", configTool);
    out.append("Module=");
    out.append(kModuleWord.data(), kModuleWord.size());
    // The db flag only adds the "db" suffix to the module word.
    if (db)
        out.append("db");
    out.append('\n');
    appendKeyLine(out, "AlmSystem", almSystem);
    writeSystemLines(out);

    out.append("[ZELK_CONFIG]\nDriver=");
    out.append(QByteArray::number(driver));
    out.append('\n');
    appendLines(out, configLines);

    // Instances are written only together with Templates, so instance lines with no template lines
    // are dropped.
    if (!templateLines.isEmpty()) {
        out.append("[Templates]\n");
        appendLines(out, templateLines);
        out.append("[Instances]\n");
        appendLines(out, instanceLines);
    }

    out.append("[Process]\n");
    // The rows written come from the argument, not from processSlots. Rows whose slot does not
    // parse to a valid slot are left out.
    for (const ProcessSlot &row : rows) {
        const int value = slotValue(row.slot);
        if (!isSlot(value))
            continue;
        zelk::appendLatin1(out, row.process);
        char number[16];
        number[0] = '=';
        // The end limit leaves one byte for the newline, and sixteen bytes hold '=' plus any int.
        char *end = std::to_chars(number + 1, number + sizeof number - 1, value).ptr;
        *end++ = '\n';
        out.append(number, end - number);
    }
    appendLines(out, processComments);

    writeTail(out);
    return out;
}

bool ModuleFile::save(const QString &fullPath, const QList<ProcessSlot> &rows,
                      QString *error) const
{
    const QByteArray bytes = toBytes(rows);
    // A file holding these bytes already is not written again: it keeps its
    // time stamp (no page reads it again) and costs no sync.
    const QFileInfo info(fullPath);
    // The size check lets a file of a different length skip being read at all.
    if (info.isFile() && info.size() == bytes.size()) {
        QFile old(fullPath);
        if (old.open(QIODevice::ReadOnly) && old.readAll() == bytes)
            return true;
    }
    QString why;
    if (saveFile(fullPath, bytes, &why))
        return true;
    qCDebug(lcSlotcast).noquote() << "slotcast::saveFile - Failed to write " + fullPath + " - " + why;
    // error is set only on a failed write and is left as it was on success.
    if (error)
        *error = why;
    return false;
}

} // namespace slotcast
