#include "process.h"

#include "names.h"

#include <QDebug>
#include <QHash>

#include <algorithm>

namespace logicbench {

namespace {

// The process name list, kept as a count per name so that a name stays
// taken while any record of that name exists. Never destroyed: records held
// by other statics may outlive any ordinary static.
QHash<QString, int> &nameCounts()
{
    static auto *counts = new QHash<QString, int>;
    return *counts;
}

void addName(const QString &name) { ++nameCounts()[name]; }

void dropName(const QString &name)
{
    auto &counts = nameCounts();
    auto it = counts.find(name);
    if (it == counts.end())
        return;
    if (--it.value() <= 0)
        counts.erase(it);
}

// The keys a section may give, with their slots in the section dictionary.
enum Key { KRule, KGroup, KLatch, KAckOnce, KRetrigger, KMask, KInputs, KNotes,
           KIgnore, KStart, KEnd, KDays, KHoldoff, KeyCount };

const QLatin1String kKeys[KeyCount] = {
    QLatin1String("Rule"), QLatin1String("Group"), QLatin1String("Latch"),
    QLatin1String("AckOnce"), QLatin1String("Retrigger"), QLatin1String("Mask"),
    QLatin1String("Inputs"), QLatin1String("Notes"),
    QLatin1String("IgnoreIntermediateStates"), QLatin1String("Start"), QLatin1String("End"),
    QLatin1String("Days"), QLatin1String("Holdoff")};

const QLatin1String kTablePrefix("Table_");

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
    if (digits.isEmpty() || digits.size() > 9)
        return 0;
    int n = 0;
    for (QChar c : digits) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return 0;
        n = n * 10 + (c.unicode() - '0');
    }
    if (n < 1)
        return 0;
    // Only the writer's own spelling counts: four digits at least, no other
    // leading zero.
    const int width = n < 10000 ? 4 : int(QString::number(n).size());
    return digits.size() == width ? n : 0;
}

bool isOne(QStringView value) { return !value.isEmpty() && value.toInt() == 1; }

} // namespace

// No value reaches the file with a line break in it: each line feed (with
// the carriage return before it) becomes "|". A lone carriage return ends no
// line for the reader and is kept, so what was read is written back as read.
QString oneLine(const QString &value)
{
    if (!value.contains(QLatin1Char('\n')))
        return value;
    QString out = value;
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
    addName(m_name);
}

cProcess::~cProcess() { dropName(m_name); }

bool cProcess::setName(const QString &newName)
{
    if (nameCounts().contains(newName)) {
        qDebug().noquote() << "cProcess::setName - new name '" + newName
                                  + "' already exists, request refused";
        return false;
    }
    QString why;
    if (!zelk::isValidItemName(newName, &why)) {
        qDebug().noquote() << "cProcess::setName - new name '" + newName
                                  + "' is not a valid name, request refused: " + why;
        return false;
    }
    dropName(m_name);
    m_name = newName;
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

int cProcess::ruleNumberOf(QStringView word)
{
    static const QLatin1String words[] = {
        QLatin1String("INPUT"), QLatin1String("AND"), QLatin1String("OR"), QLatin1String("NOT"),
        QLatin1String("TRUTH"), QLatin1String("TIME"), QLatin1String("HOLDOFF")};
    for (int i = 0; i < 7; ++i)
        if (word.compare(words[i], Qt::CaseInsensitive) == 0)
            return i + 1;
    return NoRule;
}

bool cProcess::LoadSettings(const QStringList &lines)
{
    std::vector<QStringView> views;
    views.reserve(lines.size());
    for (const QString &line : lines)
        views.push_back(line);
    return LoadSettings(views);
}

bool cProcess::LoadSettings(const std::vector<QStringView> &lines)
{
    // The section dictionary: the last occurrence of a key counts, and an
    // empty value counts as absent. A value is everything after the first "=".
    std::array<QStringView, KeyCount> value {};
    std::vector<std::pair<int, QStringView>> tables;
    for (QStringView line : lines) {
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        const QStringView key = eq < 0 ? line : line.left(eq);
        const QStringView val = eq < 0 ? QStringView() : line.mid(eq + 1);
        const int slotOfKey = keySlot(key);
        if (slotOfKey >= 0) {
            value[slotOfKey] = val;
        } else if (const int n = tableNumber(key)) {
            tables.emplace_back(n, val);
        }
    }

    group = value[KGroup].toString();
    const QStringView ruleWord = value[KRule];
    if (ruleWord.isEmpty())
        return false;
    const int number = ruleNumberOf(ruleWord);
    if (number == NoRule) {
        qDebug().noquote() << "cProcess::LoadSettings  -----  Rule not valid " + ruleWord.toString();
        ruleText.clear();
        return false;
    }
    rule = number;
    ruleText = ruleWord.toString();

    if (isOne(value[KLatch]))
        latch = true;
    if (isOne(value[KAckOnce]))
        ackOnce = true;
    if (isOne(value[KRetrigger]))
        retrigger = true;
    mask = value[KMask].toString();

    const QStringView in = value[KInputs];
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
        for (QStringView part : in.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            part = part.trimmed();
            if (!part.isEmpty())
                inputs << part.toString();
        }
    }
    notes = value[KNotes].toString();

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

template <typename Sink> void cProcess::emitSettings(Sink &&sink) const
{
    sink(QStringLiteral("Rule"), ruleText);
    sink(QStringLiteral("Group"), group);
    const QString one = QStringLiteral("1");
    if (latch) {
        sink(QStringLiteral("Latch"), one);
        if (ackOnce)
            sink(QStringLiteral("AckOnce"), one);
    }
    sink(QStringLiteral("Mask"), mask);
    if (retrigger)
        sink(QStringLiteral("Retrigger"), one);
    switch (rule) {
    case RuleInput:
        sink(QStringLiteral("Inputs"), QString::number(block) + QLatin1Char(',') + QString::number(slot));
        break;
    case RuleAnd:
    case RuleOr:
        if (ignoreIntermediateStates)
            sink(QStringLiteral("IgnoreIntermediateStates"), one);
        sink(QStringLiteral("Inputs"), inputs.join(QLatin1Char(',')));
        break;
    case RuleNot:
        sink(QStringLiteral("Inputs"), inputs.value(0));
        break;
    case RuleTruth:
        sink(QStringLiteral("Inputs"), inputs.join(QLatin1Char(',')));
        for (int i = 1; i <= truthTable.size(); ++i)
            sink(QLatin1String("Table_") + QString::number(i).rightJustified(4, QLatin1Char('0')),
                 truthTable.at(i - 1));
        break;
    case RuleTime: {
        sink(QStringLiteral("Start"), start);
        sink(QStringLiteral("End"), end);
        QString d;
        for (int i = 0; i < 7; ++i)
            if (days[size_t(i)]) {
                d += QLatin1Char(char('0' + i));
                d += QLatin1Char(',');
            }
        sink(QStringLiteral("Days"), d);
        break;
    }
    case RuleHoldoff:
        sink(QStringLiteral("Inputs"), inputs.value(0));
        sink(QStringLiteral("Holdoff"), holdoff);
        break;
    default:
        break;
    }
    sink(QStringLiteral("Notes"), notes);
}

void cProcess::addSetting(QStringList &list, const QString &key, const QString &value)
{
    if (!key.isEmpty() && !value.isEmpty())
        list << key + QLatin1Char('=') + oneLine(value);
}

QStringList cProcess::settings() const
{
    QStringList list;
    emitSettings([&list](const QString &key, const QString &value) { addSetting(list, key, value); });
    return list;
}

void cProcess::appendSettings(QString &out) const
{
    emitSettings([&out](const QString &key, const QString &value) {
        if (key.isEmpty() || value.isEmpty())
            return;
        out += key;
        out += QLatin1Char('=');
        out += oneLine(value);
        out += QLatin1Char('\n');
    });
}

bool cProcess::hasInputProblem(bool checkEmpty, bool checkUnknown,
                               const ProcessRegistry &registry) const
{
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
    addRecordToContributors(*this, [&registry](const QString &n) { return registry.find(n); });
}

void rebuildContributors(const ProcessRegistry &registry)
{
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

ProcessRegistry::ProcessRegistry() = default;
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
    const auto it = m_map.find(name);
    return it == m_map.end() ? nullptr : it->second.get();
}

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
    // Files are written in name order: try the end first.
    auto at = m_map.end();
    if (!m_map.empty() && !(std::prev(at)->first < name)) {
        at = m_map.lower_bound(name);
        if (at != m_map.end() && at->first == name)
            return nullptr;
    }
    cProcess *raw = record.get();
    m_map.emplace_hint(at, name, std::move(record));
    return raw;
}

bool ProcessRegistry::rename(const QString &oldName, const QString &newName)
{
    auto node = m_map.extract(oldName);
    if (node.empty())
        return false;
    if (!node.mapped()->setName(newName) || m_map.count(newName)) {
        m_map.insert(std::move(node));
        return false;
    }
    node.key() = newName;
    m_map.insert(std::move(node));
    return true;
}

std::unique_ptr<cProcess> ProcessRegistry::take(const QString &name)
{
    auto node = m_map.extract(name);
    if (node.empty())
        return nullptr;
    return std::move(node.mapped());
}

bool ProcessRegistry::remove(const QString &name) { return m_map.erase(name) != 0; }

void ProcessRegistry::clear()
{
    m_map.clear();
    m_kept.clear();
}

ProcessRegistry &processRegistry()
{
    nameCounts();   // the name list outlives the registry
    static ProcessRegistry registry;
    return registry;
}

bool isProcessNameUsed(const QString &name)
{
    return name.isEmpty() || nameCounts().contains(name);
}

QStringList processNameList()
{
    QStringList out;
    const auto &counts = nameCounts();
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        for (int i = 0; i < it.value(); ++i)
            out << it.key();
    return out;
}

} // namespace logicbench
