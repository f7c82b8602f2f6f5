/*
 * Makes a working-copy folder one level at a time, keeping the levels that exist.
 */
#include "localdirs.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

namespace zelk {

QString makeFolderLevels(const QString &root, const QString &relativeDir)
{
    if (QFileInfo(root + QLatin1Char('/') + relativeDir).isDir())
        return QString();
    QString level = root;
    const QStringList parts = relativeDir.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (const QString &part : parts) {
        level += QLatin1Char('/') + part;
        if (QFileInfo(level).isDir())
            continue;
        // E.g. root "/w", relativeDir "a/b": an existing "/w/a" is skipped; if "/w/a/b" cannot be
        // made, "/w/a/b" is returned.
        if (!QDir().mkdir(level))
            return level;
    }
    return QString();
}

} // namespace zelk
