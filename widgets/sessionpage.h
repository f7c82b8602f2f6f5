#pragma once
// The frame of a page that speaks to the host through a host session
// (config_alarm_utilities/hostsession.h) over its document
// (pagedocument.h): the session's commands go out as the page's `command`
// signal, every reply goes to the session, the document's boxes are shown
// by the page, isDirty and close ask the page to commit an open editor
// first, and close gives every lock back. A page derives from it, sets its
// document and connects the session's signals to its views. It also holds
// the page's tool bar and "&Edit" menu, which the host docks and shows.

#include "config_alarm_utilities/hostsession.h"
#include "sdk/config_plugin_base.h"

#include <QMenu>
#include <QPointer>
#include <QStringList>
#include <QToolBar>

namespace zelk {

class SessionPage : public config_plugin_base
{
    Q_OBJECT

public:
    SessionPage(const QString &rootDir, const QString &name, const QString &reserved, TransferPolicy policy);
    ~SessionPage() override;

    Q_DISABLE_COPY_MOVE(SessionPage)

    // The host asks before it closes the page: what an open editor holds
    // counts (commitEdits) first.
    bool isDirty() override;
    void commandReply(config_plugin_reply *reply) override;
    // The tool bar, then the page's other docked windows (moreDockWindows).
    QDockWindowList dockWindows() override;
    // The "&Edit" menu.
    QPopupMenuList popupMenus() override;
    // Nothing to navigate to: a debug line with the page's prefix.
    void navigateTo(const QString &target, const QString &context) override;

    HostSession &session() { return m_session; }
    const HostSession &session() const { return m_session; }

signals:
    void command(QString word, QString argument);

protected:
    // The page's tool bar (object name: the page's name + "Template Plugin
    // Toolbar") and its menu (object name "&Edit"); the page fills them.
    QToolBar *toolBar() const { return m_toolBar; }
    QMenu *editMenu() const { return m_editMenu; }
    virtual QDockWindowList moreDockWindows() { return {}; }
    // Commits an editor still open, so what the user typed is not dropped.
    virtual void commitEdits() {}
    // The files given back first at close (the list files), then the rest.
    virtual QStringList unlockFirst() const { return {}; }
    // The document the session writes at Apply; its boxes are shown here.
    void setDocument(PageDocument *document);
    // The reply the session is taking (its signals come while it does);
    // null otherwise.
    const config_plugin_reply *replying() const { return m_replying; }

    void closeEvent(QCloseEvent *event) override;

private:
    HostSession m_session;
    const config_plugin_reply *m_replying = nullptr;
    // Docked and shown by the host, deleted with the page.
    QPointer<QToolBar> m_toolBar;
    QPointer<QMenu> m_editMenu;
};

} // namespace zelk
