/*
 * Tests CSitepick on its own: how listings become the system list, what the form holds, when
 * sysChanged fires, what the chooser is offered and preselects, and that the current system is
 * shared. The system is a static shared by every selector, so init resets it to null before each
 * test. Prompts are answered either by the library's Recorder or by the local Chooser, which keeps
 * the whole request.
 */
#include "sitepick/sitepick.h"

#include "sdk/prompt/prompt.h"

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

using zelk::prompt::Answer;
using zelk::prompt::Request;

namespace {

// Two folders out of order, a dated file to skip, and a nested path that must not come out as a
// system.
const QString kListing = QStringLiteral(
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<directory name=\"config/alarms\">\n"
    "    <dir name=\"beta\"/>\n"
    "    <dir name=\"Alpha\"/>\n"
    "    <file name=\"readme.txt\" date=\"2024-05-02T09:14:00\"/>\n"
    "    <dir name=\"beta/inputs\"/>\n"
    "</directory>\n");

// Builds a minimal listing of dir elements. Names are escaped, so any text, markup included,
// arrives as the attribute value.
QString listingOf(const QStringList &names)
{
    QString xml = QStringLiteral("<directory name=\"config/alarms\">");
    for (const QString &n : names)
        xml += QStringLiteral("<dir name=\"%1\"/>").arg(n.toHtmlEscaped());
    return xml + QStringLiteral("</directory>");
}

QString labelOf(const CSitepick &s)
{
    // Reads the label as the selector last set it.
    return s.findChild<QLabel *>(QStringLiteral("labelSystem"))->text();
}

// Answers the chooser and keeps what it was asked.
class Chooser : public zelk::prompt::Handler
{
public:
    // Becomes the handler for its lifetime and restores the previous one afterwards. Every request
    // is kept; the answer is the preset text with ok set from confirm, which is false by default,
    // so a bare Chooser cancels.
    Chooser() { m_previous = zelk::prompt::setHandler(this); }
    ~Chooser() override { zelk::prompt::setHandler(m_previous); }

    Answer ask(const Request &r) override
    {
        requests << r;
        Answer a;
        a.text = answer;
        a.ok = confirm;
        return a;
    }

    QList<Request> requests;
    QString answer;
    bool confirm = false;

private:
    zelk::prompt::Handler *m_previous = nullptr;
};

} // namespace

class tst_Sitepick : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void listing_data();
    void listing();
    void form();
    void nothingEmittedWhileNoSystemWasSet();
    void listingWithoutCurrentSystemClearsIt_data();
    void listingWithoutCurrentSystemClearsIt();
    void listingWithCurrentSystemShowsIt();
    void chooserPreselection_data();
    void chooserPreselection();
    void confirmingTheSameSystemEmitsAgain();
    void confirmingTheEmptyEntry();
    void cancelChangesNothing();
    void unofferedAnswerIsIgnored();
    void buttonOpensTheChooser();
    void labelEscapesTheName();
    void setSystemIsQuiet();
    void twoSelectorsShareTheSystem();
};

// Runs once, before any init call, so the first selector sees the static as the library started.
void tst_Sitepick::initTestCase()
{
    // The library starts with no system at all.
    CSitepick first;
    QVERIFY(first.getSystemName().isNull());
    QCOMPARE(labelOf(first), QStringLiteral("<h2>select a system</h2>"));
}

void tst_Sitepick::init()
{
    // setSystem is static in effect and quiet, so a throwaway selector resets the shared state to
    // null, in which listings never emit.
    CSitepick().setSystem(QString());
}

void tst_Sitepick::listing_data()
{
    QTest::addColumn<QString>("xml");
    QTest::addColumn<QStringList>("systems");
    QTest::newRow("undated folders, dated file, nested path")
        << kListing << QStringList{"Alpha", "beta"};
    // Character-code order: digits first, so "10" comes before "9", then capitals, then "_", then
    // lower case, then non-ASCII letters.
    QTest::newRow("character-code order")
        << listingOf({"alpha", "Zeta", "_x", "9", "10", "\u00c4rger"})
        << QStringList{"10", "9", "Zeta", "_x", "alpha", "\u00c4rger"};
    QTest::newRow("empty date counts as undated")
        << "<d><dir name=\"a\" date=\"\"/><dir name=\"b\" date=\"x\"/></d>" << QStringList{"a"};
    // The nested y element is not read, and an undated file element counts like a folder.
    QTest::newRow("any tag, direct children only")
        << "<d><x name=\"a\"><y name=\"b\"/></x><file name=\"c\"/></d>" << QStringList{"a", "c"};
    // Each of these names, including an empty name and a missing name, is expected to be left out
    // by the name check.
    QTest::newRow("unsafe names left out")
        << "<d><dir name=\"..\"/><dir name=\".\"/><dir name=\"a\\b\"/><dir name=\"c:d\"/>"
           "<dir name=\"t&#9;x\"/><dir name=\"n&#10;l\"/><dir name=\"\"/><dir/>"
           "<dir name=\"/abs\"/><dir name=\"ok\"/></d>"
        << QStringList{"ok"};
    QTest::newRow("duplicates once") << listingOf({"b", "a", "b"}) << QStringList{"a", "b"};
    QTest::newRow("markup in a name is a name") << listingOf({"<b>&x"}) << QStringList{"<b>&x"};
    QTest::newRow("no children") << "<directory name=\"config/alarms\"/>" << QStringList{};
    // Text that is not XML or is empty still returns true and gives an empty list.
    QTest::newRow("not xml") << "Error: no such directory" << QStringList{};
    QTest::newRow("empty text") << QString() << QStringList{};
}

void tst_Sitepick::listing()
{
    QFETCH(QString, xml);
    QFETCH(QStringList, systems);
    CSitepick s;
    // Seeds an old list, so every row also shows that the previous systems are replaced, even when
    // parsing fails.
    s.setSystemNames(listingOf({"old"}));
    QVERIFY(s.setSystemNames(xml));
    QCOMPARE(s.systemNames(), systems);
}

void tst_Sitepick::form()
{
    CSitepick s(nullptr, "picker");
    QCOMPARE(s.objectName(), QStringLiteral("picker"));
    // The design's class name, also the translation context.
    QCOMPARE(QLatin1String(s.metaObject()->className()), QLatin1String("CSitepick"));
    QWidget *form = s.findChild<QWidget *>(QStringLiteral("sys_selectBase"));
    QVERIFY(form);
    QCOMPARE(s.findChild<QLabel *>(QStringLiteral("textLabel1"))->text(),
             QStringLiteral("Current System"));
    QCOMPARE(s.findChild<QPushButton *>(QStringLiteral("buttonChange"))->text(),
             QStringLiteral("Change System"));
    QCOMPARE(s.findChild<QLabel *>(QStringLiteral("labelSystem"))->textFormat(), Qt::RichText);
}

// With the system null, no listing emits, even a failing or an empty one, and the system stays
// null.
void tst_Sitepick::nothingEmittedWhileNoSystemWasSet()
{
    CSitepick s;
    QSignalSpy changed(&s, &CSitepick::sysChanged);
    s.setSystemNames(kListing);
    s.setSystemNames(QStringLiteral("not xml"));
    s.setSystemNames(listingOf({}));
    QCOMPARE(changed.count(), 0);
    QVERIFY(s.getSystemName().isNull());
    QCOMPARE(labelOf(s), QStringLiteral("<h2>select a system</h2>"));
}

void tst_Sitepick::listingWithoutCurrentSystemClearsIt_data()
{
    QTest::addColumn<QString>("xml");
    QTest::newRow("other systems") << kListing;
    QTest::newRow("no systems") << listingOf({});
    QTest::newRow("only unsafe look-alikes") << listingOf({"gamma/x", "gamma\\"});
    QTest::newRow("does not parse") << QStringLiteral("<directory>");
}

// "gamma" is set quietly and is missing from every row's listing, the unparsable one included.
// Each row must emit sysChanged("") once, show the prompt heading, and leave the system empty but
// not null.
void tst_Sitepick::listingWithoutCurrentSystemClearsIt()
{
    QFETCH(QString, xml);
    CSitepick s;
    s.setSystem(QStringLiteral("gamma"));
    QCOMPARE(s.getSystemName(), QStringLiteral("gamma"));
    QSignalSpy changed(&s, &CSitepick::sysChanged);
    s.setSystemNames(xml);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.at(0).at(0).toString(), QString());
    QCOMPARE(labelOf(s), QStringLiteral("<h2>select a system</h2>"));
    const QString now = s.getSystemName();
    QVERIFY(now.isEmpty());
    QVERIFY(!now.isNull());

    // Every later listing while the system is empty says so again, once.
    s.setSystemNames(kListing);
    // The empty system is never listed, so this listing emits again.
    QCOMPARE(changed.count(), 2);
    QCOMPARE(changed.at(1).at(0).toString(), QString());
    QVERIFY(!s.getSystemName().isNull());
}

// A listed current system gives no signal and is shown in the label.
void tst_Sitepick::listingWithCurrentSystemShowsIt()
{
    CSitepick s;
    s.setSystem(QStringLiteral("beta"));
    QSignalSpy changed(&s, &CSitepick::sysChanged);
    s.setSystemNames(kListing);
    QCOMPARE(changed.count(), 0);
    QCOMPARE(labelOf(s), QStringLiteral("<h2>beta</h2>"));
    QCOMPARE(s.getSystemName(), QStringLiteral("beta"));
}

// Example: with "gamma" current, gamma is not listed, so the items are "", Alpha and beta with
// index 0. With "beta" current, the plain list is offered and index 1 is preselected.
void tst_Sitepick::chooserPreselection_data()
{
    QTest::addColumn<QString>("current");
    QTest::addColumn<QStringList>("items");
    QTest::addColumn<int>("index");
    const QStringList withEmpty = {"", "Alpha", "beta"};
    QTest::newRow("no system yet") << QString() << withEmpty << 0;
    QTest::newRow("empty system") << QStringLiteral("") << withEmpty << 0;
    QTest::newRow("system not listed") << QStringLiteral("gamma") << withEmpty << 0;
    QTest::newRow("first listed system") << QStringLiteral("Alpha")
                                         << QStringList{"Alpha", "beta"} << 0;
    QTest::newRow("second listed system") << QStringLiteral("beta")
                                          << QStringList{"Alpha", "beta"} << 1;
}

void tst_Sitepick::chooserPreselection()
{
    QFETCH(QString, current);
    QFETCH(QStringList, items);
    QFETCH(int, index);
    CSitepick s;
    s.setSystemNames(kListing);   // no system yet: no clearing
    s.setSystem(current);
    Chooser chooser;
    // selectSystem is a protected slot, so it is reached through the meta-object.
    QMetaObject::invokeMethod(&s, "selectSystem");
    QCOMPARE(chooser.requests.size(), 1);
    const Request &r = chooser.requests.first();
    QCOMPARE(int(r.kind), int(zelk::prompt::Kind::Item));
    QCOMPARE(r.caption, QStringLiteral("ZELK Alarm Configuration"));
    QCOMPARE(r.text, QStringLiteral("Select Alarm System"));
    QCOMPARE(r.choices, items);
    QCOMPARE(r.defaultIndex, index);
    QVERIFY(!r.editable);
    // The prompt is parented to the selector itself.
    QCOMPARE(r.parent, &s);
}

void tst_Sitepick::confirmingTheSameSystemEmitsAgain()
{
    CSitepick s;
    s.setSystem(QStringLiteral("beta"));
    s.setSystemNames(kListing);
    QSignalSpy changed(&s, &CSitepick::sysChanged);
    // Nothing is queued, so each call confirms the preselected entry, "beta".
    zelk::prompt::Recorder recorder;   // confirms the preselected entry
    QMetaObject::invokeMethod(&s, "selectSystem");
    QMetaObject::invokeMethod(&s, "selectSystem");
    QCOMPARE(recorder.log(), QStringList(2, "item ZELK Alarm Configuration: Select Alarm System"));
    QCOMPARE(changed.count(), 2);
    QCOMPARE(changed.at(1).at(0).toString(), QStringLiteral("beta"));
    QCOMPARE(labelOf(s), QStringLiteral("<h2>beta</h2>"));
}

// "gamma" is not listed, so the empty entry leads the choices. Picking it emits "" and shows the
// prompt heading; a second pick from that empty state then selects Alpha.
void tst_Sitepick::confirmingTheEmptyEntry()
{
    CSitepick s;
    s.setSystemNames(kListing);
    s.setSystem(QStringLiteral("gamma"));
    QSignalSpy changed(&s, &CSitepick::sysChanged);
    zelk::prompt::Recorder recorder;
    recorder.answerItem(QString());   // the empty first entry
    QMetaObject::invokeMethod(&s, "selectSystem");
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.at(0).at(0).toString(), QString());
    QCOMPARE(labelOf(s), QStringLiteral("<h2>select a system</h2>"));
    const QString now = s.getSystemName();
    QVERIFY(now.isEmpty() && !now.isNull());

    recorder.answerItem(QStringLiteral("Alpha"));
    QMetaObject::invokeMethod(&s, "selectSystem");
    QCOMPARE(changed.count(), 2);
    QCOMPARE(changed.at(1).at(0).toString(), QStringLiteral("Alpha"));
    QCOMPARE(s.getSystemName(), QStringLiteral("Alpha"));
    QCOMPARE(labelOf(s), QStringLiteral("<h2>Alpha</h2>"));
}

void tst_Sitepick::cancelChangesNothing()
{
    CSitepick s;
    s.setSystemNames(kListing);
    s.setSystem(QStringLiteral("Alpha"));
    s.getSystemName();
    QSignalSpy changed(&s, &CSitepick::sysChanged);
    zelk::prompt::Recorder recorder;
    // A cancelled answer changes nothing, even though it names a listed system.
    recorder.answerItem(QStringLiteral("beta"), false);
    QMetaObject::invokeMethod(&s, "selectSystem");
    QCOMPARE(changed.count(), 0);
    QCOMPARE(s.getSystemName(), QStringLiteral("Alpha"));
    QCOMPARE(labelOf(s), QStringLiteral("<h2>Alpha</h2>"));
}

void tst_Sitepick::unofferedAnswerIsIgnored()
{
    CSitepick s;
    s.setSystemNames(kListing);
    s.setSystem(QStringLiteral("Alpha"));
    QSignalSpy changed(&s, &CSitepick::sysChanged);
    // Chooser confirms a text that was never offered. The selector must log the warning and ignore
    // it, and ignoreMessage also fails the test if that warning is missing.
    Chooser chooser;
    chooser.answer = QStringLiteral("../etc");
    chooser.confirm = true;
    QTest::ignoreMessage(QtWarningMsg,
                         "CSitepick::selectSystem - \"../etc\" is not an offered system");
    QMetaObject::invokeMethod(&s, "selectSystem");
    QCOMPARE(changed.count(), 0);
    QCOMPARE(s.getSystemName(), QStringLiteral("Alpha"));
}

void tst_Sitepick::buttonOpensTheChooser()
{
    CSitepick s;
    s.setSystemNames(kListing);
    QSignalSpy changed(&s, &CSitepick::sysChanged);
    zelk::prompt::Recorder recorder;
    recorder.answerItem(QStringLiteral("beta"));
    // A mouse click emits released, which the constructor connected to selectSystem.
    QTest::mouseClick(s.findChild<QPushButton *>(QStringLiteral("buttonChange")), Qt::LeftButton);
    QCOMPARE(recorder.count(zelk::prompt::Kind::Item), 1);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(s.getSystemName(), QStringLiteral("beta"));
}

// The name passes through the listing unchanged and is escaped once more for the label, so "&amp;"
// shows as "&amp;amp;" in the label's source.
void tst_Sitepick::labelEscapesTheName()
{
    CSitepick s;
    s.setSystemNames(listingOf({"<img src=x>&amp;"}));
    zelk::prompt::Recorder recorder;
    recorder.answerItem(QStringLiteral("<img src=x>&amp;"));
    QMetaObject::invokeMethod(&s, "selectSystem");
    QCOMPARE(labelOf(s), QStringLiteral("<h2>&lt;img src=x&gt;&amp;amp;</h2>"));
}

// setSystem leaves the label stale until getSystemName refreshes it.
void tst_Sitepick::setSystemIsQuiet()
{
    CSitepick s;
    s.setSystemNames(kListing);
    QSignalSpy changed(&s, &CSitepick::sysChanged);
    s.setSystem(QStringLiteral("Alpha"));
    QCOMPARE(changed.count(), 0);
    QCOMPARE(labelOf(s), QStringLiteral("<h2>select a system</h2>"));
    QCOMPARE(s.getSystemName(), QStringLiteral("Alpha"));
    QCOMPARE(labelOf(s), QStringLiteral("<h2>Alpha</h2>"));

    // A selector made later shows the system at once.
    CSitepick later;
    QCOMPARE(labelOf(later), QStringLiteral("<h2>Alpha</h2>"));
}

// Only the selector that chose emits. The other keeps a stale label until its getSystemName reads
// the shared value.
void tst_Sitepick::twoSelectorsShareTheSystem()
{
    CSitepick one;
    CSitepick two;
    one.setSystemNames(kListing);
    two.setSystemNames(kListing);
    QSignalSpy changedOne(&one, &CSitepick::sysChanged);
    QSignalSpy changedTwo(&two, &CSitepick::sysChanged);
    zelk::prompt::Recorder recorder;
    recorder.answerItem(QStringLiteral("beta"));
    QMetaObject::invokeMethod(&one, "selectSystem");
    QCOMPARE(changedOne.count(), 1);
    QCOMPARE(changedTwo.count(), 0);   // the other page learns it when it asks
    QCOMPARE(labelOf(two), QStringLiteral("<h2>select a system</h2>"));
    QCOMPARE(two.getSystemName(), QStringLiteral("beta"));
    QCOMPARE(labelOf(two), QStringLiteral("<h2>beta</h2>"));
}

QTEST_MAIN(tst_Sitepick)
#include "tst_selector.moc"
