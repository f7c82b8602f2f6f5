#pragma once
// How a page finds, in a host reply's path, what it asked the host for. One
// rule for every page and every reply kind:
// - A file ("download" of a file, "lock" of a file, "upload" of a file) is
//   the asked path spelt as the reply spells it, else the first asked path
//   that differs from it only in letter case: a host may name a file in the
//   repository's own letter case. The page then goes on with its own
//   spelling (held files, uploads, "unlock").
// - A directory (its completion, its lock, its upload) is named only by the
//   page's own spelling, and a file arriving during a directory transfer
//   lies in it when its path starts with the directory's path and "/".

#include <QString>
#include <QStringList>

namespace zelk {

// The entry of `asked` that the file reply `value` names; null when none.
inline QString replyFilePath(const QStringList &asked, const QString &value)
{
    if (value.isEmpty())
        return QString();
    if (asked.contains(value))
        return value;
    // Letter case folds one code unit to one: paths of another length
    // differ (a reply for each of thousands of files of a folder).
    for (const QString &path : asked) {
        if (path.size() == value.size() && path.compare(value, Qt::CaseInsensitive) == 0)
            return path;
    }
    return QString();
}

// Whether `value` names the page's file `asked` (the rule above, for one).
inline bool replyNamesFile(const QString &asked, const QString &value)
{
    return !replyFilePath(QStringList { asked }, value).isNull();
}

// Whether `value` names the directory `dir` itself.
inline bool replyNamesDirectory(const QString &dir, const QString &value)
{
    return !dir.isEmpty() && value == dir;
}

// Whether `value` is the directory `dir` or lies below it ("inputsOld/x" is
// not below "inputs").
inline bool replyInDirectory(const QString &dir, const QString &value)
{
    if (dir.isEmpty())
        return false;
    return value == dir
        || (value.size() > dir.size() && value.startsWith(dir) && value.at(dir.size()) == QLatin1Char('/'));
}

// The entry of `dirs` that holds the file `value` directly: the folder +
// "/" + a bare name, nothing below it; empty when none does. A file a
// folder transfer brings is taken only so.
inline QString replyFolderOfFile(const QStringList &dirs, const QString &value)
{
    for (const QString &dir : dirs) {
        if (value == dir || !replyInDirectory(dir, value))
            continue;
        if (!QStringView(value).mid(dir.size() + 1).contains(QLatin1Char('/')))
            return dir;
    }
    return QString();
}

} // namespace zelk
