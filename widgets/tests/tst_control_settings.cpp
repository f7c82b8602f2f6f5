// The control-settings store: value forms, restore rules, hand-edited values.

#include "widgets/control_settings.h"

#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QSettings>
#include <QSplitter>
#include <QTableWidget>
#include <QTest>
#include <QTreeWidget>

using namespace zelk;

namespace {

// A key with a blank inside one segment, shared by several tests; the file stores it with slashes
// turned into backslashes and the blank as %20, as rawFileLayout checks.
const QString kListKey = QStringLiteral("Home/Alarms/Inputs/cZELK acquisition/FileList");

// Sets each column to Fixed at width 60 + i (three columns give 60, 61, 62) and the view to 300
// wide. A width the restore leaves alone stays at one of these values, so the tests can tell it
// from a restored one.
QTreeWidget *makeView(int columns)
{
    auto *view = new QTreeWidget;
    view->setColumnCount(columns);
    // Without this the last section would stretch to fill the view, and its width would no longer
    // be the 60 + i that the tests compare against.
    view->header()->setStretchLastSection(false);
    for (int i = 0; i < columns; ++i) {
        view->header()->setSectionResizeMode(i, QHeaderView::Fixed);
        view->setColumnWidth(i, 60 + i);
    }
    view->resize(300, 200);
    return view;
}

// Two panes sharing 630 pixels, shown so that sizes hold.
void showTwoPanes(QSplitter &s)
{
    s.addWidget(new QLabel("a"));
    s.addWidget(new QLabel("b"));
    // With no handle the two panes share all 630 pixels, so the sizes 315 + 315 and 200 + 430 both
    // add up exactly.
    s.setHandleWidth(0);
    s.resize(630, 100);
    s.show();
    QVERIFY(QTest::qWaitForWindowExposed(&s));
}

} // namespace

class ControlSettingsTest : public QObject {
    Q_OBJECT
private slots:
    // Clears the user-scope INI settings named ZELK / zelk-config before each test, so that keys
    // written by one test are gone in the next and a key read before any write comes back null.
    void init()
    {
        QSettings(QSettings::IniFormat, QSettings::UserScope, "ZELK", "zelk-config").clear();
    }

    void storeLivesInPrivateLocation()
    {
        // Fails when XDG_CONFIG_HOME is unset; otherwise the store's file path must begin with
        // that directory.
        const QByteArray home = qgetenv("XDG_CONFIG_HOME");
        QVERIFY(!home.isEmpty());
        QVERIFY2(controlSettingsFile().startsWith(QString::fromLocal8Bit(home)), qPrintable(controlSettingsFile()));
    }

    // The rows cover a key with a blank, an empty value, characters that mean something in INI
    // syntax (= ; and quotes), and a non-Latin key and value.
    void textValues_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::newRow("menu path with blanks") << kListKey << "620,150,80,390";
        QTest::newRow("plain") << "Home/Alarms/Processes/Last" << "Pump 1";
        QTest::newRow("empty value") << "Home/X/Empty" << "";
        QTest::newRow("equals and semicolon") << "Home/X/Odd" << "a=b;c \"q\"";
        QTest::newRow("non-latin") << "Home/\u00c4rger/K" << "\u00e4\u00f6\u00fc \u20ac";
    }
    void textValues()
    {
        QFETCH(QString, key);
        QFETCH(QString, value);
        // A key that was never written reads back as a null string, not merely an empty one.
        QVERIFY(readControlSetting(key).isNull());
        writeControlSetting(value, key);
        const QString back = readControlSetting(key);
        QCOMPARE(back, value);
        // For the empty-value row this keeps "written as empty" apart from "never written": a
        // stored "" comes back empty but not null.
        QVERIFY(!back.isNull());
    }

    // A value that is already stored is not written again: the file stays
    // as it is (a line only a rewrite would drop shows it).
    void unchangedValueWritesNothing()
    {
        writeControlSetting("620,150,80,390", kListKey);
        {
            QFile f(controlSettingsFile());
            // A comment line added by hand survives only as long as the store leaves the file
            // untouched.
            QVERIFY(f.open(QIODevice::Append));
            f.write("; left alone\n");
        }
        auto marked = [] {
            QFile f(controlSettingsFile());
            return f.open(QIODevice::ReadOnly) && f.readAll().contains("; left alone");
        };
        // The same value a second time must not touch the file, so the marker is still there.
        writeControlSetting("620,150,80,390", kListKey);
        QVERIFY(marked());
        // A different value rewrites the file, and the rewrite drops the hand-added marker line.
        writeControlSetting("621,150,80,390", kListKey);
        QVERIFY(!marked());
        QCOMPARE(readControlSetting(kListKey), QString("621,150,80,390"));
    }

    void rawFileLayout()
    {
        writeControlSetting("620,150,80,390", kListKey);
        QFile f(controlSettingsFile());
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray text = f.readAll();
        // The entry goes into the VX_ConfigEdit group under Controls. Path separators become
        // backslashes, the blank becomes %20, and the comma-holding value is written in quotes.
        QVERIFY2(text.contains("[VX_ConfigEdit]"), text.constData());
        QVERIFY2(text.contains("Controls\\Home\\Alarms\\Inputs\\cZELK%20acquisition\\FileList=\"620,150,80,390\""),
                 text.constData());
    }

    // Commas typed into the file by hand come back from the store as a list.
    void handEditedListIsJoined()
    {
        // This write makes sure the file exists before its whole content is replaced below.
        writeControlSetting("x", "Home/Alarms/Processes/Splitter"); // creates the file
        QFile f(controlSettingsFile());
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // These values have no quotes, so their commas make lists. The second one also has a blank
        // after its first comma.
        f.write("[VX_ConfigEdit]\n"
                "Controls\\Home\\Alarms\\Processes\\Splitter=200,430,\n"
                "Controls\\Home\\Alarms\\Inputs\\cZELK%20acquisition\\FileList=620, 150,80,390\n");
        f.close();
        // The trailing comma leaves an empty last piece, and joining the pieces back with commas
        // gives "200,430," again.
        QCOMPARE(readControlSetting("Home/Alarms/Processes/Splitter"), QString("200,430,"));
        std::unique_ptr<QTreeWidget> view(makeView(3));
        // The blank in "620, 150,80,390" does not matter: width 620, then 150, 80 and 390 go to
        // columns 0, 1 and 2.
        restoreListViewState(view.get(), kListKey);
        QCOMPARE(view->width(), 620);
        QCOMPARE(view->columnWidth(0), 150);
        QCOMPARE(view->columnWidth(1), 80);
        QCOMPARE(view->columnWidth(2), 390);
    }

    // The stored form is the view width followed by one width per column. Traces: "620,150" on
    // three columns sets width 620 and column 0 to 150, while columns 1 and 2 keep 61 and 62;
    // "620,,150,,80," drops its empty pieces and reads as 620,150,80.
    void listView_data()
    {
        QTest::addColumn<QString>("stored");   // null: never written
        QTest::addColumn<int>("columns");
        QTest::addColumn<int>("width");
        QTest::addColumn<QList<int>>("widths");
        QTest::newRow("fewer columns") << "620,150,80,390" << 2 << 620 << QList<int>{150, 80};
        QTest::newRow("more columns") << "620,150" << 3 << 620 << QList<int>{150, 61, 62};
        QTest::newRow("never written") << QString() << 2 << 300 << QList<int>{60, 61};
        QTest::newRow("empty value") << "" << 2 << 300 << QList<int>{60, 61};
        QTest::newRow("doubled commas") << "620,,150,,80," << 2 << 620 << QList<int>{150, 80};
        // Not a positive number: the column keeps its width rather than vanish.
        QTest::newRow("not a number") << "620,abc,80" << 2 << 620 << QList<int>{60, 80};
        // A width of 0 is not applied, so the view stays at 300. Column 0 keeps 60 and column 1
        // keeps 61 instead of taking -5.
        QTest::newRow("zero and negative") << "0,0,-5" << 2 << 300 << QList<int>{60, 61};
        // 99999999999 does not fit in an int, so column 0 keeps 60; 2000000 is expected to come
        // back capped at 100000.
        QTest::newRow("huge") << "620,99999999999,2000000" << 2 << 620 << QList<int>{60, 100000};
    }
    void listView()
    {
        QFETCH(QString, stored);
        QFETCH(int, columns);
        QFETCH(int, width);
        QFETCH(QList<int>, widths);
        // Only rows with a non-null value are written, so the empty-value row stores "" while the
        // never-written row stores nothing; both expect the same result.
        if (!stored.isNull())
            writeControlSetting(stored, kListKey);
        std::unique_ptr<QTreeWidget> view(makeView(columns));
        restoreListViewState(view.get(), kListKey);
        QCOMPARE(view->width(), width);
        // A restored column no longer keeps its built-in width mode.
        for (int i = 0; i < columns; ++i) {
            QCOMPARE(view->columnWidth(i), widths.at(i));
            // Whether a column was restored is judged from its width alone. This works because no
            // data row stores a width equal to that column's 60 + i.
            const bool restored = widths.at(i) != 60 + i;
            QCOMPARE(view->header()->sectionResizeMode(i),
                     restored ? QHeaderView::Interactive : QHeaderView::Fixed);
        }
    }

    void listViewRoundTrip()
    {
        std::unique_ptr<QTreeWidget> view(makeView(3));
        view->resize(620, 100);
        view->setColumnWidth(0, 150);
        view->setColumnWidth(1, 80);
        view->setColumnWidth(2, 390);
        // The saved form has no trailing comma, unlike the splitter's. It is then restored onto a
        // view with one column fewer, which ignores the extra 390.
        saveListViewState(view.get(), kListKey);
        QCOMPARE(readControlSetting(kListKey), QString("620,150,80,390"));
        std::unique_ptr<QTreeWidget> two(makeView(2));
        restoreListViewState(two.get(), kListKey);
        QCOMPARE(two->width(), 620);
        QCOMPARE(two->columnWidth(0), 150);
        QCOMPARE(two->columnWidth(1), 80);
    }

    void table()
    {
        QTableWidget t(2, 3);
        t.resize(500, 100);
        t.setColumnWidth(0, 50);
        t.setColumnWidth(1, 60);
        t.setColumnWidth(2, 70);
        saveTableState(&t, "Home/Alarms/Processes/Table");
        QCOMPARE(readControlSetting("Home/Alarms/Processes/Table"), QString("500,50,60,70"));
        // The "x" leaves column 1 at its saved 60, and the fifth field, 140, has no column to go
        // to.
        writeControlSetting("640,110,x,130,140", "Home/Alarms/Processes/Table");
        restoreTableState(&t, "Home/Alarms/Processes/Table");
        QCOMPARE(t.width(), 640);
        QCOMPARE(t.columnWidth(0), 110);
        QCOMPARE(t.columnWidth(1), 60);
        QCOMPARE(t.columnWidth(2), 130);
        QTableWidget untouched(1, 1);
        untouched.setColumnWidth(0, 55);
        // With a key that was never written, the table keeps its width of 55.
        restoreTableState(&untouched, "Home/never");
        QCOMPARE(untouched.columnWidth(0), 55);
    }

    void splitter_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QList<int>>("sizes");
        QTest::newRow("saved form") << "200,430," << QList<int>{200, 430};
        QTest::newRow("no trailing comma") << "300,330" << QList<int>{300, 330};
        QTest::newRow("never written") << QString() << QList<int>{315, 315};
        // Unlike the list views, a splitter takes a non-number as 0 and applies it, so the sizes
        // become 0 and 630.
        QTest::newRow("not a number is 0") << "abc,630," << QList<int>{0, 630};
    }
    void splitter()
    {
        QFETCH(QString, stored);
        QFETCH(QList<int>, sizes);
        const QString key = "Home/Alarms/Processes/Splitter";
        if (!stored.isNull())
            writeControlSetting(stored, key);
        QSplitter s;
        showTwoPanes(s);
        // Known sizes are set before the restore, so the never-written row has something to
        // compare against.
        s.setSizes({315, 315});
        restoreSplitterState(&s, key);
        QCOMPARE(s.sizes(), sizes);
    }

    void splitterRoundTrip()
    {
        QSplitter s;
        showTwoPanes(s);
        s.setSizes({200, 430});
        saveSplitterState(&s, "Home/S");
        // The splitter's saved form ends each size with a comma, trailing one included.
        QCOMPARE(readControlSetting("Home/S"), QString("200,430,"));
        s.setSizes({315, 315});
        restoreSplitterState(&s, "Home/S");
        QCOMPARE(s.sizes(), (QList<int>{200, 430}));
    }

    void window_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QPoint>("pos");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("maximized");
        // These equal the starting values in window() (1,2; 3,4; maximised true), so a row that
        // expects them means the restore changed nothing.
        const QPoint p0(1, 2);
        const QSize s0(3, 4);
        QTest::newRow("saved form") << "10,20,800,600,false" << QPoint(10, 20) << QSize(800, 600) << false;
        QTest::newRow("maximised") << "10,20,800,600,true" << QPoint(10, 20) << QSize(800, 600) << true;
        // Only the lowercase "true" counts as maximised; "True" and "TRUE" both give false.
        QTest::newRow("True") << "10,20,800,600,True" << QPoint(10, 20) << QSize(800, 600) << false;
        QTest::newRow("TRUE") << "10,20,800,600,TRUE" << QPoint(10, 20) << QSize(800, 600) << false;
        QTest::newRow("negative position") << "-5,-6,800,600,true" << QPoint(-5, -6) << QSize(800, 600) << true;
        // With just four fields nothing is applied, not even the position and size that are there.
        QTest::newRow("four fields") << "10,20,800,600" << p0 << s0 << true;
        // Empty pieces are dropped before the fields are counted, which leaves four fields and so
        // no change.
        QTest::newRow("empty pieces do not count") << "10,,20,800,,600" << p0 << s0 << true;
        QTest::newRow("empty") << "" << p0 << s0 << true;
        QTest::newRow("never written") << QString() << p0 << s0 << true;
        // Five fields are present, so the restore goes ahead: each non-number becomes 0 and "true"
        // still sets maximised.
        QTest::newRow("not numbers") << "a,b,c,d,true" << QPoint(0, 0) << QSize(0, 0) << true;
    }
    void window()
    {
        QFETCH(QString, stored);
        QFETCH(QPoint, pos);
        QFETCH(QSize, size);
        QFETCH(bool, maximized);
        const QString key = "Home/Alarms/Inputs/cZELK acquisition/Instance/PosSize";
        if (!stored.isNull())
            writeControlSetting(stored, key);
        QPoint p(1, 2);
        QSize s(3, 4);
        bool m = true;
        restoreWindowState(p, s, m, key);
        QCOMPARE(p, pos);
        QCOMPARE(s, size);
        QCOMPARE(m, maximized);
    }

    void windowRoundTrip()
    {
        const QString key = "Home/W";
        // The maximised flag is written as the word false, and the restore below turns m from true
        // back to false.
        saveWindowState(QPoint(10, 20), QSize(800, 600), false, key);
        QCOMPARE(readControlSetting(key), QString("10,20,800,600,false"));
        QPoint p;
        QSize s;
        bool m = true;
        restoreWindowState(p, s, m, key);
        QCOMPARE(p, QPoint(10, 20));
        QCOMPARE(s, QSize(800, 600));
        QCOMPARE(m, false);
    }
};

QTEST_MAIN(ControlSettingsTest)
#include "tst_control_settings.moc"
