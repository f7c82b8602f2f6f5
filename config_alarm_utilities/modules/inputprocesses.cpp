#include "inputprocesses.h"
#include "config_alarm_utilities/logging.h"

#include "sections.h"

#include "config_alarm_utilities/names.h"
#include "latin1text.h"

#include "platform/profile/profile.h"
#include "platform/profile/profile_qt.h"

#include <QDebug>
#include <QFile>
#include <QHash>
#include <QMutex>
#include <QMutexLocker>

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zelk {

QString sectionKeyOf(const QString &name)
{
    // As the profile functions find a section: blanks around the name do
    // not count, nor does ASCII letter case.
    const auto blank = [](char16_t c) {
        return c == u' ' || c == u'\t' || c == u'\r' || c == u'\v' || c == u'\f';
    };
    qsizetype b = 0, e = name.size();
    while (b < e && blank(name.at(b).unicode()))
        ++b;
    while (e > b && blank(name.at(e - 1).unicode()))
        --e;
    QString key(e - b, Qt::Uninitialized);
    char16_t *out = reinterpret_cast<char16_t *>(key.data());
    for (qsizetype i = b; i < e; ++i) {
        const char16_t c = name.at(i).unicode();
        *out++ = c >= u'A' && c <= u'Z' ? char16_t(c - u'A' + u'a') : c;
    }
    return key;
}

QString processSectionOf(const QMap<QString, cProcess *> &processes, const QString &name)
{
    if (processes.contains(name))
        return name;
    const QString wanted = sectionKeyOf(name);
    for (auto it = processes.cbegin(); it != processes.cend(); ++it) {
        if (sectionKeyOf(it.key()) == wanted)
            return it.key();
    }
    return QString();
}

QString expandProcessTemplate(const QString &pattern, const QList<TemplateText> &texts)
{
    if (!pattern.contains(QLatin1Char('%')))
        return pattern;
    QString out;
    out.reserve(pattern.size());
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern.at(i);
        if (c == QLatin1Char('%') && i + 1 < pattern.size()) {
            const QChar mark = pattern.at(i + 1);
            const auto found = std::find_if(texts.cbegin(), texts.cend(),
                                            [mark](const TemplateText &t) { return t.mark == mark; });
            if (found != texts.cend()) {
                out += found->text;
                ++i;
                continue;
            }
        }
        out += c;
    }
    return out;
}

namespace {

// Appends the names of `add` to `into` as a count: a name that `into`
// already holds as often as it came so far in `add` is not appended again,
// so a merge with a list that holds the names already changes nothing and
// repeats of `add` stay.
void mergeCounted(QStringList &into, const QStringList &add)
{
    QHash<QString, int> held;
    for (const QString &name : std::as_const(into))
        ++held[name];
    for (const QString &name : add) {
        int &n = held[name];
        if (n > 0)
            --n;
        else
            into << name;
    }
}

} // namespace

// ---------------------------------------------------------------------------
// Changes

ProcessChanges::ProcessChanges(ProcessChanges &&other) noexcept
    : made(std::move(other.made)),
      records(std::exchange(other.records, {})),
      appended(std::move(other.appended)),
      removed(std::move(other.removed))
{
}

ProcessChanges &ProcessChanges::operator=(ProcessChanges &&other) noexcept
{
    if (this != &other) {
        qDeleteAll(records);
        made = std::move(other.made);
        records = std::exchange(other.records, {});
        appended = std::move(other.appended);
        removed = std::move(other.removed);
    }
    return *this;
}

ProcessChanges::~ProcessChanges()
{
    qDeleteAll(records);
}

namespace {

// Latin-1 as QString::toLatin1 gives it ("?" for other characters).
const char *latin1Into(const QString &text, std::string &out)
{
    out.resize(size_t(text.size()));
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        out[size_t(i)] = c > 0xff ? '?' : char(c);
    }
    return out.c_str();
}

} // namespace

namespace {

// The count of CR, LF and NUL bytes in [p, end), in blocks of 64 bytes
// whose byte counts fit 8 bits (a loop the compiler turns into vector
// compares).
size_t lineBreaksAndNuls(const char *p, const char *const end)
{
    size_t count = 0;
    while (end - p >= 64) {
        uint8_t n = 0;
        for (int i = 0; i < 64; ++i) {
            const char c = p[i];
            n += uint8_t((c == '\n') | (c == '\r') | (c == '\0'));
        }
        count += n;
        p += 64;
    }
    for (; p < end; ++p)
        count += (*p == '\n') | (*p == '\r') | (*p == '\0');
    return count;
}

// Whether setValues writes a section name as it is given: not when it is
// empty or has blanks around it, which it trims (a character beyond Latin-1
// is written as "?", no blank). A line break or NUL in a text is looked
// for in the whole text at once: lineBreaksAndNuls.
bool plainSectionName(const QString &name)
{
    const auto blank = [](char16_t c) {
        return c == u' ' || c == u'\t' || c == u'\r' || c == u'\v' || c == u'\f';
    };
    return !name.isEmpty() && !blank(name.front().unicode()) && !blank(name.back().unicode());
}

// A made process to write, and its share of the work of forming the text
// (about the bytes of its section, its inputs' names not looked at); 0
// when it is written key by key (a name setValues would trim, a rule it
// cannot write).
struct MadeSection {
    const QString *name;
    const cProcess *process;
    size_t weight;
};

size_t sectionWeight(const QString &name, const cProcess &process)
{
    const qsizetype keys = process.keyLinesEstimate(2);
    if (keys < 0 || !plainSectionName(name))
        return 0;
    return size_t(name.size()) + 4 + size_t(keys);
}

// The sections of a run of processes as text, each formed as setValues
// forms a new section (eol after each line), so that appendSections gives
// the file the bytes their setValues calls would. A large run is formed in
// chunks of about 128 KB, each a text of its own in room sized from its
// records and read as sections for appendSections: texts of that size come
// from memory the allocator has used before, where one text of megabytes
// would be fresh pages each save. (Formed on helper threads they were
// slower: the threads' own memory and waking them cost more than the
// forming, and a helper the system put aside held the save up.)
class RunText
{
public:
    RunText(const MadeSection *sections, size_t count) : m_sections(sections), m_count(count)
    {
        size_t weight = 0;
        for (size_t i = 0; i < count; ++i)
            weight += sections[i].weight;
        const size_t chunks = std::max<size_t>(1, weight / (128 * 1024));
        // Chunk c forms sections [m_from[c], m_from[c + 1]).
        m_from.assign(chunks + 1, count);
        m_from[0] = 0;
        size_t c = 0, share = 0;
        for (size_t i = 0; i < count; ++i) {
            if (c + 1 < chunks && share >= weight / chunks * (c + 1))
                m_from[++c] = i;
            share += sections[i].weight;
        }
        m_texts.resize(chunks);
        m_plain.assign(chunks, 0);
    }

    int chunks() const { return int(m_texts.size()); }
    size_t first(const MadeSection *all) const { return size_t(m_sections - all); }
    size_t count() const { return m_count; }

    // Forms chunk c with line ends eol.
    void form(int c, std::string_view eol)
    {
        const size_t from = m_from[size_t(c)], to = m_from[size_t(c) + 1];
        if (from == to) {
            m_plain[size_t(c)] = 1;
            return;
        }
        size_t room = 0;
        for (size_t i = from; i < to; ++i) {
            const MadeSection &s = m_sections[i];
            room += size_t(s.name->size()) + 4 + size_t(s.process->keyLinesRoom(2));
        }
        std::string text(room, '\0');
        char *p = text.data();
        for (size_t i = from; i < to; ++i) {
            *p++ = '[';
            p = writeLatin1Text(p, *m_sections[i].name);
            *p++ = ']';
            std::memcpy(p, eol.data(), eol.size());
            p = m_sections[i].process->writeKeyLines(p + eol.size(), eol);
        }
        const bool plain = lineBreaksAndNuls(text.data(), p) == 4 * eol.size() * (to - from);
        m_plain[size_t(c)] = plain;
        if (plain) {
            text.resize(size_t(p - text.data()));
            m_texts[size_t(c)] = ProfileSections(std::move(text));
        }
    }

    // The chunks' texts once all are formed; none when a text holds a line
    // break or NUL (the run then goes key by key).
    std::vector<ProfileSections> take()
    {
        std::vector<ProfileSections> out;
        for (size_t c = 0; c < m_texts.size(); ++c) {
            if (!m_plain[c])
                return {};
            if (m_from[c] < m_from[c + 1])
                out.push_back(std::move(m_texts[c]));
        }
        return out;
    }

private:
    const MadeSection *m_sections;
    size_t m_count;
    std::vector<size_t> m_from;
    std::vector<ProfileSections> m_texts;
    std::vector<char> m_plain;   // per chunk: no line break or NUL inside a text
};

// Writes changes into proc_def.cfg at path (ProcessChanges::write): the
// names made in order, each with the keys of the record recordOf gives for
// its place in `made` and its name (none: nothing written for it), the inputs appended to OR processes the
// file had, the names removed. madeOnce, when given, says that `made`
// lists each name once, and holds at least those of its names that
// `appended` names too (whose inputs are written with the rest).
bool writeChanges(const QString &path, const QStringList &made,
                  const std::function<const cProcess *(qsizetype, const QString &)> &recordOf,
                  const QMap<QString, QStringList> &appended, const QStringList &removed,
                  const QSet<NameKey> *madeOnce = nullptr)
{
    if (path.isEmpty()) {
        qCDebug(lcUtilities, "ZELK Acq :no process file to save to");
        return false;
    }
    if (made.isEmpty() && appended.isEmpty() && removed.isEmpty())
        return true;

    // The made processes in order, each once, with their records. A name
    // may repeat (an overall process gains one input per created process):
    // its keys come from the record as it is now, written once.
    QSet<NameKey> seen;
    if (!madeOnce)
        seen.reserve(made.size());
    const QSet<NameKey> &written = madeOnce ? *madeOnce : seen;
    std::vector<MadeSection> list;
    list.reserve(size_t(made.size()));
    for (qsizetype i = 0; i < made.size(); ++i) {
        const QString &name = made.at(i);
        if (!madeOnce) {
            if (seen.contains(name))
                continue;
            seen.insert(name);
        }
        if (const cProcess *process = recordOf(i, name))
            list.push_back(MadeSection{&name, process, sectionWeight(name, *process)});
    }
    // Their sections are appended as text, formed as setValues forms a new
    // section, many in one step (the file's own text is not looked at
    // again): runs of them between the processes that go key by key,
    // formed once the file is read, in its line-end style.
    std::vector<RunText> runs;
    for (size_t first = 0; first < list.size();) {
        if (list[first].weight == 0) {
            ++first;
            continue;
        }
        size_t end = first;
        while (end < list.size() && list[end].weight != 0)
            ++end;
        runs.emplace_back(list.data() + first, end - first);
        first = end;
    }

    const QByteArray file = QFile::encodeName(path);
    ProfileWriteBatch batch(path);

    // The section names, the buffer doubled until they fit; only deletions
    // look at them.
    QByteArray names(removed.isEmpty() ? 0 : 10000, '\0');
    unsigned long count = 0;
    if (!removed.isEmpty())
        count = GetPrivateProfileSectionNamesA(names.data(), unsigned(names.size()),
                                               file.constData());
    while (!removed.isEmpty() && count == static_cast<unsigned long>(names.size() - 2)) {
        names.resize(names.size() * 2);
        count = GetPrivateProfileSectionNamesA(names.data(), unsigned(names.size()),
                                               file.constData());
    }

    // A name or value the profile functions refuse (a line break in it) is
    // not written; the rest is, and the save reports the failure.
    bool allWritten = true;
    std::string section, keyValue;
    if (!removed.isEmpty() && count != 0) {
        // A name may head several sections (the first one is the process
        // every reader sees); a deletion removes each of them, or the next
        // one, unread until then, would become the live process.
        QList<QByteArray> held = names.left(qsizetype(count)).split('\0');
        for (QByteArray &name : held)
            name = name.trimmed().toLower();
        for (const QString &name : removed) {
            latin1Into(name, section);
            const qsizetype sections = std::max<qsizetype>(
                1, held.count(QByteArray(section.c_str()).trimmed().toLower()));
            if (sections > 1)
                qCDebug(lcUtilities).noquote()
                    << QStringLiteral("ZELK Acq :%1 sections are named %2; all are deleted")
                           .arg(sections)
                           .arg(name);
            for (qsizetype i = 0; i < sections; ++i) {
                if (!WritePrivateProfileStringA(section.c_str(), nullptr, nullptr, file.constData())) {
                    qCWarning(lcUtilities).noquote()
                        << "ZELK Acq :Section not deleted " + name + " in " + path;
                    allWritten = false;
                }
            }
        }
    }

    // Every key is written through one edit of the file's parsed copy (the
    // batch writes the file once, at its commit).
    {
        ProfileEdit edit(path);
        const bool logging = lcUtilities().isDebugEnabled();
        auto writeKey = [&](const QString &name, const char *key, std::string_view value) {
            if (!edit.setValue(section, key, value)) {
                qCWarning(lcUtilities).noquote() << "ZELK Acq :Key not written " + name + "/"
                        + QLatin1String(key) + " in " + path;
                allWritten = false;
            }
        };
        // A made process's three keys in one go (a new section is made with
        // them); what was refused is named.
        cProcess::Latin1Keys keys;
        auto writeProcess = [&](const QString &name, const cProcess &process) {
            if (!process.write(keys))
                return;
            latin1Into(name, section);
            ProfileEdit::KeyValue three[] = {
                {"Rule", keys.rule}, {"Group", keys.group}, {"Inputs", keys.inputs}};
            if (!edit.setValues(section, three, 3)) {
                for (const ProfileEdit::KeyValue &kv : three) {
                    if (!kv.written) {
                        qCWarning(lcUtilities).noquote() << "ZELK Acq :Key not written " + name
                                + "/" + QLatin1String(kv.key.data(), qsizetype(kv.key.size()))
                                + " in " + path;
                    }
                }
                allWritten = false;
            }
        };
        if (logging) {
            QSet<NameKey> logged;
            for (const QString &name : made) {
                if (!madeOnce) {
                    if (logged.contains(name))
                        continue;
                    logged.insert(name);
                }
                qCDebug(lcUtilities).noquote() << "ZELK Acq :Section to add is " + name;
            }
        }
        const std::string_view eol = edit.lineEnd();
        for (RunText &run : runs) {
            for (int c = 0; c < run.chunks(); ++c)
                run.form(c, eol);
        }
        // A process whose name setValues would change goes key by key; so
        // does a whole run when a text in it holds a line break or NUL, or
        // when the file has one of its sections (another page made it
        // meanwhile) or one is named twice: the same calls in the same
        // order, so the file gets the same bytes either way.
        size_t next = 0;
        for (RunText &run : runs) {
            const size_t first = run.first(list.data());
            for (; next < first; ++next)
                writeProcess(*list[next].name, *list[next].process);   // warned there
            std::vector<ProfileSections> texts = run.take();
            if (texts.empty() || !edit.appendSections(texts)) {
                for (size_t i = first; i < first + run.count(); ++i)
                    writeProcess(*list[i].name, *list[i].process);
            }
            next = first + run.count();
        }
        for (; next < list.size(); ++next)
            writeProcess(*list[next].name, *list[next].process);
        // Inputs appended to an OR process join the inputs it has in the file
        // now, so inputs another page gave it meanwhile stay.
        for (auto it = appended.cbegin(); it != appended.cend(); ++it) {
            const QString &name = it.key();
            if (written.contains(name))
                continue;
            latin1Into(name, section);
            // Read as the file's reader reads them: quotes are part of the
            // names ("\"Door\"" is a process of that name).
            const std::string_view ruleBytes = edit.rawValue(section, "Rule");
            const QString rule =
                QString::fromLatin1(ruleBytes.data(), qsizetype(ruleBytes.size()));
            const std::string_view held = edit.rawValue(section, "Inputs");
            QStringList inputs = QString::fromLatin1(held.data(), qsizetype(held.size()))
                                     .split(QLatin1Char(','), Qt::SkipEmptyParts);
            if (!rule.isEmpty() && rule.compare(QLatin1String("OR"), Qt::CaseInsensitive) != 0) {
                qCWarning(lcUtilities).noquote()
                    << "ZELK Acq :" + name + " is no OR process any more; inputs not added";
                continue;
            }
            mergeCounted(inputs, it.value());
            if (rule.isEmpty())
                writeKey(name, "Rule", "OR");   // gone meanwhile: made again
            writeKey(name, "Inputs", latin1Into(inputs.join(QLatin1Char(',')), keyValue));
        }
        if (!edit.finish())
            allWritten = false;
    }

    if (!batch.commit()) {
        qCWarning(lcUtilities).noquote() << "ZELK Acq :Process file could not be written - " + path;
        return false;
    }
    return allWritten;
}

} // namespace

bool ProcessChanges::write(const QString &path) const
{
    return writeChanges(
        path, made,
        [this](qsizetype, const QString &name) -> const cProcess * { return records.value(name); },
        appended, removed);
}

// ---------------------------------------------------------------------------
// The processes

// The processes of a proc_def.cfg as read from its bytes: the records are
// never changed once made, and every InputProcesses that reads the same
// bytes from the same path shares them (a page closed and opened again
// makes its panel anew, and the panel reads the file again).
struct InputProcesses::Parsed
{
    QByteArray bytes;
    ProcessTable table;   // owns its records

    Parsed() = default;
    Parsed(const Parsed &) = delete;
    Parsed &operator=(const Parsed &) = delete;
    ~Parsed() { table.deleteAll(); }
};

namespace {

// The processes read last from each path, for the next reader of the same
// bytes. A few paths are kept (the systems a session shows one after
// another); a reader of the bytes of another file makes its own.
class ParsedFiles
{
public:
    using Parsed = InputProcesses::Parsed;

    std::shared_ptr<const Parsed> find(const QString &path, const QByteArray &bytes)
    {
        const QMutexLocker lock(&m_mutex);
        const auto it = m_byPath.constFind(path);
        if (it == m_byPath.cend() || it.value()->bytes != bytes)
            return nullptr;
        return it.value();
    }
    void keep(const QString &path, std::shared_ptr<const Parsed> parsed)
    {
        // Let go of outside the lock: the last holder deletes the records.
        std::shared_ptr<const Parsed> replaced;
        {
            const QMutexLocker lock(&m_mutex);
            if (!m_byPath.contains(path) && m_byPath.size() >= kPaths)
                m_byPath.clear();
            replaced = std::exchange(m_byPath[path], std::move(parsed));
        }
    }

private:
    static constexpr qsizetype kPaths = 4;
    QMutex m_mutex;
    QHash<QString, std::shared_ptr<const Parsed>> m_byPath;
};

ParsedFiles &parsedFiles()
{
    static ParsedFiles files;
    return files;
}

} // namespace

InputProcesses::InputProcesses() = default;

InputProcesses::~InputProcesses()
{
    dropHeld();
}

bool InputProcesses::isShared(const QString &name, const cProcess *process) const
{
    return m_parsed && process && m_parsed->table.value(name) == process;
}

void InputProcesses::release(const QString &name, cProcess *process)
{
    if (!isShared(name, process))
        delete process;
}

void InputProcesses::dropHeld()
{
    // A table nothing was put into since it was copied holds shared
    // records only.
    if (!m_parsed || !m_held.isUnchangedCopyOf(m_parsed->table)) {
        m_held.forEach([this](const QString &name, cProcess *process) { release(name, process); });
    }
    m_held.clear();
    m_ordered.clear();
    m_orderedMade = false;
}

cProcess *InputProcesses::writable(const QString &name)
{
    cProcess *process = m_held.value(name);
    if (!isShared(name, process))
        return process;
    auto *own = new cProcess(*process);
    recordMayGo(name);
    put(name, own);
    return own;
}

const QMap<QString, const cProcess *> &InputProcesses::processes() const
{
    flushJoins();
    if (!m_orderedMade) {
        m_ordered.clear();
        m_held.forEach([this](const QString &name, const cProcess *process) {
            m_ordered.insert(name, process);
        });
        m_orderedMade = true;
    }
    return m_ordered;
}

QString InputProcesses::sectionOf(const QString &name) const
{
    return m_held.sectionOf(name);
}

void InputProcesses::put(const QString &name, cProcess *process)
{
    m_orderedMade = false;
    m_held.put(name, process);
}

cProcess *InputProcesses::takeProcess(const QString &name)
{
    cProcess *process = m_held.take(name);
    if (process)
        m_orderedMade = false;
    return process;
}

void InputProcesses::insert(const QString &name, cProcess *process)
{
    flushJoins();
    if (cProcess *old = m_held.value(name); old && old != process) {
        recordMayGo(name);
        release(name, old);
    }
    put(name, process);
}

void InputProcesses::erase(const QString &name)
{
    flushJoins();
    recordMayGo(name);
    release(name, takeProcess(name));
}

void InputProcesses::recordMayGo(const QString &name)
{
    if ((m_addedRecordsKnown || m_addedHeld) && addedNames().contains(name)) {
        m_addedRecordsKnown = false;
        m_addedHeld = false;
    }
}

void InputProcesses::clear()
{
    flushJoins();
    if (!m_added.isEmpty()) {
        m_addedRecordsKnown = false;
        m_addedHeld = false;
    }
    dropHeld();
    m_parsed.reset();
}

void InputProcesses::reserveMore(qsizetype count)
{
    if (count <= 0)
        return;
    m_held.reserve(m_held.size() + count);
    m_added.reserve(m_added.size() + count);
    m_addedRecords.reserve(m_addedRecords.size() + size_t(count));
}

InputProcesses::Load InputProcesses::load(const QString &path)
{
    flushJoins();
    const FileStamp now = FileStamp::of(path);
    if (now.isNull())
        return Load::Missing;
    if (m_loaded && now == m_stamp)
        return Load::Unchanged;

    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return Load::Unreadable;
    const QByteArray bytes = file.readAll();
    file.close();

    // The file changed (another page saved it) or is read first: the
    // changes that are not in it yet stay on top of what it holds.
    ProcessChanges changes = takeChanges();
    if (!changes.isEmpty() && m_loaded && now.path != m_stamp.path) {
        qCWarning(lcUtilities).noquote()
            << "ZELK Acq :process changes of " + m_stamp.path + " dropped for " + now.path;
        changes = ProcessChanges();
    }
    m_stamp = now;
    clear();
    std::shared_ptr<const Parsed> parsed = parsedFiles().find(now.path, bytes);
    if (!parsed) {
        auto made = std::make_shared<Parsed>();
        made->bytes = bytes;
        // The bytes are read as Latin-1 text where they lie. The tables get
        // room for about as many processes again as the file holds (a
        // section takes some 60 bytes), so that making a process for every
        // input of a large module does not move every entry to a larger
        // table (a copy keeps the room); room that is not used costs a byte
        // or two per slot.
        ProcessTable &table = made->table;
        table.reserve(qsizetype(bytes.size() / 32));
        forEachSection(QLatin1String(bytes.constData(), bytes.size()),
                       [&table](const Latin1Section &section) {
            if (!section.hasKeys)
                return;
            const QString name(section.name);
            if (!table.contains(name))
                table.put(name, new cProcess(section));
        });
        parsed = std::move(made);
        parsedFiles().keep(now.path, parsed);
    }
    m_parsed = std::move(parsed);
    m_held = m_parsed->table;
    m_orderedMade = false;
    restoreChanges(std::move(changes));
    m_loaded = true;
    return Load::Loaded;
}

QStringList InputProcesses::matching(const std::function<bool(const cProcess &)> &uses) const
{
    QStringList found;
    if (m_held.isEmpty()) {
        qCDebug(lcUtilities, "ZELK Acq :NO PROCS LOADED!!! - none to find");
        return found;
    }
    m_held.forEach([&](const QString &name, const cProcess *process) {
        if (uses(*process))
            found.append(name);
    });
    std::sort(found.begin(), found.end());
    return found;
}

QStringList InputProcesses::ofInput(int module, int input) const
{
    return matching([&](const cProcess &p) { return p.isInput(module, input); });
}

QStringList InputProcesses::ofInputs(int module, const QSet<int> &inputs) const
{
    return matching([&](const cProcess &p) { return p.usesInputs(module, inputs); });
}

QSet<int> InputProcesses::inputNumbersNamed(int module) const
{
    QSet<int> numbers;
    m_held.forEach([&](const QString &, const cProcess *process) {
        if (process->rule() == QLatin1String("INPUT") && process->module() == module)
            numbers.insert(process->input());
    });
    return numbers;
}

QSet<int> InputProcesses::modulesNamed() const
{
    QSet<int> modules;
    m_held.forEach([&](const QString &, const cProcess *process) {
        if (process->rule() == QLatin1String("INPUT"))
            modules.insert(process->module());
    });
    return modules;
}

void InputProcesses::forgetAdded()
{
    m_added.clear();
    m_addedNames.clear();
    m_addedIndexed = 0;
    m_addedRecords.clear();
    m_addedRecordsKnown = true;
    m_addedHeld = true;
    m_addedRepeats = false;
}

const QSet<NameKey> &InputProcesses::addedNames() const
{
    for (; m_addedIndexed < m_added.size(); ++m_addedIndexed)
        m_addedNames.insert(m_added.at(m_addedIndexed));
    return m_addedNames;
}

void InputProcesses::forgetChanges()
{
    flushJoins();
    forgetAdded();
    m_removed.clear();
    m_appended.clear();
}

void InputProcesses::remove(const QString &name)
{
    remove(QStringList {name});
}

void InputProcesses::remove(const QStringList &names)
{
    if (names.isEmpty())
        return;
    flushJoins();
    // Each name joins the deleted ones once.
    QSet<QString> noted(m_removed.cbegin(), m_removed.cend());
    addedNames();
    QSet<QString> unnoted;   // made names that go
    for (const QString &name : names) {
        if (!noted.contains(name)) {
            noted.insert(name);
            m_removed.append(name);
        }
        // The save deletes every section the name reaches (any letter
        // case, blanks around it): what is held or pending under any of
        // those names goes with it, or the save would write the section
        // again.
        QStringList same = m_held.namesOfSection(name);
        if (!same.contains(name))
            same << name;
        for (const QString &held : std::as_const(same)) {
            if (m_addedNames.remove(held))
                unnoted.insert(held);
            m_appended.remove(held);
            release(held, takeProcess(held));
        }
    }
    if (unnoted.isEmpty())
        return;
    // The names and their records leave the noted ones together.
    qsizetype kept = 0;
    for (qsizetype i = 0; i < m_added.size(); ++i) {
        if (unnoted.contains(m_added.at(i)))
            continue;
        m_addedRecords[size_t(kept)] = m_addedRecords[size_t(i)];
        m_added[kept++] = m_added.at(i);
    }
    m_added.resize(kept);
    m_addedIndexed = kept;
    m_addedRecords.resize(size_t(kept));
}

cProcess *InputProcesses::addInputProcess(int module, int input, const QString &group,
                                          const QString &name)
{
    auto *process = new cProcess(module, input, group, name);
    insert(name, process);
    addName(name, process);
    return process;
}

InputProcesses::Overall InputProcesses::addToOverall(const QString &name, const QString &group,
                                                     const QString &inputProcess)
{
    // A process of that name in another letter case is the same section.
    QString held = name;
    cProcess *overall = m_held.value(name);
    if (!overall) {
        held = sectionOf(name);
        overall = held.isNull() ? nullptr : m_held.value(held);
    }
    if (!overall) {
        auto *made = new cProcess(name, group, inputProcess);
        put(name, made);
        noteMade(name, made);
        return Overall::Made;
    }
    if (overall->rule() != QLatin1String("OR"))
        return Overall::NotOr;
    overall = writable(held);
    overall->addInput(inputProcess);
    if (!addedNames().contains(held)) {
        // A process the file has: the input joins the inputs the file has
        // when the change is saved.
        m_appended[held] << inputProcess;
    }
    return Overall::Joined;
}

cProcess *InputProcesses::madeOrProcess(const QString &name)
{
    const cProcess *process = m_held.value(name);
    return process && process->rule() == QLatin1String("OR") && addedNames().contains(name)
        ? writable(name)
        : nullptr;
}

ProcessChanges InputProcesses::takeChanges()
{
    flushJoins();
    ProcessChanges changes;
    for (const QString &name : std::as_const(m_added)) {
        if (changes.records.contains(name))
            continue;
        changes.made << name;
        if (const cProcess *process = m_held.value(name))
            changes.records.insert(name, new cProcess(*process));
    }
    changes.appended = std::exchange(m_appended, {});
    changes.removed = std::exchange(m_removed, {});
    forgetAdded();
    return changes;
}

void InputProcesses::restoreChanges(ProcessChanges changes)
{
    flushJoins();
    for (const QString &name : std::as_const(changes.removed)) {
        const QString held = sectionOf(name);
        if (!held.isNull()) {
            recordMayGo(held);
            release(held, takeProcess(held));
        }
        if (!m_removed.contains(name))
            m_removed << name;
    }
    for (const QString &name : std::as_const(changes.made)) {
        cProcess *record = changes.records.take(name);
        if (record) {
            recordMayGo(name);
            release(name, takeProcess(name));
            put(name, record);
        }
        addName(name, record);
    }
    for (auto it = changes.appended.cbegin(); it != changes.appended.cend(); ++it) {
        const QString held = sectionOf(it.key());
        cProcess *process = held.isNull() ? nullptr : m_held.value(held);
        if (!process && !it.value().isEmpty()) {
            process = new cProcess(it.key(), QString(), it.value().first());
            put(it.key(), process);
        } else if (process && process->rule() == QLatin1String("OR")) {
            process = writable(held);
        }
        if (process && process->rule() == QLatin1String("OR")) {
            QStringList inputs = process->inputs();
            const qsizetype before = inputs.size();
            mergeCounted(inputs, it.value());
            for (qsizetype i = before; i < inputs.size(); ++i)
                process->addInput(inputs.at(i));
        }
        mergeCounted(m_appended[it.key()], it.value());
    }
}

void InputProcesses::addName(const NameKey &name, const cProcess *record)
{
    addedNames();
    const qsizetype before = m_addedNames.size();
    m_addedNames.insert(name);
    if (m_addedNames.size() != before) {
        m_added.append(name.text);
        m_addedIndexed = m_added.size();
        m_addedRecords.push_back(record);
        if (!record)
            m_addedHeld = false;
    }
}

void InputProcesses::noteMade(const QString &name, const cProcess *record)
{
    // No name noted can be this one while every noted name is held: it
    // joins the set when the set is asked.
    if (m_addedHeld) {
        m_added.append(name);
        m_addedRecords.push_back(record);
    } else {
        addName(name, record);
    }
}

void InputProcesses::noteProblem(const QString &problem)
{
    if (!m_problems.contains(problem))
        m_problems.append(problem);
}

cProcess *InputProcesses::makeInputProcess(int module, int input, const QString &group,
                                           const QString &wanted)
{
    QString why;
    if (!isValidItemName(wanted, &why)) {
        noteProblem(QStringLiteral("Process \"") + wanted + QStringLiteral("\" not made: ") + why);
        return nullptr;
    }
    // Inputs made one after another share their group: it is checked once.
    if (!group.isEmpty() && group != m_goodGroup) {
        if (!isValidItemName(group, &why)) {
            noteProblem(QStringLiteral("Process \"") + wanted
                        + QStringLiteral("\" not made, its group \"") + group
                        + QStringLiteral("\" is not valid: ") + why);
            return nullptr;
        }
        m_goodGroup = group;
    }
    if (m_held.isEmpty())
        qCDebug(lcUtilities, "ZELK Acq :PROC LIST EMPTY!!!");
    // proc_def.cfg knows "Copy1_of_x" and "COPY1_OF_X" as one section:
    // a name is free when no held name reaches its section.
    // The name is taken for its section as it is tried (one look-up).
    const QString *name = &wanted;
    QString copyName;
    cProcess **slot = m_held.claim(wanted);
    if (!slot) {
        const QString after = QLatin1String("_of_") + wanted;
        for (int n = 1; !slot; ++n) {
            copyName = QLatin1String("Copy") + QString::number(n) + after;
            slot = m_held.claim(copyName);
        }
        name = &copyName;
    }
    cProcess *process = nullptr;
    try {
        process = new cProcess(module, input, group, *name);
    } catch (...) {
        // The section claimed holds no process: it is free again.
        m_held.take(*name);
        throw;
    }
    *slot = process;
    m_orderedMade = false;
    noteMade(process->name(), process);
    return process;
}

bool InputProcesses::gatherInto(const QString &name, const QString &group,
                                const QString &inputProcess)
{
    QString why;
    if (!isValidItemName(name, &why)) {
        noteProblem(QStringLiteral("Overall process \"") + name + QStringLiteral("\" of ") + inputProcess
                    + QStringLiteral(" not made: ") + why);
        return false;
    }
    if (!group.isEmpty() && !isValidItemName(group, &why)) {
        noteProblem(QStringLiteral("Overall process \"") + name
                    + QStringLiteral("\" not made, its group \"") + group
                    + QStringLiteral("\" is not valid: ") + why);
        return false;
    }
    if (addToOverall(name, group, inputProcess) == Overall::NotOr) {
        noteProblem(QStringLiteral("Process \"") + name
                    + QStringLiteral("\" exists and is not an OR process: input "
                                     "processes were not added to it."));
        return false;
    }
    return true;
}

bool InputProcesses::save(const QString &path)
{
    flushJoins();
    if (path.isEmpty()) {
        qCDebug(lcUtilities, "ZELK Acq :no process file to save to");
        return false;
    }
    if (!hasChanges())
        return true;
    // Written from the records held (a process made is held until it is
    // deleted, and a deletion forgets that it was made); not written: the
    // changes stay as they are.
    // The names made are listed once unless noteAdded repeated one. The
    // set of their names is consulted only for the inputs appended to OR
    // processes the file has (a name made since is written whole): it is
    // made up to date only then.
    const bool once = !m_addedRepeats;
    static const QSet<NameKey> kNone;
    const QSet<NameKey> *madeOnce =
        !once ? nullptr : m_appended.isEmpty() ? &kNone : &addedNames();
    // The records noted with the names, in order, while none of them can
    // have gone; else each found by name.
    const bool known = m_addedRecordsKnown && m_addedRecords.size() == size_t(m_added.size());
    if (!writeChanges(
            path, m_added,
            [this, known](qsizetype i, const QString &name) -> const cProcess * {
                const cProcess *record = known ? m_addedRecords[size_t(i)] : nullptr;
                return record ? record : m_held.value(name);
            },
            m_appended, m_removed, madeOnce))
        return false;
    forgetChanges();
    return true;
}

} // namespace zelk
