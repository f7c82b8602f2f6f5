#pragma once
// The input-module page's own two loaders (the process file and the inputs
// folder); the device-model loaders are the shared bundle
// (config_alarm_utilities/documentloaders.h). The page's registry owns
// them all; the page routes each host reply to the one it belongs to.

#include "config_alarm_utilities/loaders.h"
#include "widgets/inputs/inputmodulepage.h"

namespace zelk {

// config/alarms/<system>/proc_def.cfg; never marked loaded, so each
// selection of the system asks for it again unless the page holds it.
class InputModulePage::FileLoad_ProcDef : public FileLoad
{
public:
    FileLoad_ProcDef(const QString &path, InputModulePage *owner);
    void fileArrived(const QString &path) override;
    void lockGranted(const QString &path) override;

private:
    InputModulePage *m_owner;
};

// config/alarms/<system>/inputs: the input module files.
class InputModulePage::DirLoad_Inputs : public DirLoad
{
public:
    DirLoad_Inputs(const QString &path, InputModulePage *owner);
    void fileArrived(const QString &path) override;
    void dirDone(const QString &path) override;
    void lockGranted(const QString &path) override;

private:
    InputModulePage *m_owner;
};

} // namespace zelk
