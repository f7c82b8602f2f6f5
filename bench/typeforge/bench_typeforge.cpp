// The device type editor panel at scale: a description of N parameters
// (enum, range and string, with states; zelk::benchgen::descriptionXml)
// loaded with loadTypeFile; an enum parameter shown and its slot, style and
// a state's caption changed; a range parameter shown and its class changed
// to string; another parameter shown; saveTypeFile. Against QDomDocument
// parsing the same bytes and writing them (toByteArray(4), one file write)
// in the same run. Printed for N and N/2 parameters, so a step worse than
// linear shows.
//
// Then the operations on the N-parameter type: 500 parameters made with
// New, 500 rows copied and 500 copied parameters pasted (appended), with the
// load and the save; and a type list of 5,000 types loaded into the list
// window and saved. Each against QDomDocument parsing and writing the same
// bytes.
//
// Then Apply right after an edit: a description the editor wrote before
// (its own bytes) loaded, one parameter shown and its slot changed, and
// saved at once, while its document is still being read; the save timed
// alone, for N and 10 N parameters (the page steps' 10x and 100x sizes at
// 2,000), against the same save after the document is taken first (what
// every save did before). The save must not grow more than the file.
//
// Usage: bench_typeforge [parameters=2000] [rounds=7]

#include "bench/gen/bench_timing.h"
#include "bench/gen/devicemodel_gen.h"

#include "typeforge/panel/device_type_editdlg.h"
#include "typeforge/panel/toolwindow.h"

#include "sdk/prompt/prompt.h"
#include "widgets/cfg_listview.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDomDocument>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

bool show(typeforge::device_type_editDlg &panel, const QString &name)
{
    const QList<QTreeWidgetItem *> rows = panel.lvParams->findItems(name, Qt::MatchExactly, 0);
    if (rows.isEmpty())
        return false;
    panel.lvParams->setCurrentItem(rows.first());
    return panel.currentName == name;
}

// One run of the panel; false when a step did not do what it should.
bool editRound(typeforge::device_type_editDlg &panel, const QString &dir, int round)
{
    if (!panel.loadTypeFile(dir, QStringLiteral("Big")))
        return false;
    if (!show(panel, QStringLiteral("param_30")))
        return false;
    panel.spinSlot->setValue(100 + round);
    panel.txtStyle->setText(QStringLiteral("popup_%1").arg(round));
    QTreeWidgetItem *state = panel.lvStates->topLevelItem(0);
    if (!state)
        return false;
    state->setText(1, QStringLiteral("Stopped %1").arg(round));
    if (!show(panel, QStringLiteral("param_31")))
        return false;
    panel.comboType->setCurrentIndex(4);
    emit panel.comboType->activated(4);
    if (!show(panel, QStringLiteral("param_32")))
        return false;
    return panel.saveTypeFile(dir, QStringLiteral("Big"));
}

void run(typeforge::device_type_editDlg &panel, const QString &dir, int parameters, int rounds)
{
    const QByteArray bytes = zelk::benchgen::descriptionXml(parameters);
    const QString ours = dir + QStringLiteral("Big.xml");
    const QString base = dir + QStringLiteral("Baseline.xml");
    double o = 1e300, b = 1e300;
    for (int r = 0; r < rounds; ++r) {
        if (!writeFile(ours, bytes)) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(ours));
            std::exit(1);
        }
        QElapsedTimer t;
        t.start();
        QDomDocument doc;
        const bool parsed = doc.setContent(bytes, false);
        const bool written = writeFile(base, doc.toByteArray(4));
        b = std::min(b, t.nsecsElapsed() / 1e6);
        t.restart();
        const bool edited = editRound(panel, dir, r);
        o = std::min(o, t.nsecsElapsed() / 1e6);
        if (!parsed || !written || !edited) {
            std::fprintf(stderr, "round %d failed (parsed %d, written %d, edited %d)\n", r, parsed,
                         written, edited);
            std::exit(1);
        }
    }
    std::printf("%6d parameters, %8lld bytes: ours %9.2f ms   baseline %9.2f ms   ratio %5.2f\n",
                parameters, (long long)bytes.size(), o, b, o / b);
}

constexpr int kOps = 500;

QByteArray baselineRound(const QByteArray &bytes, const QString &path)
{
    QDomDocument doc;
    doc.setContent(bytes, false);
    const QByteArray out = doc.toByteArray(4);
    writeFile(path, out);
    return out;
}

// Load, New 500, Copy 500 rows, Paste 500 new parameters, Delete 500 rows,
// save.
bool operationsRound(typeforge::device_type_editDlg &panel, zelk::prompt::Recorder &prompts,
                     const QString &dir, const QString &pasteText, int round)
{
    if (!panel.loadTypeFile(dir, QStringLiteral("Big")))
        return false;
    for (int i = 0; i < kOps; ++i) {
        prompts.answerText(QStringLiteral("new_%1_%2").arg(round).arg(i));
        panel.paramNew();
    }
    panel.lvParams->clearSelection();
    for (int i = 0; i < kOps; ++i)
        panel.lvParams->topLevelItem(i)->setSelected(true);
    panel.paramCopy();
    if (QGuiApplication::clipboard()->text().size() < kOps)
        return false;
    QGuiApplication::clipboard()->setText(pasteText);
    panel.paramPaste();
    if (panel.lvParams->topLevelItemCount() < 2 * kOps)
        return false;
    // Delete of 500 rows picked one by one.
    panel.lvParams->clearSelection();
    for (int i = 0; i < 2 * kOps; i += 2)
        panel.lvParams->topLevelItem(i)->setSelected(true);
    const int before = panel.lvParams->topLevelItemCount();
    panel.paramDelete();
    if (panel.lvParams->topLevelItemCount() != before - kOps)
        return false;
    return panel.saveTypeFile(dir, QStringLiteral("Big"));
}

void runOperations(typeforge::device_type_editDlg &panel, zelk::prompt::Recorder &prompts,
                   const QString &dir, int parameters, int rounds)
{
    const QByteArray bytes = zelk::benchgen::descriptionXml(parameters);
    QString paste = QStringLiteral("<!DOCTYPE device_description>\n<device_description>\n");
    for (int i = 0; i < kOps; ++i)
        paste += QStringLiteral(" <param name=\"pasted_%1\" slot=\"%1\" style=\"\" access=\"readwrite\" "
                                "class=\"range\">\n  <values min=\"0\" max=\"9\"/>\n </param>\n")
                     .arg(i);
    paste += QStringLiteral("</device_description>\n");
    int round = 0;
    bool ok = true;
    const QString name = QStringLiteral("New, Copy, Paste, Delete of %1 in %2").arg(kOps).arg(parameters);
    zelk::benchgen::compare(
        qPrintable(name), rounds,
        [&] {
            writeFile(dir + QStringLiteral("Big.xml"), bytes);
            ok = operationsRound(panel, prompts, dir, paste, round++) && ok;
        },
        [&] { baselineRound(bytes, dir + QStringLiteral("Baseline.xml")); });
    if (!ok) {
        std::fprintf(stderr, "an operations round failed\n");
        std::exit(1);
    }
}

void runTypeList(const QString &dir, int types, int rounds)
{
    QByteArray bytes = "<?xml version='1.0'?>\n<!DOCTYPE devicetypes SYSTEM \"devicetypes.dtd\">\n"
                       "<devicetypes>\n";
    for (int i = 0; i < types; ++i)
        bytes += QStringLiteral("    <type id=\"Type_%1\" family=\"family_%2\" composite=\"no\"/>\n")
                     .arg(i)
                     .arg(i % 40)
                     .toUtf8();
    bytes += "</devicetypes>\n";
    const QString path = dir + QStringLiteral("devicetypes.xml");
    typeforge::toolWindow window;
    bool ok = true;
    const QString name = QStringLiteral("type list of %1 types, load and save").arg(types);
    zelk::benchgen::compare(
        qPrintable(name), rounds,
        [&] {
            writeFile(path, bytes);
            ok = window.loadTypeList(path) && window.saveTypeList(path)
                && window.lvTypes->topLevelItemCount() == types && ok;
        },
        [&] { baselineRound(bytes, dir + QStringLiteral("Baseline.xml")); });
    if (!ok) {
        std::fprintf(stderr, "a type list round failed\n");
        std::exit(1);
    }
}

// The save of one edit made right after the load, the document still on
// its way (taken: the document waited for first); ms, the median of the
// rounds.
double saveAfterEdit(typeforge::device_type_editDlg &panel, const QString &dir, int rounds, bool taken)
{
    std::vector<double> times;
    for (int r = 0; r < rounds; ++r) {
        if (!panel.loadTypeFile(dir, QStringLiteral("Big")) || !show(panel, QStringLiteral("param_30"))) {
            std::fprintf(stderr, "the description did not load\n");
            std::exit(1);
        }
        panel.spinSlot->setValue(100 + r);
        if (taken)
            panel.typeDocument.get();   // takes the document (waits for it)
        QElapsedTimer t;
        t.start();
        const bool pending = panel.documentPending();
        if (!panel.saveTypeFile(dir, QStringLiteral("Big")) || pending == taken) {
            std::fprintf(stderr, "the save failed\n");
            std::exit(1);
        }
        times.push_back(t.nsecsElapsed() / 1e6);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

void runApply(typeforge::device_type_editDlg &panel, const QString &dir, int parameters, int rounds)
{
    double at[2][2] = {};
    for (int scale = 0; scale < 2; ++scale) {
        const int count = scale ? 10 * parameters : parameters;
        // The editor's own bytes: the generated file loaded and saved once.
        if (!writeFile(dir + QStringLiteral("Big.xml"), zelk::benchgen::descriptionXml(count))
            || !panel.loadTypeFile(dir, QStringLiteral("Big")) || !panel.saveTypeFile(dir, QStringLiteral("Big"))) {
            std::fprintf(stderr, "cannot write the description\n");
            std::exit(1);
        }
        for (int taken = 0; taken < 2; ++taken) {
            at[scale][taken] = saveAfterEdit(panel, dir, rounds, taken);
            std::printf("apply after an edit, %6d parameters, %-28s %8.2f ms (median)\n", count,
                        taken ? "the document waited for:" : "the document still read:", at[scale][taken]);
        }
    }
    std::printf("growth from %d to %d parameters: %.1f (the document waited for: %.1f)\n", parameters,
                10 * parameters, at[1][0] / at[0][0], at[1][1] / at[0][1]);
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int parameters = argc > 1 ? std::atoi(argv[1]) : 2000;
    const int rounds = argc > 2 ? std::atoi(argv[2]) : 7;
    zelk::prompt::Recorder prompts;   // no box may wait for a person
    QTemporaryDir tmp;
    const QString dir = tmp.path() + QStringLiteral("/");
    typeforge::device_type_editDlg panel;
    std::printf("load, show and edit three parameters, save; best of %d\n", rounds);
    run(panel, dir, std::max(1, parameters / 2), rounds);
    run(panel, dir, parameters, rounds);
    runOperations(panel, prompts, dir, parameters, rounds);
    runTypeList(dir, 5000, rounds);
    runApply(panel, dir, parameters, rounds);
    // (New asks each name through a text question; any other box is news.)
    const qsizetype boxes = prompts.entries().size() - prompts.count(zelk::prompt::Kind::Text);
    if (boxes > 0)
        std::printf("boxes asked: %lld\n", (long long)boxes);
    return 0;
}
