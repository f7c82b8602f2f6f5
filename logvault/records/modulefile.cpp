#include "modulefile.h"

#include "logvault/constants.h"
#include "logvault/logging.h"

#include "config_alarm_utilities/modules/latin1text.h"
#include "config_alarm_utilities/modules/moduleframe.h"
#include "config_alarm_utilities/modules/sections.h"

#include <QFileInfo>

#include <algorithm>
#include <cstring>

namespace logvault {

bool Connection::isEmpty() const
{
    return host.isEmpty() && database.isEmpty() && user.isEmpty() && password.isEmpty()
        && driver.isEmpty();
}

bool Connection::operator==(const Connection &o) const
{
    return host == o.host && database == o.database && user == o.user && password == o.password
        && driver == o.driver;
}

void ModuleContent::clear()
{
    main = Connection();
    reserve = Connection();
    logDriver = 0;
    hasName = false;
    name.clear();
    hasModule = false;
    module.clear();
    processes.clear();
    preamble.clear();
    systemLines.clear();
}

void KnownProcesses::assign(QStringList names)
{
    // proc_def.cfg is mostly written in name order: then there is nothing
    // to sort.
    const auto notAfter = [](const QString &a, const QString &b) { return !(a < b); };
    if (std::adjacent_find(names.cbegin(), names.cend(), notAfter) != names.cend()) {
        std::sort(names.begin(), names.end());
        names.erase(std::unique(names.begin(), names.end()), names.end());
    }
    m_ordered = std::move(names);
}

bool KnownProcesses::contains(const QString &name) const
{
    return std::binary_search(m_ordered.cbegin(), m_ordered.cend(), name);
}

QString titleOf(const ModuleContent &content)
{
    if (!content.hasName)
        return QStringLiteral("<h1>Alarms Database Output</h1>");
    return QStringLiteral("<h1>Alarms Database Output - ") + content.name.toHtmlEscaped()
        + QStringLiteral("</h1>");
}

namespace {

const QLatin1String kSystem("System");

// Whether text is exactly the literal (compared in place: the reader does
// this for every line).
template<qsizetype N>
bool is(QLatin1String text, const char (&literal)[N])
{
    return text.size() == N - 1 && std::memcmp(text.data(), literal, N - 1) == 0;
}

// Keys are read as the profile functions (and so the alarm run time and the
// module lists) read them: the first line of a key counts, and a later line
// of a key already met is passed over (the run time never reads it, and it
// is not written back).
class KeysMet
{
public:
    // Whether the key numbered `bit` is met for the first time.
    bool first(int bit)
    {
        const quint32 mask = quint32(1) << bit;
        const bool was = m_met & mask;
        m_met |= mask;
        return !was;
    }
    void clear() { m_met = 0; }

private:
    quint32 m_met = 0;
};

// One line of a [System] section into content; false when the reader does
// not take it.
bool takeSystemLine(QLatin1String key, QLatin1String value, ModuleContent *c, KeysMet &met)
{
    QString *field = nullptr;
    bool *has = nullptr;
    int bit = 0;
    if (is(key, "dbHost"))
        field = &c->main.host, bit = 0;
    else if (is(key, "dbDatabase"))
        field = &c->main.database, bit = 1;
    else if (is(key, "dbUser"))
        field = &c->main.user, bit = 2;
    else if (is(key, "dbPassword"))
        field = &c->main.password, bit = 3;
    else if (is(key, "dbDriver"))
        field = &c->main.driver, bit = 4;
    else if (is(key, "dbHost2"))
        field = &c->reserve.host, bit = 5;
    else if (is(key, "dbDatabase2"))
        field = &c->reserve.database, bit = 6;
    else if (is(key, "dbUser2"))
        field = &c->reserve.user, bit = 7;
    else if (is(key, "dbPassword2"))
        field = &c->reserve.password, bit = 8;
    else if (is(key, "dbDriver2"))
        field = &c->reserve.driver, bit = 9;
    else if (is(key, "Name"))
        field = &c->name, has = &c->hasName, bit = 10;
    else if (is(key, "Module"))
        field = &c->module, has = &c->hasModule, bit = 11;
    else if (is(key, "zelk_log_driver")) {
        if (met.first(12))
            c->logDriver = std::clamp(zelk::parseInteger(value), 0, kMaxLogDriver);
        return true;
    } else if (is(key, "ConfigTool") || is(key, "AlmSystem")) {
        return true;   // written anew from the page's own name and system
    } else {
        return false;
    }
    if (met.first(bit)) {
        *field = value.toString();
        if (has)
            *has = true;
    }
    return true;
}

// One line of a process section into p; false when the reader does not
// take it.
bool takeProcessLine(QLatin1String key, QLatin1String value, cProcess *p, KeysMet &met)
{
    QString *field = nullptr;
    int bit = 0;
    switch (key.size()) {
    case 2:
        if (is(key, "OK"))
            field = &p->OK, bit = 0;
        break;
    case 3:
        if (is(key, "Ack"))
            field = &p->Ack, bit = 1;
        break;
    case 4:
        if (is(key, "Fail"))
            field = &p->Fail, bit = 2;
        break;
    case 5:
        if (is(key, "Level")) {
            if (met.first(3)) {
                const int level = zelk::parseInteger(value);
                p->Level = isLevel(level) ? level : 0;
            }
            return true;
        }
        break;
    case 6:
        if (is(key, "Ignore"))
            field = &p->Ignore, bit = 4;
        else if (is(key, "Device"))
            field = &p->Device, bit = 5;
        break;
    case 7:
        if (is(key, "Unknown"))
            field = &p->Unknown, bit = 6;
        else if (is(key, "Latched"))
            field = &p->Latched, bit = 7;
        break;
    case 9:
        if (is(key, "UserGroup"))
            field = &p->UserGroup, bit = 8;
        break;
    default:
        break;
    }
    if (!field)
        return false;
    if (met.first(bit))
        *field = value.toString();
    return true;
}

// A new record for name in the map; null when the name has one already.
// Sections usually come in name order, so a name after the last one is
// added at the end without a search.
cProcess *addRecord(ProcessMap &map, const QString &name)
{
    auto hint = map.end();
    if (!map.empty() && !(std::prev(map.end())->first < name)) {
        hint = map.lower_bound(name);
        if (hint != map.end() && hint->first == name)
            return nullptr;
    }
    return map.emplace_hint(hint, name, std::make_unique<cProcess>(name))->second.get();
}

enum class In { Preamble, System, Process, Dropped };

// One line of a section's body (not a header) into content: nothing trimmed.
void readLine(QLatin1String line, In in, cProcess *record, ModuleContent *content, KeysMet &met)
{
    if (in == In::Preamble) {
        if (!line.isEmpty())
            content->preamble.append(line.toString());
        return;
    }
    const char *const eqAt = static_cast<const char *>(std::memchr(line.data(), '=', size_t(line.size())));
    const qsizetype eq = eqAt ? eqAt - line.data() : -1;
    bool taken = false;
    if (eq >= 0) {
        const QLatin1String key = line.first(eq);
        const QLatin1String value = line.sliced(eq + 1);
        taken = in == In::System ? takeSystemLine(key, value, content, met)
                                 : takeProcessLine(key, value, record, met);
    }
    if (!taken && !line.isEmpty()) {
        if (in == In::System)
            content->systemLines.append(line.toString());
        else
            record->otherLines.append(line.toString());
    }
}

} // namespace

void readModule(QByteArrayView bytes, const KnownProcesses *known, ModuleContent *content)
{
    content->clear();
    // An editor's UTF-8 byte-order mark is skipped, with the blank lines
    // around it (the writer writes none). Bytes without one are read as
    // they are, lines of blanks above the first header kept.
    const QByteArrayView body = zelk::withoutByteOrderMark(bytes);
    if (bytes.first(bytes.size() - body.size()).contains('\xef'))
        bytes = body;

    // Whether a section's name is a known process: the known names are
    // walked in order beside sections in ascending order (names before
    // `next` are all below the highest section name met, `highest`); a
    // section below that one is looked up in the set.
    const QStringList *ordered = known ? &known->inOrder() : nullptr;
    qsizetype next = 0;
    QString highest;
    const auto isKnown = [&](const QString &name) {
        if (!highest.isNull() && name < highest)
            return known->contains(name);
        highest = name;
        while (next < ordered->size() && ordered->at(next) < name)
            ++next;
        return next < ordered->size() && ordered->at(next) == name;
    };

    // One pass over the lines: cut at LF, one CR before the LF dropped.
    // Headers are found as the profile functions and the process list find
    // them: blanks around the brackets do not count.
    In in = In::Preamble;
    cProcess *record = nullptr;
    // The keys met in [System] (every section of that name, as one) and in
    // the process section being read.
    KeysMet systemKeys, processKeys;
    const char *pos = bytes.data();
    const char *const end = pos + bytes.size();
    while (pos < end) {
        const char *lf = static_cast<const char *>(std::memchr(pos, '\n', size_t(end - pos)));
        const char *stop = lf ? lf : end;
        const char *following = lf ? lf + 1 : end;
        if (lf && stop > pos && stop[-1] == '\r')
            --stop;
        const QLatin1String line(pos, stop - pos);
        pos = following;

        QLatin1String name;
        if (zelk::isEnclosedHeader(line, &name)) {
            record = nullptr;
            // [System] as the profile functions (and the module list) find
            // it: "[system]" and "[ System ]" too.
            if (zelk::isSystemSection(name)) {
                in = In::System;
                continue;
            }
            // A process met for the first time: one proc_def.cfg lists, or,
            // before it is read, any name. Other sections are dropped.
            const QString n = name.toString();
            if (known ? isKnown(n) : !n.isEmpty())
                record = addRecord(content->processes, n);
            in = record ? In::Process : In::Dropped;
            processKeys.clear();
            continue;
        }
        if (in != In::Dropped)
            readLine(line, in, record, content, in == In::System ? systemKeys : processKeys);
    }

    // Listed processes without a section get an empty record.
    if (known && content->processes.size() < size_t(known->size())) {
        for (const QString &name : *known) {
            auto added = content->processes.try_emplace(name);
            if (added.second)
                added.first->second = std::make_unique<cProcess>(name);
        }
    }
}

namespace {

// Writes the lines of a file into room measured beforehand.
class LineWriter
{
public:
    explicit LineWriter(char *start) : m_p(start) {}
    char *end() const { return m_p; }

    template<qsizetype N>
    void raw(const char (&text)[N])
    {
        std::memcpy(m_p, text, N - 1);
        m_p += N - 1;
    }
    void raw(char c) { *m_p++ = c; }
    // Text as Latin-1 (characters beyond it, and LF, as "?").
    void text(QStringView t) { m_p = zelk::writeLatin1(m_p, t); }
    // A value: as text, and CR as "?" too, so that it stays one line.
    void value(QStringView v)
    {
        char *const start = m_p;
        text(v);
        std::replace(start, m_p, '\r', '?');
    }
    template<qsizetype N>
    void key(const char (&name)[N], QStringView v)
    {
        raw(name);
        raw('=');
        value(v);
        raw("\r\n");
    }
    // Lines kept from reading, as they were read.
    void lines(const QStringList &kept)
    {
        for (const QString &l : kept) {
            text(l);
            raw("\r\n");
        }
    }

private:
    char *m_p;
};

// The most bytes a record's section takes: the header, the nine key lines
// and the kept lines.
qsizetype roomOf(const cProcess &p)
{
    qsizetype room = 96 + p.name.size() + p.OK.size() + p.Fail.size() + p.Ack.size()
        + p.Ignore.size() + p.Unknown.size() + p.Latched.size() + p.Device.size()
        + p.UserGroup.size();
    for (const QString &l : p.otherLines)
        room += l.size() + 2;
    return room;
}

} // namespace

bool hasSection(const cProcess &p)
{
    return (p.hasText() || !p.otherLines.isEmpty()) && !p.name.isEmpty()
        && QStringView(p.name).trimmed().compare(kSystem, Qt::CaseInsensitive) != 0;
}

QByteArray moduleBytes(ModuleContent &content, const WriteContext &context)
{
    const Connection &m = content.main;
    const Connection &r = content.reserve;
    const QString module = context.db.moduleValue(kModuleWord);
    // Room for the whole file, filled in one pass.
    qsizetype room = 512 + m.host.size() + m.database.size() + m.user.size() + m.password.size()
        + m.driver.size() + r.host.size() + r.database.size() + r.user.size() + r.password.size()
        + r.driver.size() + context.system.size() + context.name.size() + module.size();
    for (const QString &l : content.preamble)
        room += l.size() + 2;
    for (const QString &l : content.systemLines)
        room += l.size() + 2;
    for (const auto &entry : content.processes)
        room += roomOf(*entry.second);
    QByteArray out(room, Qt::Uninitialized);
    LineWriter w(out.data());

    w.lines(content.preamble);
    w.raw("[System]\r\n");
    w.key("dbHost", m.host);
    w.key("dbDatabase", m.database);
    w.key("dbUser", m.user);
    w.key("dbPassword", m.password);
    w.key("dbDriver", m.driver);
    if (!r.host.isEmpty())
        w.key("dbHost2", r.host);
    if (!r.database.isEmpty())
        w.key("dbDatabase2", r.database);
    if (!r.user.isEmpty())
        w.key("dbUser2", r.user);
    if (!r.password.isEmpty())
        w.key("dbPassword2", r.password);
    if (!r.driver.isEmpty())
        w.key("dbDriver2", r.driver);
    content.logDriver = std::clamp(content.logDriver, 0, kMaxLogDriver);
    w.key("zelk_log_driver", QString::number(content.logDriver));
    w.key("ConfigTool", QString(kMenuPath));
    w.key("AlmSystem", context.system);
    w.key("Module", module);
    w.key("Name", context.name);
    w.lines(content.systemLines);

    for (auto &entry : content.processes) {
        cProcess &p = *entry.second;
        if (!hasSection(p))
            continue;
        w.raw('[');
        w.text(p.name);
        w.raw("]\r\n");
        if (!p.OK.isEmpty())
            w.key("OK", p.OK);
        if (!p.Fail.isEmpty())
            w.key("Fail", p.Fail);
        if (!p.Ack.isEmpty())
            w.key("Ack", p.Ack);
        if (!p.Ignore.isEmpty())
            w.key("Ignore", p.Ignore);
        if (!p.Unknown.isEmpty())
            w.key("Unknown", p.Unknown);
        if (!p.Latched.isEmpty())
            w.key("Latched", p.Latched);
        w.key("Device", p.Device);
        w.key("UserGroup", p.UserGroup);
        if (!isLevel(p.Level))
            p.Level = 0;
        w.raw("Level=");
        w.raw(char('0' + p.Level));
        w.raw("\r\n");
        w.lines(p.otherLines);
    }
    out.truncate(w.end() - out.constData());
    return out;
}

bool loadModuleFile(const QString &path, const KnownProcesses *known, ModuleContent *content,
                    QString *error)
{
    qCDebug(lcLogvault).noquote() << "logvault::loadFile(): " + path;
    if (!QFileInfo(path).isFile()) {
        qCDebug(lcLogvault).noquote() << "File not valid - " + path;
        *error = QStringLiteral("File not valid - ") + path;
        return false;
    }
    QByteArray bytes;
    if (!zelk::ModuleFrame::readFile(path, &bytes, error)) {
        qCDebug(lcLogvault).noquote() << "logvault::loadFile(): cannot read " + path + " - " + *error;
        return false;
    }
    readModule(bytes, known, content);
    return true;
}

bool saveModuleFile(const QString &path, ModuleContent &content, const WriteContext &context,
                    QString *error)
{
    if (zelk::ModuleFrame::saveFile(path, moduleBytes(content, context), error))
        return true;
    qCDebug(lcLogvault).noquote() << "logvault::saveFile(): cannot write " + path + " - " + *error;
    return false;
}

QString applyAltId(const QString &text, const QString &device, bool on)
{
    QString out = text;
    applyAltIdInPlace(out, device, on);
    return out;
}

void applyAltIdInPlace(QString &text, const QString &device, bool on)
{
    if (on && !device.isEmpty() && text.contains(device))
        text.replace(device, QStringLiteral("%alt_id%"));
}

} // namespace logvault
