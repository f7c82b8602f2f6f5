#include "bulkedit.h"
#include "recordwalk.h"

#include "logvault/logging.h"
#include "logvault/records/modulefile.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <numeric>

namespace logvault {

std::vector<cProcess *> recordsNamed(const ProcessMap &processes, const QStringList &names)
{
    std::vector<cProcess *> records;
    RecordWalk recordOf(processes);
    for (const QString &name : names) {
        if (cProcess *p = recordOf(name))
            records.push_back(p);
    }
    const auto byName = [](const cProcess *a, const cProcess *b) { return a->name < b->name; };
    if (!std::is_sorted(records.begin(), records.end(), byName))
        std::sort(records.begin(), records.end(), byName);
    records.erase(std::unique(records.begin(), records.end()), records.end());
    return records;
}

namespace {

QString *textOf(cProcess &p, int kind)
{
    switch (kind) {
    case kBulkOk:
        return &p.OK;
    case kBulkFail:
        return &p.Fail;
    case kBulkIgnore:
        return &p.Ignore;
    case kBulkAck:
        return &p.Ack;
    case kBulkUnknown:
        return &p.Unknown;
    default:
        return &p.Latched;
    }
}

// The parameters in name order, each once.
QStringList ascendingOnce(QStringList parameters)
{
    std::sort(parameters.begin(), parameters.end());
    parameters.erase(std::unique(parameters.begin(), parameters.end()), parameters.end());
    return parameters;
}

// Whether the code units of two texts of equal length are the same.
bool sameUnits(const QChar *a, const QChar *b, qsizetype n)
{
    return n <= 0 || std::memcmp(a, b, size_t(n) * sizeof(QChar)) == 0;
}

bool sameText(const QString &a, const QString &b)
{
    return a.size() == b.size() && sameUnits(a.constData(), b.constData(), a.size());
}

// Looks up the records stem + "_" + parameter, starting from where the
// last lookup ended: names asked for in the record map's order (one stem's
// parameters in ascending order, then the next stem's) are most often a few
// records further on. Any order gives the right records.
class RecordCursor
{
public:
    explicit RecordCursor(const ProcessMap &processes) : m_processes(processes), m_at(processes.end()) {}

    // The stem of the names looked up next.
    void setStem(QStringView stem)
    {
        m_stemSize = stem.size() + 1;
        m_key.resize(m_stemSize);
        QChar *key = m_key.data();
        std::copy(stem.begin(), stem.end(), key);
        key[stem.size()] = QLatin1Char('_');
    }

    // The record stem + "_" + parameter, or null.
    cProcess *find(const QString &parameter)
    {
        m_key.resize(m_stemSize + parameter.size());
        std::copy(parameter.begin(), parameter.end(), m_key.data() + m_stemSize);
        const auto end = m_processes.end();
        // Most often the name is the one after the last found.
        if (m_at != end) {
            const auto next = std::next(m_at);
            if (next != end && sameText(next->first, m_key)) {
                m_at = next;
                return m_at->second.get();
            }
        }
        for (int steps = 0; m_at != end; ++m_at) {
            const int order = m_at->first.compare(m_key);
            if (order == 0)
                return m_at->second.get();
            if (order > 0 && steps == 0)
                break;   // the name lies before the cursor
            if (order > 0)
                return nullptr;   // stepped past where it would be
            if (++steps > kSteps)
                break;
        }
        m_at = m_processes.lower_bound(m_key);
        return m_at != end && m_at->first == m_key ? m_at->second.get() : nullptr;
    }

    // Whether the stem has a record for every parameter.
    bool allOf(const QStringList &parameters)
    {
        for (const QString &parameter : parameters) {
            if (!find(parameter))
                return false;
        }
        return true;
    }

private:
    static constexpr int kSteps = 4;   // records stepped over before searching the map again
    const ProcessMap &m_processes;
    ProcessMap::const_iterator m_at;
    QString m_key;                     // stem + "_" + parameter, the stem written once
    qsizetype m_stemSize = 0;
};

// A template field with the places where the prefix base occurs in it
// (left to right, not overlapping, as QString::replace finds them); with()
// gives the field with every one of them replaced by an instance.
class BaseSplice
{
public:
    BaseSplice() = default;
    BaseSplice(const QString &text, const QString &base) : m_text(text), m_baseSize(base.size())
    {
        if (base.isEmpty())
            return;
        for (qsizetype at = text.indexOf(base); at >= 0; at = text.indexOf(base, at + base.size()))
            m_at.push_back(at);
    }

    QString with(const QString &instance) const
    {
        if (m_at.empty())
            return m_text;
        QString out(m_text.size() + qsizetype(m_at.size()) * (instance.size() - m_baseSize), Qt::Uninitialized);
        QChar *to = out.data();
        const QChar *text = m_text.constData();
        qsizetype from = 0;
        for (qsizetype at : m_at) {
            to = std::copy(text + from, text + at, to);
            to = std::copy(instance.begin(), instance.end(), to);
            from = at + m_baseSize;
        }
        std::copy(text + from, text + m_text.size(), to);
        return out;
    }

    // Sets `field` to with(instance); a field that reads so already is kept
    // as it is (no copy made, none freed).
    void applyTo(QString &field, const QString &instance) const
    {
        if (m_at.empty())
            field = m_text;
        else if (!reads(field, instance))
            field = with(instance);
    }

private:
    // Whether `field` is with(instance), compared piece by piece.
    bool reads(const QString &field, const QString &instance) const
    {
        if (field.size() != m_text.size() + qsizetype(m_at.size()) * (instance.size() - m_baseSize))
            return false;
        const QChar *text = m_text.constData();
        const QChar *in = field.constData();
        qsizetype from = 0;
        for (qsizetype at : m_at) {
            if (!sameUnits(text + from, in, at - from))
                return false;
            in += at - from;
            if (!sameUnits(instance.constData(), in, instance.size()))
                return false;
            in += instance.size();
            from = at + m_baseSize;
        }
        return sameUnits(text + from, in, m_text.size() - from);
    }

    QString m_text;
    qsizetype m_baseSize = 0;
    std::vector<qsizetype> m_at;
};

} // namespace

int applyBulkSettings(const ProcessMap &processes, const QSet<QString> &names, const BulkSettings &s)
{
    std::vector<cProcess *> records;
    for (const auto &entry : processes) {
        if (names.contains(entry.first))
            records.push_back(entry.second.get());
    }
    applyBulkSettings(records, s);
    return int(records.size());
}

void applyBulkSettings(const std::vector<cProcess *> &records, const BulkSettings &s)
{
    for (cProcess *record : records) {
        cProcess &p = *record;
        if (s.setDevice)
            p.Device = s.device;
        if (s.setGroup)
            p.UserGroup = s.group;
        if (s.setLevel)
            p.Level = s.level;
        for (int k = 0; k < kBulkTexts; ++k) {
            const BulkTextChoice &t = s.texts[size_t(k)];
            if (!t.set)
                continue;
            QString text;
            text.reserve(t.before.size() + p.name.size() + t.after.size());
            text.append(t.before).append(p.name).append(t.after);
            applyAltIdInPlace(text, p.Device, s.altId);
            *textOf(p, k) = std::move(text);
        }
        for (int k = 0; k < kBulkTexts; ++k) {
            if (s.texts[size_t(k)].clear)
                textOf(p, k)->clear();
        }
        if (s.clearGroup)
            p.UserGroup.clear();
        if (s.clearLevel)
            p.Level = 0;
        if (s.clearDevice)
            p.Device.clear();
    }
}

QString proposedPrefix(const ProcessMap &processes, const QStringList &selectedNames)
{
    QString prefix;
    int withRecord = 0;
    bool first = true;
    for (const QString &name : selectedNames) {
        if (findProcess(processes, name))
            ++withRecord;
        if (first) {
            prefix = name;
            first = false;
            continue;
        }
        while (!name.startsWith(prefix))
            prefix.chop(1);
    }
    return withRecord < 2 ? QString() : prefix;
}

QStringList templateParameters(const ProcessMap &processes, const QString &prefix)
{
    QStringList parameters;
    // The names that begin with the prefix lie together in name order,
    // from the first one not below it.
    for (auto it = processes.lower_bound(prefix); it != processes.end() && it->first.startsWith(prefix); ++it)
        parameters << it->first.mid(prefix.size());
    return parameters;
}

QStringList templateInstances(const ProcessMap &processes, const QStringList &parameters)
{
    QStringList instances;
    if (parameters.isEmpty())
        return instances;
    const QString &first = parameters.first();
    const QStringList sorted = ascendingOnce(parameters);
    RecordCursor cursor(processes);
    for (const auto &entry : processes) {
        const QString &name = entry.first;
        if (name.size() < first.size()
            || !sameUnits(first.constData(), name.constData() + name.size() - first.size(), first.size()))
            continue;   // does not end with the first parameter
        const QStringView stem = QStringView(name).left(std::max<qsizetype>(0, name.size() - first.size() - 1));
        qCDebug(lcLogvault, "check proc list for param '%s'. proc name '%s'. prefix '%s'", qUtf8Printable(first),
                qUtf8Printable(name), qUtf8Printable(stem.toString()));
        cursor.setStem(stem);
        if (cursor.allOf(sorted)) {
            qCDebug(lcLogvault, "add to available indexes. prefix '%s'.", qUtf8Printable(stem.toString()));
            instances << stem.toString();
            continue;
        }
        if (!lcLogvault().isDebugEnabled())
            continue;
        // The first name missing in the parameters' own order is the one
        // named (the look-up above went in name order).
        for (const QString &parameter : parameters) {
            if (cursor.find(parameter))
                continue;
            qCDebug(lcLogvault, "proc map doesn't contain '%s'. From '%s' and '%s'",
                    qUtf8Printable(stem.toString() + QLatin1Char('_') + parameter), qUtf8Printable(stem.toString()),
                    qUtf8Printable(parameter));
            break;
        }
    }
    return instances;
}

TemplateRow templateRowOf(const ProcessMap &processes, const QString &prefix, const QString &parameter)
{
    TemplateRow row;
    row.parameter = parameter;
    if (const cProcess *p = findProcess(processes, prefix + parameter)) {
        row.device = p->Device;
        row.group = p->UserGroup;
        row.level = p->Level;
        row.texts = {p->OK, p->Fail, p->Ignore, p->Ack, p->Unknown, p->Latched};
    }
    return row;
}

QString prefixBase(const QString &prefix)
{
    return prefix.endsWith(QLatin1Char('_')) ? prefix.chopped(1) : prefix;
}

QStringList applyTemplate(const ProcessMap &processes, const QString &prefix, const QStringList &instances,
                          const QList<TemplateRow> &rows)
{
    const QString base = prefixBase(prefix);
    // Each row's fields with the places of the base in them, found once for
    // every instance.
    std::vector<std::array<BaseSplice, kBulkTexts + 1>> fields(size_t(rows.size()));
    for (qsizetype r = 0; r < rows.size(); ++r) {
        const TemplateRow &row = rows.at(r);
        fields[size_t(r)][0] = BaseSplice(row.device, base);
        for (int k = 0; k < kBulkTexts; ++k)
            fields[size_t(r)][size_t(k) + 1] = BaseSplice(row.texts[size_t(k)], base);
    }
    // The rows' records are looked up in parameter order, then changed in
    // the rows' order.
    std::vector<qsizetype> order(size_t(rows.size()));
    std::iota(order.begin(), order.end(), qsizetype(0));
    std::stable_sort(order.begin(), order.end(),
                     [&rows](qsizetype a, qsizetype b) { return rows.at(a).parameter < rows.at(b).parameter; });
    std::vector<cProcess *> found(size_t(rows.size()));
    RecordCursor cursor(processes);
    QStringList changed;
    changed.reserve(instances.size() * rows.size());
    for (const QString &instance : instances) {
        cursor.setStem(instance);
        for (qsizetype r : order)
            found[size_t(r)] = cursor.find(rows.at(r).parameter);
        for (qsizetype r = 0; r < rows.size(); ++r) {
            cProcess *p = found[size_t(r)];
            if (!p)
                continue;
            const TemplateRow &row = rows.at(r);
            const auto &splices = fields[size_t(r)];
            splices[0].applyTo(p->Device, instance);
            p->UserGroup = row.group;
            p->Level = row.level;
            for (int k = 0; k < kBulkTexts; ++k)
                splices[size_t(k) + 1].applyTo(*textOf(*p, k), instance);
            changed << p->name;
        }
    }
    return changed;
}

} // namespace logvault
