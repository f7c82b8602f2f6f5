#include "cprocess.h"
#include "config_alarm_utilities/logging.h"

#include "latin1text.h"
#include "sections.h"

#include <QDebug>

#include <charconv>

namespace zelk {

namespace {
const QLatin1String kRule("Rule");
const QLatin1String kInputs("Inputs");
const QLatin1String kGroup("Group");
const QLatin1String kName("Name");
const QLatin1String kInputRule("INPUT");
const QLatin1String kOrRule("OR");
} // namespace

cProcess::cProcess(const QMap<QString, QString> &section)
{
    read(MapKeys(section));
}

cProcess::cProcess(const SectionKeys &section)
{
    read(section);
}

cProcess::cProcess(int module, int input, const QString &group, const QString &name)
    : m_group(group), m_name(name), m_input(input), m_module(module), m_rule(kInputRule)
{
}

cProcess::cProcess(const QString &name, const QString &group, const QString &firstInput)
    : m_group(group), m_name(name), m_rule(kOrRule), m_inputs{firstInput}
{
}

cProcess::~cProcess() = default;

void cProcess::read(const SectionKeys &section)
{
    const QString rule = section.value(kRule).toString().toUpper();
    const QStringView inputs = section.value(kInputs);
    if (rule == kInputRule) {
        m_rule = kInputRule;
        if (!inputs.isEmpty()) {
            const QList<QStringView> fields = inputs.split(u',');
            m_module = parseInteger(fields.at(0));
            m_input = fields.size() > 1 ? parseInteger(fields.at(1)) : 0;
        }
    } else if (rule == kOrRule) {
        m_rule = kOrRule;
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

bool cProcess::write(KeyList &keys) const
{
    keys.clear();
    if (m_rule == kInputRule) {
        keys.append({QStringLiteral("Rule"), QStringLiteral("INPUT")});
        keys.append({QStringLiteral("Group"), m_group});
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
    for (const QChar c : text)
        *p++ = c.unicode() > 0xff ? '?' : char(c.unicode());
    return p;
}

void appendLatin1Bytes(std::string &out, QStringView text)
{
    const size_t at = out.size();
    out.resize(at + size_t(text.size()));
    writeLatin1Bytes(out.data() + at, text);
}

} // namespace

bool cProcess::write(Latin1Keys &keys) const
{
    keys.rule.clear();
    keys.group.clear();
    keys.inputs.clear();
    if (m_rule != kInputRule && m_rule != kOrRule) {
        qCWarning(lcUtilities)
            << "ZELK Acq :cProcess::write - no INPUT or OR rule to write for process" << m_name;
        return false;
    }
    appendLatin1Bytes(keys.rule, m_rule);
    appendLatin1Bytes(keys.group, m_group);
    if (m_rule == kInputRule) {
        char inputs[32];
        char *end = std::to_chars(inputs, inputs + 16, m_module).ptr;
        *end++ = ',';
        end = std::to_chars(end, inputs + sizeof inputs, m_input).ptr;
        keys.inputs.assign(inputs, size_t(end - inputs));
        return true;
    }
    // The inputs joined by ",", straight into bytes.
    if (m_inputs.isEmpty())
        return true;
    size_t size = size_t(m_inputs.size()) - 1;
    for (const QString &input : m_inputs)
        size += size_t(input.size());
    keys.inputs.resize(size);
    char *p = keys.inputs.data();
    for (qsizetype i = 0; i < m_inputs.size(); ++i) {
        if (i > 0)
            *p++ = ',';
        p = writeLatin1Bytes(p, m_inputs.at(i));
    }
    return true;
}

bool cProcess::isInputRule(const QMap<QString, QString> &section)
{
    return section.value(QStringLiteral("Rule")).toUpper() == kInputRule;
}

} // namespace zelk
