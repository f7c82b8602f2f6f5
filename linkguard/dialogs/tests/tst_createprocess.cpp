// The driver-status create-process dialog (the form's widgets, texts,
// layout and boxes; what newProc remembers from one use to the next) and
// its duplicate-options form (fixed places, start states, ranges, results).

#include "linkguard/dialogs/duplicatebase.h"
#include "linkguard/dialogs/newproc.h"
#include "widgets/buttongroupbox.h"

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

QString rect(const QWidget *w)
{
    const QRect r = w->geometry();
    return QString("%1,%2,%3,%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// The texts and ticks of a create-process dialog, one line.
QString state(const newProc &d)
{
    QStringList parts;
    parts << (d.radioSelected->isChecked() ? "selected" : d.radioAll->isChecked() ? "all" : "none")
          << d.m_pqEditProcessPrefix->text() << d.m_pqEditProcessGroup->text();
    const QList<QPair<QCheckBox *, QWidget *>> boxes = {
        qMakePair(d.m_pqCheckAddWorkstationOverall, (QWidget *)d.m_pqGroupWorkstationOverall),
        qMakePair(d.m_pqCheckAddDriverOverall, (QWidget *)d.m_pqGroupDriverOverall),
        qMakePair(d.m_pqCheckAddGlobalOverall, (QWidget *)d.m_pqGroupGlobalOverall)};
    for (const auto &box : boxes)
        parts << QString(box.first->isChecked() ? "ticked" : "clear")
                 + (box.second->isEnabled() ? "+on" : "+off");
    parts << d.m_pqEditWorkstationProcessName->text() << d.m_pqEditWorkstationGroupName->text()
          << d.m_pqEditDriverProcessName->text() << d.m_pqEditDriverGroupName->text()
          << d.m_pqEditGlobalProcessName->text() << d.m_pqEditGlobalGroupName->text();
    return parts.join('|');
}

const QString kDefaults("selected|||clear+off|clear+off|clear+off|Ws %1 Overall|Ws Overalls|"
                        "Driver %2 Overall|Driver Overalls|Overall|Global");

} // namespace

class TestLinkguardCreateProcess : public QObject
{
    Q_OBJECT

private slots:
    void init() { newProc::forgetRemembered(); }

    void form()
    {
        newProcBase base;
        QCOMPARE(base.objectName(), QString("newProcBase"));
        QCOMPARE(base.windowTitle(), QString("newProc"));
        QVERIFY(base.isSizeGripEnabled());
        QCOMPARE(base.size(), QSize(473, 611));
        // Shown, it is at least as large as its minimum size hint.
        base.show();
        QCOMPARE(base.size(), QSize(473, 611).expandedTo(base.minimumSizeHint()));
        base.hide();
        // No choice until newProc makes one.
        QVERIFY(!base.radioAll->isChecked() && !base.radioSelected->isChecked());

        auto *top = qobject_cast<QBoxLayout *>(base.layout());
        QVERIFY(top);
        QCOMPARE(top->objectName(), QString("newProcBaseLayout"));
        QCOMPARE(top->direction(), QBoxLayout::TopToBottom);
        QCOMPARE(top->spacing(), 6);
        QCOMPARE(top->contentsMargins(), QMargins(11, 11, 11, 11));
        QStringList order;
        for (int i = 0; i < top->count(); ++i) {
            QLayoutItem *item = top->itemAt(i);
            order << (item->widget()   ? item->widget()->objectName()
                      : item->layout() ? item->layout()->objectName()
                                       : QString("spacer"));
        }
        QCOMPARE(order, QStringList({"buttonGroup2", "buttonGroup1", "textLabel3_2", "textLabel4",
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
        QCOMPARE(base.buttonOk->shortcut(), QKeySequence("Alt+O"));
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

    void firstUseAndRemembered()
    {
        // The first opening: the form's defaults with "Selected".
        {
            newProc d;
            QCOMPARE(d.windowTitle(), QString("Create Process for Selected Inputs"));
            QCOMPARE(state(d), kDefaults);
            d.radioAll->setChecked(true);
            d.m_pqEditProcessPrefix->setText("P_");
            d.m_pqEditProcessGroup->setText("Drivers");
            d.m_pqCheckAddWorkstationOverall->setChecked(true);
            d.m_pqEditWorkstationProcessName->setText("WS%1");
            d.m_pqCheckAddDriverOverall->setChecked(true);
            d.m_pqEditDriverGroupName->setText("D");
            d.m_pqEditGlobalProcessName->setText("All of it");
            d.buttonCancel->click();
            QCOMPARE(d.result(), int(QDialog::Rejected));
        }
        // Cancelled values come back; "All" is not remembered; the ticked
        // boxes enable their fields.
        {
            newProc d;
            QCOMPARE(state(d), QString("selected|P_|Drivers|ticked+on|ticked+on|clear+off|WS%1|"
                                       "Ws Overalls|Driver %2 Overall|D|All of it|Global"));
            d.m_pqCheckAddDriverOverall->setChecked(false);
            d.m_pqCheckAddGlobalOverall->setChecked(true);
            d.m_pqEditWorkstationGroupName->clear();
            d.buttonOk->click();
            QCOMPARE(d.result(), int(QDialog::Accepted));
        }
        // Another page of the plug-in sees the same values; an empty text
        // is remembered as empty.
        newProc again(nullptr, "other page");
        QCOMPARE(state(again), QString("selected|P_|Drivers|ticked+on|clear+off|ticked+on|WS%1||"
                                       "Driver %2 Overall|D|All of it|Global"));
    }

    void forgotten()
    {
        {
            newProc d;
            d.m_pqEditProcessPrefix->setText("X");
        }
        newProc::forgetRemembered();
        newProc d;
        QCOMPARE(state(d), kDefaults);
    }

    void duplicateForm()
    {
        duplicateBase d;
        QCOMPARE(d.objectName(), QString("duplicateBase"));
        QCOMPARE(d.windowTitle(), QString("Duplicate Options"));
        QVERIFY(d.isModal());
        QVERIFY(!d.isSizeGripEnabled());
        QVERIFY(!d.layout());
        QCOMPARE(d.size(), QSize(406, 128).expandedTo(d.minimumSizeHint()));
        QCOMPARE(rect(d.sbOffset), QString("150,20,100,21"));
        QCOMPARE(rect(d.textLabel1), QString("10,20,130,21"));
        QCOMPARE(rect(d.buttonOk), QString("221,81,82,26"));
        QCOMPARE(rect(d.buttonCancel), QString("309,81,82,26"));
        QCOMPARE(rect(d.cbInstance), QString("150,50,241,20"));
        QCOMPARE(rect(d.txtInstance), QString("30,50,110,21"));
        // No count row.
        QVERIFY(!d.textLabel1_2 && !d.m_qSpinNumberOfDuplications);
        QVERIFY(!d.findChild<QSpinBox *>("m_qSpinNumberOfDuplications"));
        QCOMPARE(d.copiesWanted(), 1);
        QCOMPARE(d.findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly).size(), 6);

        QCOMPARE(d.textLabel1->text(), QString("Enter slot offset if required:"));
        QCOMPARE(d.textLabel1->alignment(), Qt::AlignRight | Qt::AlignVCenter);
        QCOMPARE(d.txtInstance->text(), QString("or select an instance:"));
        QCOMPARE(d.txtInstance->alignment(), Qt::AlignRight | Qt::AlignVCenter);
        QVERIFY(!d.txtInstance->isEnabled());
        QVERIFY(!d.cbInstance->isEnabled() && !d.cbInstance->isEditable());
        QCOMPARE(d.cbInstance->count(), 0);
        QCOMPARE(d.buttonOk->text(), QString("&OK"));
        QCOMPARE(d.buttonOk->shortcut(), QKeySequence("Alt+O"));
        QVERIFY(d.buttonOk->isDefault());
        QCOMPARE(d.buttonCancel->text(), QString("&Cancel"));
        QCOMPARE(d.buttonCancel->shortcut(), QKeySequence("Alt+C"));
        QCOMPARE(d.buttonOk->sizePolicy().horizontalPolicy(), QSizePolicy::Fixed);

        // The offset is held to 0..4095.
        QCOMPARE(d.sbOffset->value(), 0);
        d.sbOffset->setValue(4096);
        QCOMPARE(d.sbOffset->value(), 4095);
        d.sbOffset->setValue(-3);
        QCOMPARE(d.sbOffset->value(), 0);
    }

    void duplicateResults_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<int>("result");
        QTest::newRow("OK") << "ok" << 1;
        QTest::newRow("Cancel") << "cancel" << 0;
        QTest::newRow("Escape") << "escape" << 0;
        QTest::newRow("closed") << "close" << 0;
    }

    void duplicateResults()
    {
        QFETCH(QString, how);
        QFETCH(int, result);
        duplicateBase d(nullptr, nullptr, false);
        QVERIFY(d.isModal());
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        if (how == "ok")
            d.buttonOk->click();
        else if (how == "cancel")
            d.buttonCancel->click();
        else if (how == "escape")
            QTest::keyClick(&d, Qt::Key_Escape);
        else
            d.close();
        QVERIFY(!d.isVisible());
        QCOMPARE(d.result(), result);
    }
};

QTEST_MAIN(TestLinkguardCreateProcess)
#include "tst_createprocess.moc"
