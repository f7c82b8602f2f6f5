#pragma once
// The main widget of the driver-status plug-in: the page the host lists under
// "Home/Alarms/Inputs/ZELK Driver Status". It is the shared input-module
// page (widgets/inputs/inputmodulepage.h) in the driver-status words, with
// the driver-status editor panel and no complex specifications.

#include "widgets/inputs/inputmodulepage.h"

namespace linkguard {

using zelk::cAcqFile;

class linkguard : public zelk::InputModulePage
{
    Q_OBJECT

public:
    linkguard(const QString &rootDir, const QString &name, const QString &reservedText);
    ~linkguard() override;

    Q_DISABLE_COPY_MOVE(linkguard)
};

} // namespace linkguard
