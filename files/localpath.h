#pragma once
// A path in the file system's encoding, for one system call: a path of
// plain ASCII characters (every path the tree names itself) is put
// together on the stack, any other one with QFile::encodeName. A folder's
// transfer opens thousands of files on each of a few threads, and the
// encoder's buffer (three bytes a character, allocated a path) went to the
// allocator's one arena shared by every thread of the host: the threads
// waited for each other there.

#include <QByteArray>
#include <QFile>
#include <QString>

#include <cstddef>

namespace zelk {

class LocalPath
{
public:
    explicit LocalPath(const QString &path)
    {
        const qsizetype n = path.size();
        if (n < qsizetype(sizeof m_inline)) {
            const QChar *from = path.constData();
            qsizetype i = 0;
            for (; i < n && from[i].unicode() < 0x80 && from[i].unicode() != 0; ++i)
                m_inline[i] = char(from[i].unicode());
            if (i == n) {
                m_inline[n] = 0;
                m_data = m_inline;
                return;
            }
        }
        m_encoded = QFile::encodeName(path);
        m_data = m_encoded.constData();
    }
    LocalPath(const LocalPath &) = delete;
    LocalPath &operator=(const LocalPath &) = delete;

    const char *data() const { return m_data; }

private:
    char m_inline[512];
    QByteArray m_encoded;
    const char *m_data = nullptr;
};

// The other way: `n` bytes of a name or path the file system gave, as
// QFile::decodeName reads them. One of plain ASCII (nearly every name of
// the tree) is the same in Latin-1, which is cheaper to read; *ascii, when
// given, is cleared for any other.
inline QString decodedLocalName(const char *raw, qsizetype n, bool *ascii = nullptr)
{
    for (qsizetype i = 0; i < n; ++i) {
        if (uchar(raw[i]) >= 0x80) {
            if (ascii)
                *ascii = false;
            return QFile::decodeName(QByteArray(raw, n));
        }
    }
    return QString::fromLatin1(raw, n);
}

} // namespace zelk
