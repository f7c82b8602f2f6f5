// The instances editor panel at scale: an instance list of N instances
// (zelk::benchgen::instancesXml: devices with complex and further `ref`
// parts, every 50th a view with two groups) opened with loadFile (both
// tables filled, the first view's groups shown), edited, and saved with
// saveFile. The edits, as a user makes them: an id edit, a type edit, New,
// Duplicate of 1,000 selected device rows, Delete of 500 selected device
// rows (a block of 250 and 250 picked one by one), a paste of 1,000 device lines
// (half of them new names, half updating existing ones) and a views paste
// of 100 views (half new, half replacing). Against QDomDocument parsing the
// same bytes, and writing them (toByteArray(4), one file write), in the
// same run. Printed for N and N/2 instances, so a step worse than linear
// shows. Goals: opening at most 2 times the baseline parse; open, edit and
// save together at most 3 times the baseline.
//
// Usage: bench_rosterbook [instances=50000] [rounds=5]
#include "bench/gen/bench_timing.h"
#include "bench/gen/devicemodel_gen.h"
#include "rosterbook/panel/rosterbookdlg.h"

#include "rosterbook/panel/instancescustomtable.h"

#include <QApplication>
#include <QClipboard>
#include <QDomDocument>
#include <QTabWidget>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

void fail(const char *what)
{
    std::fprintf(stderr, "%s\n", what);
    std::exit(1);
}

// The steps of a user's editing session on a loaded list of n instances.
void edit(rosterbook::rosterbookDlg &panel, int n)
{
    rosterbook::instancesCustomTable *devices = panel.tableDevices;
    devices->item(0, 0)->setText(QStringLiteral("renamed_0"));
    devices->item(1, 2)->setText(QStringLiteral("Type3"));
    panel.doCreateNewInstance();
    devices->clearSelection();
    devices->setRangeSelected(QTableWidgetSelectionRange(100, 0, 1099, 8), true);
    panel.doDuplicateInstance();
    // Delete of 500 rows: a block of 250 and 250 rows picked one by one.
    devices->clearSelection();
    devices->setRangeSelected(QTableWidgetSelectionRange(2000, 0, 2249, 8), true);
    for (int r = 3000; r < 3500; r += 2)
        devices->setRangeSelected(QTableWidgetSelectionRange(r, 0, r, 8), true);
    panel.doDeleteInstance();

    QString lines;
    for (int i = 0; i < 1000; ++i) {
        int existing = (i * 37) % n;
        if (existing % 50 == 49)
            --existing;   // the 50th instances are views
        const QString id = i % 2 ? QStringLiteral("pasted_%1").arg(i)
                                 : QStringLiteral("inst_%1").arg(existing);
        lines += id + QStringLiteral("\talt\tType%1\t%2\t%3\t\t\tHall\tno\n").arg(i % 40).arg(i).arg(i * 2);
    }
    QGuiApplication::clipboard()->setText(lines);
    panel.pasteDeviceData();

    QString views = QStringLiteral("<!DOCTYPE view_fragment>\n<instances>\n");
    for (int i = 0; i < 100; ++i) {
        const QString id = i % 2 ? QStringLiteral("new_view_%1").arg(i)
                                 : QStringLiteral("view_%1").arg(((i * 50) % n / 50) * 50 + 49);
        views += QStringLiteral(" <instance id=\"%1\" type=\"view\" location=\"x\" composite=\"yes\" >\n"
                                "  <group id=\"g\" instance=\"inst_1\" />\n </instance>\n").arg(id);
    }
    views += QStringLiteral("</instances>\n");
    QGuiApplication::clipboard()->setText(views);
    panel.tabWidget2->setCurrentIndex(1);
    emit panel.tableViewTop->cellClicked(0, 0);
    panel.pasteCompositesXMLFragment();
    panel.tabWidget2->setCurrentIndex(0);
}

void run(const QString &dir, int instances, int rounds)
{
    const QByteArray bytes = zelk::benchgen::instancesXml(instances);
    const QString ours = dir + QStringLiteral("/instances.xml");
    const QString out = dir + QStringLiteral("/out_instances.xml");
    const QString base = dir + QStringLiteral("/baseline.xml");
    if (!writeFile(ours, bytes))
        fail("cannot write the list");
    QByteArray types = "<devicetypes>\n";
    for (int t = 0; t < 40; ++t)
        types += "    <type id=\"Type" + QByteArray::number(t) + "\" />\n";
    if (!writeFile(dir + QStringLiteral("/devicetypes.xml"), types + "</devicetypes>\n"))
        fail("cannot write the type list");
    double openOurs = 1e300, editOurs = 1e300, saveOurs = 1e300, parseBase = 1e300,
           writeBase = 1e300, editedSave = 1e300;
    for (int r = 0; r < rounds; ++r) {
        QElapsedTimer t;
        t.start();
        QDomDocument doc;
        if (!doc.setContent(bytes, false))
            fail("baseline parse failed");
        parseBase = std::min(parseBase, t.nsecsElapsed() / 1e6);
        t.restart();
        if (!writeFile(base, doc.toByteArray(4)))
            fail("baseline write failed");
        writeBase = std::min(writeBase, t.nsecsElapsed() / 1e6);

        rosterbook::rosterbookDlg panel(dir);
        t.restart();
        if (!panel.loadFile(ours))
            fail("load failed");
        openOurs = std::min(openOurs, t.nsecsElapsed() / 1e6);
        QFile::remove(out);
        t.restart();
        if (!panel.saveFile(out))
            fail("save failed");
        saveOurs = std::min(saveOurs, t.nsecsElapsed() / 1e6);

        if (!panel.loadFile(dir + QStringLiteral("/devicetypes.xml")))
            fail("type list failed");
        panel.setEditable(true);
        t.restart();
        edit(panel, instances);
        editOurs = std::min(editOurs, t.nsecsElapsed() / 1e6);
        QFile::remove(out);
        t.restart();
        if (!panel.saveFile(out))
            fail("save failed");
        editedSave = std::min(editedSave, t.nsecsElapsed() / 1e6);
        if (panel.tableDevices->rowCount() < instances)
            fail("the edits lost rows");
    }
    std::printf("%6d instances, %8lld bytes\n", instances, (long long)bytes.size());
    std::printf("  open: ours %9.2f ms   baseline parse %9.2f ms   ratio %5.2f\n", openOurs,
                parseBase, openOurs / parseBase);
    std::printf("  save: ours %9.2f ms   baseline write %9.2f ms   ratio %5.2f\n", saveOurs,
                writeBase, saveOurs / writeBase);
    std::printf("  both: ours %9.2f ms   baseline       %9.2f ms   ratio %5.2f (goal <= 2)\n",
                openOurs + saveOurs, parseBase + writeBase,
                (openOurs + saveOurs) / (parseBase + writeBase));
    std::printf("  edit: ours %9.2f ms (id, type, New, Duplicate 1000, Delete 500, paste 1000 lines, "
                "paste 100 views)\n", editOurs);
    std::printf("  open+edit+save: ours %9.2f ms   baseline %9.2f ms   ratio %5.2f (goal <= 3)\n",
                openOurs + editOurs + editedSave, parseBase + writeBase,
                (openOurs + editOurs + editedSave) / (parseBase + writeBase));
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_LOGGING_RULES", "*.debug=false");
    QApplication app(argc, argv);
    const int instances = argc > 1 ? std::atoi(argv[1]) : 50000;
    const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
    QTemporaryDir dir;
    if (!dir.isValid())
        fail("no temporary folder");
    run(dir.path(), instances, rounds);
    run(dir.path(), instances / 2, rounds);
    return 0;
}
