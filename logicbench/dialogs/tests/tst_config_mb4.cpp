// The four-button box of the process page (config_mb4): its buttons and
// texts, the answer of Escape and of its close button, and its run through
// the prompt seam.

#include "logicbench/dialogs/config_mb4.h"

#include "sdk/prompt/prompt.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

namespace {

// A user who closes every box with its window's close button (or Escape).
class ClosingUser : public zelk::prompt::Handler
{
public:
    // Installs itself as the prompt handler for its lifetime and restores the previous one on
    // destruction. Nested users therefore unwind in order, and boxes shown meanwhile are routed to
    // ask() rather than to the screen.
    ClosingUser() { m_previous = zelk::prompt::setHandler(this); }
    ~ClosingUser() override { zelk::prompt::setHandler(m_previous); }
    // Keeps the request for later checks and answers with its escape index, the same answer Escape
    // or the window's close button gives.
    zelk::prompt::Answer ask(const zelk::prompt::Request &r) override
    {
        last = r;
        zelk::prompt::Answer a;
        a.index = r.escapeIndex;
        return a;
    }
    zelk::prompt::Request last;

private:
    zelk::prompt::Handler *m_previous = nullptr;
};

// Reads the texts straight from the push-button children, in findChildren order. Comparing them
// with buttonTexts() checks that the widgets match what the box reports.
QStringList buttonTexts(QDialog *box)
{
    QStringList texts;
    for (QPushButton *b : box->findChildren<QPushButton *>())
        texts << b->text();
    return texts;
}

} // namespace

using logicbench::config_mb4;

class TestConfigMb4 : public QObject
{
    Q_OBJECT

private slots:
    void fourButtons();
    void escapeAnswersLastButton_data();
    void escapeAnswersLastButton();
    void runThroughPrompt();
};

void TestConfigMb4::fourButtons()
{
    // Before any click, answer() already holds the last button's index, 3 of 4, so a box closed
    // without a choice reports Cancel.
    config_mb4 box(4);
    QCOMPARE(box.buttonTexts(), (QStringList { "&Yes", "Yes to &All", "&No", "&Cancel" }));
    QCOMPARE(box.text(), QStringLiteral("Do you want to save the file"));
    QCOMPARE(box.answer(), 3);
    box.setText(QStringLiteral("Process A is used by other processes"));
    QCOMPARE(box.findChild<QLabel *>(QStringLiteral("messageLabel"))->text(),
             QStringLiteral("Process A is used by other processes"));

    config_mb4 two(2);
    QCOMPARE(two.buttonTexts(), (QStringList { "Button 1", "Button 2" }));
    QCOMPARE(buttonTexts(&two), (QStringList { "Button 1", "Button 2" }));
    QCOMPARE(two.text(), QStringLiteral("Set text in the code"));
    // setIcon(7) leaves the icon label with no pixmap, and setIcon(3) gives it one again.
    QVERIFY(!two.findChild<QLabel *>(QStringLiteral("iconLabel"))->pixmap().isNull());
    two.setIcon(7);
    QVERIFY(two.findChild<QLabel *>(QStringLiteral("iconLabel"))->pixmap().isNull());
    two.setIcon(3);
    QVERIFY(!two.findChild<QLabel *>(QStringLiteral("iconLabel"))->pixmap().isNull());
}

void TestConfigMb4::escapeAnswersLastButton_data()
{
    QTest::addColumn<int>("buttons");
    QTest::addColumn<QString>("how");
    QTest::addColumn<int>("result");
    // Escape and the close button both give the last index (3 of 4, 1 of 2, 0 of a single button).
    // A click gives the index of the clicked button.
    QTest::newRow("4, Escape") << 4 << "escape" << 3;
    QTest::newRow("4, close button") << 4 << "close" << 3;
    QTest::newRow("2, close button") << 2 << "close" << 1;
    QTest::newRow("4, Yes") << 4 << "click 0" << 0;
    QTest::newRow("4, Yes to All") << 4 << "click 1" << 1;
    QTest::newRow("4, No") << 4 << "click 2" << 2;
    QTest::newRow("1, Escape") << 1 << "escape" << 0;
}

void TestConfigMb4::escapeAnswersLastButton()
{
    QFETCH(int, buttons);
    QFETCH(QString, how);
    QFETCH(int, result);
    config_mb4 box(buttons);
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    if (how == QLatin1String("escape")) {
        QTest::keyClick(&box, Qt::Key_Escape);
    } else if (how == QLatin1String("close")) {
        box.close();
    } else {
        // "click 2" takes the piece after the space, giving 2, and indexes the buttons in
        // findChildren order. fourButtons shows that order is the button order.
        const int index = how.section(QLatin1Char(' '), 1).toInt();
        QList<QPushButton *> list = box.findChildren<QPushButton *>();
        QVERIFY(index < list.size());
        list.at(index)->click();
    }
    // Whichever way the box ends, it hides, and result() and answer() carry the same index.
    QVERIFY(!box.isVisible());
    QCOMPARE(box.result(), result);
    QCOMPARE(box.answer(), result);
}

void TestConfigMb4::runThroughPrompt()
{
    {
        ClosingUser user;
        config_mb4 box(4);
        box.setWindowTitle(QStringLiteral("delete Process"));
        box.setText(QStringLiteral("Process P is used"));
        // exec() goes through the prompt seam rather than a modal loop. The request carries the
        // caption, text, button texts and escape index, and the handler's answer comes back as the
        // result.
        QCOMPARE(box.exec(), 3);
        QCOMPARE(user.last.kind, zelk::prompt::Kind::Choice);
        QCOMPARE(user.last.caption, QStringLiteral("delete Process"));
        QCOMPARE(user.last.text, QStringLiteral("Process P is used"));
        QCOMPARE(user.last.choices, (QStringList { "&Yes", "Yes to &All", "&No", "&Cancel" }));
        QCOMPARE(user.last.escapeIndex, 3);
    }
    {
        zelk::prompt::Recorder recorder;
        // Queued answers are used in order, one per exec(): 1 first, then 9.
        recorder.answerChoice(1);
        recorder.answerChoice(9);   // names no button: counts as closing
        config_mb4 box(4);
        QCOMPARE(box.exec(), 1);
        QCOMPARE(box.exec(), 3);
        QCOMPARE(recorder.count(zelk::prompt::Kind::Choice), 2);
    }
}

QTEST_MAIN(TestConfigMb4)
#include "tst_config_mb4.moc"
