// The device-model writer and the list file line editor on a large instance
// list, against QDomDocument::toByteArray(4) of the same document in the same
// run. Prints, per case: our time, the baseline's time and their ratio, and
// each case at twice the size, so a step worse than linear shows.
//   bench_devicemodel_write [instances] [rounds]
#include "bench/gen/bench_timing.h"
#include "bench/gen/devicemodel_gen.h"
#include "config_alarm_utilities/listedit.h"
#include "config_alarm_utilities/xmlwriter.h"

#include <QCoreApplication>
#include <QDomDocument>

#include <cstdio>
#include <cstdlib>

namespace {

void quiet(QtMsgType, const QMessageLogContext &, const QString &) {}

// An output's export as it edits the list: every 50th device instance is
// one of its own, replaced by its line; 200 new lines go in before the end.
void exportEdit(zelk::ListFileEdit &edit)
{
    for (int i = 0; i < edit.count(); i += 50) {
        const zelk::ListFileEdit::Element &e = edit.element(i);
        edit.replace(i, zelk::elementLine(QStringLiteral("instance"),
                                          {{"id", e.attribute(QStringLiteral("id"))},
                                           {"type", QStringLiteral("S1_OutA")},
                                           {"ref", QStringLiteral("device=12,offset=%1").arg(i)},
                                           {"composite", QStringLiteral("no")}},
                                          1));
    }
    for (int i = 0; i < 200; ++i)
        edit.append(zelk::elementLine(QStringLiteral("instance"),
                                      {{"id", QStringLiteral("S1_OutA_AMP%1").arg(i)},
                                       {"type", QStringLiteral("S1_OutA_amp")},
                                       {"ref", QStringLiteral("device=12,offset=%1").arg(100 + i)},
                                       {"composite", QStringLiteral("no")}},
                                      1));
}

int run(int instances, int rounds)
{
    const QByteArray bytes = zelk::benchgen::instancesXml(instances);
    zelk::XmlDocument doc;
    if (!doc.setContent(bytes)) {
        std::fprintf(stderr, "the generated list does not parse\n");
        return 1;
    }
    std::printf("instances.xml: %d instances, %lld bytes; %d rounds\n", instances,
                (long long)bytes.size(), rounds);
    qsizetype sink = 0;
    const QByteArray label = "serialise " + QByteArray::number(instances);
    zelk::benchgen::compare(label.constData(), rounds, [&] { sink += doc.toBytes(4).size(); },
                            [&] { sink += doc.dom().toByteArray(4).size(); });
    auto lineEdit = [&] {
        zelk::ListFileEdit edit;
        if (!edit.open(bytes, QStringLiteral("instances")))
            std::abort();
        exportEdit(edit);
        QByteArray out;
        if (!edit.result(&out))
            std::abort();
        sink += out.size();
    };
    const QByteArray editLabel = "line edit " + QByteArray::number(instances);
    zelk::benchgen::compare(editLabel.constData(), rounds, lineEdit,
                            [&] { sink += doc.dom().toByteArray(4).size(); });
    // For scale: one DOM parse of the same bytes (the edit parses the file
    // once with the DOM and reads it twice with the stream reader).
    const QByteArray parseLabel = "line edit " + QByteArray::number(instances) + " vs DOM parse";
    zelk::benchgen::compare(parseLabel.constData(), rounds, lineEdit, [&] {
        QDomDocument d;
        sink += d.setContent(bytes, false) ? 1 : 0;
    });
    return sink > 0 ? 0 : 1;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // QDomDocument::save warns about the declared windows-1252 on every call.
    qInstallMessageHandler(quiet);
    const int instances = argc > 1 ? std::atoi(argv[1]) : 50000;
    const int rounds = argc > 2 ? std::atoi(argv[2]) : 5;
    return run(instances, rounds) || run(2 * instances, rounds);
}
