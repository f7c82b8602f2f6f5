#pragma once
// The device type editor's page: the panel of the shown type, the type
// list window in the "Tools Window" dock, the tool bar and the "&Edit" menu
// with the action "new". It wires them to its document (typedocument.h)
// and its host session, which speaks the host protocol.

#include "config_alarm_utilities/hostsession.h"
#include "sdk/config_plugin_base.h"
#include "typeforge/page/typedocument.h"
#include "typeforge/panel/toolwindow.h"

#include <QHash>
#include <QPointer>
#include <QStringList>

class QAction;
class QDockWidget;
class QMenu;
class QToolBar;

namespace typeforge {

class device_type_editDlg;

class device_type_edit : public config_plugin_base
{
    Q_OBJECT

public:
    device_type_edit(const QString &rootDir, const QString &name, const QString &reserved);
    ~device_type_edit() override;

    Q_DISABLE_COPY_MOVE(device_type_edit)

    QDockWindowList dockWindows() override;
    QPopupMenuList popupMenus() override;
    bool isDirty() override;
    void activate(bool shown) override;
    void navigateTo(const QString &target, const QString &context) override;
    void commandReply(config_plugin_reply *reply) override;
    void apply() override;
    QString about() override;

    toolWindow *typeListWindow() const { return typeList; }
    device_type_editDlg *panel() const { return form; }
    TypeDocument *document() const { return doc; }

    // The design's state, as views of the session's books.
    bool listLocked() const;
    QStringList lockedTypeFiles() const;
    QString shownType() const { return doc->currentType(); }

public slots:
    void deleteType(const QString &type);
    void selectType(const QString &type);
    void markDirty();

signals:
    void command(QString word, QString argument);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    QString local(const QString &path) const;
    void updateState();
    void fileArrived(const QString &path);
    void downloadFailed(const QString &path, const config_plugin_reply &reply);

    zelk::HostSession session;
    QPointer<QMenu> editMenu;
    QPointer<QToolBar> toolBar;
    QPointer<QDockWidget> toolsDock;
    QPointer<toolWindow> typeList;
    QHash<QString, QAction *> actions;
    device_type_editDlg *form = nullptr;
    TypeDocument *doc = nullptr;
};

} // namespace typeforge
