// The input editor's dialogs in the built plug-in, driven through the host
// core on the sample tree as a user would drive them: inputs made from
// instances, copies moved to another instance with a slot offset, and
// processes for them with per-instance and global overall processes, and
// several inputs edited at once, then Apply; the repository then holds the
// module and proc_def.cfg expected, whatever the order of the host's
// replies.

#include "inwatch_session.h"

#include <QComboBox>
#include <QFile>
#include <QDialog>
#include <QLineEdit>
#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTreeWidget>

using namespace inwatchtest;

namespace {

const QString kNorth = QStringLiteral("config/alarms/North/");
const QString kModule = kNorth + QStringLiteral("inputs/al_acq_0005.cfg");
const QString kProcDef = kNorth + QStringLiteral("proc_def.cfg");
const QString kHall = kNorth + QStringLiteral("inputs/al_acq_0003.cfg");

template <class W>
W *in(QDialog *d, const char *name)
{
    W *w = d->findChild<W *>(QLatin1String(name));
    if (!w)
        qWarning("no %s in %s", name, qPrintable(d->objectName()));
    return w;
}

int rowOf(const QTableWidget *table, const QString &text)
{
    for (int r = 0; r < table->rowCount(); ++r) {
        if (table->item(r, 0) && table->item(r, 0)->text() == text)
            return r;
    }
    return -1;
}

// Selects exactly the input rows of the names given.
bool selectInputs(QTreeWidget *list, const QStringList &names)
{
    list->clearSelection();
    for (const QString &name : names) {
        const QList<QTreeWidgetItem *> found = list->findItems(name, Qt::MatchExactly, 0);
        if (found.size() != 1)
            return false;
        found.first()->setSelected(true);
    }
    return true;
}

// Select Instances: the type Compressor chosen with the keyboard, its Mode
// parameter, one line from the states 2 and 3 named "Trip" on "Alarm", the
// instances comp_2 and comp_3 ticked.
int makeTripInputs(QDialog *d)
{
    auto *types = in<QComboBox>(d, "comboDevTypes");
    auto *params = in<QTableWidget>(d, "tableParameters");
    auto *states = in<QTableWidget>(d, "tableStates");
    auto *lines = in<QTableWidget>(d, "tableInputs");
    auto *instances = in<QTableWidget>(d, "tableSelectInstance");
    if (!types || !params || !states || !lines || !instances)
        return QDialog::Rejected;
    const int type = types->findText(QStringLiteral("Compressor"));
    QTest::keyClick(types, Qt::Key_Home);
    for (int i = 0; i < type; ++i)
        QTest::keyClick(types, Qt::Key_Down);
    params->setCurrentCell(rowOf(params, QStringLiteral("Mode")), 0);
    for (const char *value : {"2", "3"})
        states->item(rowOf(states, QLatin1String(value)), 2)->setCheckState(Qt::Checked);
    in<QPushButton>(d, "pushNewStates")->click();
    lines->item(0, 0)->setText(QStringLiteral("Trip"));
    lines->item(0, 2)->setText(QStringLiteral("Alarm"));
    for (const char *id : {"comp_2", "comp_3"})
        instances->item(rowOf(instances, QLatin1String(id)), 1)->setCheckState(Qt::Checked);
    auto *ok = in<QPushButton>(d, "buttonOk");
    if (!ok->isEnabled())
        return QDialog::Rejected;
    ok->click();
    return d->result();
}

// Duplicate Options: offset 5, the instance comp_2.
int copyToComp2(QDialog *d)
{
    in<QSpinBox>(d, "sbOffset")->setValue(5);
    auto *instance = in<QComboBox>(d, "cbInstance");
    if (!instance->isEnabled())
        return QDialog::Rejected;
    instance->setCurrentIndex(instance->findText(QStringLiteral("comp_2")));
    in<QPushButton>(d, "buttonOk")->click();
    return d->result();
}

// Create Process: prefix and group, the per-instance and global boxes.
int processes(QDialog *d)
{
    in<QLineEdit>(d, "m_pqEditProcessPrefix")->setText(QStringLiteral("P_"));
    in<QLineEdit>(d, "m_pqEditProcessGroup")->setText(QStringLiteral("Compressors"));
    in<QCheckBox>(d, "m_pqCheckAddInstanceOverall")->setChecked(true);
    in<QCheckBox>(d, "m_pqCheckAddGlobalOverall")->setChecked(true);
    if (!in<QRadioButton>(d, "radioSelected")->isChecked())
        return QDialog::Rejected;
    in<QPushButton>(d, "buttonOk")->click();
    return d->result();
}

// Edit Selected Inputs on every selected input: holdoff 1.5 s, chatter
// 2.0 s over 4 changes, and the source made numeric with slot 40 (the
// current row is numeric, so "Numerical" is already chosen).
int holdoffChatterAndSlot(QDialog *d)
{
    if (!in<QRadioButton>(d, "radioEditNumerical")->isChecked())
        return QDialog::Rejected;
    in<QCheckBox>(d, "checkHoldoffChange")->setChecked(true);
    in<QCheckBox>(d, "checkHoldoff")->setChecked(true);
    in<QSpinBox>(d, "m_qSpinHoldoff")->setValue(15);
    in<QCheckBox>(d, "checkChatterChange")->setChecked(true);
    in<QCheckBox>(d, "checkChatter")->setChecked(true);
    in<QSpinBox>(d, "m_qSpinChatPeriod")->setValue(20);
    in<QSpinBox>(d, "m_qSpinChatThreshold")->setValue(4);
    in<QCheckBox>(d, "checkInputSource")->setChecked(true);
    in<QCheckBox>(d, "checkChangeSlot")->setChecked(true);
    in<QSpinBox>(d, "spinEditSlot")->setValue(40);
    in<QPushButton>(d, "buttonOk")->click();
    return d->result();
}

} // namespace

class TestInwatchDialogs : public QObject
{
    Q_OBJECT

private slots:
    void inputsCopiesAndProcesses_data() { addOrders(); }
    void inputsCopiesAndProcesses()
    {
        QFETCH(int, order);
        QFETCH(quint32, seed);
        Session s(static_cast<ReplyOrder>(order), seed);
        setCurrentSystem(QStringLiteral("North"));
        QVERIFY(s.open());
        s.host->pump();
        s.openModule(QStringLiteral("Compressors"));
        auto *list = s.panel<QTreeWidget>("lv_paste");
        QVERIFY(list);
        QCOMPARE(list->topLevelItemCount(), 2);

        s.prompts->answerDialog(makeTripInputs);
        s.panel<QPushButton>("m_qPushNewInputFromInstances")->click();
        QVERIFY(selectInputs(list, {QStringLiteral("comp_1_Fault"), QStringLiteral("comp_1_Idle")}));
        s.prompts->answerDialog(copyToComp2);
        s.panel<QPushButton>("m_qPushDuplicate")->click();
        QCOMPARE(list->topLevelItemCount(), 6);
        QVERIFY(selectInputs(list, {QStringLiteral("comp_2_Fault"), QStringLiteral("comp_2_Idle"),
                                    QStringLiteral("comp_3_Trip")}));
        s.prompts->answerDialog(processes);
        s.panel<QPushButton>("m_qPushCreateSelectedInputProcs")->click();
        QCOMPARE(s.prompts->log(),
                 QStringList({QStringLiteral("dialog Select Instances [instance]"),
                              QStringLiteral("dialog Duplicate Options [duplicateBase]"),
                              QStringLiteral("dialog Create Process for Selected Inputs [newProc]")}));

        s.host->apply(kPage);
        s.host->pump();
        QVERIFY(!s.host->isDirty(kPage));

        // The copies of comp_1's inputs are comp_2's, numbered after the
        // two inputs made from instances; the processes go in the order made.
        QCOMPARE(QString::fromLatin1(s.fx.readRepository(kModule)),
                 QString::fromLatin1(kExpectedModule));
        QFile sample(Fixture::sampleTree() + QLatin1Char('/') + kProcDef);
        QVERIFY(sample.open(QIODevice::ReadOnly));
        QCOMPARE(QString::fromLatin1(s.fx.readRepository(kProcDef)),
                 QString::fromLatin1(sample.readAll() + kAddedProcesses));
    }

    // Three inputs of "Hall Sensors" edited at once: the two instance
    // inputs become numeric with the driver and device their rows showed.
    void editSelected_data() { addOrders(); }
    void editSelected()
    {
        QFETCH(int, order);
        QFETCH(quint32, seed);
        Session s(static_cast<ReplyOrder>(order), seed);
        setCurrentSystem(QStringLiteral("North"));
        QVERIFY(s.open());
        s.host->pump();
        s.openModule(QStringLiteral("Hall Sensors"));
        auto *list = s.panel<QTreeWidget>("lv_paste");
        QVERIFY(list);
        QCOMPARE(list->topLevelItemCount(), 3);
        const QList<QTreeWidgetItem *> door =
            list->findItems(QStringLiteral("Door_Contact"), Qt::MatchExactly, 0);
        QCOMPARE(door.size(), 1);
        list->setCurrentItem(door.first(), 0, QItemSelectionModel::NoUpdate);
        QVERIFY(selectInputs(list, {QStringLiteral("Door_Contact"), QStringLiteral("Pump_A_Fault"),
                                    QStringLiteral("Pump_B_Running")}));
        s.prompts->answerDialog(holdoffChatterAndSlot);
        s.panel<QPushButton>("pushEditSelected")->click();
        QCOMPARE(s.prompts->log(),
                 QStringList({QStringLiteral("dialog Edit Selected Inputs [EditSelected]")}));

        s.host->apply(kPage);
        s.host->pump();
        QVERIFY(!s.host->isDirty(kPage));
        QCOMPARE(QString::fromLatin1(s.fx.readRepository(kHall)),
                 QString::fromLatin1(kExpectedHall));
    }

private:
    static const QByteArray kExpectedHall;
    static const QByteArray kExpectedModule;
    static const QByteArray kAddedProcesses;
};

const QByteArray TestInwatchDialogs::kExpectedHall =
    "[System]\nModule=inwatch\nName=Hall Sensors\nConfigTool=Home/Alarms/Inputs/cZELK acquisition\n"
    "[Input_0012]\nName=Door_Contact\nSource=G,3,40\nSourceType=Discrete\nAlarm=1\n"
    "Holdoff=1.5\nChatterPeriod=2.0\nChatterThreshold=4\n"
    "[Input_0013]\nName=Pump_A_Fault\nSource=G,3,40\nSourceType=Discrete\nAlarm=1\n"
    "Holdoff=1.5\nChatterPeriod=2.0\nChatterThreshold=4\n"
    "[Input_0014]\nName=Pump_B_Running\nSource=G,3,40\nSourceType=Discrete\nOK=1\n"
    "Holdoff=1.5\nChatterPeriod=2.0\nChatterThreshold=4\n";

const QByteArray TestInwatchDialogs::kExpectedModule =
    "[System]\nModule=inwatch\nName=Compressors\nConfigTool=Home/Alarms/Inputs/cZELK acquisition\n"
    "[Input_0001]\nName=comp_1_Fault\nSourceInstance=comp_1\nSourceParameter=Mode\nSourceType=Discrete\nAlarm=3\n"
    "[Input_0002]\nName=comp_1_Idle\nSourceInstance=comp_1\nSourceParameter=Mode\nSourceType=Discrete\nOK=1\nHoldoff=5.0\n"
    "[Input_0005]\nName=comp_2_Fault\nSourceInstance=comp_2\nSourceParameter=Mode\nSourceType=Discrete\nAlarm=3\n"
    "[Input_0006]\nName=comp_2_Idle\nSourceInstance=comp_2\nSourceParameter=Mode\nSourceType=Discrete\nOK=1\nHoldoff=5.0\n"
    "[Input_0003]\nName=comp_2_Trip\nSourceInstance=comp_2\nSourceParameter=Mode\nSourceType=Discrete\nAlarm=2,3\n"
    "[Input_0004]\nName=comp_3_Trip\nSourceInstance=comp_3\nSourceParameter=Mode\nSourceType=Discrete\nAlarm=2,3\n";

const QByteArray TestInwatchDialogs::kAddedProcesses =
    "[P_comp_2_Fault]\nRule=INPUT\nGroup=Compressors\nInputs=5,5\n"
    "[comp_2 Overall]\nRule=OR\nGroup=Compressor Overall\nInputs=P_comp_2_Fault,P_comp_2_Idle\n"
    "[Overall]\nRule=OR\nGroup=Global\nInputs=P_comp_2_Fault,P_comp_2_Idle,P_comp_3_Trip\n"
    "[P_comp_2_Idle]\nRule=INPUT\nGroup=Compressors\nInputs=5,6\n"
    "[P_comp_3_Trip]\nRule=INPUT\nGroup=Compressors\nInputs=5,4\n"
    "[comp_3 Overall]\nRule=OR\nGroup=Compressor Overall\nInputs=P_comp_3_Trip\n";

QTEST_MAIN(TestInwatchDialogs)
#include "tst_dialogs.moc"
