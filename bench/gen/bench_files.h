#pragma once
// File helpers of the benchmarks: the baseline's atomic write, plain read
// and read as text lines, and the exit on a failed step.

#include <QByteArray>
#include <QFile>
#include <QSaveFile>
#include <QString>
#include <QStringList>

#include <cstdio>
#include <cstdlib>

namespace zelk::benchgen {

// Replaces the file with bytes the way every save of the system does.
inline bool writeAtomic(const QString &path, const QByteArray &bytes)
{
    QSaveFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size() && f.commit();
}

// The file's bytes; empty when it cannot be read.
inline QByteArray readBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The baseline of a reader of a text file: the same bytes read and cut into
// lines as Latin-1 text (one string per line, as any reader of the file
// makes at least). Returns the number of lines.
inline qsizetype readLatin1Lines(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    return QString::fromLatin1(f.readAll()).split(QLatin1Char('\n')).size();
}

// Ends the benchmark: a step failed, so its figures would mean nothing.
[[noreturn]] inline void fail(const char *what)
{
    std::fprintf(stderr, "failed: %s\n", what);
    std::exit(1);
}

} // namespace zelk::benchgen
