#include "devicemodel_gen.h"

namespace zelk::benchgen {

QByteArray instancesXml(int count)
{
    QByteArray out = "<?xml version = '1.0' encoding='windows-1252' ?>\n"
                     "<!DOCTYPE instances SYSTEM \"instances.dtd\">\n<instances>\n";
    out.reserve(qsizetype(count) * 120);
    for (int i = 0; i < count; ++i) {
        const QByteArray n = QByteArray::number(i);
        if (i % 50 == 49) {
            out += "    <instance id=\"view_" + n + "\" alt_id=\"\" type=\"view\" location=\"Hall "
                   + QByteArray::number(i % 7) + "\" composite=\"yes\" >\n"
                   "        <group id=\"g1\" instance=\"inst_" + QByteArray::number(i - 1) + "\" />\n"
                   "        <group id=\"g2\" instance=\"inst_" + QByteArray::number(i - 2) + "\" />\n"
                   "    </instance>\n";
            continue;
        }
        const int device = 100 + i / 64;
        const int offset = (i % 64) * 16;
        const bool complex = i % 20 == 7;
        out += "    <instance id=\"inst_" + n + "\" alt_id=\"\" type=\"Type"
               + QByteArray::number(i % 40) + "\" ref=\"device=" + QByteArray::number(device)
               + ",offset=" + QByteArray::number(offset)
               + (complex ? ",complex=spec" + QByteArray::number(i % 5) : QByteArray())
               + "\" location=\"Hall " + QByteArray::number(i % 7) + "\" composite=\"no\" />\n";
    }
    out += "</instances>\n";
    return out;
}

QByteArray descriptionXml(int count)
{
    QByteArray out = "<?xml version=\"1.0\"?>\n"
                     "<!DOCTYPE device_description SYSTEM \"device_description.dtd\">\n"
                     "<device_description name=\"Big\" drivertype=\"GPI\" >\n";
    for (int i = 0; i < count; ++i) {
        out += "    <param name=\"param_" + QByteArray::number(i) + "\" slot=\""
               + QByteArray::number(i)
               + "\" class=\"enum\" style=\"popup_list\" access=\"readwrite\" >\n"
                 "        <state value=\"0\" caption=\"Off\" />\n"
                 "        <state value=\"1\" caption=\"On\" />\n"
                 "    </param>\n";
    }
    out += "</device_description>\n";
    return out;
}

} // namespace zelk::benchgen
