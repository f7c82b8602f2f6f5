#pragma once
// The main widget of the instances editor: the page the host lists under
// "Home/System/Instances Editor". It wires the panel, its document
// (rosterdocument.h: the device type list and the instance list) and its
// host session, which asks for the lists, takes the replies, uploads the
// instance list on apply and gives back its lock at close.

#include "rosterbook/page/rosterdocument.h"
#include "sdk/config_plugin_base.h"
#include "config_alarm_utilities/hostsession.h"

#include <QPointer>
#include <QString>
#include <QStringList>

class QAction;
class QMenu;
class QPoint;
class QToolBar;

namespace rosterbook {

class rosterbookDlg;

class rosterbook : public config_plugin_base
{
    Q_OBJECT
    // Read-only views of the page's state for tests and the host's scripts.
    Q_PROPERTY(bool typesLoaded READ isTypesLoaded)
    Q_PROPERTY(bool instancesHeld READ isInstancesHeld)
    Q_PROPERTY(bool editable READ isEditable)
    Q_PROPERTY(int pendingUploads READ pendingUploadCount)

public:
    rosterbook(const QString &rootDir, const QString &name, const QString &reservedText);
    ~rosterbook() override;

    Q_DISABLE_COPY_MOVE(rosterbook)

    QDockWindowList dockWindows() override;
    QPopupMenuList popupMenus() override;
    bool isDirty() override;
    void activate(bool shown) override;
    void navigateTo(const QString &menuPath, const QString &context) override;
    void commandReply(config_plugin_reply *reply) override;
    void apply() override;
    QString about() override;

    bool isTypesLoaded() const { return doc->isTypesLoaded(); }
    // The instance list arrived and loaded (its lock may still be pending).
    bool isInstancesHeld() const { return doc->isInstancesHeld(); }
    // The list loaded and its lock granted: the user may edit.
    bool isEditable() const;
    int pendingUploadCount() const { return session.ledger().pendingUploadCount(); }
    RosterDocument *document() const { return doc; }

signals:
    void command(QString op, QString arg);

public slots:
    void deviceContextMenu(int row, int column, const QPoint &pos);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void updateEditable();

    zelk::HostSession session;
    QPointer<QMenu> editMenu;
    QPointer<QToolBar> toolBar;
    rosterbookDlg *panel = nullptr;
    RosterDocument *doc = nullptr;
    // The reply the session is taking (its signals come while it does).
    const config_plugin_reply *replying = nullptr;
    QAction *newAction = nullptr;
    QAction *deleteAction = nullptr;
    QAction *duplicateAction = nullptr;
};

} // namespace rosterbook
