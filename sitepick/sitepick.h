#pragma once
// The alarm system selector. Every alarm plug-in embeds one in its browser
// dock; all of them come from this one shared library, so they share one
// current alarm system for the whole process.

#include <QStringList>
#include <QWidget>

#include "sitepick/sitepick_export.h"

namespace sitepick {
class sys_selectBase;
}

// The library exports this class and nothing else. Alarm system names are
// checked with zelk::isValidSystemName (config_alarm_utilities/names.h),
// which the selector uses as well.
class SITEPICK_EXPORT CSitepick : public QWidget
{
    Q_OBJECT

public:
    explicit CSitepick(QWidget *parent = nullptr, const char *name = nullptr);
    ~CSitepick() override;

    Q_DISABLE_COPY_MOVE(CSitepick)

    // The current system: null when none was ever set, empty after a
    // listing cleared it or the empty entry was chosen. Refreshes the label.
    QString getSystemName();
    // Replaces the offered systems from the XML listing of "config/alarms"
    // (the `error` text of a "dir" reply). Clears a current system that the
    // listing lacks (sysChanged("")). Always true.
    bool setSystemNames(const QString &xml);
    // Sets the current system without a signal or a label change. A null
    // name makes it null again.
    void setSystem(const QString &name);
    // The systems of the last listing, sorted by character code.
    QStringList systemNames() const { return systems; }

signals:
    void sysChanged(const QString &name);

protected slots:
    // Lets the user choose the current system from the listed ones.
    void selectSystem();

private:
    void showSystem(const QString &system);

    QStringList systems;
    sitepick::sys_selectBase *form = nullptr;

    static QString sCurrentSystem;
};
