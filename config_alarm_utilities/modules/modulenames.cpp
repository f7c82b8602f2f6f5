#include "modulenames.h"

#include "config_alarm_utilities/alarmpaths.h"
#include "config_alarm_utilities/names.h"

#include <QDir>
#include <QRegularExpression>

namespace zelk {

namespace {

// The number of "<prefix>NNNN.cfg" (15 characters, letter case ignored);
// -1 for any other name.
int numberOfEntry(const QString &entry, QLatin1String prefix)
{
    if (entry.size() != 15)
        return -1;
    // A name of ASCII alone (every module file's) is compared letter by
    // letter, the answer case folding gives, without it (a folder's
    // thousands of names are asked at each delivery and rescan); any other
    // name through Qt's case folding.
    const QLatin1String suffix(".cfg");
    bool ascii = true;
    for (const QChar c : entry)
        ascii = ascii && c.unicode() < 0x80;
    if (ascii) {
        const auto lower = [](char16_t c) { return c >= u'A' && c <= u'Z' ? char16_t(c + (u'a' - u'A')) : c; };
        for (qsizetype i = 0; i < prefix.size(); ++i) {
            if (lower(entry.at(i).unicode()) != lower(char16_t(uchar(prefix.at(i).toLatin1()))))
                return -1;
        }
        for (qsizetype i = 0; i < suffix.size(); ++i) {
            if (lower(entry.at(11 + i).unicode()) != char16_t(uchar(suffix.at(i).toLatin1())))
                return -1;
        }
    } else if (!entry.startsWith(prefix, Qt::CaseInsensitive) || !entry.endsWith(suffix, Qt::CaseInsensitive)) {
        return -1;
    }
    int n = 0;
    for (int i = 7; i < 11; ++i) {
        const QChar c = entry.at(i);
        if (c < u'0' || c > u'9')
            return -1;
        n = n * 10 + (c.unicode() - u'0');
    }
    return n;
}

// The first number from 1 that no entry of localDir and nothing in taken
// carries; 0 when none up to kLastModuleNumber is left.
int firstFreeNumber(const QString &localDir, QSet<int> taken,
                    int (*numberOf)(const QString &entry))
{
    const QStringList entries = QDir(localDir).entryList(
        QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    for (const QString &entry : entries)
        taken.insert(numberOf(entry));
    for (int n = 1; n <= kLastModuleNumber; ++n) {
        if (!taken.contains(n))
            return n;
    }
    return 0;
}

} // namespace

int moduleNumberOfEntry(const QString &entry)
{
    // al_acq_NNNN.cfg: 15 characters.
    return numberOfEntry(entry, QLatin1String("al_acq_"));
}

int moduleNumberOfPath(const QString &path)
{
    return moduleNumberOfEntry(lastPathSegment(path));
}

QString moduleEntryName(int number)
{
    return QString::asprintf("al_acq_%04d.cfg", number);
}

QString moduleFilePath(const QString &system, int number)
{
    const QString dir = inputsDirPath(system);
    return dir.isEmpty() ? QString() : dir + QLatin1Char('/') + moduleEntryName(number);
}

int firstFreeModuleNumber(const QString &localDir, const QSet<int> &taken)
{
    return firstFreeNumber(localDir, taken, moduleNumberOfEntry);
}

bool isOutputEntryName(const QString &entryName)
{
    static const QRegularExpression name(
        QRegularExpression::anchoredPattern(QStringLiteral("al_out_\\d{4}\\.cfg")));
    return name.match(entryName).hasMatch();
}

int outputNumberOfEntry(const QString &entry)
{
    return numberOfEntry(entry, QLatin1String("al_out_"));
}

QString outputEntryName(int number)
{
    return QString::asprintf("al_out_%04d.cfg", number);
}

QString outputFilePath(const QString &system, int number)
{
    return outputsFilePath(system, outputEntryName(number));
}

int firstFreeOutputNumber(const QString &localDir, const QSet<int> &taken)
{
    return firstFreeNumber(localDir, taken, outputNumberOfEntry);
}

int outputNumberOfPath(const QString &path)
{
    return outputNumberOfEntry(lastPathSegment(path));
}

QString writtenNameProblem(const QString &name)
{
    for (const QChar c : name) {
        if (c.category() == QChar::Other_Control)
            return QStringLiteral("The name may not hold control characters.");
        if (c.unicode() > 0xff)
            return QStringLiteral("The name may not hold characters beyond Latin-1: the file cannot keep them.");
    }
    // One byte a character from here on.
    if (name.size() > kMaxModuleNameBytes)
        return QStringLiteral("The name may not be longer than %1 characters: the module list reads no more.")
            .arg(kMaxModuleNameBytes);
    return QString();
}

} // namespace zelk
