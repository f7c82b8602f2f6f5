#pragma once
// A page for tests only: it asks for a file and a folder when activated,
// sends any command on demand, and records everything the host does to it.
// Tests read the record through the properties below (the page's class is
// hidden inside its library).

#include "sdk/config_plugin_base.h"
#include "sdk/interfaces.h"
#include "config_alarm_utilities/loaders.h"

#include <QStringList>

class QDockWidget;
class QPlainTextEdit;
class QToolBar;

namespace probe {

class ProbePage : public config_plugin_base, public ISendCommand
{
    Q_OBJECT
    // Every call and reply, one line each ("reply download 0 <path> <error>").
    Q_PROPERTY(QStringList received READ received)
    // Files read through the loaders, "<path> <size>", in arrival order.
    Q_PROPERTY(QStringList arrived READ arrived)
    // Folders whose transfer completed.
    Q_PROPERTY(QStringList done READ done)
    // Paths whose lock was granted.
    Q_PROPERTY(QStringList locked READ locked)
    // The last listing of a "dir" reply with status 0.
    Q_PROPERTY(QString listing READ listing)
    // Replies that arrived while the page was emitting a command.
    Q_PROPERTY(int reentrant READ reentrant)
    // A summary that does not depend on the order of the replies.
    Q_PROPERTY(QString state READ state)
    Q_PROPERTY(bool dirty READ isDirty)

public:
    ProbePage(const QString &rootDir, const QString &name, const QString &reservedText);
    ~ProbePage() override;

    QDockWindowList dockWindows() override;
    QPopupMenuList popupMenus() override;
    bool isDirty() override { return m_dirty; }
    void activate(bool shown) override;
    void navigateTo(const QString &menuPath, const QString &context) override;
    void commandReply(config_plugin_reply *reply) override;
    void apply() override;

    void sendCommand(const QString &op, const QString &arg) override;

    QStringList received() const { return m_received; }
    QStringList arrived() const { return m_arrived; }
    QStringList done() const { return m_done; }
    QStringList locked() const { return m_locked; }
    QString listing() const { return m_listing; }
    int reentrant() const { return m_reentrant; }
    QString state() const;

    // For the loaders.
    void fileRead(const QString &path);
    void note(const QString &line);

public slots:
    // The file (checked out) and the folder (checked out) asked for on
    // activation; either may be empty.
    void setTargets(const QString &file, const QString &dir);
    void send(const QString &word, const QString &arg);
    void send(const QString &word) { send(word, QString()); }
    void markDirty();
    void markClean();
    void navigate(const QString &target, const QString &context);

signals:
    void command(QString, QString);

protected:
    void closeEvent(QCloseEvent *event) override;
    // Hook for probes that embed more: a "dir" listing with status 0.
    virtual void listingArrived(const QString &xml);

private:
    void record(const QString &line);

    zelk::Loaders m_loaders;
    zelk::FileLoad *m_file = nullptr;
    zelk::DirLoad *m_dir = nullptr;
    bool m_fileAsked = false;
    bool m_dirAsked = false;
    QStringList m_asked;        // paths whose lock this page asked for
    QStringList m_pendingUploads;
    bool m_uploadFailed = false;
    QStringList m_received;
    QStringList m_arrived;
    QStringList m_done;
    QStringList m_locked;
    QString m_listing;
    int m_reentrant = 0;
    bool m_inEmit = false;
    bool m_dirty = false;
    QPlainTextEdit *m_log = nullptr;
    QDockWidget *m_dock = nullptr;
    QToolBar *m_bar = nullptr;
    QMenu *m_menu = nullptr;
};

} // namespace probe
