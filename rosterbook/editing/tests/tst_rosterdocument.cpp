// The instances editor's document without a page or a panel, over the edit
// state alone: what it asks the host for, what it reads, when it writes
// and uploads the instance list, and how it catches up with a list another
// page wrote.
#include "rosterbook/editing/rosterdocument.h"

#include "rosterbook/constants.h"
#include "rosterbook/editing/instancetables.h"

#include "config_alarm_utilities/tests/file_bytes.h"
#include "config_alarm_utilities/transferledger.h"
#include "rosterbook/editing/tests/instances_fixture.h"

#include <QDir>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

using namespace rosterbook;

namespace {

// The tables read and written without a view.
struct TablesAlone : InstanceFiles
{
    InstanceTables tables;
    int commits = 0;
    bool dirty = true;

    bool loadFile(const QString &path, QString *error) override
    {
        if (path.endsWith(QLatin1String("instances.xml"), Qt::CaseInsensitive))
            return tables.loadInstances(path, error);
        if (path.endsWith(QLatin1String("devicetypes.xml"), Qt::CaseInsensitive))
            return tables.loadTypes(path, error);
        return true;
    }
    bool reloadKeepingEdits(const QString &path, QString *error) override
    {
        return tables.reloadKeepingEdits(path, error);
    }
    bool saveFile(const QString &path, QString *error, bool *written) override
    {
        return tables.save(path, error, written);
    }
    void editsApplied() override { tables.editsApplied(); }
    bool hasUnappliedEdits() const override { return tables.hasUnappliedEdits(); }
    void commitEditors() override { ++commits; }
    void clearDirty() override { dirty = false; }
};

// A working copy with the fixture's lists, the books of a page and the
// document over tables without a view.
struct Rig
{
    QTemporaryDir root;
    zelk::TransferLedger books;
    TablesAlone files;
    RosterDocument document {root.path(), books, &files};

    Rig()
    {
        write(kInstancesFile, fixture::kList);
        write(kTypesFile, fixture::kTypes);
    }
    QString path(const QString &relative) const { return root.filePath(relative); }
    void write(const QString &relative, const QByteArray &bytes)
    {
        QDir().mkpath(QFileInfo(path(relative)).path());
        QVERIFY(writeAll(path(relative), bytes));
    }
    QByteArray read(const QString &relative) const { return readAll(path(relative)); }
    // Both lists arrived and were read; the tables may be edited.
    void loadBoth()
    {
        document.load(kTypesFile);
        document.load(kInstancesFile);
        files.tables.setEditable(true);
    }
    QStringList deviceIds() const
    {
        QStringList out;
        for (int r = 0; r < files.tables.devices()->rowCount(); ++r)
            out << files.tables.devices()->rowId(r);
        return out;
    }
    QStringList uploads() const
    {
        QStringList out;
        for (const zelk::PageDocument::Upload &u : document.uploads(books, true))
            out << u.path;
        return out;
    }
};

} // namespace

class TestRosterDocument : public QObject
{
    Q_OBJECT

private slots:
    void needs_data();
    void needs();
    void heldListIsNotReadAgain();
    void listThatDoesNotRead();
    void applyWritesOnlyAnEditedList_data();
    void applyWritesOnlyAnEditedList();
    void uploadOwedUntilAnswered();
};

// The type list is read ("downloadFile") and the instance list checked
// out, each until it has arrived and been read.
void TestRosterDocument::needs_data()
{
    QTest::addColumn<bool>("typesRead");
    QTest::addColumn<bool>("instancesRead");
    QTest::addColumn<QStringList>("asked");   // "word path"
    const QString types = QStringLiteral("downloadFile ") + kTypesFile;
    const QString instances = QStringLiteral("checkoutFile ") + kInstancesFile;
    QTest::newRow("nothing yet") << false << false << QStringList {types, instances};
    QTest::newRow("types read") << true << false << QStringList {instances};
    QTest::newRow("instances read") << false << true << QStringList {types};
    QTest::newRow("both read") << true << true << QStringList {};
}

void TestRosterDocument::needs()
{
    QFETCH(bool, typesRead);
    QFETCH(bool, instancesRead);
    QFETCH(QStringList, asked);
    Rig rig;
    if (typesRead)
        rig.document.load(kTypesFile);
    if (instancesRead)
        rig.document.load(kInstancesFile);
    QStringList out;
    for (const zelk::PageDocument::Request &r : rig.document.needs(QStringLiteral("any")))
        out << r.word + QLatin1Char(' ') + r.path;
    QCOMPARE(out, asked);
    QCOMPARE(rig.document.isTypesLoaded(), typesRead);
    QCOMPARE(rig.document.isInstancesHeld(), instancesRead);
}

// The host never overwrites a list the page holds: a second arrival reads
// nothing, and the edits made since stay.
void TestRosterDocument::heldListIsNotReadAgain()
{
    Rig rig;
    rig.loadBoth();
    QSignalSpy read(&rig.document, &RosterDocument::instancesRead);
    QVERIFY(!rig.files.dirty);   // the list as read is no change
    QVERIFY(rig.files.tables.newRow(InstanceTables::Devices) >= 0);
    const QStringList edited = rig.deviceIds();
    rig.document.load(kInstancesFile);
    QCOMPARE(read.count(), 0);
    QCOMPARE(rig.deviceIds(), edited);
    QVERIFY(rig.document.isModified());
}

// A list that does not read is told (an "Error" box), is held but not
// loaded, and nothing is written over it at Apply.
void TestRosterDocument::listThatDoesNotRead()
{
    Rig rig;
    rig.write(kInstancesFile, "<instances><");
    QSignalSpy notices(&rig.document, &zelk::PageDocument::notice);
    rig.loadBoth();
    QCOMPARE(notices.count(), 1);
    QCOMPARE(notices.at(0).at(1).toString(), QStringLiteral("Error"));
    QVERIFY(rig.document.isInstancesHeld());
    QVERIFY(!rig.document.isInstancesLoaded());
    QVERIFY(rig.document.save());
    QCOMPARE(rig.read(kInstancesFile), QByteArray("<instances><"));
    QVERIFY(rig.uploads().isEmpty());
}

// What Apply's save writes and uploads: a list nobody edited stays
// byte-identical and goes nowhere; an edited one is written onto the file
// as it is now, so another page's applied change stays.
void TestRosterDocument::applyWritesOnlyAnEditedList_data()
{
    QTest::addColumn<bool>("edit");
    QTest::addColumn<bool>("theirs");   // another page rewrote the list after the read
    QTest::newRow("looked at only") << false << false;
    QTest::newRow("looked at, theirs since") << false << true;
    QTest::newRow("edited") << true << false;
    QTest::newRow("edited, theirs since") << true << true;
}

void TestRosterDocument::applyWritesOnlyAnEditedList()
{
    QFETCH(bool, edit);
    QFETCH(bool, theirs);
    Rig rig;
    rig.loadBoth();
    if (edit)
        QVERIFY(rig.files.tables.newRow(InstanceTables::Devices) >= 0);
    QByteArray theirList = fixture::kList;
    theirList.replace("alt_id=\"Front\"", "alt_id=\"Rear\"");
    if (theirs) {
        QTest::qWait(20);   // a stamp of its own
        rig.write(kInstancesFile, theirList);
    }
    const QByteArray before = rig.read(kInstancesFile);

    QVERIFY(rig.document.save());
    const QByteArray after = rig.read(kInstancesFile);
    QCOMPARE(rig.files.commits, 1);   // an open cell editor counts
    if (!edit) {
        QCOMPARE(after, before);
        QVERIFY(rig.uploads().isEmpty());
        return;
    }
    QVERIFY(after != before);
    QCOMPARE(after.contains("alt_id=\"Rear\""), theirs);
    QCOMPARE(after.count("<instance "), fixture::kList.count("<instance ") + 1);
    QCOMPARE(rig.uploads(), QStringList {kInstancesFile});
    QVERIFY(!rig.document.isModified());
}

// A list written here goes up at every Apply until an upload of it was
// answered with success and none of it is still unanswered.
void TestRosterDocument::uploadOwedUntilAnswered()
{
    Rig rig;
    rig.loadBoth();
    QVERIFY(rig.files.tables.newRow(InstanceTables::Devices) >= 0);
    QVERIFY(rig.document.save());
    rig.books.uploadSent(kInstancesFile);
    rig.books.uploadSent(kInstancesFile);   // applied again before an answer

    QVERIFY(rig.document.save());           // nothing edited since: still owed
    QCOMPARE(rig.uploads(), QStringList {kInstancesFile});
    QCOMPARE(rig.books.uploadAnswered(kInstancesFile, 0).what, zelk::TransferLedger::Upload::Succeeded);
    rig.document.uploaded(kInstancesFile);  // the second is unanswered
    QCOMPARE(rig.uploads(), QStringList {kInstancesFile});
    rig.books.uploadAnswered(kInstancesFile, 0);
    rig.document.uploaded(kInstancesFile);
    QVERIFY(rig.uploads().isEmpty());
    QVERIFY(rig.document.save());
    QVERIFY(rig.uploads().isEmpty());
}

QTEST_GUILESS_MAIN(TestRosterDocument)
#include "tst_rosterdocument.moc"
