#include "inputprocesses.h"
#include "config_alarm_utilities/logging.h"

#include "sections.h"

#include "platform/profile/profile.h"
#include "platform/profile/profile_qt.h"

#include <QDebug>
#include <QFile>

#include <algorithm>
#include <string>

namespace zelk {

QString processSectionOf(const QMap<QString, cProcess *> &processes, const QString &name)
{
    if (processes.contains(name))
        return name;
    const auto fold = [](char16_t c) {
        return c >= u'A' && c <= u'Z' ? char16_t(c - u'A' + u'a') : c;
    };
    for (auto it = processes.cbegin(); it != processes.cend(); ++it) {
        const QString &held = it.key();
        if (held.size() != name.size())
            continue;
        qsizetype i = 0;
        while (i < name.size() && fold(held.at(i).unicode()) == fold(name.at(i).unicode()))
            ++i;
        if (i == name.size())
            return held;
    }
    return QString();
}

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

// A key of a section as the profile functions read it ("" when missing).
QString profileValue(const std::string &section, const char *key, const QByteArray &file)
{
    QByteArray buffer(4096, '\0');
    for (;;) {
        const unsigned long n = GetPrivateProfileStringA(section.c_str(), key, "", buffer.data(),
                                                         unsigned(buffer.size()), file.constData());
        if (n + 1 < static_cast<unsigned long>(buffer.size()))
            return QString::fromLatin1(buffer.constData(), qsizetype(n));
        buffer.resize(buffer.size() * 2);
    }
}

} // namespace

bool ProcessChanges::write(const QString &path) const
{
    if (path.isEmpty()) {
        qCDebug(lcUtilities, "ZELK Acq :no process file to save to");
        return false;
    }
    if (isEmpty())
        return true;

    const QByteArray file = QFile::encodeName(path);
    ProfileWriteBatch batch(path);

    // The section names, the buffer doubled until they fit.
    QByteArray names(10000, '\0');
    unsigned long count =
        GetPrivateProfileSectionNamesA(names.data(), unsigned(names.size()), file.constData());
    while (count == static_cast<unsigned long>(names.size() - 2)) {
        names.resize(names.size() * 2);
        count = GetPrivateProfileSectionNamesA(names.data(), unsigned(names.size()),
                                               file.constData());
    }

    std::string section, keyName, keyValue;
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
            for (qsizetype i = 0; i < sections; ++i)
                WritePrivateProfileStringA(section.c_str(), nullptr, nullptr, file.constData());
        }
    }

    const bool logging = lcUtilities().isDebugEnabled();
    auto writeKey = [&](const QString &name, const QString &key, const QString &value) {
        if (!WritePrivateProfileStringA(latin1Into(name, section), latin1Into(key, keyName),
                                        latin1Into(value, keyValue), file.constData()))
            qCWarning(lcUtilities).noquote()
                << "ZELK Acq :Key not written " + name + "/" + key + " in " + path;
    };
    // A name may repeat (an overall process gains one input per created
    // process): its keys come from the record as it is now, written once.
    QSet<QString> written;
    cProcess::KeyList keys;
    for (const QString &name : made) {
        if (written.contains(name))
            continue;
        written.insert(name);
        if (logging)
            qCDebug(lcUtilities).noquote() << "ZELK Acq :Section to add is " + name;
        const cProcess *process = records.value(name);
        if (!process || !process->write(keys))
            continue;
        for (const auto &key : std::as_const(keys))
            writeKey(name, key.first, key.second);
    }
    // Inputs appended to an OR process join the inputs it has in the file
    // now, so inputs another page gave it meanwhile stay.
    for (auto it = appended.cbegin(); it != appended.cend(); ++it) {
        const QString &name = it.key();
        if (written.contains(name))
            continue;
        latin1Into(name, section);
        const QString rule = profileValue(section, "Rule", file);
        QStringList inputs =
            profileValue(section, "Inputs", file).split(QLatin1Char(','), Qt::SkipEmptyParts);
        if (!rule.isEmpty() && rule.compare(QLatin1String("OR"), Qt::CaseInsensitive) != 0) {
            qCWarning(lcUtilities).noquote()
                << "ZELK Acq :" + name + " is no OR process any more; inputs not added";
            continue;
        }
        for (const QString &input : it.value()) {
            if (!inputs.contains(input))
                inputs << input;
        }
        if (rule.isEmpty())
            writeKey(name, QStringLiteral("Rule"), QStringLiteral("OR"));   // gone meanwhile: made again
        writeKey(name, QStringLiteral("Inputs"), inputs.join(QLatin1Char(',')));
    }

    if (!batch.commit()) {
        qCWarning(lcUtilities).noquote() << "ZELK Acq :Process file could not be written - " + path;
        return false;
    }
    return true;
}

// ---------------------------------------------------------------------------
// The processes

InputProcesses::InputProcesses() = default;

InputProcesses::~InputProcesses()
{
    qDeleteAll(m_processes);
}

void InputProcesses::insert(const QString &name, cProcess *process)
{
    if (cProcess *old = m_processes.value(name); old && old != process)
        delete old;
    m_processes.insert(name, process);
}

void InputProcesses::erase(const QString &name)
{
    delete m_processes.take(name);
}

void InputProcesses::clear()
{
    qDeleteAll(m_processes);
    m_processes.clear();
}

InputProcesses::Load InputProcesses::load(const QString &path)
{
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
    const QString text = QString::fromLatin1(bytes);
    forEachSection(text, [this](const Section &section) {
        if (section.isEmpty())
            return;
        const QString name = section.name.toString();
        if (!m_processes.contains(name))
            m_processes.insert(name, new cProcess(section));
    });
    restoreChanges(std::move(changes));
    m_loaded = true;
    return Load::Loaded;
}

QStringList InputProcesses::matching(const std::function<bool(const cProcess &)> &uses) const
{
    QStringList found;
    if (m_processes.isEmpty()) {
        qCDebug(lcUtilities, "ZELK Acq :NO PROCS LOADED!!! - none to find");
        return found;
    }
    for (auto it = m_processes.cbegin(); it != m_processes.cend(); ++it) {
        if (uses(*it.value()))
            found.append(it.key());
    }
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
    for (const cProcess *process : m_processes) {
        if (process->rule() == QLatin1String("INPUT") && process->module() == module)
            numbers.insert(process->input());
    }
    return numbers;
}

QSet<int> InputProcesses::modulesNamed() const
{
    QSet<int> modules;
    for (const cProcess *process : m_processes) {
        if (process->rule() == QLatin1String("INPUT"))
            modules.insert(process->module());
    }
    return modules;
}

void InputProcesses::forgetChanges()
{
    m_added.clear();
    m_removed.clear();
    m_appended.clear();
}

void InputProcesses::remove(const QString &name)
{
    if (!m_removed.contains(name))
        m_removed.append(name);
    m_added.removeAll(name);
    m_appended.remove(name);
    delete m_processes.take(name);
}

cProcess *InputProcesses::addInputProcess(int module, int input, const QString &group,
                                          const QString &name)
{
    auto *process = new cProcess(module, input, group, name);
    insert(name, process);
    if (!m_added.contains(name))
        m_added.append(name);
    return process;
}

InputProcesses::Overall InputProcesses::addToOverall(const QString &name, const QString &group,
                                                     const QString &inputProcess)
{
    // A process of that name in another letter case is the same section.
    const QString held = sectionOf(name);
    cProcess *overall = held.isNull() ? nullptr : m_processes.value(held);
    if (!overall) {
        m_processes.insert(name, new cProcess(name, group, inputProcess));
        if (!m_added.contains(name))
            m_added.append(name);
        return Overall::Made;
    }
    if (overall->rule() != QLatin1String("OR"))
        return Overall::NotOr;
    overall->addInput(inputProcess);
    if (!m_added.contains(held)) {
        // A process the file has: the input joins the inputs the file has
        // when the change is saved.
        m_appended[held] << inputProcess;
    }
    return Overall::Joined;
}

ProcessChanges InputProcesses::takeChanges()
{
    ProcessChanges changes;
    for (const QString &name : std::as_const(m_added)) {
        if (changes.records.contains(name))
            continue;
        changes.made << name;
        if (const cProcess *process = m_processes.value(name))
            changes.records.insert(name, new cProcess(*process));
    }
    changes.appended = std::exchange(m_appended, {});
    changes.removed = std::exchange(m_removed, {});
    m_added.clear();
    return changes;
}

void InputProcesses::restoreChanges(ProcessChanges changes)
{
    for (const QString &name : std::as_const(changes.removed)) {
        const QString held = sectionOf(name);
        if (!held.isNull())
            delete m_processes.take(held);
        if (!m_removed.contains(name))
            m_removed << name;
    }
    for (const QString &name : std::as_const(changes.made)) {
        if (cProcess *record = changes.records.take(name)) {
            delete m_processes.take(name);
            m_processes.insert(name, record);
        }
        if (!m_added.contains(name))
            m_added << name;
    }
    for (auto it = changes.appended.cbegin(); it != changes.appended.cend(); ++it) {
        const QString held = sectionOf(it.key());
        cProcess *process = held.isNull() ? nullptr : m_processes.value(held);
        for (const QString &input : it.value()) {
            if (!process) {
                process = new cProcess(it.key(), QString(), input);
                m_processes.insert(it.key(), process);
            } else if (process->rule() == QLatin1String("OR") && !process->inputs().contains(input)) {
                process->addInput(input);
            }
        }
        QStringList &inputs = m_appended[it.key()];
        for (const QString &input : it.value()) {
            if (!inputs.contains(input))
                inputs << input;
        }
    }
}

bool InputProcesses::save(const QString &path)
{
    if (path.isEmpty()) {
        qCDebug(lcUtilities, "ZELK Acq :no process file to save to");
        return false;
    }
    if (!hasChanges())
        return true;
    ProcessChanges changes = takeChanges();
    if (changes.write(path))
        return true;
    // Not written: the changes stay.
    restoreChanges(std::move(changes));
    return false;
}

} // namespace zelk
