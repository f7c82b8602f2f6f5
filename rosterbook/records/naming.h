#pragma once
// New names of the instances editor. A name is tried as it is, then a
// fixed format is filled with a counter until the name is free; names
// compare exactly.

#include <QString>

#include <functional>

namespace rosterbook {

using NameIsFree = std::function<bool(const QString &)>;

// base when free, else "%d_%s" (n, base) for n = first, first + 1, ...
// refused (when given) gets the number of names tried and found taken.
QString freeName(const QString &base, const NameIsFree &isFree, int first = 1,
                 int *refused = nullptr);

// The base of a copy's name: the text after the first "_of_" when the name
// begins with "copy_" and holds "_of_", else the name.
QString copyBase(const QString &name);

// "copy_%d_of_%s" with the copy base of name, for n = 1, 2, ..., the first
// that is free.
QString copyName(const QString &name, const NameIsFree &isFree);

} // namespace rosterbook
