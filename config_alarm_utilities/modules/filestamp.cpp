#include "filestamp.h"

#include <QFileInfo>

namespace zelk {

FileStamp FileStamp::of(const QString &fullPath)
{
    FileStamp stamp;
    if (fullPath.isEmpty())
        return stamp;
    const QFileInfo info(fullPath);
    if (!info.exists())
        return stamp;
    stamp.path = info.absoluteFilePath();
    stamp.size = info.size();
    stamp.modified = info.lastModified();
    return stamp;
}

} // namespace zelk
