#pragma once
// The driver-status editor's "Duplicate Options": the input editors' form
// without the count row (one copy of each selected input).

#include "widgets/inputs/duplicateoptions.h"

namespace linkguard {

class duplicateBase : public zelk::DuplicateOptionsForm
{
    Q_OBJECT

public:
    explicit duplicateBase(QWidget *parent = nullptr, const char *name = nullptr,
                           bool modal = false, Qt::WindowFlags fl = {});
    ~duplicateBase() override;

    Q_DISABLE_COPY_MOVE(duplicateBase)
};

} // namespace linkguard
