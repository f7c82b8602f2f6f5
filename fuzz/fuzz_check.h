#pragma once
// What the fuzz targets share, Qt Core only: silence for the toolkit's
// messages, a check that aborts (libFuzzer keeps the input), and the start
// of a target without widgets (a private settings location, a core
// application).

#include <QCoreApplication>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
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

// A private settings location for the run, and the toolkit's messages
// silenced (LLVMFuzzerInitialize).
inline void usePrivateHome()
{
    static QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.path()));
    qInstallMessageHandler(quiet);
}

// The run's temporary folder: a static object, so that it is removed when
// the run ends (the targets' other objects are left to the system at exit,
// and a folder held by one of them stayed behind in the temporary folder).
inline QTemporaryDir &runFolder()
{
    static QTemporaryDir dir;
    return dir;
}

// For LLVMFuzzerInitialize of a target without widgets.
inline void startHeadless(int *argc, char ***argv)
{
    usePrivateHome();
    new QCoreApplication(*argc, *argv);
}

} // namespace zelk::fuzz
