// The open module of the database-output page without a page: the process
// definitions read (and not read again), the module read against them, a
// failed read that changes nothing, the Name a save writes, the current
// process, and what the process list's buttons allow.

#include "logvault/editing/openmodule.h"

#include "files/atomicsave.h"
#include "files/readfile.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

using namespace logvault;

namespace {

bool put(const QString &path, const QByteArray &bytes)
{
    return zelk::saveFileAtomically(path, bytes).ok();
}

// A module with a Name, the sections of a listed process (A), of one no
// longer listed (GONE) and a kept line.
const QByteArray kModule = "[System]\nName=Main log\n[A]\nOK=a ok\nLevel=3\n[GONE]\nOK=gone\nkept=1\n";

QStringList names(const OpenModule &m)
{
    QStringList out;
    for (const QString &record : m.describeRecords())
        out << record.section(QLatin1Char('|'), 0, 0);
    return out;
}

// A module file in a folder of its own, and the open module read from it.
struct Opened
{
    explicit Opened(const QByteArray &bytes = kModule) : path(dir.filePath(QStringLiteral("al_out_0001.cfg")))
    {
        ok = dir.isValid() && put(path, bytes) && module.read(path, &error);
    }
    QTemporaryDir dir;
    QString path;
    OpenModule module;
    QString error;
    bool ok = false;
};

} // namespace

class TestOpenModule : public QObject
{
    Q_OBJECT

private slots:
    void processDefinitions();
    void readAgainstDefinitions();
    void failedReadChangesNothing();
    void writtenName_data();
    void writtenName();
    void currentProcess();
    void processActions_data();
    void processActions();
};

void TestOpenModule::processDefinitions()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString first = dir.filePath(QStringLiteral("a.cfg"));
    const QString second = dir.filePath(QStringLiteral("b.cfg"));
    QVERIFY(put(first, "[A]\nGroup=G\n[B]\n"));
    QVERIFY(put(second, "[A]\nGroup=G\n[B]\n"));
    {
        QFile same(second);
        QVERIFY(same.open(QIODevice::ReadWrite));
        QVERIFY(same.setFileTime(QFileInfo(first).lastModified(), QFileDevice::FileModificationTime));
    }

    OpenModule m;
    using P = OpenModule::Processes;
    QCOMPARE(m.readProcesses(dir.filePath(QStringLiteral("none.cfg"))), P::NotAFile);
    QCOMPARE(m.readProcesses(dir.path()), P::NotAFile);
    QVERIFY(!m.catalog().isRead());
    QCOMPARE(m.readProcesses(first), P::Changed);
    QCOMPARE(m.processNames(), (QStringList{"A", "B"}));
    QCOMPARE(m.readProcesses(first), P::Unchanged);
    // Another system's file of the same bytes and time is read.
    QCOMPARE(m.readProcesses(second), P::Changed);
    QVERIFY(put(second, "[C]\n"));
    QCOMPARE(m.readProcesses(second), P::Changed);
    QCOMPARE(m.processNames(), QStringList{"C"});
    m.forgetProcesses();
    QVERIFY(!m.catalog().isRead());
    QCOMPARE(m.processNames(), QStringList());
    QCOMPARE(m.readProcesses(second), P::Changed);
}

void TestOpenModule::readAgainstDefinitions()
{
    // Before any definitions every section is kept.
    Opened o;
    QVERIFY(o.ok);
    OpenModule &m = o.module;
    const QString procDef = o.dir.filePath(QStringLiteral("proc_def.cfg"));
    QVERIFY(put(procDef, "[A]\n[B]\n"));
    QCOMPARE(names(m), (QStringList{"A", "GONE"}));
    QCOMPARE(m.title(), QStringLiteral("<h1>Alarms Database Output - Main log</h1>"));
    // With them, the listed processes only, each with a record.
    QCOMPARE(m.readProcesses(procDef), OpenModule::Processes::Changed);
    QVERIFY(m.read(o.path, &o.error));
    QCOMPARE(names(m), (QStringList{"A", "B"}));
    QCOMPARE(m.describeRecords().first(), QStringLiteral("A|||3|a ok|||||"));
    m.clear();
    QCOMPARE(m.describeRecords(), QStringList());
    QCOMPARE(m.title(), QStringLiteral("<h1>Alarms Database Output</h1>"));
    QVERIFY(!m.current());
}

void TestOpenModule::failedReadChangesNothing()
{
    Opened o;
    QVERIFY(o.ok);
    OpenModule &m = o.module;
    QVERIFY(m.select(QStringLiteral("A")));
    for (const QString &path : {o.dir.filePath(QStringLiteral("missing.cfg")), o.dir.path()}) {
        QString error;
        QVERIFY2(!m.read(path, &error), qPrintable(path));
        QVERIFY(!error.isEmpty());
        QCOMPARE(names(m), (QStringList{"A", "GONE"}));
        QCOMPARE(m.currentName(), QStringLiteral("A"));
    }
}

void TestOpenModule::writtenName_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("renamed");
    QTest::addColumn<QString>("listed");
    QTest::addColumn<QString>("written");
    // The list may show a Name cut or trimmed: the Name as read goes back.
    QTest::newRow("as read") << QByteArray("[System]\nName= Main log \n") << QString() << "Main log" << " Main log ";
    QTest::newRow("no Name: the listed one") << QByteArray("[System]\n") << QString() << "al_out_0001.cfg"
                                             << "al_out_0001.cfg";
    QTest::newRow("empty Name: the listed one") << QByteArray("[System]\nName=\n") << QString() << "Listed"
                                                << "Listed";
    QTest::newRow("renamed") << QByteArray("[System]\nName=Main log\n") << "Hall log" << "Main log"
                             << "Hall log";
}

void TestOpenModule::writtenName()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, renamed);
    QFETCH(QString, listed);
    QFETCH(QString, written);
    Opened o(file);
    QVERIFY(o.ok);
    OpenModule &m = o.module;
    if (!renamed.isEmpty())
        m.rename(renamed);
    const QString out = o.dir.filePath(QStringLiteral("out.cfg"));
    QString error;
    QVERIFY2(m.write(out, QStringLiteral("Plant1"), listed, zelk::OutputDbFlag(), &error), qPrintable(error));
    QByteArray bytes;
    QVERIFY(zelk::readFileBytes(out, &bytes));
    QVERIFY2(bytes.contains("\r\nName=" + written.toLatin1() + "\r\n"), bytes.constData());
    QVERIFY(bytes.contains("\r\nAlmSystem=Plant1\r\n"));
    // Nothing to write to: false with the reason.
    QVERIFY(!m.write(o.dir.filePath(QStringLiteral("no/such/dir/x.cfg")), QStringLiteral("Plant1"), listed,
                     zelk::OutputDbFlag(), &error));
    QVERIFY(!error.isEmpty());
}

void TestOpenModule::currentProcess()
{
    Opened o;
    QVERIFY(o.ok);
    OpenModule &m = o.module;
    QCOMPARE(m.select(QStringLiteral("A"))->OK, QStringLiteral("a ok"));
    QCOMPARE(m.currentName(), QStringLiteral("A"));
    QCOMPARE(m.select(QStringLiteral("NONE")), nullptr);
    QCOMPARE(m.currentName(), QString());
    QVERIFY(m.select(QStringLiteral("GONE")));
    QCOMPARE(m.select(QString()), nullptr);
    QVERIFY(m.select(QStringLiteral("A")));
    // A read replaces the records: none is current.
    QVERIFY(m.read(o.path, &o.error));
    QCOMPARE(m.current(), nullptr);
}

void TestOpenModule::processActions_data()
{
    QTest::addColumn<bool>("open");
    QTest::addColumn<int>("selected");
    QTest::addColumn<bool>("clipboard");
    QTest::addColumn<QString>("allowed");   // set many, copy, paste selection, paste all
    QTest::newRow("no module") << false << 3 << true << "----";
    QTest::newRow("nothing selected") << true << 0 << false << "----";
    QTest::newRow("nothing selected, clipboard") << true << 0 << true << "---A";
    QTest::newRow("one") << true << 1 << false << "-C--";
    QTest::newRow("one, clipboard") << true << 1 << true << "-CSA";
    QTest::newRow("two") << true << 2 << false << "MC--";
    QTest::newRow("two, clipboard") << true << 2 << true << "MCSA";
}

void TestOpenModule::processActions()
{
    QFETCH(bool, open);
    QFETCH(int, selected);
    QFETCH(bool, clipboard);
    QFETCH(QString, allowed);
    const ProcessActions a = ::logvault::processActions(open, selected, clipboard);
    const QString got = QString(a.setMany ? QLatin1Char('M') : QLatin1Char('-'))
        + (a.copy ? QLatin1Char('C') : QLatin1Char('-')) + (a.pasteSelection ? QLatin1Char('S') : QLatin1Char('-'))
        + (a.pasteAll ? QLatin1Char('A') : QLatin1Char('-'));
    QCOMPARE(got, allowed);
}

QTEST_GUILESS_MAIN(TestOpenModule)
#include "tst_openmodule.moc"
