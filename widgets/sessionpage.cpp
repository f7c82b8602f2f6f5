/*
 * Wires a host session to a page. The session's commands leave as the page's command signal, and
 * replies go to the session through commandReply. isDirty and close commit an open editor first,
 * before the session answers or gives its locks back. The tool bar and the Edit menu are made here
 * without a parent and are deleted with the page.
 */
#include "sessionpage.h"

#include "documentnotices.h"
#include "logging.h"

#include <QCloseEvent>
#include <QMenu>
#include <QToolBar>

namespace zelk {

SessionPage::SessionPage(const QString &rootDir, const QString &name, const QString &reserved,
                         TransferPolicy policy)
    : config_plugin_base(rootDir, name, reserved), m_session(rootDir, std::move(policy))
{
    connect(&m_session, &HostSession::command, this, &SessionPage::command);
    m_toolBar = new QToolBar;
    m_toolBar->setObjectName(name + QStringLiteral("Template Plugin Toolbar"));
    m_editMenu = new QMenu;
    m_editMenu->setObjectName(QStringLiteral("&Edit"));
}

SessionPage::~SessionPage()
{
    // QPointer reads null once either widget was destroyed elsewhere, and deleting null does
    // nothing.
    delete m_editMenu.data();
    delete m_toolBar.data();
}

QDockWindowList SessionPage::dockWindows()
{
    QDockWindowList list;
    if (m_toolBar)
        list << m_toolBar.data();
    return list + moreDockWindows();
}

QPopupMenuList SessionPage::popupMenus()
{
    QPopupMenuList list;
    if (m_editMenu)
        list << m_editMenu.data();
    return list;
}

void SessionPage::navigateTo(const QString &target, const QString &context)
{
    qCDebug(lcWidgets, "%sBeing asked to navigate to %s with context %s",
            qUtf8Printable(m_session.ledger().policy().debugPrefix), qUtf8Printable(target),
            qUtf8Printable(context));
}

void SessionPage::setDocument(PageDocument *document)
{
    m_session.setDocument(document);
    showNoticesOf(document, this);
}

bool SessionPage::isDirty()
{
    commitEdits();
    return m_session.isDirty();
}

void SessionPage::commandReply(config_plugin_reply *reply)
{
    if (!reply)
        return;
    // This is set only while the session takes the reply, so replying() is non-null in any signal
    // the session emits meanwhile.
    m_replying = reply;
    m_session.commandReply(*reply);
    m_replying = nullptr;
}

void SessionPage::closeEvent(QCloseEvent *event)
{
    // Editors are committed before the locks are released and before the base class closes the
    // page.
    commitEdits();
    m_session.releaseLocks(unlockFirst());
    config_plugin_base::closeEvent(event);
}

} // namespace zelk
