/*
 * Builds synthetic device-model XML files as byte arrays and writes them as a config tree. The
 * three generators each append one whole file into a single QByteArray, choosing each entry's form
 * by its index, so the same arguments always give the same bytes. writeDeviceModels creates
 * config/devicetypes, saves instances.xml and devicetypes.xml, then one description per listed
 * type, each through an atomic QSaveFile commit. It stops at the first failed save. Type ids are
 * derived the same way in the listing and in the description file names (0 is "Big", i is
 * "Type<i-1>"), so every listed type has a matching file.
 */
#include "devicemodel_gen.h"

#include <QDir>
#include <QSaveFile>

namespace zelk::benchgen {

QByteArray instancesXml(int count)
{
    QByteArray out = "<?xml version = '1.0' encoding='windows-1252' ?>\n"
                     "<!DOCTYPE instances SYSTEM \"instances.dtd\">\n<instances>\n";
    // Roughly 120 bytes per instance line, so the appends below seldom regrow the buffer; this is
    // only a hint and does not change the output.
    out.reserve(qsizetype(count) * 120);
    for (int i = 0; i < count; ++i) {
        const QByteArray n = QByteArray::number(i);
        // Indices 49, 99, 149 and so on become views; the groups of view 49 refer to inst_48 and
        // inst_47, whose indices leave 48 and 47 modulo 50, so a view never refers to another
        // view.
        if (i % 50 == 49) {
            out += "    <instance id=\"view_" + n + "\" alt_id=\"\" type=\"view\" location=\"Hall "
                   + QByteArray::number(i % 7) + "\" composite=\"yes\" >\n"
                   "        <group id=\"g1\" instance=\"inst_" + QByteArray::number(i - 1) + "\" />\n"
                   "        <group id=\"g2\" instance=\"inst_" + QByteArray::number(i - 2) + "\" />\n"
                   "    </instance>\n";
            continue;
        }
        // There are 64 instances per device with offsets 16 apart, and the views are counted too:
        // i=130 gives device 102 and offset 2*16=32.
        const int device = 100 + i / 64;
        const int offset = (i % 64) * 16;
        // Complex specs come at i%20==7 and spare parts at i%20==11, so no instance has both.
        const bool complex = i % 20 == 7;
        out += "    <instance id=\"inst_" + n + "\" alt_id=\"\" type=\"Type"
               + QByteArray::number(i % 40) + "\" ref=\"device=" + QByteArray::number(device)
               + ",offset=" + QByteArray::number(offset)
               + (complex ? ",complex=spec" + QByteArray::number(i % 5) : QByteArray())
               + (i % 20 == 11 ? ",spare=" + QByteArray::number(i % 3) + ",x" : QByteArray())
               + "\" location=\"Hall " + QByteArray::number(i % 7) + "\" composite=\"no\" />\n";
    }
    out += "</instances>\n";
    return out;
}

QByteArray descriptionXml(int count, const QByteArray &type)
{
    QByteArray out = "<?xml version=\"1.0\"?>\n"
                     "<!DOCTYPE device_description SYSTEM \"device_description.dtd\">\n"
                     "<device_description name=\"" + type + "\" drivertype=\"GPI\" >\n";
    // Roughly 260 bytes per parameter, as a buffer hint.
    out.reserve(qsizetype(count) * 260);
    for (int i = 0; i < count; ++i) {
        const QByteArray n = QByteArray::number(i);
        // Slots run 0..4096 and then start again: i=4097 gets slot 0.
        const QByteArray head = "    <param name=\"param_" + n + "\" slot=\"" + QByteArray::number(i % 4097)
                                + "\" style=\"";
        // The parameter's kind follows i%3, so the template child (i%10==0 within case 0) lands on
        // every thirtieth parameter, and the calculated display falls on odd i within case 1, such
        // as 1 and 7.
        switch (i % 3) {
        case 0:   // enum with states, every tenth with a template child
            out += head + "popup_list\" access=\"readwrite\" template=\"alarmButton\" class=\"enum\" >\n"
                   "        <state value=\"0\" caption=\"Off\" style=\"\" msg=\"\" />\n"
                   "        <state value=\"1\" caption=\"On\" style=\"green\" msg=\"\" />\n"
                   "        <state value=\"2\" caption=\"Fault\" style=\"red\" msg=\"Fault on param_" + n
                   + "\" />\n"
                   + (i % 10 == 0 ? "        <template name=\"alarmButton\" />\n" : "")
                   + "    </param>\n";
            break;
        case 1:   // range, every other one with a calculated display
            out += head + "knob\" access=\"readonly\" class=\"range\" >\n"
                   "        <values min=\"0\" max=\"" + QByteArray::number(100 + i)
                   + "\" step=\"1\" bigstep=\"10\" defaultvalue=\"50\" />\n"
                   + (i % 2 ? "        <display units=\"dB\" multiplier=\"0.5\" inoffset=\"0\" outoffset=\"-20\" dp=\"1\" />\n"
                            : "        <display units=\"\" multiplier=\"1\" inoffset=\"0\" outoffset=\"0\" dp=\"\" />\n")
                   + "    </param>\n";
            break;
        default:   // string
            // The head ends inside style=", so the closing quote here gives the string parameters
            // an empty style.
            out += head + "\" access=\"writeonly\" class=\"string\" >\n"
                   "        <string case=\"upper\" maxlength=\"" + QByteArray::number(1 + i % 256)
                   + "\" />\n    </param>\n";
            break;
        }
    }
    out += "</device_description>\n";
    return out;
}

QByteArray deviceTypesXml(int count)
{
    QByteArray out = "<?xml version = '1.0' encoding='windows-1252' ?>\n"
                     "<!DOCTYPE devicetypes SYSTEM \"devicetypes.dtd\">\n<devicetypes>\n";
    for (int i = 0; i < count; ++i) {
        // Index 0 is "Big" and the others are shifted down by one, so a count of 3 lists Big,
        // Type0 and Type1.
        const QByteArray id = i == 0 ? QByteArray("Big") : "Type" + QByteArray::number(i - 1);
        out += "    <type id=\"" + id + "\" family=\"alarms\" composite=\"no\" />\n";
    }
    return out + "</devicetypes>\n";
}

bool writeDeviceModels(const QString &root, const DeviceModelOptions &options)
{
    const QString config = root + QStringLiteral("/config");
    // One call creates both config and config/devicetypes.
    if (!QDir().mkpath(config + QStringLiteral("/devicetypes")))
        return false;
    auto save = [](const QString &path, const QByteArray &bytes) {
        QSaveFile f(path);
        return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size() && f.commit();
    };
    // The saves are short-circuited: after a failure nothing further is written, and files already
    // committed stay in place.
    if (!save(config + QStringLiteral("/instances.xml"), instancesXml(options.instances))
        || !save(config + QStringLiteral("/devicetypes.xml"), deviceTypesXml(options.types)))
        return false;
    for (int i = 0; i < options.types; ++i) {
        const QByteArray id = i == 0 ? QByteArray("Big") : "Type" + QByteArray::number(i - 1);
        // Only the first type, Big, gets the large parameter count; every other type gets
        // typeParameters.
        const QByteArray desc = descriptionXml(i == 0 ? options.bigParameters : options.typeParameters, id);
        if (!save(config + QStringLiteral("/devicetypes/") + QString::fromLatin1(id) + QStringLiteral(".xml"), desc))
            return false;
    }
    return true;
}

} // namespace zelk::benchgen
