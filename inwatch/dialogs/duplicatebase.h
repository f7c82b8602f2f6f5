#pragma once
// The device-input editor's "Duplicate Options": the input editors' form
// with the row asking how many copies of each selected input.

#include "widgets/inputs/duplicateoptions.h"

namespace inwatch {

class duplicateBase : public zelk::DuplicateOptionsForm
{
    Q_OBJECT

public:
    explicit duplicateBase(QWidget *parent = nullptr, const char *name = nullptr,
                           bool modal = false, Qt::WindowFlags fl = {});
    ~duplicateBase() override;

    Q_DISABLE_COPY_MOVE(duplicateBase)
};

} // namespace inwatch
