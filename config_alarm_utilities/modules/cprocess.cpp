/*
 * Reads a process section into a record from a key map, from SectionKeys or from raw Latin-1
 * lines, and writes it back as key pairs, as Latin-1 values or as whole key lines. Records keep
 * one of two shared rule texts or an empty rule. That lets hasRule compare data pointers before it
 * compares text. The byte writers work in two steps: inputsRoom or keyLinesRoom sizes the room,
 * then writeInputs or writeKeyLines fills it and returns the end. Every writer refuses a rule that
 * is neither INPUT nor OR.
 */
#include "cprocess.h"
#include "config_alarm_utilities/logging.h"

#include "latin1text.h"
#include "sections.h"

#include <QDebug>

#include <charconv>
#include <cstring>

namespace zelk {

namespace {
const QLatin1String kRule("Rule");
const QLatin1String kInputs("Inputs");
const QLatin1String kGroup("Group");
const QLatin1String kName("Name");
const QLatin1String kInputRule("INPUT");
const QLatin1String kOrRule("OR");

// The rule texts every record holds, shared rather than made per record.
const QString &inputRuleText()
{
    static const QString text = QStringLiteral("INPUT");
    return text;
}

const QString &orRuleText()
{
    static const QString text = QStringLiteral("OR");
    return text;
}

// Whether a record's rule is the shared text `shared`: records hold the
// shared texts, so their data tells them apart at once.
bool hasRule(const QString &rule, const QString &shared)
{
    // Pointer equality is the fast path. The text comparison still matches an equal rule held in a
    // separate string.
    return rule.constData() == shared.constData() || rule == shared;
}

// Whether a rule as read is `rule` once upper-cased. Within Latin-1 only
// a-z upper-case to A-Z, so comparing ASCII letters without case is what
// QString::toUpper followed by a comparison gives.
bool isRule(QLatin1String value, QLatin1String rule)
{
    // Unequal lengths fail at once: "input " (six characters) never matches INPUT, just as toUpper
    // keeps the space.
    if (value.size() != rule.size())
        return false;
    for (qsizetype i = 0; i < value.size(); ++i) {
        char c = value.at(i).toLatin1();
        if (c >= 'a' && c <= 'z')
            c = char(c - 'a' + 'A');
        if (c != rule.at(i).toLatin1())
            return false;
    }
    return true;
}

// The first "," of text from `from` on; the text's size when there is none.
qsizetype commaIn(QLatin1String text, qsizetype from)
{
    // memchr runs only when from lies inside the text. A from equal to the size, just past a
    // trailing comma, yields the size without reading past the end.
    const void *at = from < text.size()
        ? std::memchr(text.data() + from, ',', size_t(text.size() - from))
        : nullptr;
    return at ? static_cast<const char *>(at) - text.data() : text.size();
}

} // namespace

cProcess::cProcess(const QMap<QString, QString> &section)
{
    read(MapKeys(section));
}

cProcess::cProcess(const SectionKeys &section)
{
    read(section);
}

cProcess::cProcess(const Latin1Section &section)
{
    // The keys are found as read() finds them (the last line of each wins,
    // names compared exactly), the rule without regard to ASCII case.
    QLatin1String rule, inputs, group, name;
    bool haveRule = false, haveInputs = false, haveGroup = false, haveName = false;
    // Walking back from the last line makes the first hit of each key its last line. Comment lines
    // are skipped, and the walk stops once all four keys are found.
    for (auto it = section.lines.crbegin(); it != section.lines.crend(); ++it) {
        if (it->comment)
            continue;
        const QLatin1String key = it->key;
        if (!haveRule && key == kRule) {
            rule = it->value;
            haveRule = true;
        } else if (!haveInputs && key == kInputs) {
            inputs = it->value;
            haveInputs = true;
        } else if (!haveGroup && key == kGroup) {
            group = it->value;
            haveGroup = true;
        } else if (!haveName && key == kName) {
            name = it->value;
            haveName = true;
        }
        if (haveRule && haveInputs && haveGroup && haveName)
            break;
    }
    // A missing or other Rule matches neither branch and leaves m_rule empty, which every writer
    // refuses.
    if (isRule(rule, kInputRule)) {
        m_rule = inputRuleText();
        // Empty Inputs leaves module and input at -1.
        if (!inputs.isEmpty()) {
            const qsizetype comma = commaIn(inputs, 0);
            m_module = parseInteger(inputs.left(comma));
            // Example: "3" gives module 3 and input 0. "3,7,9" gives comma 1 and next 3, so module
            // 3 and input "7", and the rest is ignored.
            if (comma == inputs.size()) {
                m_input = 0;
            } else {
                const qsizetype next = commaIn(inputs, comma + 1);
                m_input = parseInteger(inputs.sliced(comma + 1, next - comma - 1));
            }
        }
    } else if (isRule(rule, kOrRule)) {
        m_rule = orRuleText();
        qsizetype from = 0;
        // Running while from <= size takes the piece after the last comma, and empty pieces are
        // dropped as SkipEmptyParts drops them. Example: "a,,b," takes "a" (from 0, comma 1),
        // skips from 2 (comma 2), takes "b" (from 3, comma 4), finds nothing at from 5, then stops
        // at from 6.
        while (from <= inputs.size()) {
            const qsizetype comma = commaIn(inputs, from);
            if (comma > from)
                m_inputs.append(QString(inputs.sliced(from, comma - from)));
            from = comma + 1;
        }
    }
    m_group = QString(group);
    m_name = QString(name);
}

cProcess::cProcess(int module, int input, const QString &group, const QString &name)
    : m_group(group), m_name(name), m_input(input), m_module(module), m_rule(inputRuleText())
{
}

cProcess::cProcess(const QString &name, const QString &group, const QString &firstInput)
    : m_group(group), m_name(name), m_rule(orRuleText()), m_inputs{firstInput}
{
}

cProcess::~cProcess() = default;

void cProcess::read(const SectionKeys &section)
{
    // Rule is upper-cased before it is compared. Inputs is split with empty fields kept, so in
    // "3,,7" the input field is the empty second one, not 7, just as the Latin-1 constructor reads
    // it.
    const QString rule = section.value(kRule).toString().toUpper();
    const QStringView inputs = section.value(kInputs);
    if (rule == kInputRule) {
        m_rule = inputRuleText();
        if (!inputs.isEmpty()) {
            const QList<QStringView> fields = inputs.split(u',');
            m_module = parseInteger(fields.at(0));
            m_input = fields.size() > 1 ? parseInteger(fields.at(1)) : 0;
        }
    } else if (rule == kOrRule) {
        m_rule = orRuleText();
        for (QStringView piece : inputs.split(u',', Qt::SkipEmptyParts))
            m_inputs.append(piece.toString());
    }
    m_group = section.value(kGroup).toString();
    m_name = section.value(kName).toString();
}

bool cProcess::isInput(int module, int input) const
{
    return module == m_module && input == m_input;
}

bool cProcess::usesInputs(int module, const QSet<int> &inputs) const
{
    return module == m_module && inputs.contains(m_input);
}

void cProcess::addInput(const QString &processName)
{
    m_inputs.append(processName);
}

// The list is resized once, then the new slots are assigned in the given order. A count of zero or
// less changes nothing.
void cProcess::addInputs(const QString *const *processNames, qsizetype count)
{
    if (count <= 0)
        return;
    const qsizetype at = m_inputs.size();
    m_inputs.resize(at + count);
    QString *out = m_inputs.data() + at;
    for (qsizetype i = 0; i < count; ++i)
        out[i] = *processNames[i];
}

bool cProcess::write(KeyList &keys) const
{
    // Cleared first, so a refused rule leaves the list empty.
    keys.clear();
    if (m_rule == kInputRule) {
        keys.append({QStringLiteral("Rule"), QStringLiteral("INPUT")});
        keys.append({QStringLiteral("Group"), m_group});
        // With a 32-bit int each number takes at most 11 characters ("-2147483648"). The module, a
        // comma and the input therefore fit in 23 of the 32 bytes.
        char inputs[32];
        char *end = std::to_chars(inputs, inputs + 16, m_module).ptr;
        *end++ = ',';
        end = std::to_chars(end, inputs + sizeof inputs, m_input).ptr;
        keys.append({QStringLiteral("Inputs"), QString::fromLatin1(inputs, end - inputs)});
        return true;
    }
    if (m_rule == kOrRule) {
        keys.append({QStringLiteral("Rule"), QStringLiteral("OR")});
        keys.append({QStringLiteral("Group"), m_group});
        keys.append({QStringLiteral("Inputs"), m_inputs.join(u',')});
        return true;
    }
    qCWarning(lcUtilities) << "ZELK Acq :cProcess::write - no INPUT or OR rule to write for process"
               << m_name;
    return false;
}

namespace {

char *writeLatin1Bytes(char *p, QStringView text)
{
    return writeLatin1Text(p, text);
}

void appendLatin1Bytes(std::string &out, QStringView text)
{
    // The string grows by one byte per UTF-16 code unit of text, and the bytes are written in
    // place.
    const size_t at = out.size();
    out.resize(at + size_t(text.size()));
    writeLatin1Bytes(out.data() + at, text);
}

} // namespace

bool cProcess::writable() const
{
    if (hasRule(m_rule, inputRuleText()) || hasRule(m_rule, orRuleText()))
        return true;
    qCWarning(lcUtilities) << "ZELK Acq :cProcess::write - no INPUT or OR rule to write for process"
                           << m_name;
    return false;
}

// The value of Inputs as Latin-1 bytes: "module,input" of an INPUT process
// (two numbers of at most 11 characters), the inputs of an OR process
// joined by ",".
size_t cProcess::inputsRoom() const
{
    if (hasRule(m_rule, inputRuleText()))
        return 23;
    // With no inputs, counting commas as size - 1 would wrap the size_t, so zero is returned here.
    // Example: inputs "P1" and "Motor" give 1 + 2 + 5 = 8.
    if (m_inputs.isEmpty())
        return 0;
    size_t size = size_t(m_inputs.size()) - 1;
    for (const QString &input : m_inputs)
        size += size_t(input.size());
    return size;
}

char *cProcess::writeInputs(char *p) const
{
    if (hasRule(m_rule, inputRuleText())) {
        // Each number gets at most 11 bytes, the room inputsRoom counted for it.
        p = std::to_chars(p, p + 11, m_module).ptr;
        *p++ = ',';
        return std::to_chars(p, p + 11, m_input).ptr;
    }
    for (qsizetype i = 0; i < m_inputs.size(); ++i) {
        if (i > 0)
            *p++ = ',';
        p = writeLatin1Bytes(p, m_inputs.at(i));
    }
    return p;
}

bool cProcess::write(Latin1Keys &keys) const
{
    keys.rule.clear();
    keys.group.clear();
    keys.inputs.clear();
    if (!writable())
        return false;
    appendLatin1Bytes(keys.rule, m_rule);
    appendLatin1Bytes(keys.group, m_group);
    keys.inputs.resize(inputsRoom());
    // Sized to the most it can take, then cut to what was written: an INPUT "3,7" keeps 3 of the
    // 23 bytes.
    keys.inputs.resize(size_t(writeInputs(keys.inputs.data()) - keys.inputs.data()));
    return true;
}

qsizetype cProcess::keyLinesRoom(qsizetype eolSize) const
{
    if (!hasRule(m_rule, inputRuleText()) && !hasRule(m_rule, orRuleText()))
        return -1;
    // sizeof counts the terminating zero, hence the -1, so the key names and equals signs take 18
    // bytes. Rule and group count one byte per code unit, as they are written in Latin-1.
    return qsizetype(sizeof "Rule=Group=Inputs=") - 1 + m_rule.size() + m_group.size()
        + qsizetype(inputsRoom()) + 3 * eolSize;
}

qsizetype cProcess::keyLinesEstimate(qsizetype eolSize) const
{
    // An OR process counts 17 bytes per input without reading the names, so this can fall short of
    // keyLinesRoom: a 30-character name with its comma takes 31 bytes against 17.
    const bool input = hasRule(m_rule, inputRuleText());
    if (!input && !hasRule(m_rule, orRuleText()))
        return -1;
    // An input's name of some sixteen characters and its comma.
    return qsizetype(sizeof "Rule=Group=Inputs=") - 1 + m_rule.size() + m_group.size()
        + (input ? 23 : 17 * m_inputs.size()) + 3 * eolSize;
}

// p must point at keyLinesRoom(eol.size()) bytes of room, and nothing here checks it. The lines
// come out as Rule, Group, Inputs, each followed by eol.
char *cProcess::writeKeyLines(char *p, std::string_view eol) const
{
    const auto put = [&p](std::string_view text) {
        std::memcpy(p, text.data(), text.size());
        p += text.size();
    };
    put("Rule=");
    p = writeLatin1Bytes(p, m_rule);
    put(eol);
    put("Group=");
    p = writeLatin1Bytes(p, m_group);
    put(eol);
    put("Inputs=");
    p = writeInputs(p);
    put(eol);
    return p;
}

bool cProcess::isInputRule(const QMap<QString, QString> &section)
{
    // A missing Rule gives an empty string, which is not INPUT.
    return section.value(QStringLiteral("Rule")).toUpper() == kInputRule;
}

} // namespace zelk
