#include "duplicatebase.h"

namespace inwatch {

// Always modal (the form's rule), whatever `modal` asks.
duplicateBase::duplicateBase(QWidget *parent, const char *name, bool, Qt::WindowFlags fl)
    : DuplicateOptionsForm(CountRow::With, parent, name, fl)
{
}

duplicateBase::~duplicateBase() = default;

} // namespace inwatch
