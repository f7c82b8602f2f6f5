#pragma once
// Small file helpers of the writer and line editor tests.
#include <QByteArray>
#include <QDateTime>
#include <QFile>
#include <QString>

inline QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline bool writeAll(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

// Sets the file's last-modified time to a fixed past moment, so a test can
// see whether the file was written again; returns that moment (invalid on
// failure).
inline QDateTime stampFile(const QString &path)
{
    const QDateTime stamp = QDateTime::fromMSecsSinceEpoch(1000000000000);
    QFile f(path);
    if (!f.open(QIODevice::ReadWrite) || !f.setFileTime(stamp, QFileDevice::FileModificationTime))
        return QDateTime();
    return stamp;
}
