// A probe page that embeds the alarm system selector the way the alarm
// plug-ins do: the "dir" listing of config/alarms fills it, and a change of
// system (sysChanged) reaches the page's selectSystem slot. Built twice, as
// two plug-in libraries, so a test can see both share one current system.

#include "probe_page.h"
#include "probe_plugin.h"

#include "config_alarm_utilities/names.h"
#include "sitepick/sitepick.h"

#include <QLayout>

#ifndef PROBE_SITEPICK_MENU
#error "PROBE_SITEPICK_MENU names the page's menu path"
#endif

namespace probe {
namespace {

class SitepickPage : public ProbePage
{
    Q_OBJECT
    // The current system as this page's selector returns it.
    Q_PROPERTY(QString system READ system)
    // Every system this page was told to select, in order.
    Q_PROPERTY(QStringList selected READ selected)

public:
    SitepickPage(const QString &rootDir, const QString &name, const QString &reservedText)
        : ProbePage(rootDir, name, reservedText)
    {
        m_selector = new CSitepick(this, "sitepick");
        if (layout())
            layout()->addWidget(m_selector);
        connect(m_selector, &CSitepick::sysChanged, this, &SitepickPage::selectSystem);
    }

    QString system() const { return m_selector->getSystemName(); }
    QStringList selected() const { return m_selected; }

public slots:
    void selectSystem(const QString &system)
    {
        m_selected << system;
        note(QStringLiteral("selectSystem ") + system);
        // What a plug-in asks for once it has a system: only for a name the
        // selector's check accepts.
        if (zelk::isValidSystemName(system))
            send(QStringLiteral("checkoutFile"),
                 QStringLiteral("config/alarms/") + system + QStringLiteral("/proc_def.cfg"));
    }

protected:
    void listingArrived(const QString &xml) override
    {
        ProbePage::listingArrived(xml);
        m_selector->setSystemNames(xml);
    }

private:
    CSitepick *m_selector = nullptr;
    QStringList m_selected;
};

} // namespace
} // namespace probe

ZELK_PROBE_PLUGIN(probe::SitepickPage, PROBE_SITEPICK_MENU)

#include "sitepick_probe.moc"
