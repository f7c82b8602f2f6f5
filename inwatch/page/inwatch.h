#pragma once
// The main widget of the device-input plug-in: the page the host lists under
// "Home/Alarms/Inputs/cZELK acquisition". It is the shared input-module page
// (widgets/inputs/inputmodulepage.h) in the device-input words, with the
// device-input editor panel and the complex specifications.

#include "widgets/inputs/inputmodulepage.h"

namespace inwatch {

using zelk::cAcqFile;

class inwatch : public zelk::InputModulePage
{
    Q_OBJECT

public:
    inwatch(const QString &rootDir, const QString &name, const QString &reservedText);
    ~inwatch() override;

    Q_DISABLE_COPY_MOVE(inwatch)
};

} // namespace inwatch
