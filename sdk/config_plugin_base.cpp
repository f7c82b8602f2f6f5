/*
 * Gives every plug-in's main widget do-nothing defaults. The lists are empty, the flags are false
 * and the hooks do nothing. The about text is built from the plug-in's name. A plug-in overrides
 * only the operations it needs.
 */
#include "config_plugin_base.h"

#include <QCloseEvent>

config_plugin_base::config_plugin_base(const QString &rootDir, const QString &name,
                                       const QString &reservedText)
    : QWidget(nullptr)
    , m_rootDir(rootDir)
    , m_name(name)
    , m_reservedText(reservedText)
{
    // The object name is set to the plug-in name, so the widget can be found by that name.
    setObjectName(name);
}

config_plugin_base::~config_plugin_base() = default;

QDockWindowList config_plugin_base::dockWindows() { return {}; }
QPopupMenuList config_plugin_base::popupMenus() { return {}; }
bool config_plugin_base::reservedFlag() { return false; }
bool config_plugin_base::isDirty() { return false; }
void config_plugin_base::activate(bool) {}
void config_plugin_base::navigateTo(const QString &, const QString &) {}
void config_plugin_base::commandReply(config_plugin_reply *) {}
void config_plugin_base::apply() {}

QString config_plugin_base::about() { return defaultAboutText(m_name); }

QString config_plugin_base::defaultAboutText(const QString &name)
{
    return QStringLiteral("This is the default \"About\" text for \"") + name
        + QStringLiteral("\" - the author should have defined some \"About\" information here");
}

// Accepting lets the host close the widget. The base never vetoes a close.
void config_plugin_base::closeEvent(QCloseEvent *event)
{
    event->accept();
}
