#pragma once
// File helpers of the benchmarks: the baseline's atomic write and plain
// read, and the exit on a failed step.

#include <QByteArray>
#include <QFile>
#include <QSaveFile>
#include <QString>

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

// Ends the benchmark: a step failed, so its figures would mean nothing.
[[noreturn]] inline void fail(const char *what)
{
    std::fprintf(stderr, "failed: %s\n", what);
    std::exit(1);
}

} // namespace zelk::benchgen
