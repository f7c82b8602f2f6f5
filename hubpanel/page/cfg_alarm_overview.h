#pragma once
// The main widget of the overview plug-in: the page the host lists under
// "Home/Alarms/Overview". It shows the input and output module files of the
// alarm system chosen in its selector, with the page that owns each, opens
// those pages and the process page through "navigate", and creates new
// alarm systems (a folder with an empty proc_def.cfg, checked out, made and
// uploaded). It wires its document (hubpanel/editing/overviewdocument.h:
// the records and the new systems) to its host session
// (config_alarm_utilities/hostsession.h: the protocol) and to the form's
// lists and the boxes.

#include "sdk/config_plugin_base.h"
#include "config_alarm_utilities/hostsession.h"
#include "hubpanel/editing/overviewdocument.h"

#include <QHash>
#include <QPointer>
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
    QStringList doneDirList() const { return session.ledger().loadedDirs(); }
    QStringList lockedPathList() const { return session.ledger().lockedDirs(); }
    // "path|name|configTool" per record, in arrival order.
    QStringList inputFileList() const;
    QStringList outputFileList() const;
    bool isDirtySent() const { return session.isDirty(); }

    OverviewDocument &document() { return overview; }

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
    void send(const QString &op, const QString &arg);
    void folderFileArrived(const QString &dir, const QString &path);
    void dirDone(const QString &path);
    void downloadFailed(const QString &path, const config_plugin_reply &reply);
    void lockGranted(const QString &path);
    void lockRefused(const QString &path, const config_plugin_reply &reply);
    void uploaded(const QString &path);
    // Makes the folder, or gives its lock back, as the check-out's step says.
    void takeStep(const QString &path, OverviewDocument::Step step);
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
    void showFolder(QTreeWidget *list, QHash<QString, QTreeWidgetItem *> &rows, const RecordList<Record> &records,
                    ModuleKind kind, const QString &folder, bool changed);

    QPointer<QMenu> editMenu;
    QPointer<QToolBar> toolBar;
    dialog *form = nullptr;
    QString currentSystem;
    QAction *newSystemAction = nullptr;
    QAction *deleteSystemAction = nullptr;
    // The records and the new systems.
    OverviewDocument overview;
    // The protocol: what was asked, the folders reported done (doneDirs),
    // the locks granted (lockedPaths), the uploads, dirty and clean.
    zelk::HostSession session;
    QString newSystemPath;

    QHash<QString, QTreeWidgetItem *> inputRows;
    QHash<QString, QTreeWidgetItem *> outputRows;
};

} // namespace hubpanel
