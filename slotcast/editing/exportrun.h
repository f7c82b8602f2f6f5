#pragma once
// One due export of a device output, run at apply, free of widgets: with
// the locks the page holds it writes what it may (the output's own
// description, its templates' descriptions, the device type and instance
// lists, the renames it carries first) and says what it lacks. A lock the
// page does not hold is told through the page's steps at the point the
// export meets it, so the page shows its box or asks for the lock there;
// the export stays due (not done) until it has written everything.

#include "exportqueue.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace zelk {
class ListFileAhead;
}

namespace slotcast {

struct ExportRun
{
    enum class State {
        Waiting,   // templates wait for their descriptions ("config/devicetypes" not there): nothing written
        Refused,   // the output's ids cannot name its files (`idProblem`): never exported
        Ran        // what the locks allowed was written
    };
    State state = State::Ran;
    bool done = true;          // nothing is left for a lock
    QString idProblem;
    bool listsHeld = true;     // the device type and instance lists were written
    QStringList problems;      // what could not be done, "file: why", for the page's box
};

struct ExportRunSteps
{
    // Whether the page holds the lock of a file (relative path).
    std::function<bool(const QString &path)> held;
    // The lock of the output's own description file is not held.
    std::function<void(const QString &path)> ownLockMissing;
    // The output's own description could not be written (the box's text).
    std::function<void(const QString &problem)> ownNotWritten;
    // The lock of a template's description file is not held.
    std::function<void(const QString &path)> templateLockMissing;
};

// Runs `job` of `queue` into the working copy at rootDir. `synced`:
// "config/devicetypes" arrived (templates kept for their descriptions are
// read then); `instancesAhead`: the instance list read ahead, if any.
ExportRun runOutputExport(ExportJob &job, const ExportQueue &queue, const QString &rootDir, bool synced,
                          zelk::ListFileAhead *instancesAhead, const ExportRunSteps &steps);

} // namespace slotcast
