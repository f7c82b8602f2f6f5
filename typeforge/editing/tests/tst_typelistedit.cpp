// The device type list without a widget: loads (rows, families, refused
// files leaving everything as it was), New and Delete kept as operations
// and put again onto a file another page wrote, and the save.
#include "typeforge/editing/typelistedit.h"

#include "config_alarm_utilities/tests/file_bytes.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace typeforge;

namespace {

// Joins each row's id and family with a slash, so a row without a family reads "B/"; rows keep
// file order and duplicates.
QStringList ids(const TypeListEdit &list)
{
    QStringList out;
    for (const TypeRow &row : list.rows())
        out << row.id + "/" + row.family;
    return out;
}

} // namespace

class TestTypeListEdit : public QObject
{
    Q_OBJECT

private slots:
    void loads_data();
    void loads();
    void changesOntoAnotherPagesFile();
};

void TestTypeListEdit::loads_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QStringList>("families");

    // The families start with the empty family, keep "o" from the earlier load, then add f and g
    // in the order met; B's empty family is not added again.
    QTest::newRow("rows and families")
        << QByteArray("<devicetypes><type id=\"A\" family=\"f\"/><type id=\"A\" family=\"g\"/>"
                      "<type id=\"B\"/></devicetypes>")
        << true << QStringList{"A/f", "A/g", "B/"} << QStringList{"", "o", "f", "g"};
    // An unclosed root does not parse, so the rows and families of the earlier load stay.
    QTest::newRow("not XML") << QByteArray("<devicetypes>") << false << QStringList{"old/o"}
                             << QStringList{"", "o"};
    // Well-formed XML whose root is not devicetypes is refused the same way.
    QTest::newRow("another root") << QByteArray("<types/>") << false << QStringList{"old/o"}
                                  << QStringList{"", "o"};
}

void TestTypeListEdit::loads()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, ok);
    QFETCH(QStringList, rows);
    QFETCH(QStringList, families);

    QTemporaryDir tmp;
    const QString path = tmp.filePath("devicetypes.xml");
    TypeListEdit list;
    // A first load that succeeds gives a refused load something to leave in place.
    QVERIFY(writeAll(path, "<devicetypes><type id=\"old\" family=\"o\"/></devicetypes>"));
    QVERIFY(list.load(path));
    QVERIFY(writeAll(path, bytes));
    QCOMPARE(list.load(path), ok);
    QCOMPARE(ids(list), rows);
    QCOMPARE(list.families, families);
    if (!ok) {
        QVERIFY(!list.loadError().isEmpty());
        // The refused file is not written over.
        TypeListEdit fresh;
        QVERIFY(!fresh.load(path));
        // Without a load that succeeded there is no document, so save writes nothing.
        QVERIFY(!fresh.save(path));
    }
}

void TestTypeListEdit::changesOntoAnotherPagesFile()
{
    QTemporaryDir tmp;
    const QString path = tmp.filePath("devicetypes.xml");
    QVERIFY(writeAll(path, "<devicetypes><type id=\"A\" family=\"f\"/><type id=\"B\"/></devicetypes>"));
    TypeListEdit list;
    QVERIFY(list.load(path));
    // New and Delete change the held document at once and are also kept as changes; "new" joins
    // the families.
    QVERIFY(list.newType("C", "new"));
    QVERIFY(list.deleteType("A"));
    QVERIFY(list.hasType("C") && !list.hasType("A"));
    QVERIFY(list.families.contains("new"));
    QVERIFY(list.hasChanges());
    // Another page made C and D meanwhile: C is not added twice, A goes.
    QVERIFY(writeAll(path, "<devicetypes><type id=\"A\" family=\"f\"/><type id=\"B\"/>"
                            "<type id=\"C\" family=\"theirs\"/><type id=\"D\"/></devicetypes>"));
    // The reload starts from the other page's file and replays both changes: A goes, and C is
    // already there, so its family "theirs" stays and no second C is added.
    QVERIFY(list.load(path));
    QCOMPARE(ids(list), (QStringList{"B/", "C/theirs", "D/"}));
    QVERIFY(list.save(path));
    // Once the changes are cleared, a later load no longer replays them.
    list.changesApplied();
    QVERIFY(!list.hasChanges());
    // A fresh list reading the saved file shows that the replayed result was written.
    TypeListEdit again;
    QVERIFY(again.load(path));
    QCOMPARE(ids(again), (QStringList{"B/", "C/theirs", "D/"}));
}

QTEST_GUILESS_MAIN(TestTypeListEdit)
#include "tst_typelistedit.moc"
