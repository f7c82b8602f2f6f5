// The driver-status create-process dialog (the form's widgets, texts,
// layout and boxes; what newProc remembers from one use to the next). Its
// duplicate-options form is the input editors' one
// (widgets/inputs/tests/tst_duplicateoptions.cpp).

#include "linkguard/dialogs/newproc.h"
#include "widgets/buttongroupbox.h"
#include "platform/host/testsupport/widget_steps.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QtTest>

using namespace linkguard;

namespace {

// The texts and ticks of a create-process dialog, one line.
QString state(const newProc &d)
{
    // The parts run in this order: the selection (selected, all or none), prefix, group, the three
    // overall boxes as tick plus whether their inner group is enabled, then the six name edits. A
    // fresh dialog gives kDefaults.
    QStringList parts;
    parts << (d.radioSelected->isChecked() ? "selected" : d.radioAll->isChecked() ? "all" : "none")
          << d.m_pqEditProcessPrefix->text() << d.m_pqEditProcessGroup->text();
    const QList<QPair<QCheckBox *, QWidget *>> boxes = {
        qMakePair(d.m_pqCheckAddWorkstationOverall, (QWidget *)d.m_pqGroupWorkstationOverall),
        qMakePair(d.m_pqCheckAddDriverOverall, (QWidget *)d.m_pqGroupDriverOverall),
        qMakePair(d.m_pqCheckAddGlobalOverall, (QWidget *)d.m_pqGroupGlobalOverall)};
    // The +on/+off half checks that each box's tick reached its inner group, not just the box
    // itself.
    for (const auto &box : boxes)
        parts << QString(box.first->isChecked() ? "ticked" : "clear")
                 + (box.second->isEnabled() ? "+on" : "+off");
    parts << d.m_pqEditWorkstationProcessName->text() << d.m_pqEditWorkstationGroupName->text()
          << d.m_pqEditDriverProcessName->text() << d.m_pqEditDriverGroupName->text()
          << d.m_pqEditGlobalProcessName->text() << d.m_pqEditGlobalGroupName->text();
    return parts.join('|');
}

// Selected, an empty prefix and group, all three boxes clear with their groups off, then the six
// default names; the first four come from newProcBase::languageChange.
const QString kDefaults("selected|||clear+off|clear+off|clear+off|Ws %1 Overall|Ws Overalls|"
                        "Driver %2 Overall|Driver Overalls|Overall|Global");

} // namespace

class TestLinkguardCreateProcess : public QObject
{
    Q_OBJECT

private slots:
    // QtTest runs init before every test function; forgetting here keeps one test's remembered
    // values out of the next.
    void init() { newProc::forgetRemembered(); }

    void form()
    {
        // The bare form, without the newProc wrapper, shows what the form itself sets up.
        newProcBase base;
        // No name is passed, so the object name falls back to the class name; the title is only
        // the form's own until newProc sets it.
        QCOMPARE(base.objectName(), QString("newProcBase"));
        QCOMPARE(base.windowTitle(), QString("newProc"));
        QVERIFY(base.isSizeGripEnabled());
        // Before it is shown, the size is exactly the one finishForm gave.
        QCOMPARE(base.size(), QSize(473, 611));
        // Shown, it is at least as large as its minimum size hint.
        base.show();
        QCOMPARE(base.size(), QSize(473, 611).expandedTo(base.minimumSizeHint()));
        base.hide();
        // No choice until newProc makes one.
        QVERIFY(!base.radioAll->isChecked() && !base.radioSelected->isChecked());

        // The top layout holds the page's items in this order, with the button row layout last.
        auto *top = qobject_cast<QBoxLayout *>(base.layout());
        QVERIFY(top);
        QCOMPARE(top->objectName(), QString("newProcBaseLayout"));
        QCOMPARE(top->direction(), QBoxLayout::TopToBottom);
        QCOMPARE(top->spacing(), 6);
        QCOMPARE(top->contentsMargins(), QMargins(11, 11, 11, 11));
        QCOMPARE(zelk::testsupport::layoutOrder(top), QStringList({"buttonGroup2", "buttonGroup1", "textLabel3_2", "textLabel4",
                                     "buttonGroup3", "buttonGroup3_2", "buttonGroup4", "spacer",
                                     "layout3_2"}));
        // The button row: a spacer, OK, Cancel.
        auto *row = qobject_cast<QBoxLayout *>(top->itemAt(top->count() - 1)->layout());
        QVERIFY(row && row->itemAt(0)->spacerItem());
        QCOMPARE(row->itemAt(1)->widget(), base.buttonOk);
        QCOMPARE(row->itemAt(2)->widget(), base.buttonCancel);

        // Texts.
        const QList<QPair<QWidget *, QString>> texts = {
            {base.radioAll, "All"},
            {base.radioSelected, "Selected"},
            {base.textLabel2, "Enter Prefix for Process Name if required."},
            {base.textLabel1, "Process Name Prefix"},
            {base.textLabel3, "Enter a group if required."},
            {base.textLabel1_2, "Group Name"},
            {base.textLabel3_2, "Group name will not be set if group already exists."},
            {base.textLabel4, "In group and process names, use '%1' for Workstation number, '%2' "
                              "for Driver name (if used)."},
            {base.m_pqCheckAddWorkstationOverall,
             "Add (or add to) per-workstation overall (for each workstation)"},
            {base.textLabel5, "Process Name"},
            {base.textLabel1_3, "Group Name"},
            {base.m_pqCheckAddDriverOverall,
             "Add (or add to) per-driver overall, if driver name used."},
            {base.textLabel5_2, "Process Name"},
            {base.textLabel1_3_2, "Group Name"},
            {base.m_pqCheckAddGlobalOverall, "Add (or add to) global overall"},
            {base.textLabel6, "Process Name"},
            {base.textLabel2_2, "Group Name"},
            {base.buttonOk, "&OK"},
            {base.buttonCancel, "&Cancel"}};
        // Each widget must be found among the form's children under its object name, so the names
        // passed to the base constructor are checked too. Labels are read through QLabel, the rest
        // as buttons.
        for (const auto &t : texts) {
            QVERIFY2(base.findChild<QWidget *>(t.first->objectName()) == t.first,
                     qPrintable(t.first->objectName()));
            const QString shown = qobject_cast<QLabel *>(t.first)
                ? static_cast<QLabel *>(t.first)->text()
                : static_cast<QAbstractButton *>(t.first)->text();
            QCOMPARE(shown, t.second);
        }
        QCOMPARE(base.buttonGroup2->title(), QString("Select Inputs"));
        QCOMPARE(base.buttonGroup1->title(), QString());
        QCOMPARE(base.buttonGroup3->title(), QString("Per-Workstation Overall"));
        QCOMPARE(base.buttonGroup3_2->title(), QString("Per-Driver Overall"));
        QCOMPARE(base.buttonGroup4->title(), QString("Global Overall"));
        // The & in &OK and &Cancel gives the Alt shortcuts.
        QCOMPARE(base.buttonOk->shortcut(), QKeySequence("Alt+O"));
        // OK is the default button, so Enter accepts the dialog.
        QVERIFY(base.buttonOk->isDefault() && base.buttonOk->autoDefault());
        QCOMPARE(base.buttonCancel->shortcut(), QKeySequence("Alt+C"));
        QVERIFY(base.buttonCancel->autoDefault());

        // Each box enables its untitled, frameless grid: name row over group row.
        const QList<QPair<QCheckBox *, zelk::ButtonGroupBox *>> boxes = {
            {base.m_pqCheckAddWorkstationOverall, base.m_pqGroupWorkstationOverall},
            {base.m_pqCheckAddDriverOverall, base.m_pqGroupDriverOverall},
            {base.m_pqCheckAddGlobalOverall, base.m_pqGroupGlobalOverall}};
        const QList<QPair<QLineEdit *, QLineEdit *>> edits = {
            {base.m_pqEditWorkstationProcessName, base.m_pqEditWorkstationGroupName},
            {base.m_pqEditDriverProcessName, base.m_pqEditDriverGroupName},
            {base.m_pqEditGlobalProcessName, base.m_pqEditGlobalGroupName}};
        // For each of the three boxes, the inner group starts disabled and two clicks turn it on
        // and off again. Its grid has no margins, with the process name edit at row 0 and the
        // group edit at row 1 of column 1.
        for (int i = 0; i < boxes.size(); ++i) {
            QCheckBox *check = boxes.at(i).first;
            zelk::ButtonGroupBox *inner = boxes.at(i).second;
            QVERIFY(!inner->isEnabled());
            QVERIFY(inner->title().isEmpty() && inner->isFlat());
            check->click();
            QVERIFY(inner->isEnabled());
            check->click();
            QVERIFY(!inner->isEnabled());
            auto *grid = qobject_cast<QGridLayout *>(inner->layout());
            QVERIFY(grid);
            QCOMPARE(grid->contentsMargins(), QMargins());
            QCOMPARE(grid->itemAtPosition(0, 1)->widget(), edits.at(i).first);
            QCOMPARE(grid->itemAtPosition(1, 1)->widget(), edits.at(i).second);
        }
    }

    // Each dialog lives in its own block, so it is destroyed before the next one opens and reads
    // the remembered values.
    void firstUseAndRemembered()
    {
        // The first opening: the form's defaults with "Selected".
        {
            newProc d;
            QCOMPARE(d.windowTitle(), QString("Create Process for Selected Inputs"));
            QCOMPARE(state(d), kDefaults);
            // Changed but not remembered: the next opening is back at Selected.
            d.radioAll->setChecked(true);
            d.m_pqEditProcessPrefix->setText("P_");
            d.m_pqEditProcessGroup->setText("Drivers");
            d.m_pqCheckAddWorkstationOverall->setChecked(true);
            d.m_pqEditWorkstationProcessName->setText("WS%1");
            d.m_pqCheckAddDriverOverall->setChecked(true);
            d.m_pqEditDriverGroupName->setText("D");
            d.m_pqEditGlobalProcessName->setText("All of it");
            // Cancelling still stores the values; only the result is Rejected.
            d.buttonCancel->click();
            QCOMPARE(d.result(), int(QDialog::Rejected));
        }
        // Cancelled values come back; "All" is not remembered; the ticked
        // boxes enable their fields.
        {
            newProc d;
            // Traced: prefix P_ and group Drivers are kept, the workstation and driver boxes are
            // ticked with their groups on, and the global box is still clear and off. WS%1
            // replaces the workstation name, the driver group became D and the global name All of
            // it; the rest stay at their defaults.
            QCOMPARE(state(d), QString("selected|P_|Drivers|ticked+on|ticked+on|clear+off|WS%1|"
                                       "Ws Overalls|Driver %2 Overall|D|All of it|Global"));
            d.m_pqCheckAddDriverOverall->setChecked(false);
            d.m_pqCheckAddGlobalOverall->setChecked(true);
            // An emptied edit must come back empty, which is the || after WS%1 below.
            d.m_pqEditWorkstationGroupName->clear();
            d.buttonOk->click();
            QCOMPARE(d.result(), int(QDialog::Accepted));
        }
        // Another page of the plug-in sees the same values; an empty text
        // is remembered as empty.
        newProc again(nullptr, "other page");
        // The accepted run stored the driver box cleared and the global one ticked.
        QCOMPARE(state(again), QString("selected|P_|Drivers|ticked+on|clear+off|ticked+on|WS%1||"
                                       "Driver %2 Overall|D|All of it|Global"));
    }

    void forgotten()
    {
        {
            // Whatever this dialog leaves behind must be wiped by the call below.
            newProc d;
            d.m_pqEditProcessPrefix->setText("X");
        }
        newProc::forgetRemembered();
        newProc d;
        // After forgetRemembered, the next dialog opens on the form's defaults.
        QCOMPARE(state(d), kDefaults);
    }
};

QTEST_MAIN(TestLinkguardCreateProcess)
#include "tst_createprocess.moc"
