/*
 * Tests the prompt layer through its Recorder handler. Answers queued on a recorder are consumed
 * in the order the prompts are called, and calls with nothing queued return the default the caller
 * passed. Each prompt is logged as a line of kind, caption and text. Recorders install themselves
 * as the handler and stack like scopes, so each test's prompts reach the recorder it made.
 */
#include "sdk/prompt/prompt.h"

#include <QLineEdit>
#include <QtTest>

using namespace zelk::prompt;

class tst_prompt : public QObject
{
    Q_OBJECT
private slots:
    // One answer is queued per prompt kind. answerText's false makes getText report ok as false
    // while still returning the typed text.
    void scriptedAnswersInOrder()
    {
        Recorder rec;
        rec.answerButton(QMessageBox::No);
        rec.answerChoice(2);
        rec.answerItem(QStringLiteral("South"));
        rec.answerText(QStringLiteral("typed"), false);

        // No buttons are passed, yet the queued No is returned.
        QCOMPARE(question(nullptr, QStringLiteral("Q"), QStringLiteral("Sure?")), QMessageBox::No);
        QCOMPARE(choice(nullptr, QStringLiteral("C"), QStringLiteral("Which?"),
                        {QStringLiteral("Append"), QStringLiteral("Replace Same Name"), QStringLiteral("Cancel")}),
                 2);
        bool ok = false;
        QCOMPARE(getItem(nullptr, QStringLiteral("I"), QStringLiteral("Pick"), {QStringLiteral("North"), QStringLiteral("South")}, 0, false, &ok),
                 QStringLiteral("South"));
        QVERIFY(ok);
        QCOMPARE(getText(nullptr, QStringLiteral("T"), QStringLiteral("Name"), QStringLiteral("x"), &ok),
                 QStringLiteral("typed"));
        QVERIFY(!ok);
        // Every queued answer has been used up.
        QVERIFY(!rec.hasPendingAnswers());
    }

    // With nothing queued, each prompt returns what the caller marked as default: the given
    // default button, Yes when none is given, the default index, the item at that index with ok
    // true, and the initial text. A dialog gives Rejected.
    void defaultsWhenNothingIsScripted()
    {
        Recorder rec;
        information(nullptr, QStringLiteral("Error"), QStringLiteral("Error:\nboom"));
        QCOMPARE(question(nullptr, QStringLiteral("Q"), QStringLiteral("t"),
                          QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Cancel),
                 QMessageBox::Cancel);
        QCOMPARE(question(nullptr, QStringLiteral("Q"), QStringLiteral("t")), QMessageBox::Yes);
        QCOMPARE(choice(nullptr, QStringLiteral("C"), QString(), {QStringLiteral("a"), QStringLiteral("b")}, 1), 1);
        bool ok = false;
        QCOMPARE(getItem(nullptr, QStringLiteral("I"), QString(), {QStringLiteral("a"), QStringLiteral("b")}, 1, false, &ok),
                 QStringLiteral("b"));
        QVERIFY(ok);
        QCOMPARE(getText(nullptr, QStringLiteral("T"), QString(), QStringLiteral("init"), &ok), QStringLiteral("init"));
        QDialog dlg;
        QCOMPARE(exec(&dlg), int(QDialog::Rejected));
    }

    // A log line is the kind and caption, then ": text" only when the text is not empty, with a
    // newline written as a backslash and n. A dialog logs its window title and, in brackets, its
    // object name. onRecord receives the same lines as they are written.
    void recordsCaptionAndText()
    {
        Recorder rec;
        QStringList seen;
        rec.onRecord = [&seen](const QString &line) { seen << line; };
        information(nullptr, QStringLiteral("Error"), QStringLiteral("Error:\nno file"));
        warning(nullptr, QStringLiteral("Process"), QStringLiteral("w"));
        critical(nullptr, QStringLiteral("File"), QString());
        QDialog dlg;
        dlg.setObjectName(QStringLiteral("duplicateBase"));
        dlg.setWindowTitle(QStringLiteral("Duplicate Options"));
        exec(&dlg);
        const QStringList expected{QStringLiteral("information Error: Error:\\nno file"),
                                   QStringLiteral("warning Process: w"), QStringLiteral("critical File"),
                                   QStringLiteral("dialog Duplicate Options [duplicateBase]")};
        QCOMPARE(rec.log(), expected);
        QCOMPARE(seen, expected);
        QCOMPARE(rec.count(Kind::Information), 1);
        QCOMPARE(rec.entries().at(0).text, QStringLiteral("Error:\nno file"));
    }

    // The script gets the real dialog, so it can fill child widgets by object name before
    // returning the result that exec reports.
    void dialogScriptFillsWidgets()
    {
        Recorder rec;
        rec.answerDialog([](QDialog *d) {
            d->findChild<QLineEdit *>(QStringLiteral("edit"))->setText(QStringLiteral("filled"));
            return int(QDialog::Accepted);
        });
        QDialog dlg;
        auto *edit = new QLineEdit(&dlg);
        edit->setObjectName(QStringLiteral("edit"));
        QCOMPARE(exec(&dlg), int(QDialog::Accepted));
        QCOMPARE(edit->text(), QStringLiteral("filled"));
    }

    // Each Recorder becomes the handler when built and puts the previous one back when destroyed,
    // so nested scopes restore in reverse order.
    void recordersNestAndRestore()
    {
        Handler *before = handler();
        {
            Recorder outer;
            QCOMPARE(handler(), static_cast<Handler *>(&outer));
            {
                Recorder inner;
                QCOMPARE(handler(), static_cast<Handler *>(&inner));
            }
            QCOMPARE(handler(), static_cast<Handler *>(&outer));
        }
        QCOMPARE(handler(), before);
    }
};

QTEST_MAIN(tst_prompt)
#include "tst_prompt.moc"
