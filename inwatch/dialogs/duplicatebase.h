#pragma once
// The device-input editor's "Duplicate Options": the input editors' form
// with the row asking how many copies of each selected input.

#include "widgets/inputs/duplicateoptions.h"

namespace inwatch {

using duplicateBase = zelk::DuplicateOptionsOf<zelk::DuplicateOptionsForm::CountRow::With>;

} // namespace inwatch
