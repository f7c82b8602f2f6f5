#pragma once
// The driver-status editor's "Duplicate Options": the input editors' form
// without the count row (one copy of each selected input).

#include "widgets/inputs/duplicateoptions.h"

namespace linkguard {

using duplicateBase = zelk::DuplicateOptionsOf<zelk::DuplicateOptionsForm::CountRow::Without>;

} // namespace linkguard
