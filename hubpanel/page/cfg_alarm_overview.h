#pragma once
// The main widget of the overview plug-in: the page the host lists under
// "Home/Alarms/Overview". It shows the input and output module files of the
// alarm system chosen in its selector, with the page that owns each, opens
// those pages and the process page through "navigate", and creates new
// alarm systems (a folder with an empty proc_def.cfg, checked out, made and
// uploaded). Only this widget talks to the host.

#include "sdk/config_plugin_base.h"
#include "config_alarm_utilities/transferledger.h"
#include "hubpanel/records/modulefiles.h"

#include <QHash>
#include <QPointer>
#include <QSet>
#include <QStringList>

class QAction;
class QMenu;
class QToolBar;
class QTreeWidget;
class QTreeWidgetItem;

namespace hubpanel {

class dialog;

class cfg_alarm_overview : public config_plugin_base
{
    Q_OBJECT
    // Read-only views of the page's state for tests and the host's scripts.
    Q_PROPERTY(QString currentSystem READ currentSystemName)
    Q_PROPERTY(QString newSystemPath READ newSystemPathName)
    Q_PROPERTY(QStringList doneDirs READ doneDirList)
    Q_PROPERTY(QStringList lockedPaths READ lockedPathList)
    Q_PROPERTY(QStringList inputFiles READ inputFileList)
    Q_PROPERTY(QStringList outputFiles READ outputFileList)
    Q_PROPERTY(bool dirtySent READ isDirtySent)

public:
    cfg_alarm_overview(const QString &rootDir, const QString &name, const QString &reservedText);
    ~cfg_alarm_overview() override;

    Q_DISABLE_COPY_MOVE(cfg_alarm_overview)

    // --- Host-called operations ---------------------------------------------
    QDockWindowList dockWindows() override;
    QPopupMenuList popupMenus() override;
    bool isDirty() override;
    void activate(bool shown) override;
    void navigateTo(const QString &menuPath, const QString &context) override;
    void commandReply(config_plugin_reply *reply) override;
    void apply() override;

    // --- Property readers ---------------------------------------------------
    QString currentSystemName() const { return currentSystem; }
    QString newSystemPathName() const { return newSystemPath; }
    QStringList doneDirList() const { return transfers.loadedDirs(); }
    QStringList lockedPathList() const { return transfers.lockedDirs(); }
    // "path|name|configTool" per record, in arrival order.
    QStringList inputFileList() const;
    QStringList outputFileList() const;
    bool isDirtySent() const { return dirtySent; }

signals:
    void command(QString op, QString arg);

public slots:
    void dummy();
    bool createNewDirectory(QString path);
    void markDirty();
    void createNewSystem();
    void NavigatetoOutput();
    void NavigatetoProcs();
    void NavigatetoInput();
    void selectSystem(const QString &system);
    void menuNewSystem();
    void NavigateDatabaseOut();
    void NavigateZELKOut();
    void NavigateZELKAcq();
    void NavigateProcs();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    // A new system's folder asked for with "checkoutDir": it is made when the
    // host reported the check-out both done and granted, in either order.
    struct Checkout
    {
        bool done = false;
        bool granted = false;
        bool closed = false;  // made, refused or failed: nothing more to do
    };

    void send(const QString &op, const QString &arg);
    void fileArrived(const QString &path);
    void dirDone(const QString &path);
    void lockReply(const config_plugin_reply &reply);
    void uploadReply(const config_plugin_reply &reply);
    void makeWhenReady(const QString &path);
    // Gives the lock of a new system's folder back after a failure.
    void giveBack(const QString &path);
    void uploadDir(const QString &path);
    void navigateFrom(QTreeWidget *list, const char *what);
    void showRecord(QTreeWidget *list, QHash<QString, QTreeWidgetItem *> &rows, const QString &path,
                    const QString &name, const QString &configTool);
    void clearList(QTreeWidget *list, QHash<QString, QTreeWidgetItem *> &rows);
    template <class Record>
    void refillList(QTreeWidget *list, QHash<QString, QTreeWidgetItem *> &rows,
                    const RecordList<Record> &records, const QString &folder);
    // Shows the folder's rows from the records (read again from the working
    // copy), or asks the host for it.
    template <class Record>
    void showFolder(QTreeWidget *list, QHash<QString, QTreeWidgetItem *> &rows, RecordList<Record> &records,
                    ModuleKind kind, const QString &folder, bool changed);

    QPointer<QMenu> editMenu;
    QPointer<QToolBar> toolBar;
    bool dirtySent = false;
    dialog *form = nullptr;
    QString currentSystem;
    QAction *newSystemAction = nullptr;
    QAction *deleteSystemAction = nullptr;
    // The folders reported done (doneDirs) and the locks granted
    // (lockedPaths), with the uploads and the clean rule.
    zelk::TransferLedger transfers;
    RecordList<CInputFile> inputFiles;
    RecordList<COutputFile> outputFiles;
    zelk::FolderStamps folderStamps;        // the folders' last listings
    QString newSystemPath;

    QSet<QString> askedDirs;                // folders asked with "syncDirDownload"
    QHash<QString, Checkout> checkouts;     // new systems' folders asked for
    QSet<QString> heldDirs;                 // new folders made and not released yet
    QSet<QString> unlockSent;               // locks given back, reply not come yet
    QHash<QString, QTreeWidgetItem *> inputRows;
    QHash<QString, QTreeWidgetItem *> outputRows;
};

} // namespace hubpanel
