// Reads any bytes as proc_def.cfg through the input-processes model, makes
// the INPUT and overall OR processes of one driver-status input, deletes one
// process of the file, saves through the profile functions and reads the
// file again: the made processes are there with their keys, the deleted one
// is gone, every other section keeps its lines, and the file holds the bytes
// the same changes written key by key through the profile functions give. The strong checks hold
// for files whose headers the model's reader and the profile functions see
// alike (a line such as "a[b]c" is a header to the one and a key line to
// the other); every file is run for crashes and memory faults.

#include "linkguard/editing/processcreation.h"

#include "config_alarm_utilities/modules/sections.h"
#include "platform/profile/profile.h"

#include "fuzz/fuzz_check.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QTemporaryDir>

using zelk::InputProcesses;

using zelk::fuzz::check;
using zelk::fuzz::quiet;

namespace {

// A section name as the profile functions tell names apart: blanks (space,
// tab, CR, VT, FF) around it dropped, ASCII letters in lower case (not
// Latin-1 letters: "\xde" and "\xfe" name two sections).
QString key(const QString &name)
{
    const auto blank = [](QChar c) {
        return c == u' ' || c == u'\t' || c == u'\r' || c == u'\v' || c == u'\f';
    };
    qsizetype b = 0, e = name.size();
    while (b < e && blank(name.at(b)))
        ++b;
    while (e > b && blank(name.at(e - 1)))
        --e;
    QString k = name.mid(b, e - b);
    for (QChar &c : k) {
        if (c >= u'A' && c <= u'Z')
            c = QChar(c.unicode() - u'A' + u'a');
    }
    return k;
}

QStringList profileSections(const QByteArray &file)
{
    QByteArray names(1 << 16, '\0');
    DWORD n = GetPrivateProfileSectionNamesA(names.data(), DWORD(names.size()), file.constData());
    while (n == DWORD(names.size() - 2)) {
        names.resize(names.size() * 2);
        n = GetPrivateProfileSectionNamesA(names.data(), DWORD(names.size()), file.constData());
    }
    QStringList out;
    // Names end with a NUL each; a section without a name counts too.
    QList<QByteArray> list = names.left(qsizetype(n)).split('\0');
    if (!list.isEmpty())
        list.removeLast();
    for (const QByteArray &name : list)
        out << key(QString::fromLatin1(name));
    return out;
}

QString profileValue(const QString &section, const char *k, const QByteArray &file)
{
    QByteArray buffer(1 << 16, '\0');
    const DWORD n = GetPrivateProfileStringA(section.toLatin1().constData(), k, "", buffer.data(),
                                             DWORD(buffer.size()), file.constData());
    return QString::fromLatin1(buffer.constData(), qsizetype(n));
}

// Whether the model's reader and the profile functions take the same lines
// for headers: the profile functions any line whose first non-blank
// character is "[", the model a line holding "[" and a later "]" that does
// not start with ";".
bool sameHeaders(const QByteArray &bytes)
{
    for (const QByteArray &raw : bytes.split('\n')) {
        QByteArray line = raw;
        while (line.endsWith('\r'))
            line.chop(1);
        qsizetype i = 0;
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r'
                                   || line[i] == '\v' || line[i] == '\f'))
            ++i;
        const bool profileHeader = i < line.size() && line[i] == '[';
        const qsizetype open = line.indexOf('[');
        const bool modelHeader =
            !line.startsWith(';') && open >= 0 && line.indexOf(']', open + 1) > open;
        if (profileHeader != modelHeader)
            return false;
    }
    return true;
}

// The first section of each name (trimmed, lower-cased) as the model's
// reader sees it, with its lines.
QHash<QString, QStringList> sectionsOf(const QByteArray &bytes, QStringList *order)
{
    QHash<QString, QStringList> out;
    zelk::forEachSection(QString::fromLatin1(bytes), [&](const zelk::Section &s) {
        if (!s.hasHeader)
            return;
        const QString k = key(s.name.toString());
        if (order)
            *order << k;
        if (!out.contains(k))
            out.insert(k, s.rawLines().mid(1));
    });
    return out;
}

// Whether the model and the profile functions take the same line for a
// section's Inputs, so that the line the save writes is the one the model
// reads again: the section has one line of that key (the profile functions
// take the first of several, the model the last), spelled as the model
// looks it up.
bool oneInputsLine(const QStringList &lines)
{
    int count = 0;
    bool exact = false;
    for (const QString &line : lines) {
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq < 0 || line.startsWith(QLatin1Char(';')))
            continue;
        if (key(line.left(eq)) == QLatin1String("inputs")) {
            ++count;
            exact = line.startsWith(QLatin1String("Inputs="));
        }
    }
    return count == 1 && exact;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const bool installed = (qInstallMessageHandler(quiet), true);
    (void)installed;
    // In memory where the system has it: every save replaces the file.
    static QTemporaryDir dir(QFile::exists(QStringLiteral("/dev/shm"))
                                 ? QStringLiteral("/dev/shm/zelk-fuzz-XXXXXX")
                                 : QDir::tempPath() + QStringLiteral("/zelk-fuzz-XXXXXX"));
    const QString path = dir.filePath(QStringLiteral("proc_def.cfg"));
    const QByteArray file = QFile::encodeName(path);
    const QByteArray before(reinterpret_cast<const char *>(data), qsizetype(size));
    {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(before) != before.size())
            return 0;
    }

    QStringList modelOrder;
    const QHash<QString, QStringList> old = sectionsOf(before, &modelOrder);
    // The profile functions take C strings: a NUL byte ends a name or value.
    const bool alike = !before.contains('\0') && sameHeaders(before)
                       && modelOrder == profileSections(file);

    InputProcesses processes, original;
    if (processes.load(path) != InputProcesses::Load::Loaded
        || original.load(path) != InputProcesses::Load::Loaded)
        return 0;
    // The model reads the file's bytes as Latin-1 where they lie: the same
    // processes as the section reader over the decoded text gives, the
    // first section of each exact name with key lines.
    {
        QHash<QString, zelk::cProcess *> first;
        zelk::forEachSection(QString::fromLatin1(before), [&](const zelk::Section &s) {
            const QString name = s.name.toString();
            if (s.hasKeys && !first.contains(name))
                first.insert(name, new zelk::cProcess(s));
        });
        check(first.size() == original.processes().size(), "one process per name");
        for (auto it = first.cbegin(); it != first.cend(); ++it) {
            const zelk::cProcess *p = original.process(it.key());
            check(p && p->rule() == it.value()->rule() && p->group() == it.value()->group()
                      && p->name() == it.value()->name() && p->module() == it.value()->module()
                      && p->input() == it.value()->input() && p->inputs() == it.value()->inputs(),
                  "process read as the section reader reads it");
        }
        qDeleteAll(first);
    }

    QString deleted;
    for (auto it = processes.processes().cbegin(); it != processes.processes().cend(); ++it) {
        // The profile functions cannot name a section whose name holds a
        // line break (nor can the editors make one).
        if (!it.key().trimmed().isEmpty() && !it.key().contains(QLatin1Char('\r'))) {
            deleted = it.key();
            break;
        }
    }

    linkguard::cInput input(1, QStringLiteral("Fz"));
    input.driverNumber = 12;
    input.byName = true;
    input.driverName = QStringLiteral("drv");
    input.workstations.append(3);
    input.workstations.append(5);
    linkguard::ProcessOptions options;
    options.prefix = QStringLiteral("P_");
    options.group = QStringLiteral("Drivers");
    options.workstation = {true, QStringLiteral("Ws %1 Overall"), QStringLiteral("Ws")};
    options.driver = {true, QStringLiteral("Driver %2 Overall"), QStringLiteral("Drv %2")};
    options.global = {true, QStringLiteral("All Drivers"), QStringLiteral("Global")};
    linkguard::createProcessesForInput(processes, 2, input, options);
    if (!deleted.isEmpty())
        processes.remove(deleted);

    // What is expected of the file afterwards.
    QHash<QString, zelk::cProcess::KeyList> made;
    for (const QString &name : processes.added()) {
        zelk::cProcess::KeyList keys;
        if (const zelk::cProcess *p = processes.process(name); p && p->write(keys))
            made.insert(name, keys);
    }
    // Inputs joined to an OR process of the file; the save joins them only
    // where the profile functions read the section as an OR process too
    // and their Inputs as the model does (with a key twice, they take the
    // first, the model the last: the save writes the first, and the model
    // reads the last again).
    QHash<QString, QStringList> joined;
    for (auto it = processes.appended().cbegin(); it != processes.appended().cend(); ++it) {
        const QString rule = profileValue(it.key(), "Rule", file);
        const zelk::cProcess *was = original.process(original.sectionOf(it.key()));
        const QStringList inputs =
            profileValue(it.key(), "Inputs", file).split(QLatin1Char(','), Qt::SkipEmptyParts);
        if ((rule.isEmpty() || rule.compare(QLatin1String("OR"), Qt::CaseInsensitive) == 0)
            && was && was->inputs() == inputs && oneInputsLine(old.value(key(it.key()))))
            joined.insert(it.key(), processes.process(it.key()) ? processes.process(it.key())->inputs()
                                                                : QStringList());
    }
    QSet<QString> touched;
    for (const QString &name : processes.added())
        touched << key(name);
    for (const QString &name : processes.removed())
        touched << key(name);
    for (auto it = processes.appended().cbegin(); it != processes.appended().cend(); ++it)
        touched << key(it.key());

    // The same changes written key by key through the profile functions
    // into a copy of the file: the deletions (each section of the name),
    // then the made processes' keys in the order they were made. The save
    // must give the same bytes however it writes them.
    QByteArray keyByKey;
    const bool replay = alike && processes.appended().isEmpty();
    if (replay) {
        const QString copy = dir.filePath(QStringLiteral("key_by_key.cfg"));
        const QByteArray copyFile = QFile::encodeName(copy);
        QFile c(copy);
        check(c.open(QIODevice::WriteOnly | QIODevice::Truncate) && c.write(before) == before.size(),
              "copy");
        c.close();
        for (const QString &name : processes.removed()) {
            for (int i = 0; i < 1000 && profileSections(copyFile).contains(key(name)); ++i)
                WritePrivateProfileStringA(name.toLatin1().constData(), nullptr, nullptr,
                                           copyFile.constData());
        }
        for (const QString &name : processes.added()) {
            for (const auto &[k, value] : made.value(name))
                WritePrivateProfileStringA(name.toLatin1().constData(), k.toLatin1().constData(),
                                           value.toLatin1().constData(), copyFile.constData());
        }
        check(c.open(QIODevice::ReadOnly), "read copy");
        keyByKey = c.readAll();
    }

    // A save fails only where the file holds a name or value with a line
    // break that a change would have to write.
    const bool saved = processes.save(path);
    check(saved || before.contains('\r'), "save");
    QFile f(path);
    check(f.open(QIODevice::ReadOnly), "read back");
    const QByteArray after = f.readAll();
    if (!alike || !saved)
        return 0;
    check(!replay || after == keyByKey, "same bytes as written key by key");

    const QStringList sections = profileSections(file);
    if (!deleted.isEmpty())
        check(!sections.contains(key(deleted)), "deleted section gone");
    for (auto it = made.cbegin(); it != made.cend(); ++it) {
        for (const auto &kv : it.value())
            check(profileValue(it.key(), kv.first.toLatin1().constData(), file) == kv.second,
                  "made key");
    }
    InputProcesses again;
    check(again.load(path) == InputProcesses::Load::Loaded, "read again");
    for (auto it = made.cbegin(); it != made.cend(); ++it) {
        // A section of that name without keys (only comments) was no
        // process: the made one's keys went into it, under its own spelling.
        const QString held = again.sectionOf(it.key());
        const zelk::cProcess *p = held.isNull() ? nullptr : again.process(held);
        check(p, "made process read again");
        zelk::cProcess::KeyList keys;
        check(p->write(keys) && keys == it.value(), "made process keys read again");
    }
    for (auto it = joined.cbegin(); it != joined.cend(); ++it) {
        const QString held = again.sectionOf(it.key());
        check(!held.isNull() && again.process(held)->inputs() == it.value(), "joined inputs");
    }
    QStringList newOrder;
    const QHash<QString, QStringList> now = sectionsOf(after, &newOrder);
    for (auto it = old.cbegin(); it != old.cend(); ++it) {
        if (touched.contains(it.key()))
            continue;
        check(now.value(it.key()) == it.value(), "other section's lines");
    }
    return 0;
}
