#include "modulefile.h"
#include "inwatch/logging.h"

#include "config_alarm_utilities/alarmpaths.h"
#include "inwatch/constants.h"

#include "sections.h"

#include <QDebug>
#include <QFile>
#include <QSaveFile>

#include <algorithm>

namespace inwatch {

const char kModuleWord[] = "inwatch";

int moduleNumberOfEntry(const QString &entry)
{
    // al_acq_NNNN.cfg: 15 characters.
    if (entry.size() != 15 || !entry.startsWith(QLatin1String("al_acq_"), Qt::CaseInsensitive)
        || !entry.endsWith(QLatin1String(".cfg"), Qt::CaseInsensitive))
        return -1;
    int n = 0;
    for (int i = 7; i < 11; ++i) {
        const QChar c = entry.at(i);
        if (c < u'0' || c > u'9')
            return -1;
        n = n * 10 + (c.unicode() - u'0');
    }
    return n;
}

QString moduleEntryName(int number)
{
    return QString::asprintf("al_acq_%04d.cfg", number);
}

QString moduleFilePath(const QString &system, int number)
{
    const QString dir = zelk::inputsDirPath(system);
    return dir.isEmpty() ? QString() : dir + QLatin1Char('/') + moduleEntryName(number);
}

QByteArrayView withoutByteOrderMark(QByteArrayView bytes)
{
    const QByteArrayView bom("\xef\xbb\xbf");
    while (bytes.startsWith(bom))
        bytes = bytes.sliced(bom.size());
    return bytes;
}

bool startsWithByteOrderMark(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    return file.read(3) == QByteArrayView("\xef\xbb\xbf");
}

namespace {

// The input number of a section name holding "Input_" and digits; -1 when
// it holds none.
int inputNumberOf(QLatin1String name)
{
    static const QLatin1String tag("Input_");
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

bool isSystem(QLatin1String name)
{
    if (name.size() < 6)
        return false;
    return name.trimmed().compare(QLatin1String("System"), Qt::CaseInsensitive) == 0;
}

void appendLines(QByteArray &out, const QStringList &lines)
{
    for (const QString &l : lines) {
        appendLatin1(out, l);
        out.append('\n');
    }
}

} // namespace

ModuleFile::ModuleFile() : configTool(kMenuPath) {}

ModuleFile::~ModuleFile() = default;

void ModuleFile::parse(const QByteArray &bytes, Reading reading)
{
    name.clear();
    configTool.clear();
    moduleValue.clear();
    db = false;
    preamble.clear();
    systemLines.clear();
    otherSections.clear();
    inputs.clear();

    bool haveName = false, haveTool = false, haveModule = false;
    const QByteArrayView body = withoutByteOrderMark(bytes);
    const QLatin1String text(body.data(), body.size());
    TextShare share;
    forEachSection(text, [&](const Latin1Section &s) {
        if (!s.hasHeader) {
            preamble = s.rawLines();
            return;
        }
        if (isSystem(s.name)) {
            for (const Latin1Line &l : s.lines) {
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
        const int number = inputNumberOf(s.name);
        if (number < 0) {
            otherSections.append(s.rawLines());
            return;
        }
        if (!s.hasKeys)
            return;
        if (reading == Reading::NamesOnly) {
            QLatin1String inputName;
            for (const Latin1Line &l : s.lines) {
                if (!l.comment && l.key == QLatin1String("Name"))
                    inputName = l.value;   // a later line wins, as in a whole read
            }
            inputs.push_back(std::make_unique<cInput>(number, inputName.toString()));
            return;
        }
        Latin1InputKeys keys;
        keys.share = &share;
        QStringList comments, others;
        for (const Latin1Line &l : s.lines) {
            if (l.comment)
                comments.append(l.raw.toString());
            else if (!keys.take(l.key, l.value))
                others.append(l.raw.toString());
        }
        auto input = std::make_unique<cInput>(keys, s.name.toString(), number, comments);
        input->otherLines = std::move(others);
        inputs.push_back(std::move(input));
    });
    db = moduleValue.endsWith(QLatin1String("db"));
}

bool ModuleFile::load(const QString &path, Reading reading)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        qCDebug(lcInwatch).noquote() << "ZELK Acq :Cannot read" << path << "-" << file.errorString();
        return false;
    }
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        qCDebug(lcInwatch).noquote() << "ZELK Acq :Cannot read" << path << "-" << file.errorString();
        return false;
    }
    parse(bytes, reading);
    return true;
}

QList<const cInput *> ModuleFile::inputList() const
{
    QList<const cInput *> list;
    list.reserve(qsizetype(inputs.size()));
    for (const auto &input : inputs)
        list.append(input.get());
    return list;
}

std::vector<std::unique_ptr<cInput>> ModuleFile::takeInputs()
{
    return std::exchange(inputs, {});
}

QByteArray ModuleFile::toBytes() const
{
    return toBytes(inputList());
}

QByteArray ModuleFile::toBytes(QList<const cInput *> list) const
{
    const auto byName = [](const cInput *a, const cInput *b) { return a->name < b->name; };
    // Files this writer wrote are in order already.
    if (!std::is_sorted(list.begin(), list.end(), byName))
        std::stable_sort(list.begin(), list.end(), byName);
    QByteArray out;
    out.reserve(1024);
    appendLines(out, preamble);
    out.append("[System]\nModule=");
    out.append(kModuleWord);
    if (db)
        out.append("db");
    out.append("\nName=");
    appendLatin1Value(out, name);
    out.append("\nConfigTool=");
    appendLatin1Value(out, configTool);
    out.append('\n');
    appendLines(out, systemLines);
    qsizetype room = 0;
    for (const cInput *input : list)
        room += input->writeRoom();
    const qsizetype start = out.size();
    out.resize(start + room);
    char *const base = out.data();
    char *end = base + start;
    for (const cInput *input : list)
        end = input->writeInto(end);
    out.truncate(end - base);
    for (const QStringList &section : otherSections)
        appendLines(out, section);
    return out;
}

bool ModuleFile::save(const QString &path) const
{
    return save(path, inputList());
}

bool ModuleFile::save(const QString &path, const QList<const cInput *> &list) const
{
    const QByteArray bytes = toBytes(list);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()
        || !file.commit()) {
        qCWarning(lcInwatch).noquote() << "ZELK Acq :Cannot save" << path << "-" << file.errorString();
        file.cancelWriting();
        return false;
    }
    return true;
}

} // namespace inwatch
