#pragma once
// The overview page's session (zelk::testsupport::PageSession) on its
// fixture: the sample tree (input modules of both input pages, output
// modules of both output pages) plus a few files the listing must pass
// over, and the views its tests read.

#include "config_alarm_utilities/alarmpaths.h"
#include "hubpanel/constants.h"
#include "platform/host/testsupport/pagesession.h"
#include "sitepick/sitepick.h"

#include <QAction>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QToolBar>
#include <QTreeWidget>

namespace hubpaneltest {

using namespace zelk::host;
using zelk::testsupport::deliverReply;
using zelk::testsupport::setCurrentSystem;

inline const QString kPage = hubpanel::kMenuPath;
inline const QString kNorthInputs = QStringLiteral("config/alarms/North/inputs");
inline const QString kNorthOutputs = QStringLiteral("config/alarms/North/outputs");
inline const QString kHarbourInputs = QStringLiteral("config/alarms/Harbour/inputs");
inline const QString kHarbourOutputs = QStringLiteral("config/alarms/Harbour/outputs");
inline const QString kQuarry = QStringLiteral("config/alarms/Quarry");

inline void writeFixture(const Fixture &fx)
{
    // Not listed: a 16-character name and an output name in the inputs.
    fx.writeRepository(kNorthInputs + QStringLiteral("/al_acq_00003.cfg"), "[System]\nName=Long\n");
    fx.writeRepository(kNorthInputs + QStringLiteral("/al_out_0001.cfg"), "[System]\nName=Stray\n");
}

// "name|type" of each row of a list, in the order shown.
inline QStringList rows(QTreeWidget *list)
{
    QStringList out;
    if (!list)
        return out;
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *item = list->topLevelItem(i);
        out << item->text(0) + QLatin1Char('|') + item->text(1);
    }
    return out;
}

inline const QString kAcq = zelk::menu::kDeviceInputs;
inline const QString kDrivers = zelk::menu::kDriverStatus;

// North's rows as the sample tree and the fixture give them (sorted by name).
inline QStringList northInputRows()
{
    return {QStringLiteral("Compressors|") + kAcq, QStringLiteral("Drivers North|") + kDrivers,
            QStringLiteral("Hall Sensors|") + kAcq, QStringLiteral("Valve Room|") + kAcq,
            QStringLiteral("Workstation Drivers|") + kDrivers};
}

inline QStringList northOutputRows()
{
    return {QStringLiteral("Hall Panel|") + QString(zelk::menu::kDeviceOutputs),
            QStringLiteral("Hall log|") + QString(zelk::menu::kDatabaseOutputs),
            QStringLiteral("Pump Alarms|") + QString(zelk::menu::kDeviceOutputs),
            QStringLiteral("Pump Panel|") + QString(zelk::menu::kDeviceOutputs)};
}

struct Session : zelk::testsupport::PageSession
{
    explicit Session(ReplyOrder order = ReplyOrder::Natural, quint32 seed = 7,
                     const QString &tree = Fixture::sampleTree())
        : PageSession({QStringLiteral("hubpanel"), kPage, tree, order, seed, false})
    {
        writeFixture(fx);
    }

    QTreeWidget *inputs() const { return child<QTreeWidget>("inputsListView"); }
    QTreeWidget *outputs() const { return child<QTreeWidget>("outputsListView"); }
    QPushButton *button(const char *name) const { return child<QPushButton>(name); }
    CSitepick *selector() const { return child<CSitepick>("sSystemSelect"); }

    // Chooses a system in the page's selector as the user does.
    void choose(const QString &system)
    {
        auto *change = child<QAbstractButton>("buttonChange");
        QVERIFY2(change, "the page's selector");
        prompts->answerItem(system);
        change->click();
        host->pump();
    }

    // Selects the row whose name is `name` in `list`.
    static bool selectRow(QTreeWidget *list, const QString &name)
    {
        const QList<QTreeWidgetItem *> found = list->findItems(name, Qt::MatchExactly, 0);
        if (found.isEmpty())
            return false;
        list->setCurrentItem(found.first());
        return true;
    }

    // Presses "New" with `name` as the answer to the name prompt.
    void newSystem(const QString &name, bool ok = true)
    {
        prompts->answerText(name, ok);
        button("newSystemPush")->click();
    }

    void reply(const QString &op, int status, const QString &value, const QString &error = QString())
    {
        deliverReply(page(), op, status, value, error);
    }
};

} // namespace hubpaneltest
