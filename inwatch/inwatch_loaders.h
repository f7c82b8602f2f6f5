#pragma once
// The device-input page's own two loaders (the process file and the inputs
// folder); the device-model loaders are the shared bundle
// (config_alarm_utilities/documentloaders.h). The page's registry owns
// them all; the page routes each host reply to the one it belongs to.

#include "config_alarm_utilities/document.h"
#include "inwatch/page/inwatch.h"
#include "config_alarm_utilities/loaders.h"

#include <memory>

namespace inwatch {

// config/alarms/<system>/proc_def.cfg; never marked loaded, so each
// selection of the system asks for it again unless the page holds it.
class inwatch::FileLoad_ProcDef : public zelk::FileLoad
{
public:
    FileLoad_ProcDef(const QString &path, inwatch *page);
    void fileArrived(const QString &path) override;
    void lockGranted(const QString &path) override;

private:
    inwatch *m_page;
};

// config/alarms/<system>/inputs: the input module files.
class inwatch::DirLoad_Inputs : public zelk::DirLoad
{
public:
    DirLoad_Inputs(const QString &path, inwatch *page);
    void fileArrived(const QString &path) override;
    void dirDone(const QString &path) override;
    void lockGranted(const QString &path) override;

private:
    inwatch *m_page;
};

} // namespace inwatch
