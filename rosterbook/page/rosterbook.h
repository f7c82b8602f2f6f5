#pragma once
// The main widget of the instances editor: the page the host lists under
// "Home/System/Instances Editor". It asks the host for the device type list
// and the check-out of the instance list, loads them into the panel, keeps
// the transfers in the shared ledger, saves and uploads the instance list on
// apply, and gives back its lock at close. Only this widget talks to the
// host.

#include "sdk/config_plugin_base.h"
#include "config_alarm_utilities/modules/filestamp.h"
#include "config_alarm_utilities/transferledger.h"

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

    bool isTypesLoaded() const { return typesLoaded; }
    // The instance list arrived and loaded (its lock may still be pending).
    bool isInstancesHeld() const { return instancesHeld; }
    // The list loaded and its lock granted: the user may edit.
    bool isEditable() const;
    int pendingUploadCount() const { return transfers.pendingUploadCount(); }

signals:
    void command(QString op, QString arg);

public slots:
    void deviceContextMenu(int row, int column, const QPoint &pos);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void send(const QString &word, const QString &arg);
    void downloadReply(const config_plugin_reply &reply, const QString &file);
    void lockReply(const config_plugin_reply &reply, const QString &file);
    void uploadReply(const config_plugin_reply &reply);
    // Loads the local instance list into the panel; an "Error" box when it
    // does not load.
    void loadInstances();
    // Reads the local device type list; false when it does not read.
    bool loadTypes();
    void updateEditable();
    // When the local list's stamp differs from the one recorded (another
    // page wrote it), reads it again under the panel's unapplied edits.
    // False, with the reason, when it cannot be read: the page keeps its
    // document and edits.
    bool catchUpWithFile(QString *error);
    QString localPath(const QString &relative) const;

    // --- Members (the design's, in its order) ----------------------------------
    QPointer<QMenu> editMenu;
    QPointer<QToolBar> toolBar;
    rosterbookDlg *panel = nullptr;
    bool typesLoaded = false;
    bool instancesHeld = false;
    // The local instance list as last loaded or saved here.
    zelk::FileStamp fileTime;
    // The list was written here and the repository does not have it as
    // written yet (its upload was not answered with success): the next
    // apply uploads it again although nothing was edited since.
    bool uploadOwed = false;
    QString instancesPath;
    QAction *newAction = nullptr;
    QAction *deleteAction = nullptr;
    QAction *duplicateAction = nullptr;

    // --- Our own bookkeeping ---------------------------------------------------
    bool instancesLoaded = false;   // the last load of the list succeeded
    // The local device type list as last read here.
    zelk::FileStamp typesTime;
    QStringList askedFiles;
    zelk::TransferLedger transfers{zelk::TransferPolicy{0, 3, QStringLiteral("rosterbook: ")}};
};

} // namespace rosterbook
