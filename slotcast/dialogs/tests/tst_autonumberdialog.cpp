// The auto-number dialog's form.
#include "slotcast/dialogs/autonumberdialog.h"

#include "widgets/buttongroupbox.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>

using namespace slotcast;

// Two slots, each run by QTEST_MAIN: form() checks the widgets as constructed, and behaviour()
// checks how the dialog reacts to clicks on a shown dialog.
class tst_autonumberdialog : public QObject
{
    Q_OBJECT

private slots:
    void form()
    {
        // The third argument is the modal flag, so isModal() below checks that it was honoured.
        autoNumberDialog d(nullptr, nullptr, true);
        QCOMPARE(d.windowTitle(), QStringLiteral("Auto-Number Selection"));
        QVERIFY(d.isModal());
        QVERIFY(!d.isSizeGripEnabled());
        // SetFixedSize ties the minimum and maximum size to the layout's size hint, which
        // behaviour() checks once the dialog is shown.
        QCOMPARE(d.layout()->sizeConstraint(), QLayout::SetFixedSize);
        QCOMPARE(d.layout()->contentsMargins(), QMargins(11, 11, 11, 11));
        QCOMPARE(d.layout()->spacing(), 6);

        QCOMPARE(d.selectGroup->title(), QStringLiteral("Select Process"));
        QVERIFY(d.selectGroup->isExclusive());
        // The button ids run 0, 1, 2 for All, Selected and Select Group, so selectedId() 0 means
        // All is the starting mode.
        QCOMPARE(d.selectGroup->find(0), d.radioAll);
        QCOMPARE(d.selectGroup->find(1), d.radioSelected);
        QCOMPARE(d.selectGroup->find(2), d.radioGroup);
        QCOMPARE(d.radioAll->text(), QStringLiteral("All"));
        QCOMPARE(d.radioSelected->text(), QStringLiteral("Selected"));
        QCOMPARE(d.radioGroup->text(), QStringLiteral("Select Group"));
        QCOMPARE(d.selectGroup->selectedId(), 0);

        QVERIFY(!d.comboGroup->isEditable());
        // The combo starts disabled because All is selected. Only the group mode enables it, as
        // behaviour() checks.
        QVERIFY(!d.comboGroup->isEnabled());
        QVERIFY(!d.comboGroup->duplicatesEnabled());

        QCOMPARE(d.groupBox2->title(), QStringLiteral("Numbering"));
        QCOMPARE(d.textLabel1->text(), QStringLiteral("Base"));
        QCOMPARE(d.textLabel1_2->text(), QStringLiteral("Group Offset - sort by group only"));
        QCOMPARE(d.spinBase->minimum(), 1);
        QCOMPARE(d.spinBase->maximum(), 4090);
        QCOMPARE(d.spinOffset->minimum(), 0);
        QCOMPARE(d.spinOffset->maximum(), 4090);

        QCOMPARE(d.buttonOk->text(), QStringLiteral("&OK"));
        QCOMPARE(d.buttonOk->shortcut(), QKeySequence(QStringLiteral("Alt+O")));
        QVERIFY(d.buttonOk->isDefault());
        QCOMPARE(d.buttonCancel->text(), QStringLiteral("&Cancel"));
        QCOMPARE(d.buttonCancel->shortcut(), QKeySequence(QStringLiteral("Alt+C")));
        // Each widget must be found by its object name, so each one has the name set.
        for (const char *name : {"selectGroup", "radioAll", "radioSelected", "radioGroup", "comboGroup",
                                 "groupBox2", "textLabel1", "spinBase", "textLabel1_2", "spinOffset",
                                 "buttonOk", "buttonCancel"})
            QVERIFY2(d.findChild<QWidget *>(QLatin1String(name)), name);
    }

    void behaviour()
    {
        autoNumberDialog d;
        d.show();
        // The dialog must be exposed before sizes are compared, so that the fixed-size constraint
        // has been applied.
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        // The size follows the contents and cannot be changed.
        QCOMPARE(d.minimumSize(), d.maximumSize());
        // "Select Group" enables the combo, another mode disables it.
        d.radioGroup->click();
        QVERIFY(d.comboGroup->isEnabled());
        QCOMPARE(d.selectGroup->selectedId(), 2);
        d.radioSelected->click();
        QVERIFY(!d.comboGroup->isEnabled());
        // Selected is now the checked button of the exclusive group, so All stays unchecked.
        QVERIFY(!d.radioAll->isChecked());
        // OK accepts, Cancel rejects.
        d.buttonOk->click();
        QCOMPARE(d.result(), int(QDialog::Accepted));
        // Clicking OK hid the dialog, so it is shown again before Cancel is clicked.
        d.show();
        d.buttonCancel->click();
        QCOMPARE(d.result(), int(QDialog::Rejected));
    }
};

// QTEST_MAIN supplies main(), which creates the application and runs every private slot.
QTEST_MAIN(tst_autonumberdialog)
#include "tst_autonumberdialog.moc"
