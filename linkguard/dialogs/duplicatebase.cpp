#include "duplicatebase.h"

namespace linkguard {

// Always modal (the form's rule), whatever `modal` asks.
duplicateBase::duplicateBase(QWidget *parent, const char *name, bool, Qt::WindowFlags fl)
    : DuplicateOptionsForm(CountRow::Without, parent, name, fl)
{
}

duplicateBase::~duplicateBase() = default;

} // namespace linkguard
