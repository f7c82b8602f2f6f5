#pragma once
// The `ref` attribute of a device instance in the instance list: where the
// instance sits on its device. Written as "device=" + number + ",offset=" +
// slot, then ",complex=" + complex name when there is one, then "," + any
// further text. The editor shows it in four columns (device, offset,
// complex, further text); splitRef() reads them, joinRef() writes them.

#include <QString>

namespace rosterbook {

struct RefParts
{
    QString device;
    QString offset;
    QString complex;
    QString misc;   // further text, its parts joined by ","

    bool operator==(const RefParts &o) const
    {
        return device == o.device && offset == o.offset && complex == o.complex && misc == o.misc;
    }
};

// Reading. When ref holds both "device=" and "offset=" (case-sensitive,
// anywhere), it is split at every "," (empty parts dropped) and each part,
// in order, is taken as the device number when it holds "device=", else as
// the offset when it holds "offset", else as the complex name when it holds
// "complex=" (each time the text after its first "=" up to the next "=" or
// the end; a later part of a kind replaces an earlier one), else added to
// the further text. Any other ref goes whole into the device column.
RefParts splitRef(const QString &ref);

// Writing: "device=" and ",offset=" always, ",complex=" + complex and "," +
// further text only when not empty.
QString joinRef(const RefParts &parts);
QString joinRef(const QString &device, const QString &offset, const QString &complex,
                const QString &misc);

} // namespace rosterbook
