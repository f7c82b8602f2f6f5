/*
 * Reads and writes process records as the key=value lines of one section, and keeps the records in
 * a registry. A process-wide count per name, guarded by one mutex, tracks the names of listed
 * records across every registry and thread, so setName and isProcessNameUsed see them all.
 * LoadSettings parses a section into a record's fields. emitSettings walks those fields once and
 * hands them to a sink: ListSink builds QString lines for settings(), and ByteSink appends Latin-1
 * bytes for appendSettings(). ProcessRegistry owns records in a name-ordered map with a hash index
 * for look-ups, and its reread pass (beginReread, then rereadCandidate/keepReread/enterReread,
 * then endReread) keeps, replaces or drops records against a new read.
 */
#include "process.h"
#include "logicbench/logging.h"

#include "config_alarm_utilities/names.h"

#include <QDebug>
#include <QHash>

#include <algorithm>
#include <array>
#include <charconv>
#include <mutex>

namespace logicbench {

namespace {

// The process name list, kept as a count per name so that a name stays
// taken while any record of that name exists. Never destroyed: records held
// by other statics may outlive any ordinary static. Records are also made
// on a thread (a process file read ahead), so every use holds its lock.
QHash<QString, int> &nameCounts()
{
    // Built on first call. processRegistry calls this before making its own static, so the hash is
    // constructed first and is still there while the registry's records are destroyed.
    static auto *counts = new QHash<QString, int>;
    return *counts;
}

std::mutex &nameLock()
{
    // Leaked like the hash, so a record destroyed during static teardown can still lock it.
    static auto *lock = new std::mutex;
    return *lock;
}

using NameGuard = std::lock_guard<std::mutex>;

// Each call raises the count, so two records named "A" give a count of 2, and "A" stays taken
// until both have dropped it.
void addName(const QString &name)
{
    const NameGuard guard(nameLock());
    ++nameCounts()[name];
}

// True exactly while the count is above zero, because dropName erases an entry when it reaches
// zero.
bool nameTaken(const QString &name)
{
    const NameGuard guard(nameLock());
    return nameCounts().contains(name);
}

// A name that is not counted is ignored, so an unmatched drop can neither make a count negative
// nor touch another name.
void dropName(const QString &name)
{
    const NameGuard guard(nameLock());
    auto &counts = nameCounts();
    auto it = counts.find(name);
    if (it == counts.end())
        return;
    // For example, with "A" at 2, the first drop leaves 1 and the second erases the entry.
    if (--it.value() <= 0)
        counts.erase(it);
}

// The keys a section may give, with their slots in the section dictionary.
enum Key { KRule, KGroup, KLatch, KAckOnce, KRetrigger, KMask, KInputs, KNotes,
           // The order must match kKeys, because keySlot returns the array index and LoadSettings
           // uses it as the enum value; KeyCount sizes both arrays.
           KIgnore, KStart, KEnd, KDays, KHoldoff, KeyCount };

const QLatin1String kKeys[KeyCount] = {
    QLatin1String("Rule"), QLatin1String("Group"), QLatin1String("Latch"),
    QLatin1String("AckOnce"), QLatin1String("Retrigger"), QLatin1String("Mask"),
    QLatin1String("Inputs"), QLatin1String("Notes"),
    QLatin1String("IgnoreIntermediateStates"), QLatin1String("Start"), QLatin1String("End"),
    QLatin1String("Days"), QLatin1String("Holdoff")};

const QLatin1String kTablePrefix("Table_");

// Texts that many records hold alike (rule words, group names) share one
// string with the last equal ones read: a read of thousands of processes
// made a string of each.
QString sharedText(QStringView text)
{
    // An empty text returns a fresh empty string and does not use a ring slot.
    if (text.isEmpty())
        return text.toString();
    // Each thread keeps its own ring of the last 16 distinct texts, so no lock is needed; a hit
    // returns the stored QString, whose data is implicitly shared rather than copied.
    thread_local std::array<QString, 16> recent;
    thread_local std::size_t next = 0;
    for (const QString &known : recent)
        if (known.size() == text.size() && known == text)
            return known;
    QString made = text.toString();
    // Slots are overwritten round-robin: the 17th distinct text replaces recent[0].
    recent[next] = made;
    next = (next + 1) % recent.size();
    return made;
}

// An exact, case-sensitive match against kKeys. Any other key gives -1, including "Table_" keys.
int keySlot(QStringView key)
{
    for (int i = 0; i < KeyCount; ++i)
        if (key == kKeys[i])
            return i;
    return -1;
}

// The column number of a "Table_%04d" key, or 0 when the key is not one.
int tableNumber(QStringView key)
{
    if (!key.startsWith(kTablePrefix))
        return 0;
    const QStringView digits = key.mid(kTablePrefix.size());
    // At most 9 digits, so n*10 plus a digit cannot overflow an int (999,999,999 at most).
    if (digits.isEmpty() || digits.size() > 9)
        return 0;
    int n = 0;
    for (QChar c : digits) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return 0;
        n = n * 10 + (c.unicode() - '0');
    }
    // "Table_0000" parses to 0 and is rejected here.
    if (n < 1)
        return 0;
    // Only the writer's own spelling counts: four digits at least, no other
    // leading zero.
    const int width = n < 10000 ? 4 : int(QString::number(n).size());
    return digits.size() == width ? n : 0;
}

// Any value that parses as the integer 1. Text that does not parse gives 0, so it is false.
bool isOne(QStringView value) { return !value.isEmpty() && value.toInt() == 1; }

} // namespace

// No value reaches the file with a line break in it: each line feed (with
// the carriage return before it) becomes "|". A lone carriage return ends no
// line for the reader and is kept, so what was read is written back as read.
QString oneLine(const QString &value)
{
    // A value without a line feed is returned as is, even if it holds a lone carriage return.
    if (!value.contains(QLatin1Char('\n')))
        return value;
    QString out = value;
    // CR LF is replaced before lone LF; in the other order, the CR would stay in front of the "|".
    out.replace(QLatin1String("\r\n"), QLatin1String("|"));
    out.replace(QLatin1Char('\n'), QLatin1Char('|'));
    return out;
}

namespace {

} // namespace

// ---------------------------------------------------------------- cProcess

cProcess::cProcess(const QString &name)
    : m_name(name)
{
    // Every record counts its name when it is made, before setNameListed can change whether it is
    // listed.
    addName(m_name);
}

cProcess::~cProcess()
{
    // Only a listed record gives its count back, matching the add made by the constructor or by
    // setNameListed.
    if (m_nameListed)
        dropName(m_name);
}

void cProcess::setNameListed(bool listed)
{
    // An unchanged state returns early, so repeated calls never add or drop a name twice.
    if (listed == m_nameListed)
        return;
    m_nameListed = listed;
    if (listed)
        addName(m_name);
    else
        dropName(m_name);
}

bool cProcess::setName(const QString &newName)
{
    // Any counted name is refused. This includes the record's own current name while it is listed.
    if (nameTaken(newName)) {
        qCDebug(lcLogicbench).noquote() << "cProcess::setName - new name '" + newName
                                  + "' already exists, request refused";
        return false;
    }
    QString why;
    if (!zelk::isValidItemName(newName, &why)) {
        qCDebug(lcLogicbench).noquote() << "cProcess::setName - new name '" + newName
                                  + "' is not a valid name, request refused: " + why;
        return false;
    }
    // The old name is dropped before the new one is added. An unlisted record changes its name
    // without touching the counts.
    if (m_nameListed)
        dropName(m_name);
    m_name = newName;
    if (m_nameListed)
        addName(m_name);
    return true;
}

QString cProcess::ruleTextFor(int rule)
{
    switch (rule) {
    case RuleInput: return QStringLiteral("Input");
    case RuleAnd: return QStringLiteral("AND");
    case RuleOr: return QStringLiteral("OR");
    case RuleNot: return QStringLiteral("NOT");
    case RuleTruth: return QStringLiteral("Truth");
    case RuleTime: return QStringLiteral("Time");
    case RuleHoldoff: return QStringLiteral("Holdoff");
    default: return QStringLiteral(" ");
    }
}

// Returns the word's position plus one, so INPUT through HOLDOFF give 1 to 7 in the listed order.
// For example, "And" misses the exact pass and matches AND in the case-insensitive pass, giving 2.
int cProcess::ruleNumberOf(QStringView word)
{
    static const QLatin1String words[] = {
        QLatin1String("INPUT"), QLatin1String("AND"), QLatin1String("OR"), QLatin1String("NOT"),
        QLatin1String("TRUTH"), QLatin1String("TIME"), QLatin1String("HOLDOFF")};
    // The words as the page writes them first; then in any case.
    for (int i = 0; i < 7; ++i)
        if (word == words[i])
            return i + 1;
    for (int i = 0; i < 7; ++i)
        if (word.compare(words[i], Qt::CaseInsensitive) == 0)
            return i + 1;
    return NoRule;
}

// The views point into lines, which must outlive the call.
bool cProcess::LoadSettings(const QStringList &lines)
{
    std::vector<QStringView> views;
    views.reserve(lines.size());
    for (const QString &line : lines)
        views.push_back(line);
    return LoadSettings(views);
}

QStringView processKeyOf(QStringView line)
{
    // Trimming happens before the cut, so "  Rule = AND" gives "Rule " with its trailing blank,
    // which keySlot and isProcessKey do not match.
    line = line.trimmed();
    const qsizetype eq = line.indexOf(QLatin1Char('='));
    return eq < 0 ? line : line.left(eq);
}

bool isProcessKey(QStringView key)
{
    return keySlot(key) >= 0 || tableNumber(key) != 0;
}

bool cProcess::LoadSettings(const std::vector<QStringView> &lines)
{
    return LoadSettings(lines, nullptr);
}

bool cProcess::LoadSettings(const std::vector<QStringView> &lines, bool *otherLines)
{
    // The section dictionary: the last occurrence of a key counts, and an
    // empty value counts as absent. A value is everything after the first "=".
    std::array<QStringView, KeyCount> value {};
    std::vector<std::pair<int, QStringView>> tables;
    bool others = false;
    for (QStringView line : lines) {
        // Only the first "=" splits, so "Notes=a=b" gives the value "a=b". A line without "=" is
        // all key, with a null value.
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        const QStringView key = eq < 0 ? line : line.left(eq);
        const QStringView val = eq < 0 ? QStringView() : line.mid(eq + 1);
        const int slotOfKey = keySlot(key);
        if (slotOfKey >= 0) {
            // A later line with the same key overwrites the earlier value.
            value[slotOfKey] = val;
        } else if (const int n = tableNumber(key)) {
            // Table keys are collected in file order; a duplicated column number appears twice
            // here.
            tables.emplace_back(n, val);
        } else if (!line.trimmed().isEmpty()) {
            others = true;
        }
    }
    if (otherLines)
        *otherLines = others;

    // The keys of every rule are taken first: a section without a rule can
    // still stand for a process saved before it was given one.
    group = sharedText(value[KGroup]);
    if (isOne(value[KLatch]))
        latch = true;
    if (isOne(value[KAckOnce]))
        ackOnce = true;
    if (isOne(value[KRetrigger]))
        retrigger = true;
    mask = value[KMask].toString();
    notes = value[KNotes].toString();

    const QStringView ruleWord = value[KRule];
    if (ruleWord.isEmpty())
        return false;
    const int number = ruleNumberOf(ruleWord);
    if (number == NoRule) {
        qCDebug(lcLogicbench).noquote() << "cProcess::LoadSettings  -----  Rule not valid " + ruleWord.toString();
        // An unknown rule word clears ruleText but leaves rule as it was.
        ruleText.clear();
        return false;
    }
    rule = number;
    ruleText = sharedText(ruleWord);

    const QStringView in = value[KInputs];
    // "3,12,x" gives block 3 and slot 12, and the rest is ignored. "3" alone gives slot 0, since
    // the empty view parses as 0.
    if (rule == RuleInput) {
        const qsizetype c1 = in.indexOf(QLatin1Char(','));
        const QStringView first = c1 < 0 ? in : in.left(c1);
        QStringView second;
        if (c1 >= 0) {
            const QStringView rest = in.mid(c1 + 1);
            const qsizetype c2 = rest.indexOf(QLatin1Char(','));
            second = c2 < 0 ? rest : rest.left(c2);
        }
        block = first.toInt();
        slot = second.toInt();
    } else if (rule != RuleTime) {
        // Blanks around a name go: no process name begins or ends with one,
        // and a line cannot end with one.
        inputs.clear();
        // The loop runs until from passes the end, so a trailing part is taken too. For example,
        // "A, B,,C" gives A, B and C. A Time rule leaves inputs untouched.
        for (qsizetype from = 0; from <= in.size();) {
            qsizetype comma = in.indexOf(QLatin1Char(','), from);
            if (comma < 0)
                comma = in.size();
            const QStringView part = in.mid(from, comma - from).trimmed();
            if (!part.isEmpty())
                inputs << part.toString();
            from = comma + 1;
        }
    }

    switch (rule) {
    case RuleOr:
        if (isOne(value[KIgnore]))
            ignoreIntermediateStates = true;
        break;
    case RuleTruth: {
        // Columns from 1 upward until the first one that is missing; a run
        // from 1 can be no longer than the number of table keys.
        std::vector<QStringView> columns(tables.size() + 1);
        for (const auto &t : tables)
            if (t.first <= int(tables.size()))
                columns[t.first] = t.second;
        for (size_t i = 1; i < columns.size() && !columns[i].isEmpty(); ++i)
            truthTable << columns[i].toString();
        break;
    }
    case RuleTime:
        if (!value[KStart].isEmpty())
            start = value[KStart].toString();
        if (!value[KEnd].isEmpty())
            end = value[KEnd].toString();
        if (!value[KDays].isEmpty()) {
            // Days are reset only when a Days value is given. "1,3,9" sets days 1 and 3 and
            // ignores 9.
            days.fill(false);
            for (QStringView part : value[KDays].split(QLatin1Char(','), Qt::SkipEmptyParts)) {
                const int day = part.toInt();
                if (day >= 0 && day <= 6)
                    days[size_t(day)] = true;
            }
        }
        break;
    case RuleHoldoff:
        if (!value[KHoldoff].isEmpty())
            holdoff = value[KHoldoff].toString();
        break;
    default:
        break;
    }
    return true;
}

// Both sinks receive the keys in this one order, so settings() and appendSettings() write the same
// lines. Empty values are passed on, and each sink drops them itself.
template <typename Sink> void cProcess::emitSettings(Sink &&sink) const
{
    const QLatin1String one("1");
    sink.text("Rule", ruleText);
    sink.text("Group", group);
    if (latch) {
        sink.text("Latch", one);
        // AckOnce is written only alongside Latch.
        if (ackOnce)
            sink.text("AckOnce", one);
    }
    sink.text("Mask", mask);
    if (retrigger)
        sink.text("Retrigger", one);
    switch (rule) {
    case RuleInput:
        // Input always writes its pair, even "0,0", since neither sink's pair checks for
        // emptiness.
        sink.pair("Inputs", block, slot);
        break;
    case RuleAnd:
    case RuleOr:
        if (ignoreIntermediateStates)
            sink.text("IgnoreIntermediateStates", one);
        sink.joined("Inputs", inputs);
        break;
    case RuleNot:
        // NOT and Holdoff write only their first input, matching what addRecordToContributors
        // counts for them.
        sink.text("Inputs", inputs.isEmpty() ? QStringView() : QStringView(inputs.first()));
        break;
    case RuleTruth:
        sink.joined("Inputs", inputs);
        for (int i = 1; i <= truthTable.size(); ++i)
            sink.table(i, truthTable.at(i - 1));
        break;
    case RuleTime:
        sink.text("Start", start);
        sink.text("End", end);
        sink.days("Days", days);
        break;
    case RuleHoldoff:
        sink.text("Inputs", inputs.isEmpty() ? QStringView() : QStringView(inputs.first()));
        sink.text("Holdoff", holdoff);
        break;
    default:
        break;
    }
    sink.text("Notes", notes);
}

namespace {

QString tableKey(int i)
{
    // 7 gives "Table_0007" and 12345 gives "Table_12345": the only spellings tableNumber accepts.
    return QLatin1String("Table_") + QString::number(i).rightJustified(4, QLatin1Char('0'));
}

QString daysText(const std::array<bool, 7> &days)
{
    // Days {1,3} give "1,3," with a trailing comma, which LoadSettings reads back through
    // SkipEmptyParts.
    QString d;
    for (int i = 0; i < 7; ++i)
        if (days[size_t(i)]) {
            d += QLatin1Char(char('0' + i));
            d += QLatin1Char(',');
        }
    return d;
}

// Lines as strings, for settings().
struct ListSink
{
    QStringList &list;
    void add(const QString &key, const QString &value)
    {
        // An empty key or value writes no line at all.
        if (!key.isEmpty() && !value.isEmpty())
            list << key + QLatin1Char('=') + oneLine(value);
    }
    void text(const char *key, QStringView v) { add(QLatin1String(key), v.toString()); }
    // An overload for the literal "1" flags, avoiding a QStringView conversion.
    void text(const char *key, QLatin1String v) { add(QLatin1String(key), v); }
    void joined(const char *key, const QStringList &l) { add(QLatin1String(key), l.join(QLatin1Char(','))); }
    void pair(const char *key, int a, int b)
    {
        add(QLatin1String(key), QString::number(a) + QLatin1Char(',') + QString::number(b));
    }
    void days(const char *key, const std::array<bool, 7> &d) { add(QLatin1String(key), daysText(d)); }
    void table(int i, QStringView v) { add(tableKey(i), v.toString()); }
};

// Lines as Latin-1 bytes straight into the file's buffer, each ended by a
// line feed; characters beyond Latin-1 become "?".
struct ByteSink
{
    QByteArray &out;

    void key(const char *k)
    {
        out.append(k);
        out.append('=');
    }
    void value(QStringView v)
    {
        const qsizetype at = out.size();
        // Sized for one byte per UTF-16 unit, then truncated to what was written, because a CR LF
        // pair writes a single byte.
        out.resize(at + v.size());
        char *p = out.data() + at;
        const QChar *c = v.data();
        const QChar *const e = c + v.size();
        for (; c != e; ++c) {
            const char16_t u = c->unicode();
            // The CR of a CR LF pair is skipped and the LF becomes "|". A lone CR is kept as byte
            // 13, as oneLine keeps it.
            if (u == '\r' && c + 1 != e && c[1].unicode() == '\n') {
                continue;   // CR LF: one "|" for the pair
            }
            *p++ = u == '\n' ? '|' : u < 256 ? char(u) : '?';
        }
        out.truncate(p - out.constData());
    }
    void number(int n)
    {
        char buf[16];
        // 16 bytes hold any int, which needs at most 11 characters.
        const auto r = std::to_chars(buf, buf + sizeof buf, n);
        out.append(buf, qsizetype(r.ptr - buf));
    }
    void text(const char *k, QStringView v)
    {
        if (v.isEmpty())
            return;
        key(k);
        value(v);
        out.append('\n');
    }
    void text(const char *k, QLatin1String v)
    {
        if (v.isEmpty())
            return;
        key(k);
        out.append(v.data(), v.size());
        out.append('\n');
    }
    void joined(const char *k, const QStringList &l)
    {
        // A list holding one empty string is skipped, as ListSink skips its empty join.
        if (l.isEmpty() || (l.size() == 1 && l.first().isEmpty()))
            return;
        key(k);
        for (qsizetype i = 0; i < l.size(); ++i) {
            if (i)
                out.append(',');
            value(l.at(i));
        }
        out.append('\n');
    }
    void pair(const char *k, int a, int b)
    {
        key(k);
        number(a);
        out.append(',');
        number(b);
        out.append('\n');
    }
    void days(const char *k, const std::array<bool, 7> &d)
    {
        if (std::none_of(d.begin(), d.end(), [](bool b) { return b; }))
            return;
        key(k);
        for (int i = 0; i < 7; ++i)
            if (d[size_t(i)]) {
                out.append(char('0' + i));
                out.append(',');
            }
        out.append('\n');
    }
    void table(int i, QStringView v)
    {
        if (v.isEmpty())
            return;
        out.append("Table_");
        char buf[16];
        const auto r = std::to_chars(buf, buf + sizeof buf, i);
        // Pads to four digits like tableKey: 7 becomes "0007".
        for (qsizetype pad = 4 - (r.ptr - buf); pad > 0; --pad)
            out.append('0');
        out.append(buf, qsizetype(r.ptr - buf));
        out.append('=');
        value(v);
        out.append('\n');
    }
};

} // namespace

void cProcess::addSetting(QStringList &list, const QString &key, const QString &value)
{
    ListSink {list}.add(key, value);
}

QStringList cProcess::settings() const
{
    QStringList list;
    emitSettings(ListSink {list});
    return list;
}

void cProcess::appendSettings(QByteArray &latin1) const { emitSettings(ByteSink {latin1}); }

// Converts text the same way as a value (line feeds to "|", non-Latin-1 to "?"), then ends the
// line.
void appendLatin1Line(QByteArray &latin1, QStringView text) { ByteSink {latin1}.value(text); latin1.append('\n'); }

bool cProcess::hasInputProblem(bool checkEmpty, bool checkUnknown,
                               const ProcessRegistry &registry) const
{
    // Only AND, OR and Truth rules are checked; every other rule reports no problem.
    if (rule != RuleAnd && rule != RuleOr && rule != RuleTruth)
        return false;
    if (checkEmpty && inputs.isEmpty())
        return true;
    if (checkUnknown)
        for (const QString &input : inputs)
            if (!registry.contains(input))
                return true;
    return false;
}

namespace {
template <typename Find>
void addRecordToContributors(const cProcess &record, Find &&find)
{
    // AND, OR and Truth count all their inputs. NOT and Holdoff count only the first, as
    // emitSettings writes them.
    int count = 0;
    switch (record.rule) {
    case cProcess::RuleAnd:
    case cProcess::RuleOr:
    case cProcess::RuleTruth:
        count = int(record.inputs.size());
        break;
    case cProcess::RuleNot:
    case cProcess::RuleHoldoff:
        count = record.inputs.isEmpty() ? 0 : 1;
        break;
    default:
        break;
    }
    for (int i = 0; i < count; ++i)
        if (cProcess *input = find(record.inputs.at(i)))
            input->contributesTo << record.name();
}
} // namespace

void cProcess::addToContributors(const ProcessRegistry &registry) const
{
    // Only appends and never clears, so a second call on the same record duplicates its entries.
    addRecordToContributors(*this, [&registry](const QString &n) { return registry.find(n); });
}

void rebuildContributors(const ProcessRegistry &registry)
{
    // Clears every list first, then uses a local hash for the look-ups. A mask also makes the
    // masking record a contributor of the masked one.
    QHash<QString, cProcess *> byName;
    byName.reserve(registry.size());
    for (const auto &entry : registry.records()) {
        entry.second->contributesTo.clear();
        byName.insert(entry.first, entry.second.get());
    }
    auto find = [&byName](const QString &n) { return byName.value(n, nullptr); };
    for (const auto &entry : registry.records()) {
        const cProcess &record = *entry.second;
        addRecordToContributors(record, find);
        if (!record.mask.isEmpty())
            if (cProcess *masked = find(record.mask))
                masked->contributesTo << record.name();
    }
}

// --------------------------------------------------------- ProcessRegistry

ProcessRegistry::ProcessRegistry()
    : m_readHint(m_map.end())
{
}
ProcessRegistry::~ProcessRegistry() = default;

QStringList ProcessRegistry::names() const
{
    QStringList out;
    out.reserve(size());
    for (const auto &entry : m_map)
        out << entry.first;
    return out;
}

cProcess *ProcessRegistry::find(const QString &name) const
{
    // A hash look-up, so it is independent of the map's order. Null for an unknown name.
    return m_index.value(name, nullptr);
}

// why is set only when the record is refused. A null record returns null without a reason.
cProcess *ProcessRegistry::add(std::unique_ptr<cProcess> record, QString *why)
{
    if (!record)
        return nullptr;
    QString reason;
    if (!zelk::isValidItemName(record->name(), &reason)) {
        if (why)
            *why = reason;
        return nullptr;
    }
    if (contains(record->name())) {
        if (why)
            *why = QStringLiteral("A process of that name already exists.");
        return nullptr;
    }
    return insertLoaded(std::move(record));
}

cProcess *ProcessRegistry::insertLoaded(std::unique_ptr<cProcess> record)
{
    if (!record)
        return nullptr;
    const QString &name = record->name();
    // operator[] inserts a null slot for a new name. The same slot then serves both the duplicate
    // test and the final entry.
    cProcess *&indexed = m_index[name];   // one look-up for the test and the entry
    if (indexed)
        return nullptr;
    // Files are written in name order: try the end first.
    auto at = m_map.end();
    // A name sorting after the last key goes at the end with no search. Sections read as "A", "B",
    // "C" are each appended this way.
    if (!m_map.empty() && !(std::prev(at)->first < name))
        at = m_map.lower_bound(name);
    cProcess *raw = record.get();
    m_map.emplace_hint(at, name, std::move(record));
    indexed = raw;
    return raw;
}

void ProcessRegistry::reserve(qsizetype records)
{
    m_index.reserve(records);
}

void ProcessRegistry::beginReread()
{
    // A new pass number makes every record's readPass differ, so each counts as not yet read. The
    // hint starts at the first name.
    ++m_readPass;
    m_readKeptNames = true;
    m_readEntered = 0;
    m_kept.clear();
    m_readHint = m_map.begin();
}

cProcess *ProcessRegistry::rereadCandidate(QStringView name)
{
    // Sections are expected in map order, so the hint usually matches without a search. A miss
    // searches once and moves the hint there.
    if (m_readHint == m_map.end() || m_readHint->first != name) {
        m_readHint = m_map.find(name.toString());
        if (m_readHint == m_map.end())
            return nullptr;
    }
    cProcess *record = (m_readHint++)->second.get();
    // A record already kept or entered in this pass gives null, so a repeated section cannot claim
    // it twice.
    return record->readPass == m_readPass ? nullptr : record;
}

void ProcessRegistry::keepReread(cProcess *record)
{
    record->readPass = m_readPass;
    ++m_readEntered;
}

cProcess *ProcessRegistry::enterReread(std::unique_ptr<cProcess> record)
{
    if (!record)
        return nullptr;
    cProcess *raw = record.get();
    raw->readPass = m_readPass;
    cProcess *&indexed = m_index[raw->name()];
    if (!indexed) {
        indexed = raw;
        // Where the read is in the registry's order, when the name goes there.
        const QString &name = raw->name();
        auto at = m_readHint;
        // The hint is used only when the name sorts before at and after the key preceding it;
        // otherwise lower_bound finds the place.
        if ((at != m_map.end() && !(name < at->first)) || (at != m_map.begin() && !(std::prev(at)->first < name)))
            at = m_map.lower_bound(name);
        m_readHint = std::next(m_map.emplace_hint(at, name, std::move(record)));
        m_readKeptNames = false;
        ++m_readEntered;
        return raw;
    }
    // A second section with the same name in one read is rejected.
    if (indexed->readPass == m_readPass)
        return nullptr;   // the read has a record of this name already
    auto it = m_map.find(raw->name());
    // The old record is destroyed here, giving back its name count if it was listed. The index
    // already points at the new record.
    it->second = std::move(record);
    indexed = raw;
    m_readHint = std::next(it);
    ++m_readEntered;
    return raw;
}

void ProcessRegistry::endReread()
{
    // Each record is kept or entered once at most: when all were, none goes.
    for (auto it = m_map.begin(); m_readEntered != m_map.size() && it != m_map.end();) {
        if (it->second->readPass == m_readPass) {
            ++it;
            continue;
        }
        // Records untouched by this pass are removed from both the index and the map.
        m_index.remove(it->first);
        it = m_map.erase(it);
        m_readKeptNames = false;
    }
    m_readHint = m_map.end();
}

bool ProcessRegistry::rename(const QString &oldName, const QString &newName)
{
    // Extracting the node moves the record without reallocating it. On refusal, the node goes back
    // unchanged under its old key.
    auto node = m_map.extract(oldName);
    if (node.empty())
        return false;
    if (!node.mapped()->setName(newName) || m_map.count(newName)) {
        m_map.insert(std::move(node));
        return false;
    }
    // The key is rewritten in the extracted node, and the index entry moves from the old name to
    // the new one.
    node.key() = newName;
    cProcess *raw = node.mapped().get();
    m_map.insert(std::move(node));
    m_index.remove(oldName);
    m_index.insert(newName, raw);
    return true;
}

std::unique_ptr<cProcess> ProcessRegistry::take(const QString &name)
{
    auto node = m_map.extract(name);
    if (node.empty())
        return nullptr;
    // Ownership passes to the caller. The record's name stays counted for as long as it lives
    // listed.
    m_index.remove(name);
    return std::move(node.mapped());
}

bool ProcessRegistry::remove(const QString &name)
{
    m_index.remove(name);
    return m_map.erase(name) != 0;
}

int ProcessRegistry::removeKeptSections(const QString &name)
{
    // Only kept sections that have a header with this name are removed; the count removed is
    // returned.
    const auto before = m_kept.size();
    m_kept.erase(std::remove_if(m_kept.begin(), m_kept.end(),
                                [&name](const KeptSection &k) { return k.hasHeader && k.name == name; }),
                 m_kept.end());
    return int(before - m_kept.size());
}

void ProcessRegistry::clear()
{
    // The pass counter is left as is, so a later beginReread still starts a new pass.
    m_index.clear();
    m_map.clear();
    m_kept.clear();
    m_readText.clear();
    m_readBytes.clear();
    m_readHint = m_map.end();
}

void ProcessRegistry::swap(ProcessRegistry &other)
{
    m_map.swap(other.m_map);
    m_index.swap(other.m_index);
    m_kept.swap(other.m_kept);
    m_readText.swap(other.m_readText);
    m_readBytes.swap(other.m_readBytes);
    std::swap(m_readPass, other.m_readPass);
    // After the swap, each hint would refer to the other registry's map, so both are reset to
    // their own end.
    m_readHint = m_map.end();
    other.m_readHint = other.m_map.end();
}

void ProcessRegistry::setNamesListed(bool listed)
{
    if (listed) {
        // Space is reserved once, under the lock, before each record adds its name.
        const NameGuard guard(nameLock());
        nameCounts().reserve(nameCounts().size() + size());
    }
    for (auto &entry : m_map)
        entry.second->setNameListed(listed);
}

ProcessRegistry &processRegistry()
{
    // Touching both statics first makes them exist before the registry, so they are still alive
    // when it is destroyed.
    nameCounts();   // the name list outlives the registry
    nameLock();
    static ProcessRegistry registry;
    return registry;
}

bool isProcessNameUsed(const QString &name)
{
    // An empty name counts as used, so it can never be chosen as a new name.
    return name.isEmpty() || nameTaken(name);
}

QStringList processNameList()
{
    QStringList out;
    const NameGuard guard(nameLock());
    const auto &counts = nameCounts();
    // A name counted twice is listed twice. The list follows the hash's order and is not sorted.
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        for (int i = 0; i < it.value(); ++i)
            out << it.key();
    return out;
}

} // namespace logicbench
