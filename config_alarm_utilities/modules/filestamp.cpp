#include "filestamp.h"

#include <QFileInfo>

namespace zelk {

FileStamp FileStamp::of(const QString &fullPath)
{
    FileStamp stamp;
    if (fullPath.isEmpty())
        return stamp;
    return of(QFileInfo(fullPath));
}

FileStamp FileStamp::of(const QFileInfo &info)
{
    FileStamp stamp;
    if (!info.exists())
        return stamp;
    stamp.path = info.absoluteFilePath();
    stamp.size = info.size();
    stamp.modified = info.lastModified();
    return stamp;
}

} // namespace zelk
