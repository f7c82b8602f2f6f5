#include "modulenames.h"

#include "config_alarm_utilities/alarmpaths.h"

#include <QDir>

namespace zelk {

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

int moduleNumberOfPath(const QString &path)
{
    return moduleNumberOfEntry(path.mid(path.lastIndexOf(QLatin1Char('/')) + 1));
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
    QSet<int> used = taken;
    const QStringList entries = QDir(localDir).entryList(
        QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    for (const QString &entry : entries)
        used.insert(moduleNumberOfEntry(entry));
    for (int n = 1; n <= kLastModuleNumber; ++n) {
        if (!used.contains(n))
            return n;
    }
    return 0;
}

} // namespace zelk
