/*
 * Matches a host reply's path against what the page asked for. An exact match is tried first, then
 * a case-insensitive one, and it also tests whether a path lies inside a directory.
 */
#include "reply_paths.h"

namespace zelk {

QString replyFilePath(const QStringList &asked, const QString &value)
{
    if (value.isEmpty())
        return QString();
    if (asked.contains(value))
        return value;
    for (const QString &path : asked) {
        if (path.compare(value, Qt::CaseInsensitive) == 0)
            return path;
    }
    return QString();
}

bool replyInDirectory(const QString &dir, const QString &value)
{
    if (dir.isEmpty())
        return false;
    // "inputs/a" lies in "inputs" because the character at index 6 is '/'.
    return value == dir
        || (value.size() > dir.size() && value.startsWith(dir) && value.at(dir.size()) == QLatin1Char('/'));
}

} // namespace zelk
