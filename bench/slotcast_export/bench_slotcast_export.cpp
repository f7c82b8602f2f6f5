// The device-output export and templates at scale.
//
// 1. The export of an output with 1,000 direct slots and five templates of
//    200 instances (two parameters each) into an instances.xml of 50,000
//    instances (zelk::benchgen::instancesXml, views included) and a devicetypes.xml of 5,000 types (its description files,
//    both list edits; the infodriver number changes every round, so the
//    instance list is written each time); against reading and atomically
//    writing the same two lists' bytes. Goal: at most 3 times.
// 2. Serialising a 50,000-instance document with the shared writer, against
//    QDomDocument::toString(4) of it. Goal: at most 2 times.
// 3. applyTemplates of 1,000 instances of ten parameters over 10,000 rows,
//    against setting the same cells of the same rows in one pass. Goal: at
//    most 3 times.
// 4. The template manager's prefix listing and instance search for a
//    template of ten parameters over 10,000 process names, against building
//    a set of those names. Goal: at most 3 times.
//
// Usage: bench_slotcast_export [rounds] [case: 1 to 4; all by default]

#include "slotcast/constants.h"
#include "slotcast/dialogs/managetemplate.h"
#include "slotcast/editing/export.h"
#include "slotcast/page/slotcast.h"
#include "slotcast/panel/dialog.h"

#include "files/replacedfile.h"
#include "config_alarm_utilities/xmlwriter.h"
#include "widgets/modulelistview.h"

#include "bench/gen/bench_files.h"
#include "bench/gen/bench_timing.h"
#include "bench/gen/devicemodel_gen.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include <cstdio>

namespace {

QByteArray typesList(int count)
{
    QByteArray out = "<?xml version = '1.0' encoding='windows-1252' ?>\n<!DOCTYPE devicetypes SYSTEM \"devicetypes.dtd\">\n<devicetypes>\n";
    for (int i = 0; i < count; ++i)
        out += "    <type id=\"Type_" + QByteArray::number(i) + "\" family=\"alarms\" composite=\"no\" />\n";
    return out + "</devicetypes>\n";
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_LOGGING_RULES", "zelk.*.debug=false");
    QApplication app(argc, argv);
    const int rounds = argc > 1 ? QByteArray(argv[1]).toInt() : 5;
    const int only = argc > 2 ? QByteArray(argv[2]).toInt() : 0;
    std::printf("bench_slotcast_export: %d rounds\n\n", rounds);

    QTemporaryDir temp;
    const QString root = temp.path();
    QDir().mkpath(root + QStringLiteral("/config/devicetypes"));
    const QString instancesPath = root + QStringLiteral("/config/instances.xml");
    const QString typesPath = root + QStringLiteral("/config/devicetypes.xml");
    const QByteArray instances = zelk::benchgen::instancesXml(50000);
    if (!zelk::benchgen::writeAtomic(instancesPath, instances)
        || !zelk::benchgen::writeAtomic(typesPath, typesList(5000)))
        zelk::benchgen::fail("the lists");

    // --- 1. The export ------------------------------------------------------------
    slotcast::ExportSource source;
    source.system = QStringLiteral("S");
    source.outputName = QStringLiteral("Big");
    for (int i = 0; i < 1000; ++i)
        source.params.append({QStringLiteral("Process_%1").arg(i), i + 1});
    for (int t = 0; t < 5; ++t) {
        slotcast::devTemplate tpl(QStringLiteral("tpl%1=%2,2,''").arg(t).arg(1001 + t * 400));
        tpl.paramSlots.insert(QStringLiteral("_fail"), 1);
        tpl.paramSlots.insert(QStringLiteral("_warn"), 2);
        for (int k = 0; k < 200; ++k)
            tpl.instanceNames << QStringLiteral("T%1_I%2").arg(t).arg(k);
        source.templates.push_back(tpl);
    }
    int turn = 0;
    auto exportOnce = [&] {
        source.infodriver = ++turn % 2 ? 12 : 13;
        slotcast::DeviceExport ex(root, source);
        ex.writeDevDescFile(QStringLiteral("config/devicetypes"), ex.outputTypeId() + QStringLiteral(".xml"));
        for (const slotcast::devTemplate *tpl : ex.exportedTemplates())
            ex.writeTemplateDescription(*tpl);
        ex.writeDeviceTypesFile();
        ex.writeInstances();
    };
    exportOnce();   // the output's lines are in the lists from here on
    if (only == 0 || only == 1)
    zelk::benchgen::compare(
        "export into 50,000 instances", rounds, exportOnce,
        [&] {
            for (const QString &path : {typesPath, instancesPath})
                zelk::benchgen::writeAtomic(path, zelk::benchgen::readBytes(path));
        },
        // The replaced list is freed on a worker thread after the export
        // (off the user's way); the baseline is not timed with it.
        [] { zelk::ReplacedFile::waitForReleases(); });

    // --- 2. Serialising 50,000 instances -------------------------------------------
    zelk::XmlDocument doc;
    doc.setContent(instances);
    qsizetype sink = 1;
    if (only == 0 || only == 2)
    zelk::benchgen::compare(
        "serialise 50,000 instances", rounds, [&] { sink += doc.toBytes(4).size(); },
        [&] { sink += doc.dom().toString(4).size(); });

    // --- 3. applyTemplates over 10,000 rows ----------------------------------------
    QByteArray procDef;
    const QStringList params{"_a", "_b", "_c", "_d", "_e", "_f", "_g", "_h", "_i", "_j"};
    for (int i = 0; i < 1000; ++i) {
        for (const QString &p : params)
            procDef += "[Dev" + QByteArray::number(i) + p.toLatin1() + "]\nGroup=G" + QByteArray::number(i % 50) + "\n";
    }
    const QString procPath = root + QStringLiteral("/proc_def.cfg");
    if (!zelk::benchgen::writeAtomic(procPath, procDef))
        zelk::benchgen::fail("proc_def.cfg");
    slotcast::slotcast page(root, slotcast::kMenuPath, QString());
    page.loadProcesses(procPath);
    auto *editor = page.findChild<slotcast::dialog *>(QStringLiteral("dialog"));
    auto tpl = std::make_unique<slotcast::devTemplate>(QStringLiteral("dev=1,10,''"));
    for (int k = 0; k < 10; ++k)
        tpl->paramSlots.insert(params.at(k), k);
    for (int i = 0; i < 1000; ++i)
        tpl->instanceNames << QStringLiteral("Dev%1").arg(i);
    page.templateDict()[QStringLiteral("dev")] = std::move(tpl);
    if (only == 0 || only == 3)
    zelk::benchgen::compare(
        "applyTemplates, 10,000 rows", rounds, [&] { page.applyTemplates(); },
        [&] {
            slotcast::SlotModel &rows = editor->slotRows();
            slotcast::SlotModel::Batch batch(rows);
            int base = 1;
            for (int i = 0; i < 1000; ++i) {
                const QString instance = QStringLiteral("Dev%1").arg(i);
                for (int k = 0; k < 10; ++k) {
                    const int row = editor->findProcess(instance + params.at(k));
                    rows.setTemplateCells(row, QStringLiteral("dev"), instance);
                    rows.setSlot(row, QString::number(base + k));
                    rows.setTemplateAssigned(row, true);
                }
                base += 10;
            }
        });

    // --- 4. The manager's listing and search -----------------------------------
    QStringList names;
    for (int i = 0; i < 1000; ++i) {
        for (const QString &p : params)
            names << QStringLiteral("Dev%1").arg(i) + p;
    }
    slotcast::TemplateDict dict;
    auto managed = std::make_unique<slotcast::devTemplate>(QStringLiteral("dev=1,10,'Dev7'"));
    for (int k = 0; k < 10; ++k)
        managed->paramSlots.insert(params.at(k), k + 1);
    dict[QStringLiteral("dev")] = std::move(managed);
    slotcast::manage_temp manager;
    manager.setTemplates(names, &dict);
    if (only == 0 || only == 4)
    zelk::benchgen::compare(
        "manager listing and search, 10,000", rounds,
        [&] {
            manager.changePrefix(QStringLiteral("Dev7"));
            manager.currentTemplate();
        },
        [&] { sink += QSet<QString>(names.cbegin(), names.cend()).size(); });
    return sink > 0 ? 0 : 1;
}
