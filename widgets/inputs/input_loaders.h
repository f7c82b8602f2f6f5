#pragma once
// The input-module page's own two loaders (the process file and the inputs
// folder); the device-model loaders are the shared bundle
// (config_alarm_utilities/documentloaders.h). The page's registry owns
// them all; the page routes each host reply to the one it belongs to, and
// each hands what arrived to the functions the page gave it (so the
// loaders know nothing of the page).

#include "config_alarm_utilities/loaders.h"

#include <functional>

namespace zelk {

// config/alarms/<system>/proc_def.cfg; never marked loaded, so each
// selection of the system asks for it again unless the page holds it.
class FileLoad_ProcDef : public FileLoad
{
public:
    struct Calls
    {
        // The file arrived (the reply's spelling, the loader's own path).
        std::function<void(const QString &replyPath, const QString &path)> arrived;
        // Its lock was granted (the loader's own path).
        std::function<void(const QString &path)> lockGranted;
    };

    FileLoad_ProcDef(const QString &path, Calls calls);
    void fileArrived(const QString &path) override;
    void lockGranted(const QString &path) override;

private:
    Calls m_calls;
};

// config/alarms/<system>/inputs: the input module files.
class DirLoad_Inputs : public DirLoad
{
public:
    struct Calls
    {
        // A module file of the folder arrived (the reply's spelling).
        std::function<void(const QString &path)> fileArrived;
        // The folder's transfer is done (the reply's spelling, the
        // loader's own path); the loader counts as loaded after it.
        std::function<void(const QString &replyPath, const QString &dir)> done;
        // Its lock was granted (the loader's own path).
        std::function<void(const QString &dir)> lockGranted;
    };

    DirLoad_Inputs(const QString &path, Calls calls);
    void fileArrived(const QString &path) override;
    void dirDone(const QString &path) override;
    void lockGranted(const QString &path) override;

private:
    Calls m_calls;
};

} // namespace zelk
