#pragma once
// What the fuzz targets that run widgets share: the checks of fuzz_check.h
// and the start of such a target (offscreen, a private settings location).

#include "fuzz_check.h"

#include <QApplication>

namespace zelk::fuzz {

// For LLVMFuzzerInitialize of a target that runs widgets.
inline void startWidgets(int *argc, char ***argv)
{
    usePrivateHome();
    qputenv("QT_QPA_PLATFORM", "offscreen");
    new QApplication(*argc, *argv);
}

} // namespace zelk::fuzz
