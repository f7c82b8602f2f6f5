#include "procfile.h"
#include "logicbench/logging.h"

#include "files/atomicsave.h"

#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMap>
#include <QSet>

#include <algorithm>

namespace logicbench {

namespace {

struct Section
{
    QString name;
    bool hasHeader = false;
    QStringView headerLine;             // as read, line end removed
    std::vector<QStringView> lines;     // trimmed
    std::vector<QStringView> rawLines;  // as read, line end removed
    qsizetype from = -1;                // where its text begins (its header), -1 when not read
    QStringView text;                   // its text up to the next header, line ends included
};

void keep(ProcessRegistry &registry, const Section &section)
{
    KeptSection kept;
    kept.name = section.name;
    kept.hasHeader = section.hasHeader;
    if (section.hasHeader)
        kept.lines << section.headerLine.toString();
    for (QStringView raw : section.rawLines)
        kept.lines << raw.toString();
    registry.addKeptSection(std::move(kept));
}

// A section that names no rule and holds exactly the lines the writer makes
// of a process without a rule (one saved before it was given a rule, or set
// back to none: "Rule= "), blank lines apart, as for any record. Such a
// record writes the section back as it was read, so it is entered and
// listed rather than kept out of sight, where its name could neither be
// used nor its section deleted.
bool isProcessWithoutRule(cProcess &record, const Section &section)
{
    if (!section.hasHeader || record.rule != cProcess::NoRule)
        return false;
    std::vector<QStringView> read;
    for (QStringView raw : section.rawLines)
        if (!raw.trimmed().isEmpty())
            read.push_back(raw);
    for (const QString &ruleText : {QString(), QStringLiteral(" ")}) {
        record.ruleText = ruleText;
        const QStringList lines = record.settings();
        if (lines.size() == qsizetype(read.size())
            && std::equal(lines.cbegin(), lines.cend(), read.cbegin(),
                          [](const QString &a, QStringView b) { return a == b; }))
            return true;
    }
    record.ruleText.clear();
    return false;
}

// A section with lines the reader does not take (unknown keys, comments)
// keeps its lines for the writer; any other record is written from its
// settings alone.
void keepOtherLines(cProcess &record, const Section &section, bool others)
{
    if (!others)
        return;
    record.sourceLines.reserve(qsizetype(section.rawLines.size()));
    for (QStringView line : section.rawLines)
        record.sourceLines << line.toString();
}

// One line of a process file's text: where it starts and where the next one
// does, the line without its line end (raw) and trimmed, and whether it is
// a section header. CR LF ends a line; further carriage returns before the
// line feed could not be written back after a kept line, so they go too.
struct Line
{
    qsizetype start = 0;
    qsizetype next = 0;
    QStringView raw;
    QStringView trimmed;
    bool header = false;
};

Line lineAt(QStringView text, qsizetype pos)
{
    Line l;
    l.start = pos;
    qsizetype nl = text.indexOf(QLatin1Char('\n'), pos);
    if (nl < 0)
        nl = text.size();
    l.next = nl + 1;
    l.raw = text.mid(pos, nl - pos);
    while (l.raw.endsWith(QLatin1Char('\r')))
        l.raw.chop(1);
    l.trimmed = l.raw.trimmed();
    l.header = l.trimmed.size() >= 2 && l.trimmed.startsWith(QLatin1Char('['))
               && l.trimmed.endsWith(QLatin1Char(']'));
    return l;
}

// Every line of a process file's text in order.
template<class Take>
void forEachLine(QStringView text, Take &&take)
{
    for (qsizetype pos = 0; pos < text.size();) {
        const Line l = lineAt(text, pos);
        pos = l.next;
        take(l.start, l.raw, l.trimmed, l.header);
    }
}

// A read again: the text the registry's records were read from, and the
// records stored into since (read anew whatever their text).
struct Reread
{
    QStringView oldText;
    bool sameText = false;   // the text read again is oldText
    const QSet<QString> *changed = nullptr;
    std::vector<cProcess *> readAnew;

    // At the header at `from` of `text`: when the section there is the text
    // the registry's record of `name` was read from, that record is kept,
    // which is what a read of the section makes. Returns where the section
    // ends then, -1 otherwise.
    qsizetype keepUnchanged(ProcessRegistry &registry, QStringView text, qsizetype from, QStringView name,
                            const RecordEntered &entered, Line *next) const
    {
        cProcess *record = registry.rereadCandidate(name);
        if (!record || record->readFrom < 0 || record->readLength <= 0)
            return -1;
        const qsizetype end = from + record->readLength;
        if (end > text.size() || (!changed->isEmpty() && changed->contains(record->name())))
            return -1;
        if (!(sameText && from == record->readFrom)
            && text.mid(from, record->readLength) != oldText.mid(record->readFrom, record->readLength))
            return -1;
        // The same text is the whole section only when a header (or the end
        // of the text) starts right after it.
        if (end < text.size()) {
            if (text.at(end - 1) != QLatin1Char('\n'))
                return -1;
            *next = lineAt(text, end);
            if (!next->header)
                return -1;
        }
        registry.keepReread(record);
        record->readFrom = from;
        if (entered)
            entered(record);
        return end;
    }
};

cProcess *enter(ProcessRegistry &registry, const Section &section, const RecordEntered &entered,
                Reread *reread = nullptr)
{
    auto record = std::make_unique<cProcess>(section.name);
    bool others = false;   // lines the reader does not take
    if (!record->LoadSettings(section.lines, &others) && !isProcessWithoutRule(*record, section)) {
        qCDebug(lcLogicbench).noquote() << "Failed to load settings for " + section.name;
        record.reset();
        keep(registry, section);
        return nullptr;
    }
    keepOtherLines(*record, section, others);
    record->readFrom = section.from;
    record->readLength = section.from < 0 ? 0 : section.text.size();
    cProcess *raw = reread ? registry.enterReread(std::move(record)) : registry.insertLoaded(std::move(record));
    if (raw && reread)
        reread->readAnew.push_back(raw);
    if (!raw) {
        qCDebug(lcLogicbench).noquote() << "Process '" + section.name
                                  + "' is defined twice; the later section is kept as it is";
        keep(registry, section);
        return nullptr;
    }
    if (entered)
        entered(raw);
    return raw;
}

void finish(ProcessRegistry &registry, Section &section, qsizetype end, QStringView text,
            const RecordEntered &entered, Reread *reread)
{
    if (section.from >= 0)
        section.text = text.mid(section.from, end - section.from);
    if (!section.lines.empty())
        enter(registry, section, entered, reread);
    else if (section.hasHeader)
        keep(registry, section);   // a header with nothing under it
}

void parse(ProcessRegistry &registry, QStringView text, const RecordEntered &entered, Reread *reread = nullptr)
{
    Section section;
    Line known;   // the line a kept section's end found, -1: none
    known.start = -1;
    for (qsizetype pos = 0; pos < text.size();) {
        const Line l = known.start == pos ? known : lineAt(text, pos);
        pos = l.next;
        if (!l.header) {
            section.lines.push_back(l.trimmed);
            section.rawLines.push_back(l.raw);
            continue;
        }
        finish(registry, section, l.start, text, entered, reread);
        section.lines.clear();
        section.rawLines.clear();
        const QStringView name = l.trimmed.mid(1, l.trimmed.size() - 2);
        const qsizetype kept = reread ? reread->keepUnchanged(registry, text, l.start, name, entered, &known) : -1;
        if (kept >= 0) {
            // Nothing of it is left to read.
            section.hasHeader = false;
            section.from = -1;
            pos = kept;
            continue;
        }
        section.name = name.toString();
        section.hasHeader = true;
        section.headerLine = l.raw;
        section.from = l.start;
    }
    finish(registry, section, text.size(), text, entered, reread);
}

QString headerOf(const QString &name)
{
    return QLatin1Char('[') + oneLine(name) + QLatin1Char(']');
}

} // namespace

LoadResult loadProcesses(ProcessRegistry &registry, const QString &fullPath, FileStamp *lastRead,
                         const RecordEntered &entered)
{
    qCDebug(lcLogicbench).noquote() << QStringLiteral("Loading File '%1'").arg(fullPath);
    const FileStamp now = FileStamp::of(fullPath);
    if (now.isNull()) {
        qCDebug(lcLogicbench).noquote() << QStringLiteral("File '%1' does not exist").arg(fullPath);
        return LoadResult::Missing;
    }
    if (lastRead && *lastRead == now)
        return LoadResult::Unchanged;

    QFile file(fullPath);
    if (!file.open(QIODevice::ReadOnly)) {
        qCDebug(lcLogicbench).noquote() << QStringLiteral("File '%1' cannot be read: %2")
                                  .arg(fullPath, file.errorString());
        return LoadResult::Unreadable;
    }
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        qCDebug(lcLogicbench).noquote() << QStringLiteral("File '%1' cannot be read: %2")
                                  .arg(fullPath, file.errorString());
        return LoadResult::Unreadable;
    }
    file.close();

    readProcessText(registry, bytes, entered);
    if (lastRead)
        *lastRead = now;
    return LoadResult::Loaded;
}

namespace {

// The text of a process file: Latin-1. An editor's UTF-8 byte-order mark is
// no part of the first line: left there, it would keep the first header
// from being one and give its process the empty name. The writer does not
// write it back.
QString processText(const QByteArray &bytes)
{
    const QByteArrayView bom("\xef\xbb\xbf");
    QByteArrayView body(bytes);
    while (body.startsWith(bom))
        body = body.sliced(bom.size());
    return QString::fromLatin1(body);
}

} // namespace

void readProcessText(ProcessRegistry &registry, const QByteArray &bytes, const RecordEntered &entered)
{
    registry.clear();
    registry.reserve(bytes.count('['));   // at most one record per header
    QString text = processText(bytes);
    parse(registry, text, entered);
    registry.setReadText(std::move(text), bytes);
}

RereadChanges rereadProcessText(ProcessRegistry &registry, const QByteArray &bytes, const QSet<QString> &changed,
                                const RecordEntered &entered)
{
    // The bytes the records were read from: the same text, not made again
    // (and a section where it was read is that section's text).
    const bool sameBytes = bytes == registry.readBytes();
    QString text = sameBytes ? registry.readText() : processText(bytes);
    Reread reread;
    reread.oldText = registry.readText();
    reread.sameText = sameBytes;
    reread.changed = &changed;
    registry.beginReread();
    parse(registry, text, entered, &reread);
    // The records of sections changed or gone go now.
    registry.endReread();
    registry.setReadText(std::move(text), bytes);
    RereadChanges out;
    out.readAnew = std::move(reread.readAnew);
    out.sameNames = registry.rereadKeptNames();
    return out;
}

cProcess *createProcess(ProcessRegistry &registry, const QString &name, const QStringList &lines)
{
    const QString header = headerOf(name);
    Section section;
    section.name = name;
    section.hasHeader = true;
    section.headerLine = header;
    for (const QString &line : lines) {
        section.lines.push_back(QStringView(line).trimmed());
        section.rawLines.push_back(line);
    }
    return enter(registry, section, {});
}


QStringList mergeSectionLines(const QStringList &sourceLines, const QStringList &settings)
{
    QHash<QStringView, const QString *> now;
    QList<QStringView> order;
    for (const QString &line : settings) {
        const QStringView key = processKeyOf(line);
        now.insert(key, &line);
        order << key;
    }
    auto known = [&](QStringView key) { return isProcessKey(key) || now.contains(key); };
    QSet<QStringView> inSource;
    for (const QString &line : sourceLines) {
        const QStringView key = processKeyOf(line);
        if (known(key))
            inSource.insert(key);
    }

    QStringList out;
    QSet<QStringView> done;
    qsizetype insertAt = 0;   // after the last key line written
    // The new keys that come before `upTo` in the writer's order and are
    // not in the section yet go where the keys end so far.
    auto addNewKeysBefore = [&](qsizetype upTo) {
        for (qsizetype i = 0; i < upTo; ++i) {
            const QStringView key = order.at(i);
            if (done.contains(key) || inSource.contains(key))
                continue;
            out.insert(insertAt++, *now.value(key));
            done.insert(key);
        }
    };
    for (const QString &line : sourceLines) {
        const QStringView key = processKeyOf(line);
        if (!known(key)) {
            if (!line.trimmed().isEmpty())   // blank lines are not written
                out << line;
            continue;
        }
        if (done.contains(key))
            continue;   // a key given twice is written once
        done.insert(key);
        if (const QString *value = now.value(key)) {
            addNewKeysBefore(order.indexOf(key));
            out << *value;
        }
        insertAt = out.size();
    }
    addNewKeysBefore(order.size());
    return out;
}

QStringList sectionLines(const cProcess &record)
{
    const QStringList settings = record.settings();
    if (record.sourceLines.isEmpty())
        return settings;
    return mergeSectionLines(record.sourceLines, settings);
}

QByteArray processFileBytes(const ProcessRegistry &registry)
{
    // Kept sections go among the records in name order: the lines read
    // before any header first, a repeated name after the record of that name.
    std::vector<const KeptSection *> kept;
    for (const KeptSection &k : registry.keptSections())
        kept.push_back(&k);
    std::stable_sort(kept.begin(), kept.end(), [](const KeptSection *a, const KeptSection *b) {
        if (a->hasHeader != b->hasHeader)
            return !a->hasHeader;
        return a->name < b->name;
    });
    auto next = kept.cbegin();
    QByteArray out;
    out.reserve(registry.size() * 100);
    auto flushKeptBefore = [&](const QString *name) {
        for (; next != kept.cend() && (!(*next)->hasHeader || !name || (*next)->name < *name); ++next)
            for (const QString &line : (*next)->lines)
                appendLatin1Line(out, line);
    };
    QString header;
    for (const auto &entry : registry.records()) {
        flushKeptBefore(&entry.first);
        const cProcess &record = *entry.second;
        header.truncate(0);   // keeps the buffer
        header += QLatin1Char('[');
        header += record.name();
        header += QLatin1Char(']');
        appendLatin1Line(out, header);
        const qsizetype before = out.size();
        if (record.sourceLines.isEmpty()) {
            record.appendSettings(out);
        } else {
            for (const QString &line : sectionLines(record))
                appendLatin1Line(out, line);
        }
        if (out.size() == before)
            out += '\n';
    }
    flushKeptBefore(nullptr);
    return out;
}

void takeWrittenAsRead(ProcessRegistry &registry, const QByteArray &written)
{
    QString text = processText(written);
    const QStringView old(registry.readText());
    const QStringView now(text);
    const ProcessRegistry::Map &records = registry.records();
    auto next = records.begin();   // the writer puts the records in this order
    // A record whose section reads as the text it was read from stays what a
    // read of its text makes; any other record is no longer as read.
    const auto close = [&](QStringView name, qsizetype from, qsizetype end) {
        if (from < 0 || next == records.end() || next->first != name)
            return;   // a kept section (or one the writer did not make)
        cProcess &record = *next->second;
        ++next;
        const QStringView section = now.mid(from, end - from);
        if (record.readFrom >= 0 && record.readLength == section.size()
            && old.mid(record.readFrom, record.readLength) == section) {
            record.readFrom = from;
        } else {
            record.readFrom = -1;
            record.readLength = 0;
        }
    };
    QStringView name;
    qsizetype from = -1;
    forEachLine(now, [&](qsizetype lineStart, QStringView, QStringView line, bool header) {
        if (header) {
            close(name, from, lineStart);
            name = line.mid(1, line.size() - 2);
            from = lineStart;
        }
    });
    close(name, from, now.size());
    for (; next != records.end(); ++next) {
        next->second->readFrom = -1;
        next->second->readLength = 0;
    }
    registry.setReadText(std::move(text), written);
}

QString processFileText(const ProcessRegistry &registry)
{
    return QString::fromLatin1(processFileBytes(registry));
}

namespace {

// The keys of a record's settings, the truth-table columns together with
// the inputs they belong to.
QMap<QString, QStringList> keyGroups(const QStringList &settings)
{
    QMap<QString, QStringList> groups;
    for (const QString &line : settings) {
        QString key = processKeyOf(line).toString();
        if (key.startsWith(QLatin1String("Table_")))
            key = QStringLiteral("Inputs");
        groups[key] << line;
    }
    return groups;
}

QStringList mergeKeys(const QStringList &base, const QStringList &mine, const QStringList &theirs)
{
    const QMap<QString, QStringList> b = keyGroups(base), m = keyGroups(mine), t = keyGroups(theirs);
    QStringList keys = t.keys();
    for (const QString &key : m.keys())
        if (!keys.contains(key))
            keys << key;
    // In the writer's order, so the lines read back as the record they make.
    static const QStringList order = {
        QStringLiteral("Rule"),   QStringLiteral("Group"),  QStringLiteral("Latch"),
        QStringLiteral("AckOnce"), QStringLiteral("Mask"),  QStringLiteral("Retrigger"),
        QStringLiteral("IgnoreIntermediateStates"),          QStringLiteral("Inputs"),
        QStringLiteral("Start"),  QStringLiteral("End"),    QStringLiteral("Days"),
        QStringLiteral("Holdoff"), QStringLiteral("Notes")};
    std::stable_sort(keys.begin(), keys.end(), [](const QString &x, const QString &y) {
        return order.indexOf(x) < order.indexOf(y);
    });
    QStringList lines;
    for (const QString &key : std::as_const(keys))
        lines << (m.value(key) != b.value(key) ? m.value(key) : t.value(key));
    return lines;
}

} // namespace

QByteArray mergeProcessFiles(const QByteArray &base, const QByteArray &mine, const QByteArray &theirs,
                             const QHash<QString, QString> &renamedFrom, MergeOutcome *outcome)
{
    ProcessRegistry b, m, t;
    readProcessText(b, base);
    readProcessText(m, mine);
    readProcessText(t, theirs);
    // The record of `base` a process of `mine` stands for (null: made here).
    const auto originOf = [&](const QString &name) -> const cProcess * {
        const auto from = renamedFrom.constFind(name);
        if (from != renamedFrom.cend() && !b.contains(name) && b.contains(*from) && !m.contains(*from))
            return b.find(*from);
        return b.find(name);
    };
    QSet<QString> renamedAway;
    for (const auto &entry : m.records()) {
        const cProcess *read = originOf(entry.first);
        if (read && read->name() != entry.first)
            renamedAway.insert(read->name());
    }
    for (const QString &name : b.names()) {
        if (!m.contains(name) && !renamedAway.contains(name)) {
            t.remove(name);
            t.removeKeptSections(name);
        }
    }
    MergeOutcome out;
    for (const auto &entry : m.records()) {
        const QString &name = entry.first;
        const QStringList now = entry.second->settings();
        const cProcess *read = originOf(name);
        const bool renamed = read && read->name() != name;
        if (read && !renamed && read->settings() == now)
            continue;   // not changed by the page
        const cProcess *other = t.find(read ? read->name() : name);
        if (read && !other) {
            out.deletedElsewhere << name;   // deleted there after this page read it
            continue;
        }
        if (!read && other) {
            out.madeElsewhere << name;   // made there too: the other page's stays
            continue;
        }
        if (renamed && t.contains(name)) {
            out.madeElsewhere << name;   // renamed onto a name made there: not renamed
            continue;
        }
        const QStringList lines = read && other ? mergeKeys(read->settings(), now, other->settings()) : now;
        const QStringList kept = other ? other->sourceLines : entry.second->sourceLines;
        if (renamed) {
            t.remove(read->name());
            t.removeKeptSections(read->name());
        }
        t.remove(name);
        if (cProcess *merged = createProcess(t, name, lines))
            merged->sourceLines = kept;
    }
    if (outcome)
        *outcome = std::move(out);
    return processFileBytes(t);
}

bool resolvesUnder(const QString &path, const QString &dir)
{
    const QString root = QFileInfo(dir).canonicalFilePath();
    if (root.isEmpty())
        return false;
    const QFileInfo file(path);
    QString resolved = file.canonicalFilePath();
    if (resolved.isEmpty()) {
        if (file.isSymLink())
            return false;   // pointing at nothing: where a write would go is not known
        const QString folder = QFileInfo(file.absolutePath()).canonicalFilePath();
        if (folder.isEmpty())
            return false;
        resolved = folder + QLatin1Char('/') + file.fileName();
    }
    return resolved.startsWith(root + QLatin1Char('/'));
}

bool saveProcesses(const ProcessRegistry &registry, const QString &fullPath, QString *error,
                   FileStamp *written)
{
    return saveProcessBytes(processFileBytes(registry), fullPath, error, written);
}

bool saveProcessBytes(const QByteArray &bytes, const QString &fullPath, QString *error,
                      FileStamp *written)
{
    const zelk::SaveResult saved = zelk::saveFileAtomically(fullPath, bytes);
    if (!saved) {
        if (saved.failed == zelk::SaveStep::Create)
            qCDebug(lcLogicbench).noquote() << "alm_process::saveProcesses - Failed to open file - " + fullPath;
        else
            qCDebug(lcLogicbench).noquote() << "alm_process::saveProcesses - Failed to write file - " + fullPath;
        if (error)
            *error = saved.reason;
    } else if (written) {
        *written = FileStamp::of(fullPath);
    }
    qCDebug(lcLogicbench).noquote() << "alm_process::saveProcesses(QString sFile) Done - " + fullPath;
    return saved.ok();
}

} // namespace logicbench
