// The open output without a page: the rows made from the process file
// (read, unchanged, changed under an open module, missing), a module read
// into them with its templates, and what a save writes (the module's own
// lines before the process file was read, the rows after; its keys, kept
// lines and templates).
#include "slotcast/editing/openoutput.h"

#include "config_alarm_utilities/tests/file_bytes.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace slotcast;

namespace {

const QByteArray kModule = "[System]\nName=Out\nModule=8\nConfigTool=slotcast\n[ZELK_CONFIG]\nDriver=3\nKeep=me\n"
                           "[Templates]\namp=100,10,'AMP'\n[Instances]\namp=AMP1,\n"
                           "[Process]\nP1=5\nP2=6\nGone=12\n[Other]\nx=1\n";

// "process=slot" of every row in display order ("*": template-assigned).
QStringList shown(const OpenOutput &o)
{
    QStringList out;
    const SlotModel &m = o.table().model();
    for (const int row : o.table().order().displayRows())
        out << m.process(row) + QLatin1Char('=') + m.slotText(row) + (m.isSelectable(row) ? "" : "*");
    return out;
}

// Writes a file with a time stamp of its own, so that a rewrite of the
// same size is seen as a change.
void write(const QString &path, const QByteArray &bytes, int minutes)
{
    QVERIFY(writeAll(path, bytes));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadWrite));
    QVERIFY(file.setFileTime(QDateTime::currentDateTime().addSecs(-60 * minutes), QFileDevice::FileModificationTime));
}

} // namespace

class tst_openoutput : public QObject
{
    Q_OBJECT

private slots:
    void processFile()
    {
        QTemporaryDir dir;
        const QString procDef = dir.filePath("proc_def.cfg");
        const QString module = dir.filePath("al_out_0001.cfg");
        write(module, kModule, 9);
        OpenOutput o;
        QCOMPARE(o.readProcesses(procDef, false), OpenOutput::Read::Failed);
        QVERIFY(!o.rowsFrom(procDef));

        write(procDef, "[P2]\nGroup=G\n[P1]\nGroup=G\n", 8);
        QCOMPARE(o.readProcesses(procDef, false), OpenOutput::Read::Read);
        QVERIFY(o.rowsFrom(procDef));
        QCOMPARE(o.processNames(), (QStringList{"P2", "P1"}));
        QCOMPARE(shown(o), (QStringList{"P1=", "P2="}));
        QCOMPARE(o.readProcesses(procDef, false), OpenOutput::Read::Unchanged);

        // A module read: its slots; its template (no description yet) kept
        // as its lines.
        QVERIFY(!o.readModule(dir.filePath("none.cfg"), {}, nullptr, {}));
        QVERIFY(o.readModule(module, {dir.path(), "S_Out", {}, false}, nullptr, {}));
        QCOMPARE(shown(o), (QStringList{"P1=5", "P2=6"}));
        QCOMPARE(o.templates().kept().size(), 1);
        QCOMPARE(o.content().driver, 3);

        // The process file changes under it: the rows keep their slots (an
        // unsaved one too), a new process takes the module's slot.
        o.table().model().setSlot(o.table().order().findProcess("P2"), QStringLiteral("30"));
        write(procDef, "[P2]\nGroup=G\n[P1]\nGroup=G\n[Gone]\nGroup=H\n[P3]\nGroup=H\n", 7);
        QCOMPARE(o.readProcesses(procDef, true), OpenOutput::Read::Read);
        QCOMPARE(shown(o), (QStringList{"Gone=12", "P1=5", "P2=30", "P3="}));

        // Another output: no content, no templates; its rows lose their
        // slots only when asked.
        o.forgetModule();
        QCOMPARE(o.templates().kept().size(), 0);
        QCOMPARE(shown(o), (QStringList{"Gone=12", "P1=5", "P2=30", "P3="}));
        o.forgetModule(true);
        QCOMPARE(shown(o), (QStringList{"Gone=", "P1=", "P2=", "P3="}));
        o.clear();
        QCOMPARE(o.table().model().count(), 0);
        QVERIFY(!o.rowsFrom(procDef));
        QCOMPARE(o.readProcesses(procDef, false), OpenOutput::Read::Read);
    }

    // What a save writes: before the process file was read, the module's
    // own process lines (none dropped); after, the rows in display order,
    // with the export's own parameters from the same pass. Keys, kept
    // lines and unknown sections go back.
    void whatASaveWrites_data()
    {
        QTest::addColumn<bool>("rowsRead");
        QTest::addColumn<QByteArray>("process");
        QTest::addColumn<int>("params");
        QTest::newRow("before the process file") << false << QByteArray("[Process]\nP1=5\nP2=6\nGone=12\n") << 0;
        QTest::newRow("from the rows") << true << QByteArray("[Process]\nP1=5\nP2=44\n") << 2;
    }
    void whatASaveWrites()
    {
        QFETCH(bool, rowsRead);
        QFETCH(QByteArray, process);
        QFETCH(int, params);
        QTemporaryDir dir;
        const QString procDef = dir.filePath("proc_def.cfg");
        const QString module = dir.filePath("al_out_0001.cfg");
        write(procDef, "[P2]\nGroup=G\n[P1]\nGroup=G\n", 8);
        write(module, kModule, 9);
        OpenOutput o;
        if (rowsRead)
            QCOMPARE(o.readProcesses(procDef, false), OpenOutput::Read::Read);
        QVERIFY(o.readModule(module, {dir.path(), "S_Out", {}, false}, nullptr, {}));
        o.table().model().setSlot(o.table().order().findProcess("P2"), QStringLiteral("44"));
        const ModuleFile content = o.toWrite({"Renamed", "slotcast", "S", true, 7});
        QList<DescriptionParam> found;
        const QList<ProcessSlot> rows = o.rowsToWrite(rowsRead, &found);
        QCOMPARE(found.size(), params);
        const QByteArray bytes = content.toBytes(rows);
        QVERIFY2(bytes.contains(process), bytes.constData());
        for (const QByteArray &line : {QByteArray("Name=Renamed\n"), QByteArray("AlmSystem=S\n"), QByteArray("Driver=7\n"),
                                       QByteArray("Keep=me\n"), QByteArray("amp=100,10,'AMP'\n"),
                                       QByteArray("amp=AMP1,\n"), QByteArray("[Other]\nx=1\n")})
            QVERIFY2(bytes.contains(line), line.constData());
        // Written: the content is what was written.
        o.written(content);
        QCOMPARE(o.content().name, QStringLiteral("Renamed"));
    }
};

QTEST_GUILESS_MAIN(tst_openoutput)
#include "tst_openoutput.moc"
