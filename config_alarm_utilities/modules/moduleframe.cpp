#include "moduleframe.h"
#include "config_alarm_utilities/logging.h"
#include "files/atomicsave.h"

#include "latin1text.h"

#include <QDebug>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <charconv>
#include <cstring>

namespace zelk {

QByteArrayView withoutByteOrderMark(QByteArrayView bytes)
{
    // Blank lines before it are no content (the reader skips blank lines);
    // a mark after them would otherwise start the file once it is written.
    const QByteArrayView bom("\xef\xbb\xbf");
    for (;;) {
        if (bytes.startsWith(bom)) {
            bytes = bytes.sliced(bom.size());
            continue;
        }
        qsizetype i = 0;
        while (i < bytes.size() && (bytes[i] == ' ' || bytes[i] == '\t' || bytes[i] == '\r'))
            ++i;
        if (i < bytes.size() && bytes[i] == '\n') {
            bytes = bytes.sliced(i + 1);
            continue;
        }
        return bytes;
    }
}

bool startsWithByteOrderMark(const QString &path)
{
    // Unbuffered: the head is read straight into its array, no buffer of
    // the file's own is made for it.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return false;
    return startsWithByteOrderMark(QByteArrayView(file.read(kByteOrderMarkHead)));
}

bool startsWithByteOrderMark(QByteArrayView bytes)
{
    const QByteArrayView head = bytes.first(std::min(bytes.size(), kByteOrderMarkHead));
    const QByteArrayView rest = withoutByteOrderMark(head);
    // A mark there (and not only blank lines before the content).
    const QByteArrayView bom("\xef\xbb\xbf");
    return rest.size() != head.size() && head.contains(bom)
        && head.indexOf(bom) < head.size() - rest.size();
}

QString inputSectionName(int number)
{
    char text[32] = "Input_";
    char *at = text + 6;
    // The sign counts in the four characters, as in "%04d".
    const unsigned magnitude = number < 0 ? 0u - unsigned(number) : unsigned(number);
    int width = 4;
    if (number < 0) {
        *at++ = '-';
        --width;
    }
    char digits[16];
    const char *const end = std::to_chars(digits, digits + sizeof digits, magnitude).ptr;
    for (auto n = end - digits; n < width; ++n)
        *at++ = '0';
    std::memcpy(at, digits, size_t(end - digits));
    at += end - digits;
    return QString::fromLatin1(text, at - text);
}

qsizetype linesRoom(const QStringList &lines)
{
    qsizetype room = 0;
    for (const QString &line : lines)
        room += line.size() + 1;
    return room;
}

int inputNumberOfSection(QLatin1String name)
{
    static const QLatin1String tag("Input_");
    // The name the writers give: "Input_" and at most nine digits.
    if (name.size() > tag.size() && name.size() <= tag.size() + 9
        && std::memcmp(name.data(), tag.data(), size_t(tag.size())) == 0) {
        int number = 0;
        qsizetype i = tag.size();
        for (; i < name.size() && name.data()[i] >= '0' && name.data()[i] <= '9'; ++i)
            number = number * 10 + (name.data()[i] - '0');
        if (i == name.size())
            return number;
    }
    qsizetype from = 0;
    while (true) {
        const qsizetype at = name.startsWith(tag) && from == 0 ? 0 : name.indexOf(tag, from);
        if (at < 0)
            return -1;
        qsizetype end = at + tag.size();
        while (end < name.size() && name.at(end) >= u'0' && name.at(end) <= u'9')
            ++end;
        if (end > at + tag.size())
            return parseInteger(name.mid(at + tag.size(), end - at - tag.size()));
        from = at + 1;
    }
}

bool isSystemSection(QLatin1String name)
{
    if (name.size() < 6)
        return false;
    return name.trimmed().compare(QLatin1String("System"), Qt::CaseInsensitive) == 0;
}

namespace {

void appendLines(QByteArray &out, const QStringList &lines)
{
    for (const QString &l : lines) {
        appendLatin1(out, l);
        out.append('\n');
    }
}

} // namespace

void ModuleFrame::parseFrame(QByteArrayView bytes, HeaderRule rule,
                             const std::function<bool(const Latin1Section &)> &section,
                             SectionLines lines)
{
    name.clear();
    configTool.clear();
    moduleValue.clear();
    hasModule = false;
    db = false;
    preamble.clear();
    systemLines.clear();
    otherSections.clear();

    bool haveName = false, haveTool = false, haveModule = false;
    const QByteArrayView body = withoutByteOrderMark(bytes);
    const QLatin1String text(body.data(), body.size());
    // With the lines left unsplit, the sections the frame keeps are split
    // here (one section's lines at a time).
    Latin1Section split;
    const auto withLines = [&](const Latin1Section &s) -> const Latin1Section & {
        if (lines == SectionLines::Split)
            return s;
        split = s;   // lines empty: the room of the last split stays
        splitBody(split);
        return split;
    };
    const auto visit = [&](const Latin1Section &s) {
        if (!s.hasHeader) {
            preamble = withLines(s).rawLines();
            return;
        }
        if (isSystemSection(s.name)) {
            for (const Latin1Line &l : withLines(s).lines) {
                const QLatin1String key = l.key.trimmed();
                auto take = [&](QLatin1String k, bool &have, QString &field) {
                    if (key.compare(k, Qt::CaseInsensitive) != 0)
                        return false;
                    if (!have)
                        field = l.value.trimmed().toString();
                    have = true;
                    return true;
                };
                if (!l.comment
                    && (take(QLatin1String("Module"), haveModule, moduleValue)
                        || take(QLatin1String("Name"), haveName, name)
                        || take(QLatin1String("ConfigTool"), haveTool, configTool)))
                    continue;
                systemLines.append(l.raw.toString());
            }
            return;
        }
        if (!section || !section(s))
            otherSections.append(withLines(s).rawLines());
    };
    if (lines == SectionLines::Split)
        forEachSection(text, visit, rule);
    else
        forEachSectionBody(text, visit, rule);
    hasModule = haveModule;
    db = moduleValue.endsWith(QLatin1String("db"));
}

void ModuleFrame::collectFrame(QByteArrayView bytes, HeaderRule rule,
                               std::vector<Latin1Section> &offered)
{
    offered.clear();
    // Room for every section at once: a header holds a "[", so their count
    // is at most the text's; growing by doubling instead copied the
    // sections of a big module several times into fresh memory.
    offered.reserve(size_t(std::count(bytes.begin(), bytes.end(), '[')) + 1);
    parseFrame(
        bytes, rule,
        [&offered](const Latin1Section &s) {
            offered.push_back(s);
            return true;
        },
        SectionLines::Unsplit);
}

void ModuleFrame::keepSections(const std::vector<Latin1Section> &offered,
                               const std::vector<char> &taken)
{
    Latin1Section split;
    for (size_t i = 0; i < offered.size(); ++i) {
        if (taken[i])
            continue;
        split = offered[i];
        splitBody(split);
        otherSections.append(split.rawLines());
    }
}

void appendKeyValue(QByteArray &out, QStringView value, HeaderRule rule)
{
    if (rule == HeaderRule::LeadingBracket)
        appendLatin1LeadingValue(out, value);
    else
        appendLatin1Value(out, value);
}

void ModuleFrame::writePreamble(QByteArray &out) const
{
    appendLines(out, preamble);
}

void ModuleFrame::writeSystemLines(QByteArray &out) const
{
    appendLines(out, systemLines);
}

void ModuleFrame::writeHead(QByteArray &out, QLatin1String moduleWord, HeaderRule rule) const
{
    writePreamble(out);
    out.append("[System]\nModule=");
    out.append(moduleWord.data(), moduleWord.size());
    if (db)
        out.append("db");
    out.append("\nName=");
    appendKeyValue(out, name, rule);
    out.append("\nConfigTool=");
    appendKeyValue(out, configTool, rule);
    out.append('\n');
    writeSystemLines(out);
}

void ModuleFrame::writeTail(QByteArray &out) const
{
    for (const QStringList &s : otherSections)
        appendLines(out, s);
}

namespace {

// The file's bytes into `bytes`, reusing its room. Unbuffered: they go
// straight into the array of the file's size (a buffered read also fills
// a buffer of the file's own); whatever a writer appended meanwhile is
// taken as a whole read takes it.
bool readWhole(const QString &path, QByteArray &bytes, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
        *error = file.errorString();
        return false;
    }
    const qint64 size = std::max<qint64>(0, file.size());
    bytes.resize(qsizetype(size));
    qint64 got = 0;
    while (got < size) {
        const qint64 n = file.read(bytes.data() + got, size - got);
        if (n <= 0)
            break;
        got += n;
    }
    bytes.resize(qsizetype(got));
    if (got == size && file.error() == QFileDevice::NoError)
        bytes.append(file.readAll());
    if (file.error() != QFileDevice::NoError) {
        *error = file.errorString();
        return false;
    }
    return true;
}

void reportUnreadable(const QString &path, const QString &error)
{
    qCDebug(lcUtilities).noquote() << "ZELK Acq :Cannot read" << path << "-" << error;
}

} // namespace

bool ModuleFrame::readFile(const QString &path, QByteArray *bytes, QString *error)
{
    QByteArray all;
    if (!readWhole(path, all, error))
        return false;
    *bytes = std::move(all);
    return true;
}

bool ModuleFrame::readFileInto(const QString &path,
                               const std::function<void(const QByteArray &)> &use)
{
    // The bytes go into a buffer the thread keeps from one read to the
    // next (a read into a new buffer faulted in fresh pages each time a
    // big module opened); a read during another's use has its own.
    thread_local QByteArray t_kept;
    thread_local bool t_inUse = false;
    QByteArray own;
    QByteArray &bytes = t_inUse ? own : t_kept;
    QString error;
    if (!readWhole(path, bytes, &error)) {
        bytes.clear();
        reportUnreadable(path, error);
        return false;
    }
    const bool wasInUse = std::exchange(t_inUse, true);
    struct Release
    {
        bool was;
        ~Release() { t_inUse = was; }
    } release {wasInUse};
    use(bytes);
    return true;
}

bool ModuleFrame::readFile(const QString &path, QByteArray *bytes)
{
    QString error;
    if (readFile(path, bytes, &error))
        return true;
    reportUnreadable(path, error);
    return false;
}

bool ModuleFrame::saveFile(const QString &path, const QByteArray &bytes, QString *error)
{
    const SaveResult saved = saveFileAtomically(path, bytes);
    if (!saved)
        *error = saved.reason;
    return saved.ok();
}

bool ModuleFrame::saveFile(const QString &path, const QByteArray &bytes)
{
    QString error;
    if (saveFile(path, bytes, &error))
        return true;
    qCWarning(lcUtilities).noquote() << "ZELK Acq :Cannot save" << path << "-" << error;
    return false;
}

bool InputNameCodec::Reader::read(const Latin1Section &s,
                                  std::vector<std::unique_ptr<InputName>> &records)
{
    const int number = inputNumberOfSection(s.name);
    if (number < 0)
        return false;
    if (!s.hasKeys)
        return true;   // an input without key lines is dropped
    auto input = std::make_unique<InputName>();
    input->number = number;
    for (const Latin1Line &l : s.lines) {
        if (!l.comment && l.key == QLatin1String("Name"))
            input->name = l.value.toString();   // a later line wins
    }
    records.push_back(std::move(input));
    return true;
}

void InputNameFile::parseHead(QByteArrayView bytes)
{
    inputs.clear();
    // Every section but [System] taken unread (its lines left unsplit).
    const auto passOver = [](const Latin1Section &) { return true; };
    parseFrame(bytes, HeaderRule::BracketPair, passOver, SectionLines::Unsplit);
    // A driver-status module's keys by its own rule, where parse() reads it
    // again.
    if (readAgainByLeadingBracket(bytes))
        parseFrame(bytes, HeaderRule::LeadingBracket, passOver, SectionLines::Unsplit);
}

bool InputNameFile::loadHead(const QString &path)
{
    QByteArray bytes;
    if (!readFile(path, &bytes))
        return false;
    parseHead(bytes);
    return true;
}

} // namespace zelk
