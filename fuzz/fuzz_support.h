#pragma once
// What the fuzz targets share: silence for the toolkit's messages, a check
// that aborts (libFuzzer keeps the input), and the start of a target that
// runs widgets (offscreen, a private settings location).

#include "fuzz/fuzz_check.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

namespace zelk::fuzz {

// For LLVMFuzzerInitialize of a target that runs widgets.
inline void startWidgets(int *argc, char ***argv)
{
    static QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.path()));
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler(quiet);
    new QApplication(*argc, *argv);
}

} // namespace zelk::fuzz
