#pragma once
// The device type editor's page: the panel of the shown type, the type
// list window in the "Tools Window" dock, the tool bar and the "&Edit" menu
// with the action "new". The traffic with the host (check-outs, replies,
// apply, closing) keeps its books in the shared transfer ledger.

#include "config_alarm_utilities/modules/filestamp.h"
#include "config_alarm_utilities/transferledger.h"
#include "sdk/config_plugin_base.h"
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

    // The design's state, as views of the ledger.
    bool listLocked() const;
    QStringList lockedTypeFiles() const;
    QString shownType() const { return currentType; }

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
    static QString typePath(const QString &type);
    QString local(const QString &path) const;
    void send(const QString &word, const QString &arg);
    void askFile(const QString &word, const QString &path);
    QString askedFile(const QString &value) const;
    bool isHeld(const QString &path) const { return transfers.isHeld(path); }
    void downloadReply(const config_plugin_reply &reply);
    void lockReply(const config_plugin_reply &reply);
    void uploadReply(const config_plugin_reply &reply);
    // Sends "clean" when the page is dirty and every upload it sent was
    // answered with success, nothing changed since the apply.
    void markCleanIfDone();
    void loadList();
    void loadCurrentType();
    void updateState();
    bool saveCurrentType();
    bool saveList();
    zelk::FileStamp stampOf(const QString &path) const;
    // The held list and the held, shown current type read again when
    // another page wrote them, with this page's changes on top. False when
    // one of them does not read now (the box said why).
    bool readChangedFiles();

    zelk::TransferLedger transfers{zelk::TransferPolicy{0, 3, QStringLiteral("device_type_edit: ")}};
    QStringList askedFiles;
    QStringList askedDirs;
    // Types made by New in this page's life: a failed download of theirs
    // means "no file yet".
    QStringList newTypes;
    // The list and the current type's file as this page last read or wrote
    // them (the list window and the panel keep the changes made since).
    zelk::FileStamp listTime;
    zelk::FileStamp typeTime;
    // Files this page wrote whose upload has not succeeded yet, each with
    // the number of its last write, and the write each upload sent carries:
    // an apply uploads these and nothing else (a file only looked at is
    // neither written nor uploaded).
    QHash<QString, quint64> owedUploads;
    QHash<QString, quint64> uploadedWrite;
    quint64 writes = 0;
    void noteWritten(const QString &path) { owedUploads.insert(path, ++writes); }

    QPointer<QMenu> editMenu;
    QPointer<QToolBar> toolBar;
    QPointer<QDockWidget> toolsDock;
    QPointer<toolWindow> typeList;
    QHash<QString, QAction *> actions;
    device_type_editDlg *form = nullptr;
    bool modified = false;
    QString currentType;
};

} // namespace typeforge
