// The Latch / Ack dialog of the process page: its form, "Ack Once" enabled
// by "Latch", OK and Cancel.

#include "logicbench/dialogs/latchack.h"

#include <QCheckBox>
#include <QPushButton>
#include <QTest>

using logicbench::LatchAckDialog;

class TestLatchAck : public QObject
{
    Q_OBJECT

private slots:
    void latchEnablesAckOnce();
};

void TestLatchAck::latchEnablesAckOnce()
{
    // Ack Once is disabled first, so its being enabled afterwards can only come from checking
    // Latch; unchecking Latch disables it again. The dialog is then shown twice, so Cancel and OK
    // can each be checked for the result they leave.
    LatchAckDialog dialog;
    QCOMPARE(dialog.objectName(), QStringLiteral("LatchAckDialogBase"));
    QCOMPARE(dialog.windowTitle(), QStringLiteral("LatchAckDialog"));
    QVERIFY(dialog.minimumWidth() >= 262 && dialog.minimumHeight() >= 125);
    dialog.cbAckOnce->setEnabled(false);
    dialog.cbLatch->setChecked(true);
    QVERIFY(dialog.cbAckOnce->isEnabled());
    dialog.cbLatch->setChecked(false);
    QVERIFY(!dialog.cbAckOnce->isEnabled());
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    dialog.buttonCancel->click();
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    dialog.show();
    dialog.buttonOk->click();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
}

QTEST_MAIN(TestLatchAck)
#include "tst_latchack.moc"
