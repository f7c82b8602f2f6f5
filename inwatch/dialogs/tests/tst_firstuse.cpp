// What the plug-in keeps for as long as its library is loaded, seen from the
// first use after loading: the values the create-process dialog remembers
// and the registry of device templates. The order of the tests matters (a
// fresh process, nothing used before the first).

#include "inwatch/dialogs/devicetemplate.h"
#include "inwatch/dialogs/newproc.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

#include "widgets/buttongroupbox.h"


using namespace inwatch;

namespace {

// The texts and ticks of a create-process dialog, one line.
QString state(const newProc &d)
{
    QStringList parts;
    parts << (d.radioSelected->isChecked() ? "selected" : "all") << d.m_pqEditProcessPrefix->text()
          << d.m_pqEditProcessGroup->text();
    const QList<QPair<QCheckBox *, QWidget *>> boxes = {
        qMakePair(d.m_pqCheckAddInstanceOverall, (QWidget *)d.m_pqGroupInstanceOverall),
        qMakePair(d.m_pqCheckAddGroupOverall, (QWidget *)d.m_pqGroupGroupOverall),
        qMakePair(d.m_pqCheckAddGlobalOverall, (QWidget *)d.m_pqGroupGlobalOverall)};
    for (const auto &box : boxes)
        parts << QString(box.first->isChecked() ? "ticked" : "clear")
                 + (box.second->isEnabled() ? "+on" : "+off");
    parts << d.m_pqEditInstanceProcessName->text() << d.m_pqEditInstanceGroupName->text()
          << d.m_pqEditGroupProcessName->text() << d.m_pqEditGroupGroupName->text()
          << d.m_pqEditGlobalProcessName->text() << d.m_pqEditGlobalGroupName->text();
    return parts.join('|');
}

} // namespace

class TestInwatchFirstUse : public QObject
{
    Q_OBJECT

private slots:
    void createProcessDialogFirstUse()
    {
        newProc d;
        QCOMPARE(state(d), QString("selected|||clear+off|clear+off|clear+off|%1 Overall|%2 Overall|"
                                   "%3 Overall|Group|Overall|Global"));
    }

    void createProcessDialogRemembersAfterCancel()
    {
        {
            newProc d;
            d.radioAll->setChecked(true);
            d.m_pqEditProcessPrefix->setText("P_");
            d.m_pqEditProcessGroup->setText("Hall");
            d.m_pqCheckAddInstanceOverall->setChecked(true);
            d.m_pqEditInstanceProcessName->setText("%1 All");
            d.m_pqCheckAddGroupOverall->setChecked(true);
            d.m_pqEditGroupProcessName->setText("%3 Sum");
            d.m_pqEditGroupGroupName->setText("Sums");
            d.m_pqCheckAddGlobalOverall->setChecked(true);
            d.m_pqEditGlobalGroupName->setText("Site");
            d.buttonCancel->click();
            QCOMPARE(d.result(), int(QDialog::Rejected));
        }
        // Back: the prefix, group, the per-instance and global boxes (the
        // restored ticks enable their inner boxes); "Selected" checked again
        // and the per-group box at its defaults.
        {
            newProc d;
            QCOMPARE(state(d), QString("selected|P_|Hall|ticked+on|clear+off|ticked+on|%1 All|"
                                       "%2 Overall|%3 Overall|Group|Overall|Site"));
            d.m_pqCheckAddGlobalOverall->setChecked(false);
            d.buttonOk->click();
        }
        newProc again;
        QCOMPARE(state(again), QString("selected|P_|Hall|ticked+on|clear+off|clear+off|%1 All|"
                                       "%2 Overall|%3 Overall|Group|Overall|Site"));
    }

    void registryAfterFirstTemplate()
    {
        QStringList names;
        DeviceTemplate::registeredNames(names);
        QVERIFY(names.isEmpty());
        {
            DeviceTemplate first;
            DeviceTemplate::registeredNames(names);
            QCOMPARE(names, QStringList({"no template in use", "template 1", "template 2",
                                         "template 3"}));
            for (const QString &name : std::as_const(names))
                QVERIFY(DeviceTemplate::isRegistered(name));
            QVERIFY(!DeviceTemplate::isRegistered(QString()));
        }
        // The built-in entries stay after the template has gone.
        DeviceTemplate::registeredNames(names);
        QCOMPARE(names.size(), 4);
    }
};

QTEST_MAIN(TestInwatchFirstUse)
#include "tst_firstuse.moc"
