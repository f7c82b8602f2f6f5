#pragma once
// What the fuzz targets share, Qt Core only: silence for the toolkit's
// messages, and a check that aborts (libFuzzer keeps the input).

#include <QString>
#include <QtGlobal>

#include <cstdio>
#include <cstdlib>

namespace zelk::fuzz {

inline void quiet(QtMsgType, const QMessageLogContext &, const QString &) {}

inline void check(bool ok, const char *what)
{
    if (!ok) {
        std::fprintf(stderr, "check failed: %s\n", what);
        std::abort();
    }
}

} // namespace zelk::fuzz
