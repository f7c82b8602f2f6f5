/*
 * Tests for the device-model documents, each run against a fresh copy of the fixtures' "site" tree
 * whose path is set as the documents' root directory. The tests cover the workstation list, the
 * instance list with its reference parsing, the launch list, device descriptions and the caches
 * that hold them, resolving a parameter through complex specs, encodings, the plain and the stream
 * reader, and the nesting bound. Several tests show that views of one settled file version share
 * what was read, even across a second linked copy of the library (other_copy.cpp). Those tests
 * wait 60 ms after a write, so the file's signature settles before the next change; the next
 * change may keep the size. MessageLog captures debug output so a test can count how often a line
 * was written.
 */
#include "config_alarm_utilities/document.h"
#include "config_alarm_utilities/listedit.h"
#include "config_alarm_utilities/xmlwriter.h"
#include "sdk/interfaces.h"
#include "platform/host/testsupport/owned_documents.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

// The other copy of the documents (other_copy.cpp).
extern "C" const void *zelk_other_copy_instance(const QString &root, const QString &id);

namespace {

// QFINDTESTDATA looks for the folder next to the test's source and binary; it gives an empty
// string, with a warning, when none is found.
QString fixtureDir()
{
    return QFINDTESTDATA("fixtures");
}

// Copies a directory tree file by file, depth first, and stops at the first failure. A source with
// no entries, or one that does not exist, gives just the created target and true.
bool copyTree(const QString &from, const QString &to)
{
    QDir src(from);
    // The target must exist before QFile::copy can put anything in it.
    if (!QDir().mkpath(to))
        return false;
    for (const QFileInfo &fi : src.entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QString target = to + QLatin1Char('/') + fi.fileName();
        // QFile::copy refuses to overwrite, which never comes up here because init copies into a
        // new temporary directory.
        if (fi.isDir() ? !copyTree(fi.filePath(), target) : !QFile::copy(fi.filePath(), target))
            return false;
    }
    return true;
}

// Creates any missing parent folders (that result is not checked; open then fails), replaces the
// file's content, and is true only when every byte was written. Empty bytes give an empty file and
// true, which is how rootTag writes its "empty file" row.
bool writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

// An empty array stands for a fixture that is missing or unreadable, so callers that need content
// check for emptiness, as encoding does.
QByteArray readFixture(const QString &relative)
{
    QFile f(fixtureDir() + QLatin1Char('/') + relative);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Debug lines written while alive.
struct MessageLog
{
    // A function-local static, because the handler is a plain function pointer with no state of
    // its own. Every MessageLog shares this one list.
    static QStringList &lines()
    {
        static QStringList l;
        return l;
    }
    // Takes every message type, not just debug lines, and ignores the context, so count() sees all
    // output.
    static void handler(QtMsgType, const QMessageLogContext &, const QString &msg)
    {
        lines().append(msg);
    }
    // Clearing first makes counts start at zero for this log. The previous handler is kept so the
    // destructor can put it back.
    MessageLog() { lines().clear(); m_old = qInstallMessageHandler(handler); }
    // Lines stay in the static list after the log goes, but plainReader copies them inside the
    // scope because the next log clears them.
    ~MessageLog() { qInstallMessageHandler(m_old); }
    // Counts lines that contain the needle, not how often it occurs, so a line that names it twice
    // counts once.
    int count(const QString &needle) const
    {
        int n = 0;
        for (const QString &l : lines())
            n += l.contains(needle) ? 1 : 0;
        return n;
    }
    QtMessageHandler m_old;
};

using Docs = OwnedDocuments;

} // namespace

// Qt Test runs the private slots in declaration order, calls init before each one, and feeds each
// slot the rows of its _data function.
class TestDocuments : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void workstationList();
    void outOfRangeIndexes();

    void refTable_data();
    void refTable();
    void composite_data();
    void composite();
    void instanceFixture();
    void rootTag_data();
    void rootTag();
    void loadsOnceAndRetriesFailures();
    void sharedPerVersion();
    void notSharedWhileUnsettled();
    void sharedAcrossLibraryCopies();
    void readAhead();
    void readAheadOfAFileJustWritten_data();
    void readAheadOfAFileJustWritten();
    void deviceTypes();

    void launch_data();
    void launch();
    void launchDebugLineOnce();
    void applicationKey_data();
    void applicationKey();

    void drivertype_data();
    void drivertype();
    void description();
    void checkParam_data();
    void checkParam();

    void cacheKeepsAndRetries();
    void cacheLoadsManyAtOnce();
    void unsafeNames_data();
    void unsafeNames();

    void resolve_data();
    void resolve();
    void resolveWithoutSpecs();
    void checkInstanceParam_data();
    void checkInstanceParam();
    void repeatedComplexInstance();

    void encoding_data();
    void encoding();
    void asciiUnderDeclarations_data();
    void asciiUnderDeclarations();
    void plainReader_data();
    void plainReader();

    void sampleTreeReads();
    void nesting_data();
    void nesting();

private:
    // Held by pointer so init can replace it for every test. Resetting destroys the previous
    // QTemporaryDir, which removes that test's directory.
    std::unique_ptr<QTemporaryDir> m_tmp;
    QString m_root;
};

// Every test starts from the untouched fixture tree, so a test may rewrite or delete files without
// affecting later tests. Tests that change the root directory are put back by the next init.
void TestDocuments::init()
{
    m_tmp = std::make_unique<QTemporaryDir>();
    QVERIFY(m_tmp->isValid());
    m_root = m_tmp->path();
    QVERIFY(copyTree(fixtureDir() + QLatin1String("/site"), m_root));
    Document::setRootDirectory(m_root);
}

// --- WorkstationList -------------------------------------------------------

void TestDocuments::workstationList()
{
    // append returns the new count: 1 after the first 3, and 3 after the second 3. Duplicates are
    // kept.
    WorkstationList list;
    QCOMPARE(list.toString(), QString(""));
    QCOMPARE(list.append(3), 1);
    list.append(5);
    QCOMPARE(list.append(3), 3);
    QCOMPARE(list.toString(), QString("3,5,3"));
    // addUnique leaves the list alone when the number is already there, so the count stays 3.
    list.addUnique(5);
    QCOMPARE(list.count(), 3);
    // truncate pads with zeros up to the given length, "3,5,3" becoming "3,5,3,0,0", and cuts down
    // when shorter; either way it returns the new length.
    QCOMPARE(list.truncate(5), 5);
    QCOMPARE(list.toString(), QString("3,5,3,0,0"));
    QCOMPARE(list.truncate(1), 1);
    QCOMPARE(list.toString(), QString("3"));
    // Numbers of any size and sign read as QString::number writes them.
    WorkstationList wide;
    // -2147483647 - 1 is the smallest int, written this way because the literal 2147483648 does
    // not fit in an int.
    for (const int n : {-2147483647 - 1, -40, 0, 1234567890})
        wide.append(n);
    QCOMPARE(wide.toString(), QString("-2147483648,-40,0,1234567890"));
    // A list longer than the text's first buffer.
    WorkstationList longList;
    QStringList longText;
    // From the smallest int, 39 steps of 97654321 reach 1661034871, and the step after the 40th
    // append gives 1758689192, so n stays inside int range. The 40 numbers produce text longer
    // than the string's first buffer.
    for (int n = -2147483647 - 1; longList.count() < 40; n += 97654321) {
        longList.append(n);
        longText << QString::number(n);
    }
    QCOMPARE(longList.toString(), longText.join(QLatin1Char(',')));

    // Source holds 3,3,5,7 and target holds 5.
    WorkstationList source;
    source.append(3);
    source.append(3);
    source.append(5);
    source.append(7);
    WorkstationList target;
    target.append(5);
    // Target keeps its own order and gains each source number it lacks, once: 5 first, then 3
    // (once, though source has two), then 7.
    source.mergeInto(target);
    QCOMPARE(target.toString(), QString("5,3,7"));

    WorkstationList copy;
    copy.append(42);
    copy = source;
    QCOMPARE(copy.toString(), QString("3,3,5,7"));
    // removeAt returns the count left afterwards, 3 here, not the removed value (outOfRangeIndexes
    // shows the same).
    QCOMPARE(copy.removeAt(1), 3);
    QCOMPARE(copy.toString(), QString("3,5,7"));
    copy.set(2, 9);
    QCOMPARE(copy.at(2), 9);
    QCOMPARE(source.toString(), QString("3,3,5,7"));
}

// Indexes outside the list read as 0 and are ignored by set and removeAt; removeAt still returns
// the unchanged count, 1.
void TestDocuments::outOfRangeIndexes()
{
    WorkstationList list;
    list.append(4);
    QCOMPARE(list.at(-1), 0);
    QCOMPARE(list.at(1), 0);
    list.set(1, 7);
    list.set(-1, 7);
    QCOMPARE(list.removeAt(5), 1);
    QCOMPARE(list.removeAt(-1), 1);
    // A negative length empties the list and gives 0.
    QCOMPARE(list.truncate(-3), 0);
    QCOMPARE(list.toString(), QString(""));
}

// --- instances.xml ---------------------------------------------------------

void TestDocuments::refTable_data()
{
    // Expected fields after parseRef. They are checked only for rows that match.
    QTest::addColumn<QString>("ref");
    QTest::addColumn<bool>("matched");
    QTest::addColumn<int>("device");
    QTest::addColumn<int>("offset");
    QTest::addColumn<bool>("hasComplex");
    QTest::addColumn<QString>("complex");

    // A ref needs both device and offset as decimal numbers. complex is optional and takes the
    // rest of the text, commas included. An empty complex leaves hasComplex false, and other keys
    // are ignored.
    QTest::newRow("plain") << "device=3,offset=10" << true << 3 << 10 << false << "";
    QTest::newRow("complex") << "device=3,offset=10,complex=abc" << true << 3 << 10 << true << "abc";
    QTest::newRow("complex with comma") << "device=4,offset=16,complex=quad,spare" << true << 4 << 16 << true << "quad,spare";
    QTest::newRow("empty complex") << "device=3,offset=10,complex=" << true << 3 << 10 << false << "";
    QTest::newRow("other key") << "device=3,offset=10,other=1" << true << 3 << 10 << false << "";
    // A key is found even with a prefix, so "xdevice=3" still yields device 3.
    QTest::newRow("not anchored") << "xdevice=3,offset=10" << true << 3 << 10 << false << "";
    // With device given twice, the expected device is the later value, 7.
    QTest::newRow("second try") << "device=1,device=7,offset=2" << true << 7 << 2 << false << "";
    QTest::newRow("no offset") << "device=3" << false << 0 << 0 << false << "";
    QTest::newRow("letter in device") << "device=3a,offset=1" << false << 0 << 0 << false << "";
    QTest::newRow("empty offset") << "device=3,offset=" << false << 0 << 0 << false << "";
    // A device too large for an int still matches, but the device reads as 0 while the offset, 1,
    // is kept.
    QTest::newRow("too large") << "device=99999999999,offset=1" << true << 0 << 1 << false << "";
    QTest::newRow("empty") << "" << false << 0 << 0 << false << "";
}

// The record is inspected only on a match; the test requires nothing of it when parseRef fails.
void TestDocuments::refTable()
{
    QFETCH(QString, ref);
    QFETCH(bool, matched);
    Document_Instances::Instance rec;
    QCOMPARE(Document_Instances::parseRef(ref, rec), matched);
    if (!matched)
        return;
    QTEST(rec.device, "device");
    QTEST(rec.offset, "offset");
    QTEST(rec.hasComplex, "hasComplex");
    QTEST(rec.complex, "complex");
}

// Only the exact lower-case value "no" lists an instance; a missing attribute, "No" and "yes" all
// leave the list empty.
void TestDocuments::composite_data()
{
    QTest::addColumn<QString>("attribute");
    QTest::addColumn<bool>("listed");
    QTest::newRow("absent") << "" << false;
    QTest::newRow("No") << "composite=\"No\"" << false;
    QTest::newRow("yes") << "composite=\"yes\"" << false;
    QTest::newRow("no") << "composite=\"no\"" << true;
}

void TestDocuments::composite()
{
    QFETCH(QString, attribute);
    QFETCH(bool, listed);
    Document_Instances doc;
    const QString xml = QString("<instances><instance id=\"a\" type=\"T\" %1 ref=\"device=1,offset=2\"/></instances>")
                            .arg(attribute);
    QVERIFY(doc.loadContent(xml.toUtf8()));
    QCOMPARE(doc.allInstances(), listed ? QStringList{"a"} : QStringList{});
}

// The site fixture repeats the id "valve", and the load writes the debug line for it exactly once.
void TestDocuments::instanceFixture()
{
    MessageLog log;
    Document_Instances doc;
    QVERIFY(doc.load());
    QCOMPARE(log.count("instance id valve repeated"), 1);

    const QString sued = QString::fromUtf8("S\u00fcd\u20ac");
    // Ids come in QString order, so upper-case letters sort before lower-case ones: "B2", then
    // "Süd€", then "ghost".
    QCOMPARE(doc.allInstances(),
             (QStringList{"B2", "S\u00fcd\u20ac", "ghost", "pump_a", "quad1", "quad2", "sneaky", "valve"}));
    QCOMPARE(doc.typeOfInstance("valve"), QString("Valve"));   // the later one
    QCOMPARE(doc.typeOfInstance("hall_view"), QString());
    // Only direct children of the root are listed, so an instance nested in another element has no
    // type.
    QCOMPARE(doc.typeOfInstance("nested"), QString());          // not a direct child
    QCOMPARE(doc.instancesOfType("PumpCtl"), (QStringList{"B2", sued, "pump_a"}));
    // Type names compare case-sensitively.
    QCOMPARE(doc.instancesOfType("pumpctl"), QStringList());
    QCOMPARE(doc.instancesOnDevice(4), (QStringList{"quad1", "quad2"}));

    // Sentinels that show instanceAddress leaves all three outputs untouched when the id is
    // unknown.
    int device = -5, offset = -6;
    QString type = "keep";
    QVERIFY(!doc.instanceAddress("nobody", device, offset, type));
    QCOMPARE(device, -5);
    QCOMPARE(offset, -6);
    QCOMPARE(type, QString("keep"));
    QVERIFY(doc.instanceAddress("valve", device, offset, type));
    QCOMPARE(device, 5);
    QCOMPARE(offset, 4);
    QCOMPARE(type, QString("Valve"));
    // quad1's ref carries complex=quad, the spec that the resolve tests go through.
    QVERIFY(doc.instance("quad1")->hasComplex);
    QCOMPARE(doc.instance("quad1")->complex, QString("quad"));
}

// The root must be exactly "instances", case included. Markup that is not well-formed and an empty
// file are refused.
void TestDocuments::rootTag_data()
{
    QTest::addColumn<QByteArray>("xml");
    QTest::addColumn<bool>("loaded");
    QTest::newRow("instances") << QByteArray("<instances/>") << true;
    QTest::newRow("instance") << QByteArray("<instance/>") << false;
    QTest::newRow("Instances") << QByteArray("<Instances/>") << false;
    QTest::newRow("not well-formed") << QByteArray("<instances>") << false;
    QTest::newRow("empty file") << QByteArray() << false;
}

// The file is rewritten before the view exists, so each row reads its own bytes.
void TestDocuments::rootTag()
{
    QFETCH(QByteArray, xml);
    QFETCH(bool, loaded);
    QVERIFY(writeFile(m_root + "/config/instances.xml", xml));
    Document_Instances doc;
    QCOMPARE(doc.load(), loaded);
    QCOMPARE(doc.isLoaded(), loaded);
    // Nothing of a refused file is kept.
    QCOMPARE(doc.count(), 0);
}

// A failed load keeps no data and can be tried again later; a load that succeeded is not repeated.
void TestDocuments::loadsOnceAndRetriesFailures()
{
    const QString file = m_root + "/config/instances.xml";
    QVERIFY(QFile::remove(file));
    Document_Instances doc;
    QVERIFY(!doc.load());
    QVERIFY(doc.allInstances().isEmpty());

    QVERIFY(writeFile(file, "<instances><instance id=\"a\" composite=\"no\" ref=\"device=1,offset=1\"/></instances>"));
    QVERIFY(doc.load());
    QVERIFY(writeFile(file, "<instances/>"));
    // This second load succeeds without reading the new empty list: the view still holds "a", and
    // "a" has no type attribute, so its type is empty.
    QVERIFY(doc.load());
    QCOMPARE(doc.allInstances(), QStringList{"a"});
    QCOMPARE(doc.typeOfInstance("a"), QString(""));

    // No root directory: nothing is looked up from "/config".
    Document::setRootDirectory(QString());
    Document_Devicetypes rootless;
    QVERIFY(!rootless.load());
    QVERIFY(rootless.path().isEmpty());
    Document::setRootDirectory(m_root);

    // A directory where the file should be is not a file.
    QVERIFY(QFile::remove(file));
    // mkpath puts a directory where the file should be, so the file cannot be read.
    QVERIFY(QDir().mkpath(file));
    Document_Instances other;
    QVERIFY(!other.load());
}

// Views of one file in one version share what was read of it: the file is
// read once, also for a view made after every other went (a page closed
// and opened again). A view made after the file changed (here to the same
// size) reads the new version; a view loaded before keeps what it read.
void TestDocuments::sharedPerVersion()
{
    const QString file = m_root + "/config/instances.xml";
    QVERIFY(writeFile(file, "<instances><instance id=\"a\" composite=\"no\" ref=\"device=1,offset=1\"/></instances>"));
    // Older than a tick of the file clock: a later change shows.
    QTest::qWait(60);
    // Copied out of a view that is then destroyed; isSharedWith below shows the read data outlived
    // every view that held it.
    QStringList held;
    {
        Document_Instances gone;
        QVERIFY(gone.load());
        held = gone.allInstances();
    }
    Document_Instances first, second;
    QVERIFY(first.load());
    QVERIFY(first.allInstances().isSharedWith(held));
    QVERIFY(second.load());
    QVERIFY(first.instance("a"));
    // Both views give the same record pointer, so the file was parsed once.
    QCOMPARE(second.instance("a"), first.instance("a"));

    // "a" and "b" have the same length, so only the modification time tells the versions apart.
    // That is why the first version must have settled before the write.
    QTest::qWait(60);
    QVERIFY(writeFile(file, "<instances><instance id=\"b\" composite=\"no\" ref=\"device=1,offset=1\"/></instances>"));
    Document_Instances third;
    QVERIFY(third.load());
    QCOMPARE(third.allInstances(), QStringList{"b"});
    // A view loaded before the change keeps the old version.
    QCOMPARE(first.allInstances(), QStringList{"a"});

    // Every kind of view shares so: a description read by two caches.
    QTest::qWait(60);
    // Two separate caches, yet the description's parameter list is shared between them.
    DocumentSet_DeviceDescription one, two;
    Document_DeviceDescription *pump = one.get("PumpCtl");
    QVERIFY(pump && pump->isLoaded());
    QVERIFY(pump->paramList().isSharedWith(two.get("PumpCtl")->paramList()));
}

// A file whose times are not older than a tick of the file clock when it is
// read could change again without its signature showing it: each view then
// reads it itself.
void TestDocuments::notSharedWhileUnsettled()
{
    // A modification time 60 s in the future never counts as settled before now, so neither view
    // offers its read for sharing.
    const QString file = m_root + "/config/instances.xml";
    QVERIFY(writeFile(file, "<instances><instance id=\"a\" composite=\"no\" ref=\"device=1,offset=1\"/></instances>"));
    {
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadWrite));
        QVERIFY(f.setFileTime(QDateTime::currentDateTime().addSecs(60), QFileDevice::FileModificationTime));
    }
    Document_Instances first, second;
    QVERIFY(first.load());
    QVERIFY(second.load());
    QVERIFY(first.instance("a") && second.instance("a"));
    // Distinct record pointers show that each view parsed the file itself.
    QVERIFY(second.instance("a") != first.instance("a"));
}

// Each plug-in links its own copy of the documents: a version one copy
// read is taken by a view of another copy (one read, one set of tables per
// process), and a later version is read by whichever copy meets it first.
void TestDocuments::sharedAcrossLibraryCopies()
{
    const QString file = m_root + "/config/instances.xml";
    QVERIFY(writeFile(file, "<instances><instance id=\"a\" composite=\"no\" ref=\"device=1,offset=1\"/></instances>"));
    QTest::qWait(60);   // settled: a later change shows
    // Loads through the other library copy, which also sets that copy's root to m_root.
    const void *other = zelk_other_copy_instance(m_root, "a");
    QVERIFY(other);
    Document_Instances ours;
    QVERIFY(ours.load());
    // The same pointer means our copy took the version the other copy read, with no parse of its
    // own.
    QCOMPARE(static_cast<const void *>(ours.instance("a")), other);
    QCOMPARE(ours.instance("a")->device, 1);

    // Same length as before, device 2 instead of 1. The wait lets the new version settle before
    // either copy reads it.
    QVERIFY(writeFile(file, "<instances><instance id=\"a\" composite=\"no\" ref=\"device=2,offset=1\"/></instances>"));
    QTest::qWait(60);
    Document_Instances next;
    QVERIFY(next.load());
    QCOMPARE(next.instance("a")->device, 2);
    // The other copy now finds the version that ours read first.
    QCOMPARE(zelk_other_copy_instance(m_root, "a"), static_cast<const void *>(next.instance("a")));
    QCOMPARE(ours.instance("a")->device, 1);   // a view keeps what it read
}

// A read started ahead (on a thread, as the file is asked for) gives
// load() what it read when the file still holds those bytes, also a file
// just written (unsettled, so the store would not share it); a file
// changed after it, even to the same size and times, is read again; a view
// dropped before its load ends the read first.
void TestDocuments::readAhead()
{
    const QString file = m_root + "/config/instances.xml";
    const QByteArray a = "<instances><instance id=\"a\" composite=\"no\" ref=\"device=1,offset=1\"/></instances>";
    const QByteArray b = "<instances><instance id=\"b\" composite=\"no\" ref=\"device=1,offset=1\"/></instances>";
    QVERIFY(writeFile(file, a));
    {
        // Unsettled (times ahead of the clock): the store shares nothing.
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadWrite));
        QVERIFY(f.setFileTime(QDateTime::currentDateTime().addSecs(60), QFileDevice::FileModificationTime));
    }
    Document_Instances ahead;
    ahead.readAhead();
    QVERIFY(ahead.load());
    QCOMPARE(ahead.allInstances(), QStringList{"a"});
    QCOMPARE(ahead.typeOfInstance("a"), QString(""));

    // Changed after the read ahead, same size, the times set back.
    Document_Instances changed;
    // The first read ahead is ended before it is used, and a new one is started. This checks that
    // a view can start again after endReadAhead.
    changed.readAhead();
    changed.endReadAhead();   // let it finish before the change
    changed.readAhead();
    // Kept so that, after b is written, the file can be given back the old modification time; size
    // and time then match what the read ahead saw.
    const QDateTime was = QFileInfo(file).lastModified();
    QTest::qWait(20);   // the read ahead is done with the file by now or reads b
    QVERIFY(writeFile(file, b));
    {
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadWrite));
        QVERIFY(f.setFileTime(was, QFileDevice::FileModificationTime));
    }
    // Despite the matching size and time, load gives b's content.
    QVERIFY(changed.load());
    QCOMPARE(changed.allInstances(), QStringList{"b"});

    // A broken file read ahead fails the load as a plain read does.
    QVERIFY(writeFile(file, "<instances><instance"));
    Document_Instances broken;
    broken.readAhead();
    QVERIFY(!broken.load());

    // Dropped while reading: nothing left running.
    {
        // endReadAhead before the view is destroyed; the scope's end then has nothing still
        // running.
        Document_Instances dropped;
        dropped.readAhead();
        dropped.endReadAhead();
    }
}

// A file written just now is read ahead before its signature settles (the
// thread reads it again once settled, to tie what it read to the
// signature): however the file changes meanwhile or after, to the same size
// and time, load() gives what the file holds.
void TestDocuments::readAheadOfAFileJustWritten_data()
{
    // How long to wait after starting the read ahead, and whether to replace a with b of the same
    // size and restore the old time.
    QTest::addColumn<int>("afterMs");
    QTest::addColumn<bool>("change");
    QTest::newRow("unchanged") << 80 << false;
    QTest::newRow("changed at once") << 0 << true;
    QTest::newRow("changed while settling") << 10 << true;
    QTest::newRow("changed once settled") << 80 << true;
}

void TestDocuments::readAheadOfAFileJustWritten()
{
    QFETCH(int, afterMs);
    QFETCH(bool, change);
    const QString file = m_root + "/config/instances.xml";
    const QByteArray a = "<instances><instance id=\"a\" composite=\"no\" ref=\"device=1,offset=1\"/></instances>";
    const QByteArray b = "<instances><instance id=\"b\" composite=\"no\" ref=\"device=1,offset=1\"/></instances>";
    QVERIFY(writeFile(file, a));
    // Captured right after writing a, so a change can be disguised as the same version.
    const QDateTime was = QFileInfo(file).lastModified();
    Document_Instances ahead;
    ahead.readAhead();
    QTest::qWait(afterMs);
    if (change) {
        QVERIFY(writeFile(file, b));
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadWrite));
        QVERIFY(f.setFileTime(was, QFileDevice::FileModificationTime));
    }
    QVERIFY(ahead.load());
    // Whatever the timing, load reflects the bytes on disk when it runs.
    QCOMPARE(ahead.allInstances(), QStringList{change ? "b" : "a"});
    // What a later view of the same version finds is the same.
    Document_Instances next;
    QVERIFY(next.load());
    QCOMPARE(next.allInstances(), QStringList{change ? "b" : "a"});
}

// No types before load. After load, the list keeps the fixture's order, duplicates and an empty
// name.
void TestDocuments::deviceTypes()
{
    Document_Devicetypes doc;
    QVERIFY(doc.types().isEmpty());
    QVERIFY(doc.load());
    QCOMPARE(doc.types(), (QStringList{"PumpCtl", "Quad", "", "PumpCtl"}));
}

// --- launch.xml ------------------------------------------------------------

void TestDocuments::launch_data()
{
    // What workstationsOf adds to a list that already holds the numbers in "before".
    QTest::addColumn<QString>("application");
    QTest::addColumn<QString>("arguments");
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("after");

    // The lower-case base name matches, so the launch entries reached by "infodriver" with
    // arguments "12" add 3, 5 and 8.
    QTest::newRow("base names, both separators") << "infodriver" << "12" << "" << "3,5,8";
    QTest::newRow("key lower-cased") << "Infodriver" << "12" << "" << "3,5,8";
    // The application name is not reduced to a key here, so the name with ".exe" matches nothing.
    QTest::newRow("with extension") << "infodriver.exe" << "12" << "" << "";
    // Arguments compare as text, so "012" is not "12".
    QTest::newRow("arguments exact") << "infodriver" << "012" << "" << "";
    // Numbers already present keep their place, and only missing ones are added after them: 5
    // stays first, then 3 and 8.
    QTest::newRow("merge keeps out") << "infodriver" << "12" << "5" << "5,3,8";
    QTest::newRow("unknown leaves out") << "nothing" << "12" << "9" << "9";
    // The expectations show an autostart of "FALSE" contributes nothing, while "yes" contributes
    // its workstation.
    QTest::newRow("autostart FALSE") << "router" << "1" << "" << "";
    QTest::newRow("autostart yes") << "router" << "2" << "" << "5";
    // A workstation id that is not a number contributes 0.
    QTest::newRow("id not a number") << "gpi" << "4" << "" << "3,0";
}

void TestDocuments::launch()
{
    QFETCH(QString, application);
    QFETCH(QString, arguments);
    QFETCH(QString, before);
    Document_Launch doc;
    QVERIFY(doc.load());
    WorkstationList out;
    // SkipEmptyParts turns an empty "before" into an empty list rather than a single 0.
    for (const QString &n : before.split(',', Qt::SkipEmptyParts))
        out.append(n.toInt());
    doc.workstationsOf(application, arguments, out);
    QTEST(out.toString(), "after");
}

// The fixture has a launch entry with workstation -1. Its debug line is written by the first load
// only, because the second load does not read again.
void TestDocuments::launchDebugLineOnce()
{
    MessageLog log;
    Document_Launch doc;
    QVERIFY(doc.load());
    QCOMPARE(log.count("Faulty launch. Workstation -1."), 1);
    doc.load();
    QCOMPARE(log.count("Faulty launch. Workstation -1."), 1);
}

// The key is the lower-cased part of the file name before its first dot, whichever separator comes
// before it. A name starting with a dot gives an empty key.
void TestDocuments::applicationKey_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("key");
    QTest::newRow("slash") << "C:/drivers/Infodriver.exe" << "infodriver";
    QTest::newRow("backslash") << "C:\\drivers\\Infodriver.exe" << "infodriver";
    QTest::newRow("mixed") << "D:\\x/y\\Router.cfg.exe" << "router";
    QTest::newRow("no folder") << "GPI" << "gpi";
    QTest::newRow("dot file") << "/opt/.hidden" << "";
    QTest::newRow("empty") << "" << "";
}

void TestDocuments::applicationKey()
{
    QFETCH(QString, name);
    QTEST(Document_Launch::applicationKey(name), "key");
}

// --- device descriptions ---------------------------------------------------

void TestDocuments::drivertype_data()
{
    // A fixed set of driver type names map to a letter, case ignored. Any other value, such as
    // "GPI2", or a missing attribute gives an empty string.
    QTest::addColumn<QString>("attribute");
    QTest::addColumn<QString>("letter");
    QTest::newRow("gpi") << "drivertype=\"gpi\"" << "G";
    QTest::newRow("Gpid") << "drivertype=\"Gpid\"" << "G";
    QTest::newRow("Router") << "drivertype=\"Router\"" << "R";
    QTest::newRow("grd") << "drivertype=\"grd\"" << "R";
    QTest::newRow("InfoDriver") << "drivertype=\"InfoDriver\"" << "I";
    QTest::newRow("GPI2") << "drivertype=\"GPI2\"" << "";
    QTest::newRow("absent") << "" << "";
}

void TestDocuments::drivertype()
{
    QFETCH(QString, attribute);
    Document_DeviceDescription doc("T");
    QVERIFY(doc.loadContent(QString("<device_description %1/>").arg(attribute).toUtf8()));
    QTEST(doc.driverType(), "letter");
}

// Names are relative to the config folder.
void TestDocuments::description()
{
    Document_DeviceDescription doc("PumpCtl");
    QCOMPARE(doc.name(), QString("devicetypes/PumpCtl"));
    int slot = -1;
    QString cls = "keep";
    QStringList states;
    // Before load, every lookup fails and leaves its output as it was, and params() points to an
    // empty list rather than null.
    QVERIFY(!doc.slotOfParam("Fault", slot));     // not loaded yet
    QVERIFY(!doc.classOfParam("Fault", cls));
    doc.statesOfParam("Fault", 0, states);
    QVERIFY(states.isEmpty());
    QVERIFY(doc.params()->isEmpty());

    QVERIFY(doc.load());
    // Parameters are kept in file order, including the repeated "Fault".
    QCOMPARE(*doc.params(), (QStringList{"Running", "Fault", "Spare", "Fault", "Level"}));
    QCOMPARE(doc.driverType(), QString("G"));
    QVERIFY(doc.slotOfParam("Fault", slot));
    QCOMPARE(slot, 1);                            // the first of the name
    QVERIFY(doc.slotOfParam("Spare", slot));
    QCOMPARE(slot, 0);
    // Reset to -1 so the next call is seen to write 0 itself.
    slot = -1;
    QVERIFY(doc.slotOfParam("Level", slot));
    QCOMPARE(slot, 0);
    slot = -1;
    // Names compare case-sensitively, and a failed lookup leaves slot at -1.
    QVERIFY(!doc.slotOfParam("fault", slot));
    QCOMPARE(slot, -1);
    QVERIFY(doc.classOfParam("Fault", cls));
    QCOMPARE(cls, QString("enum"));
    QVERIFY(doc.classOfParam("Spare", cls));
    // A parameter without a class gives a null string while still being found.
    QVERIFY(cls.isNull());
    QVERIFY(!doc.classOfParam("Nope", cls));

    // statesOfParam appends to the list without clearing it. Level 0 of Running adds "0" and "1",
    // level 1 adds "Stopped" and "Running", and level 2 and an unknown name add nothing. So the
    // sizes go 2, 4, 4, 4 and then 6 after level 1 is asked again.
    doc.statesOfParam("Running", 0, states);
    QCOMPARE(states, (QStringList{"0", "1"}));
    doc.statesOfParam("Running", 1, states);
    QCOMPARE(states, (QStringList{"0", "1", "Stopped", "Running"}));
    doc.statesOfParam("Running", 2, states);
    doc.statesOfParam("Nope", 0, states);
    QCOMPARE(states.size(), 4);
    doc.statesOfParam("Running", 1, states);
    QCOMPARE(states.size(), 6);
}

void TestDocuments::checkParam_data()
{
    // checkParam gives 0 when there is no parameter list at all (no file, or none in it), 1 when
    // the list lacks the name, and 2 when it has it; the name's case counts.
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("param");
    QTest::addColumn<int>("result");
    QTest::newRow("no params") << "Empty" << "Fault" << 0;
    QTest::newRow("no file") << "Missing" << "Fault" << 0;
    QTest::newRow("not listed") << "PumpCtl" << "Pressure" << 1;
    QTest::newRow("case counts") << "PumpCtl" << "fault" << 1;
    QTest::newRow("listed") << "PumpCtl" << "Spare" << 2;
}

void TestDocuments::checkParam()
{
    QFETCH(QString, type);
    QFETCH(QString, param);
    QFETCH(int, result);
    Document_DeviceDescription doc(type);
    // The load result is ignored because the "Missing" row has no file; checkParam must still
    // answer 0.
    doc.load();
    QStringList *list = nullptr;
    // The pointer form also hands back the description's own list, the same pointer as params(),
    // even when that list is empty.
    QCOMPARE(doc.checkParam(param, list), result);
    QCOMPARE(list, doc.params());
    QCOMPARE(doc.checkParam(param), result);
}

// --- caches ----------------------------------------------------------------

void TestDocuments::cacheKeepsAndRetries()
{
    // A null or empty name gives no document at all.
    DocumentSet_DeviceDescription set;
    QCOMPARE(set.get(QString()), nullptr);
    QCOMPARE(set.get(""), nullptr);

    // An unknown name still gives a document, unloaded, and the same one is returned on later
    // gets.
    Document_DeviceDescription *missing = set.get("Later");
    QVERIFY(missing);
    QVERIFY(!missing->isLoaded());
    QCOMPARE(set.get("Later"), missing);          // kept, not leaked
    QVERIFY(!missing->isLoaded());

    QVERIFY(writeFile(m_root + "/config/devicetypes/Later.xml",
                      "<device_description><param name=\"A\" slot=\"4\"/></device_description>"));
    // The next get tries the load again on the same object, now that the file exists.
    QCOMPARE(set.get("Later"), missing);
    QVERIFY(missing->isLoaded());
    QCOMPARE(missing->checkParam("A"), 2);

    Document_DeviceDescription *pump = set.get("PumpCtl");
    QVERIFY(pump->isLoaded());
    // Once loaded, a description stays loaded even after its file is removed.
    QVERIFY(QFile::remove(m_root + "/config/devicetypes/PumpCtl.xml"));
    QCOMPARE(set.get("PumpCtl"), pump);
    QVERIFY(pump->isLoaded());
    QVERIFY(set.get("pumpctl") != pump);          // keys are case-sensitive

    // find only looks the name up and never creates, so "other" stays null.
    DocumentSet_ComplexSpec specs;
    Document_ComplexSpec *quad = specs.get("quad");
    QVERIFY(quad && quad->isLoaded());
    QCOMPARE(specs.get("quad"), quad);
    QCOMPARE(specs.find("quad"), quad);
    QCOMPARE(specs.find("other"), nullptr);
}

void TestDocuments::cacheLoadsManyAtOnce()
{
    // Files read side by side give each document what a load of its own
    // gives; a missing or unusable one is kept unloaded, and tried again.
    QStringList names;
    // File i holds i + 1 parameters, P0 to Pi, with slot p + i. Many23 therefore has 24 parameters
    // and P0 at slot 23.
    for (int i = 0; i < 24; ++i) {
        const QString name = QStringLiteral("Many%1").arg(i);
        QByteArray xml = "<device_description drivertype=\"GPI\">";
        for (int p = 0; p <= i; ++p)
            xml += "<param name=\"P" + QByteArray::number(p) + "\" slot=\"" + QByteArray::number(p + i) + "\"/>";
        QVERIFY(writeFile(m_root + "/config/devicetypes/" + name + ".xml", xml + "</device_description>"));
        names << name;
    }
    // Adds a name that is already loaded, a missing one and a name with a path in it, so getAll
    // meets each case.
    names << "PumpCtl" << "NotThere" << "../evil";
    DocumentSet_DeviceDescription set;
    Document_DeviceDescription *pump = set.get("PumpCtl");
    QVERIFY(pump && pump->isLoaded());
    // getAll keeps the PumpCtl document it already holds rather than replacing it.
    set.getAll(names);
    QCOMPARE(set.find("PumpCtl"), pump);
    // A second cache filled one get at a time is the reference that each batch-loaded document
    // must match.
    DocumentSet_DeviceDescription alone;
    for (const QString &name : std::as_const(names)) {
        Document_DeviceDescription *doc = set.find(name);
        QVERIFY2(doc, qPrintable(name));
        const Document_DeviceDescription *own = alone.get(name);
        QCOMPARE(doc->isLoaded(), own->isLoaded());
        if (!doc->isLoaded())
            continue;
        QCOMPARE(doc->paramList(), own->paramList());
        QCOMPARE(doc->driverType(), own->driverType());
        int slot = -1, ownSlot = -1;
        QCOMPARE(doc->slotOfParam("P0", slot), own->slotOfParam("P0", ownSlot));
        QCOMPARE(slot, ownSlot);
    }
    QVERIFY(set.find("Many23")->isLoaded());
    QCOMPARE(set.find("Many23")->paramList().size(), 24);
    QVERIFY(!set.find("NotThere")->isLoaded());
    QVERIFY(!set.find("../evil")->isLoaded());

    QVERIFY(writeFile(m_root + "/config/devicetypes/NotThere.xml",
                      "<device_description><param name=\"A\" slot=\"4\"/></device_description>"));
    // The unloaded entry stays in the cache, and a later getAll loads that same object.
    Document_DeviceDescription *later = set.find("NotThere");
    set.getAll({"NotThere"});
    QCOMPARE(set.find("NotThere"), later);
    QVERIFY(later->isLoaded());
    QCOMPARE(later->checkParam("A"), 2);
}

void TestDocuments::unsafeNames_data()
{
    // Names that are empty of meaning as a file name or that leave the devicetypes folder: a
    // parent or current folder, separators, a drive colon and a line end.
    QTest::addColumn<QString>("name");
    QTest::newRow("parent") << "../evil";
    QTest::newRow("dot dot") << "..";
    QTest::newRow("dot") << ".";
    QTest::newRow("slash") << "sub/evil";
    QTest::newRow("backslash") << "..\\evil";
    QTest::newRow("colon") << "c:evil";
    QTest::newRow("newline") << "evil\n";
}

void TestDocuments::unsafeNames()
{
    QFETCH(QString, name);
    // config/evil.xml is a valid description; none of these names may reach it.
    DocumentSet_DeviceDescription set;
    // The cache still gives a document, so callers need not check for null, but it has no path and
    // refuses even content handed to it directly.
    Document_DeviceDescription *doc = set.get(name);
    QVERIFY(doc);
    QVERIFY(!doc->isLoaded());
    QVERIFY(doc->path().isEmpty());
    QVERIFY(!doc->loadContent("<device_description/>"));
    QCOMPARE(doc->checkParam("Fault"), 0);

    DocumentSet_ComplexSpec specs;
    QVERIFY(!specs.get(name)->isLoaded());
}

// --- resolution ------------------------------------------------------------

void TestDocuments::resolve_data()
{
    // Expected results of resolving a parameter of an instance to a device, slot and driver type.
    QTest::addColumn<QString>("instance");
    QTest::addColumn<QString>("param");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<int>("device");
    QTest::addColumn<int>("slot");
    QTest::addColumn<QString>("driverType");

    // -1 in device or slot: left as it was.
    // What the read of loaded documents only answers once resolveDriverSlot
    // has loaded what it could: a loop or a document that cannot be loaded
    // is left to resolveDriverSlot (unknown).
    QTest::addColumn<int>("loaded");
    // The column holds ints, so the enum values are stored as ints and compared as ints.
    const int failed = int(Document_Instances::LoadedResolve::Failed);
    const int resolved = int(Document_Instances::LoadedResolve::Resolved);
    const int unknown = int(Document_Instances::LoadedResolve::Unknown);
    // pump_a's Fault resolves directly through its PumpCtl description.
    QTest::newRow("plain") << "pump_a" << "Fault" << true << 3 << 11 << "G" << resolved;
    QTest::newRow("plain, param unknown") << "pump_a" << "Nope" << false << 3 << -1 << "G" << failed;
    // quad1's parameters are looked up in its complex spec. An entry sends Fault on to another
    // instance, while a name without an entry ("Local") stays on quad1's own device.
    QTest::newRow("complex entry") << "quad1" << "Fault" << true << 3 << 11 << "G" << resolved;
    QTest::newRow("complex, no entry") << "quad1" << "Local" << true << 4 << 19 << "R" << resolved;
    QTest::newRow("nested, later id wins") << "quad1" << "Deep" << true << 3 << 20 << "G" << resolved;
    // A spec chain that comes back to itself gives false, leaves device and slot at -1, and is
    // left unknown to the loaded-only read.
    QTest::newRow("cycle") << "quad1" << "Run" << false << -1 << -1 << "R" << unknown;
    QTest::newRow("self reference") << "quad2" << "Self" << false << -1 << -1 << "R" << unknown;
    QTest::newRow("target not listed") << "quad2" << "Gone" << false << -1 << -1 << "R" << failed;
    // The type has no description, so the device is known (7) but the slot is not, and the driver
    // type is set empty.
    QTest::newRow("no description") << "ghost" << "Fault" << false << 7 << -1 << "" << unknown;
    QTest::newRow("unsafe type") << "sneaky" << "Fault" << false << 8 << -1 << "" << unknown;
    // An unknown instance sets nothing; the driver type keeps its "?".
    QTest::newRow("unknown") << "nobody" << "Fault" << false << -1 << -1 << "?" << failed;
}

void TestDocuments::resolve()
{
    QFETCH(QString, instance);
    QFETCH(QString, param);
    QFETCH(int, loaded);
    // Docs owns the instance list and the caches of descriptions and specs that resolution reads
    // from.
    Docs docs;
    QVERIFY(docs.instanceList.load());
    int device = -1, slot = -1;
    QString driverType = "?";
    using Loaded = Document_Instances::LoadedResolve;
    // Nothing loaded yet: only an unknown instance is answered.
    const Loaded before = docs.instanceList.resolveLoadedDriverSlot(&docs, instance, param,
                                                                    device, slot, driverType);
    // With no description or spec loaded, only an unknown instance can already be answered
    // (Failed).
    QCOMPARE(before, instance == "nobody" ? Loaded::Failed : Loaded::Unknown);
    // Reset so that resolveDriverSlot's writes are seen on their own.
    device = slot = -1;
    driverType = "?";
    QTEST(docs.instanceList.resolveDriverSlot(&docs, instance, param, device, slot, driverType), "ok");
    int device3 = -1, slot3 = -1;
    QString driverType3 = "?";
    // After resolveDriverSlot has loaded what it could, the loaded-only read gives the row's
    // expectation, with the same outputs unless it is still Unknown.
    QCOMPARE(int(docs.instanceList.resolveLoadedDriverSlot(&docs, instance, param, device3, slot3,
                                                           driverType3)),
             loaded);
    if (loaded != int(Loaded::Unknown)) {
        QCOMPARE(device3, device);
        QCOMPARE(slot3, slot);
        QCOMPARE(driverType3, driverType);
    }
    QTEST(device, "device");
    QTEST(slot, "slot");
    QTEST(driverType, "driverType");

    int device2 = -1, slot2 = -1;
    // resolveSlot agrees with resolveDriverSlot on device and slot.
    QTEST(docs.instanceList.resolveSlot(&docs, instance, param, device2, slot2), "ok");
    QCOMPARE(device2, device);
    QCOMPARE(slot2, slot);
}

void TestDocuments::resolveWithoutSpecs()
{
    Docs docs;
    // Without specs, quad1's Run is not followed through the spec chain, so it resolves on quad1's
    // own entry: device 4, slot 17.
    docs.withSpecs = false;
    QVERIFY(docs.instanceList.load());
    int device = -1, slot = -1;
    QVERIFY(docs.instanceList.resolveSlot(&docs, "quad1", "Run", device, slot));
    QCOMPARE(device, 4);
    QCOMPARE(slot, 17);
    // Without a document set nothing resolves.
    QVERIFY(!docs.instanceList.resolveSlot(nullptr, "quad1", "Run", device, slot));
}

void TestDocuments::checkInstanceParam_data()
{
    QTest::addColumn<QString>("instance");
    QTest::addColumn<QString>("param");
    QTest::addColumn<int>("result");
    QTest::addColumn<QString>("type");
    QTest::addColumn<bool>("hasList");
    QTest::addColumn<QString>("driverType");
    QTest::addColumn<int>("device");
    QTest::addColumn<int>("slot");

    // checkInstanceParam gives 0, 1 or 2 as checkParam does for the instance's type, and also
    // hands back the type, the parameter list, the driver type, the device and the slot.
    QTest::newRow("listed") << "pump_a" << "Running" << 2 << "PumpCtl" << true << "G" << 3 << 10;
    QTest::newRow("not listed") << "pump_a" << "Pressure" << 1 << "PumpCtl" << true << "G" << 3 << -1;
    QTest::newRow("complex target") << "quad1" << "Fault" << 2 << "Quad" << true << "G" << 3 << 11;
    // The cycle still answers 2, because Run is listed for Quad, while the slot stays -1.
    QTest::newRow("cycle") << "quad1" << "Run" << 2 << "Quad" << true << "R" << 4 << -1;
    QTest::newRow("no description") << "ghost" << "Fault" << 0 << "Missing" << true << "" << 7 << -1;
    // For an unknown instance the list pointer is set to null and the type and driver type to
    // empty.
    QTest::newRow("unknown instance") << "nobody" << "Fault" << 0 << "" << false << "" << -1 << -1;
}

void TestDocuments::checkInstanceParam()
{
    QFETCH(QString, instance);
    QFETCH(QString, param);
    Docs docs;
    QVERIFY(docs.instanceList.load());
    // Values that differ from every expectation, so each output is seen to be written.
    QString type = "x", driverType = "x";
    QStringList dummy;
    // Starts non-null so that the null for an unknown instance is seen to be written.
    QStringList *params = &dummy;
    int device = 99, slot = 99;
    QTEST(docs.instanceList.checkInstanceParam(&docs, instance, param, type, params,
                                               driverType, device, slot), "result");
    QTEST(type, "type");
    QTEST(params != nullptr, "hasList");
    QTEST(driverType, "driverType");
    QTEST(device, "device");
    QTEST(slot, "slot");
}

void TestDocuments::repeatedComplexInstance()
{
    MessageLog log;
    Document_ComplexSpec spec("quad");
    QVERIFY(spec.load());
    // The quad spec repeats the id quad2, and the load writes the debug line once.
    QCOMPARE(log.count("instance id quad2 repeated"), 1);
    QString sub = "keep", subParam = "keep";
    QVERIFY(spec.lookup("quad2", "Inner", sub, subParam));
    QCOMPARE(sub, QString("B2"));
    QCOMPARE(subParam, QString("Running"));
    // A failed lookup, by parameter or by id, leaves sub and subParam as they were.
    QVERIFY(!spec.lookup("quad2", "Nope", sub, subParam));
    QVERIFY(!spec.lookup("quad9", "Inner", sub, subParam));
    QCOMPARE(sub, QString("B2"));

    Document_ComplexSpec wrongRoot("other");
    // A root named after the spec is still refused.
    QVERIFY(writeFile(m_root + "/config/complex_instances/other.xml", "<quad/>"));
    QVERIFY(!wrongRoot.load());
}

// --- encodings -------------------------------------------------------------

void TestDocuments::encoding_data()
{
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<bool>("loaded");
    QTest::newRow("declared windows-1252") << "declared-1252.xml" << true;
    QTest::newRow("undeclared windows-1252") << "undeclared-1252.xml" << true;
    QTest::newRow("no declaration at all") << "bare-1252.xml" << true;
    QTest::newRow("undeclared UTF-8") << "undeclared-utf8.xml" << true;
    // Only a declared UTF-8 file whose bytes are not UTF-8 is refused; the others must give the
    // same id and type once decoded.
    QTest::newRow("declared UTF-8, wrong bytes") << "declared-utf8-wrong.xml" << false;
}

void TestDocuments::encoding()
{
    QFETCH(QString, fixture);
    QFETCH(bool, loaded);
    const QByteArray bytes = readFixture("encoding/" + fixture);
    // An empty read means the fixture is missing, which would otherwise pass as a refused load.
    QVERIFY(!bytes.isEmpty());
    QVERIFY(writeFile(m_root + "/config/instances.xml", bytes));
    Document_Instances doc;
    QCOMPARE(doc.load(), loaded);
    if (!loaded)
        return;
    const QString sued = QString::fromUtf8("S\u00fcd\u20ac");
    QCOMPARE(doc.allInstances(), QStringList{sued});
    QCOMPARE(doc.typeOfInstance(sued), QString::fromUtf8("P\u00e4ge"));
}

// A list of ASCII bytes reads the same under every declaration of an
// encoding that keeps ASCII, and is refused under one no decoder knows or
// when it is not well-formed, whatever the declaration.
void TestDocuments::asciiUnderDeclarations_data()
{
    QTest::addColumn<QByteArray>("declaration");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("loaded");
    // The id's character reference &#252; decodes to the same ü under every declaration.
    const QByteArray list("<instances>\n <instance id=\"Pump&#252;1\" type=\"Pump\" composite=\"no\" "
                          "ref=\"device=1,offset=2\"/>\n</instances>\n");
    QTest::newRow("windows-1252") << QByteArray("<?xml version=\"1.0\" encoding=\"windows-1252\"?>\n") << list << true;
    QTest::newRow("WINDOWS-1252, single quotes")
        << QByteArray("<?xml version='1.0' encoding='WINDOWS-1252'?>\n") << list << true;
    QTest::newRow("blanks around the equals sign")
        << QByteArray("<?xml version=\"1.0\" encoding =\t\"windows-1252\" standalone=\"yes\"?>\n") << list << true;
    QTest::newRow("UTF-8") << QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n") << list << true;
    QTest::newRow("ISO-8859-1") << QByteArray("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n") << list << true;
    QTest::newRow("no encoding named") << QByteArray("<?xml version=\"1.0\"?>\n") << list << true;
    QTest::newRow("an encoding no decoder knows")
        << QByteArray("<?xml version=\"1.0\" encoding=\"no-such-code\"?>\n") << list << false;
    // Dropping the last 4 bytes, "es>\n", leaves the root's end tag cut to "</instanc".
    QTest::newRow("windows-1252, not closed")
        << QByteArray("<?xml version=\"1.0\" encoding=\"windows-1252\"?>\n") << list.left(list.size() - 4) << false;
    QTest::newRow("windows-1252, a second root")
        << QByteArray("<?xml version=\"1.0\" encoding=\"windows-1252\"?>\n") << list + "<instances/>\n" << false;
}

void TestDocuments::asciiUnderDeclarations()
{
    QFETCH(QByteArray, declaration);
    QFETCH(QByteArray, body);
    QFETCH(bool, loaded);
    QVERIFY(writeFile(m_root + "/config/instances.xml", declaration + body));
    Document_Instances doc;
    QCOMPARE(doc.load(), loaded);
    if (!loaded)
        return;
    const QString id = QString::fromUtf8("Pump\u00fc1");
    QCOMPARE(doc.allInstances(), QStringList{id});
    QCOMPARE(doc.typeOfInstance(id), QStringLiteral("Pump"));
}

// What an instance list view holds, a line per instance in id order.
QStringList instanceRows(const Document_Instances &doc)
{
    QStringList rows;
    for (const QString &id : doc.allInstances()) {
        const Document_Instances::Instance *rec = doc.instance(id);
        if (!rec) {
            rows << id + " (no record)";
            continue;
        }
        rows << QStringLiteral("%1|%2|%3|%4|%5|%6")
                    .arg(id, rec->type)
                    .arg(rec->device)
                    .arg(rec->offset)
                    .arg(rec->hasComplex)
                    .arg(rec->complex);
    }
    return rows;
}

// The plain reader of instance lists (the line editor's check of the plain
// form, no stream reader) takes the lists the system writes and gives what
// the stream reader gives, debug lines included; anything it cannot vouch
// for it declines, and the stream reader reads it as before.
void TestDocuments::plainReader_data()
{
    // Whether the plain reader takes the bytes, and whether the stream reader reads them.
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("taken");      // by the plain reader
    QTest::addColumn<bool>("readable");   // by the stream reader

    // Blanks around the equals sign and a document type with an external identifier, which the
    // plain reader still takes.
    const QByteArray decl1252("<?xml version = '1.0' encoding='windows-1252' ?>\n"
                              "<!DOCTYPE instances SYSTEM \"instances.dtd\">\n");
    const QByteArray declUtf8("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n");
    const QByteArray one("<instance id=\"a\" type=\"T\" composite=\"no\" ref=\"device=1,offset=2\"/>");
    auto list = [](const QByteArray &head, const QByteArray &body) {
        return head + "<instances>\n" + body + "\n</instances>\n";
    };

    QTest::newRow("the site fixture") << readFixture("site/config/instances.xml") << true << true;
    QTest::newRow("windows-1252, views, complex refs, other attributes")
        << list(decl1252,
                "  <instance id=\"inst_0\" alt_id=\"\" type=\"Type0\" ref=\"device=100,offset=0\" "
                "location=\"Hall 0\" composite=\"no\" />\n"
                "  <instance id=\"inst_7\" alt_id=\"\" type=\"Type7\" ref=\"device=100,offset=112,complex=spec2\" "
                "location=\"Hall 0\" composite=\"no\" />\n"
                "  <instance id=\"inst_11\" type=\"Type11\" ref=\"device=100,offset=176,spare=2,x\" composite=\"no\"/>\n"
                "  <instance id=\"view_49\" alt_id=\"\" type=\"view\" composite=\"yes\" >\n"
                "      <group id=\"g1\" instance=\"inst_48\" />\n"
                "  </instance>")
        << true << true;
    // Bytes from 0x80 up, including ones that windows-1252 maps outside Latin-1, must decode as
    // the stream reader decodes them.
    QTest::newRow("windows-1252 bytes from 0x80 on")
        << list(decl1252, "<instance id=\"S\xfc" "d\x80\" type=\"P\xe4ge\x9f\" composite=\"no\" ref=\"device=1,offset=2\"/>")
        << true << true;
    QTest::newRow("UTF-8 declared")
        << list(declUtf8, "<instance id=\"S\xc3\xbc" "d\xe2\x82\xac\" type=\"T\" composite=\"no\" ref=\"device=1,offset=2\"/>")
        << true << true;
    QTest::newRow("UTF-8 with a byte order mark")
        << "\xEF\xBB\xBF" + list(declUtf8, one) << true << true;
    QTest::newRow("no declaration, UTF-8") << list("", one) << true << true;
    QTest::newRow("ISO-8859-1 declared")
        << list("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n",
                "<instance id=\"\xe9t\xe9\" type=\"T\" composite=\"no\" ref=\"device=1,offset=2\"/>")
        << true << true;
    // Entity and character references, including &#44; inside ref, are expanded before the value
    // is used.
    QTest::newRow("references in values")
        << list(decl1252, "<instance id=\"a&amp;b&#233;&#x20AC;&lt;&gt;&quot;&apos;\" type=\"T&#x9;U\" "
                          "composite=\"n&#111;\" ref=\"device=1,offset=2&#44;complex=q&#10;r\"/>")
        << true << true;
    QTest::newRow("blanks and line ends in values")
        << list(decl1252, "<instance id=\"a\tb\r\nc\nd\" type=\" T \" composite='no' "
                          "ref=\"device=1,offset=2,complex=x\r\ny\"/>")
        << true << true;
    QTest::newRow("CR LF lines, blanks around equals signs")
        << QByteArray("<?xml version=\"1.0\" encoding=\"windows-1252\"?>\r\n<instances>\r\n"
                      "  <instance\r\n id = \"a\"\ttype= 'T' composite =\"no\" ref=\"device=1,offset=2\" >\r\n"
                      "  </instance>\r\n</instances>\r\n")
        << true << true;
    // Repeated ids: the later record wins, and each repetition writes its debug line, in the same
    // order from both readers.
    QTest::newRow("ids given again: the later one, a debug line each")
        << list(decl1252, "<instance id=\"b\" type=\"T1\" composite=\"no\" ref=\"device=1,offset=1\"/>\n"
                          "<instance id=\"a\" type=\"T2\" composite=\"no\" ref=\"device=1,offset=2\"/>\n"
                          "<instance id=\"b\" type=\"T3\" composite=\"no\" ref=\"device=1,offset=3\"/>\n"
                          "<instance id=\"a\" type=\"T4\" composite=\"no\" ref=\"device=1,offset=4\"/>\n"
                          "<instance id=\"b\" type=\"T5\" composite=\"no\" ref=\"device=1,offset=5\"/>")
        << true << true;
    // Entries without a ref, with a bad ref, without or with a differently spelled composite,
    // without an id, without or with an empty type, with another element name, or nested deeper:
    // each is dropped or kept as the stream reader does.
    QTest::newRow("what is left out or kept empty")
        << list(decl1252, "<instance id=\"noref\" type=\"T\" composite=\"no\"/>\n"
                          "<instance id=\"badref\" type=\"T\" composite=\"no\" ref=\"device=x,offset=1\"/>\n"
                          "<instance id=\"nocomposite\" type=\"T\" ref=\"device=1,offset=1\"/>\n"
                          "<instance id=\"No\" type=\"T\" composite=\"No\" ref=\"device=1,offset=1\"/>\n"
                          "<instance type=\"T\" composite=\"no\" ref=\"device=1,offset=9\"/>\n"
                          "<instance id=\"notype\" composite=\"no\" ref=\"device=1,offset=1\"/>\n"
                          "<instance id=\"emptytype\" type=\"\" composite=\"no\" ref=\"device=1,offset=1\"/>\n"
                          "<Instance id=\"case\" type=\"T\" composite=\"no\" ref=\"device=1,offset=1\"/>\n"
                          "<group><instance id=\"nested\" type=\"T\" composite=\"no\" ref=\"device=1,offset=1\"/></group>")
        << true << true;
    QTest::newRow("comments, a CDATA section, an instruction, text")
        << "<!-- before -->\n" + list("", "<!-- a -->text &amp; more<![CDATA[<x>]]><?note here?>" + one)
               + "<!-- after -->\n"
        << true << true;
    QTest::newRow("a self-closed root") << decl1252 + "<instances/>" << true << true;

    // Declined: the stream reader reads these as before.
    QTest::newRow("an internal subset")
        << QByteArray("<!DOCTYPE instances [<!ENTITY e \"device=1,offset=2\">]>\n"
                      "<instances><instance id=\"a\" type=\"T\" composite=\"no\" ref=\"&e;\"/></instances>")
        << false << true;
    QTest::newRow("an attribute default of an internal subset")
        << QByteArray("<!DOCTYPE instances [<!ATTLIST instance composite CDATA \"no\">]>\n"
                      "<instances><instance id=\"a\" type=\"T\" ref=\"device=1,offset=2\"/></instances>")
        << false << true;
    QTest::newRow("no declaration, 8-bit bytes")
        << list("", "<instance id=\"S\xfc" "d\" type=\"T\" composite=\"no\" ref=\"device=1,offset=2\"/>")
        << false << true;
    // 26 bytes: the little-endian byte order mark and twelve two-byte characters for
    // "<instances/>". The length is explicit because the bytes contain zeros.
    QTest::newRow("UTF-16") << QByteArray("\xFF\xFE<\0i\0n\0s\0t\0a\0n\0c\0e\0s\0/\0>\0", 26) << false << true;
    QTest::newRow("a colon in a name")
        << list("", "<x:instance id=\"a\" type=\"T\" composite=\"no\" ref=\"device=1,offset=2\"/>") << false << true;
    // The root plus 255 "a" elements make 256 open levels, and the self-closed "b" adds none, so
    // both readers take it. One more level in the next row is refused by both.
    QTest::newRow("nested 256 deep")
        << "<instances>" + QByteArray("<a>").repeated(255) + "<b/>" + QByteArray("</a>").repeated(255)
               + "</instances>"
        << true << true;
    QTest::newRow("nested 257 deep")
        << "<instances>" + QByteArray("<a>").repeated(256) + QByteArray("</a>").repeated(256) + "</instances>"
        << false << false;
    // An undeclared entity under an external document type is read by the stream reader but
    // declined by the plain one; without the document type both refuse it.
    QTest::newRow("an entity not declared, an external document type")
        << list(decl1252, "<instance id=\"a&e;\" type=\"T\" composite=\"no\" ref=\"device=1,offset=2\"/>")
        << false << true;
    QTest::newRow("an entity not declared")
        << list(declUtf8, "<instance id=\"a&e;\" type=\"T\" composite=\"no\" ref=\"device=1,offset=2\"/>")
        << false << false;
    QTest::newRow("an attribute given twice")
        << list(decl1252, "<instance id=\"a\" id=\"b\" type=\"T\" composite=\"no\" ref=\"device=1,offset=2\"/>")
        << false << false;
    QTest::newRow("no blank between attributes")
        << list(decl1252, "<instance id=\"a\"type=\"T\" composite=\"no\" ref=\"device=1,offset=2\"/>")
        << false << false;
    QTest::newRow("a value without quotes")
        << list(decl1252, "<instance id=a type=\"T\" composite=\"no\" ref=\"device=1,offset=2\"/>")
        << false << false;
    QTest::newRow("\"<\" in a value")
        << list(decl1252, "<instance id=\"a<b\" type=\"T\" composite=\"no\" ref=\"device=1,offset=2\"/>")
        << false << false;
    QTest::newRow("a control character")
        << list(decl1252, "<instance id=\"a\x01\" type=\"T\" composite=\"no\" ref=\"device=1,offset=2\"/>")
        << false << false;
    QTest::newRow("\"]]>\" in text") << list(decl1252, "a ]]> b" + one) << false << false;
    QTest::newRow("\"--\" in a comment") << list(decl1252, "<!-- a -- b -->" + one) << false << false;
    QTest::newRow("an end tag of another element")
        << list(decl1252, "<instance id=\"a\" type=\"T\" composite=\"no\" ref=\"device=1,offset=2\"></group>")
        << false << false;
    QTest::newRow("not closed") << decl1252 + "<instances>" + one << false << false;
    QTest::newRow("text after the root") << list(decl1252, one) + "x" << false << false;
    QTest::newRow("a second root") << list(decl1252, one) + "<instances/>" << false << false;
    QTest::newRow("another root") << QByteArray("<devicetypes/>") << false << false;
    QTest::newRow("a declaration not at the start") << " " + list(declUtf8, one) << false << false;
    QTest::newRow("UTF-8 declared, other bytes")
        << list(declUtf8, "<instance id=\"S\xfc" "d\" type=\"T\" composite=\"no\" ref=\"device=1,offset=2\"/>")
        << false << false;
    QTest::newRow("empty") << QByteArray() << false << false;
}

// Each reader runs under its own log, so the debug lines of each can be compared.
void TestDocuments::plainReader()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, taken);
    QFETCH(bool, readable);

    Document_Instances stream;
    QStringList streamLog;
    {
        MessageLog log;
        QCOMPARE(stream.loadContent(bytes, Document::Reader::Stream), readable);
        streamLog = MessageLog::lines();
    }
    Document_Instances plain;
    QStringList plainLog;
    {
        MessageLog log;
        QCOMPARE(plain.loadContent(bytes, Document::Reader::Plain), taken);
        plainLog = MessageLog::lines();
    }
    // Either way gives the stream reader's tables.
    Document_Instances either;
    // The default reader must give the stream reader's tables whether or not the plain reader
    // takes the bytes.
    QCOMPARE(either.loadContent(bytes), readable);
    QCOMPARE(instanceRows(either), instanceRows(stream));
    if (!taken)
        return;
    QVERIFY(readable);
    QCOMPARE(instanceRows(plain), instanceRows(stream));
    QCOMPARE(plain.count(), stream.count());
    QCOMPARE(plainLog, streamLog);
    for (const QString &id : stream.allInstances())
        QCOMPARE(plain.instance(id)->type.isNull(), stream.instance(id)->type.isNull());
    QCOMPARE(plain.instancesOfType("T"), stream.instancesOfType("T"));
    QCOMPARE(plain.instancesOnDevice(1), stream.instancesOnDevice(1));
}

// The sample tree the run command opens holds the same formats: every
// document in it loads, every listed type has a description, the complex
// instance resolves through its spec, and a parameter of the device output's
// template instance resolves to its slot on the output's infodriver.
void TestDocuments::sampleTreeReads()
{
    // The root comes from the environment; with the variable unset the path starts at
    // "/examples/site". The next init restores the fixture root.
    Document::setRootDirectory(qEnvironmentVariable("ZELK_SOURCE_DIR") + "/examples/site");
    Docs docs;
    QVERIFY(docs.instanceList.load());
    QVERIFY(docs.typeList.load());
    QVERIFY(docs.launchList.load());
    QVERIFY(!docs.typeList.types().isEmpty());
    // The types a device output exported: their descriptions name no driver.
    const QStringList exported{"North_Pump Alarms", "North_Pump Alarms_pmp"};
    for (const QString &type : exported)
        QVERIFY2(docs.typeList.types().contains(type), qPrintable(type));
    for (const QString &type : docs.typeList.types()) {
        Document_DeviceDescription *d = docs.descriptions.get(type);
        QVERIFY2(d && d->isLoaded(), qPrintable(type));
        QVERIFY2(!d->paramList().isEmpty(), qPrintable(type));
        // Descriptions of the exported types have no driver type; every other description has one.
        QVERIFY2(d->driverType().isEmpty() == exported.contains(type), qPrintable(type));
    }
    QVERIFY(!docs.instanceList.allInstances().isEmpty());
    // Every listed instance's type must appear in the type list.
    for (const QString &id : docs.instanceList.allInstances()) {
        const QString type = docs.instanceList.typeOfInstance(id);
        QVERIFY2(docs.typeList.types().contains(type), qPrintable(id + " " + type));
    }
    QString type, driverType;
    QStringList *params = nullptr;
    int device = -1, slot = -1;
    QCOMPARE(docs.instanceList.checkInstanceParam(&docs, "quad1", "Fault", type, params,
                                                  driverType, device, slot),
             2);
    QCOMPARE(type, QString("Quad"));
    QVERIFY(device > 0 && slot >= 0);
    // A parameter of a template instance resolves to device 20, slot 112 in the sample tree.
    QVERIFY(docs.instanceList.resolveSlot(&docs, "North_Pump Alarms_PMP2", "_warn", device, slot));
    QCOMPARE(device, 20);
    QCOMPARE(slot, 112);
    WorkstationList stations;
    // "Infodriver" is lower-cased to its key, and arguments "4" add workstation 3.
    docs.launchList.workstationsOf("Infodriver", "4", stations);
    QCOMPARE(stations.numbers(), QList<int>{3});
}

// Elements nested `depth` deep inside the root `instances` (the root
// counts as one level), each start tag on a line of its own after `lead`
// lines.
static QByteArray nested(int depth, const QByteArray &lead = QByteArray())
{
    QByteArray xml = lead + "<instances>\n";
    for (int i = 1; i < depth; ++i)
        xml += "<instance id=\"a>b\">\n";
    for (int i = 1; i < depth; ++i)
        xml += "</instance>";
    return xml + "</instances>\n";
}

void TestDocuments::nesting_data()
{
    QTest::addColumn<QByteArray>("xml");
    QTest::addColumn<qsizetype>("refusedLine");   // 0: taken
    const int bound = Document::kMaxElementDepth;
    // Refused as soon as the bound is passed, on line bound + 1, however deep the file goes.
    QTest::newRow("20,000 levels") << nested(20000) << qsizetype(bound + 1);
    QTest::newRow("at the bound") << nested(bound) << qsizetype(0);
    QTest::newRow("one above the bound") << nested(bound + 1) << qsizetype(bound + 1);
    // (Values without markup characters: the line editor's strict checker
    // takes the text, and bounds it as it goes.)
    QByteArray plain = nested(bound + 1);
    // Without markup characters in values, the line editor's strict checker takes the text and
    // must apply the bound itself.
    plain.replace("a>b", "ab");
    QTest::newRow("plain values, one above the bound") << plain << qsizetype(bound + 1);
    QByteArray plainAtBound = nested(bound);
    plainAtBound.replace("a>b", "ab");
    QTest::newRow("plain values, at the bound") << plainAtBound << qsizetype(0);
    // The lead has four lines, so the refused line moves from bound + 1 to bound + 5. The entity's
    // "<a>" inside the internal subset opens nothing.
    QTest::newRow("after a declaration and a document type")
        << nested(bound + 1, "<?xml version='1.0'?>\n<!DOCTYPE instances [\n<!ENTITY x \"<a>\">\n]>\n")
        << qsizetype(bound + 5);
    // 20,000 self-closed elements never go past depth 2, so the file is taken.
    QByteArray empties = "<instances>";
    for (int i = 0; i < 20000; ++i)
        empties += "<instance id=\"e\" />";
    QTest::newRow("empty elements open nothing") << empties + "</instances>" << qsizetype(0);
    // Tags inside a comment, a CDATA section, a processing instruction, escaped values and a
    // single-quoted value with ">" and "/>" must not count as levels.
    QByteArray hidden = "<instances><!-- ";
    for (int i = 0; i < 1000; ++i)
        hidden += "<a>";
    hidden += " --><![CDATA[";
    for (int i = 0; i < 1000; ++i)
        hidden += "<b>";
    hidden += "]]><?pi ";
    for (int i = 0; i < 1000; ++i)
        hidden += "<c>";
    hidden += "?><instance id=\"";
    for (int i = 0; i < 1000; ++i)
        hidden += "&lt;d&gt;";
    QTest::newRow("tags in comments, CDATA, instructions and values")
        << hidden + "\" alt_id='x>y/>' /></instances>" << qsizetype(0);
    // Each Latin-1 character is written as its two raw QChar bytes in host order after an FF FE
    // mark. The row is added only on little-endian hosts, where that order matches the mark.
    QByteArray utf16 = "\xFF\xFE";
    for (const QChar c : QString::fromLatin1(nested(20000)))
        utf16 += QByteArray::fromRawData(reinterpret_cast<const char *>(&c), 2);
    if (QSysInfo::ByteOrder == QSysInfo::LittleEndian)
        QTest::newRow("UTF-16, 20,000 levels") << utf16 << qsizetype(bound + 1);
}

// A device-model file nested deeper than any real one is refused before the
// DOM parse (whose time grows with the square of the depth: 20,000 levels
// took seconds) by every reader: the documents, the writer's document with
// its "nested" reason, and the line editor.
void TestDocuments::nesting()
{
    // refusedLine 0 means every reader must take the file; otherwise each must refuse it and name
    // the bound and that line.
    QFETCH(QByteArray, xml);
    QFETCH(qsizetype, refusedLine);
    // tooDeepLine gives 0 for an acceptable depth, otherwise the line where the bound is first
    // passed.
    QCOMPARE(Document::tooDeepLine(xml), refusedLine);
    QDomDocument dom;
    QCOMPARE(Document::parseContent(xml, dom), refusedLine == 0);
    zelk::XmlDocument doc;
    QString why;
    QCOMPARE(doc.setContent(xml, &why), refusedLine == 0);
    zelk::ListFileEdit lines;
    QString linesWhy;
    const bool opened = lines.open(xml, QStringLiteral("instances"), &linesWhy);
    if (refusedLine > 0) {
        const QString reason = QStringLiteral("nested more than %1 levels deep (line %2)")
                                   .arg(Document::kMaxElementDepth)
                                   .arg(refusedLine);
        QVERIFY2(why.contains(reason), qPrintable(why));
        QVERIFY(!opened);
        // (UTF-16 it refuses for its encoding first.)
        if (!xml.startsWith("\xFF\xFE"))
            QVERIFY2(linesWhy.contains(reason), qPrintable(linesWhy));
        // Read from a file, the reason names it as not well-formed.
        QVERIFY(writeFile(m_root + "/config/instances.xml", xml));
        // Read from a file, the writer's reason starts with the file's path and "is not
        // well-formed XML", followed by the depth reason.
        QVERIFY(!doc.readFile(m_root + "/config/instances.xml", &why));
        QVERIFY2(why.startsWith(m_root + "/config/instances.xml is not well-formed XML: "), qPrintable(why));
        Document_Instances instances;
        QVERIFY(!instances.load());
    }
}

// Runs the tests under a QCoreApplication with no GUI. The moc include is needed because the
// Q_OBJECT class is declared in this .cpp.
QTEST_GUILESS_MAIN(TestDocuments)
#include "tst_documents.moc"
