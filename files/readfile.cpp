#include "files/readfile.h"

#include <QFile>
#include <QFileInfo>

namespace zelk {

bool readFileBytes(const QString &path, QByteArray *bytes, QString *error)
{
    if (!QFileInfo(path).isFile()) {
        if (error)
            *error = QStringLiteral("%1 is not a file").arg(path);
        return false;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("%1 cannot be read: %2").arg(path, file.errorString());
        return false;
    }
    *bytes = file.readAll();
    return true;
}

bool FileView::open(const QString &path, qint64 size)
{
    m_file.setFileName(path);
    if (!m_file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return false;
    // The status before any byte is read: a change after it moves it.
    if (::fstat(m_file.handle(), &m_status) != 0)
        return false;
    const qint64 has = qint64(m_status.st_size);
    if (size >= 0 && has != size)
        return false;
    if (has >= kMapFrom) {
        if (const uchar *p = m_file.map(0, has)) {
            m_view = QByteArrayView(reinterpret_cast<const char *>(p), has);
            return true;
        }
    }
    m_read = m_file.readAll();
    m_view = m_read;
    return m_file.error() == QFileDevice::NoError;
}

} // namespace zelk
