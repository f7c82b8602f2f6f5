/*
 * Implements the test page. The constructor builds a read-only log, a dock, a tool bar, a menu, an
 * editable two-column tree, tabs, a password field and a status label, then registers one file
 * loader and one folder loader through setTargets. On activate(true) the page asks for a listing
 * and checks out each target that is not yet loaded, once. commandReply routes download, lock,
 * upload and dir replies to the loaders and the record lists. apply uploads the locked paths,
 * folders before files, and the page turns clean only when all of those uploads report OK or DONE;
 * closing unlocks them.
 */
#include "probe_page.h"

#include "sdk/reply_messages.h"

#include <QCloseEvent>
#include <QDockWidget>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QTimer>
#include <QMenu>
#include <QPlainTextEdit>
#include <QToolBar>
#include <QAction>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace probe {

namespace {

// File loader for the page's single file target: an arrival is passed to fileRead and then marks
// the loader loaded, so activate stops asking for it. A lock grant is only noted in the record.
class ProbeFile : public zelk::FileLoad
{
public:
    ProbeFile(ProbePage *page, const QString &path) : zelk::FileLoad(path), m_page(page) {}
    void fileArrived(const QString &) override
    {
        // The loader's own path, never the reply's (its case may differ).
        m_page->fileRead(fileName());
        setLoaded();
    }
    void lockGranted(const QString &path) override { m_page->note(QStringLiteral("lockGranted ") + path); }

private:
    ProbePage *m_page;
};

// Folder loader: each file of the folder is passed on under the path the reply gave. The folder
// counts as loaded only once dirDone runs, which commandReply does for a DONE download that
// matches the folder exactly.
class ProbeDir : public zelk::DirLoad
{
public:
    ProbeDir(ProbePage *page, const QString &path) : zelk::DirLoad(path), m_page(page) {}
    void fileArrived(const QString &path) override { m_page->fileRead(path); }
    void dirDone(const QString &) override { setLoaded(); }
    void lockGranted(const QString &path) override { m_page->note(QStringLiteral("lockGranted ") + path); }

private:
    ProbePage *m_page;
};

// Takes the list by value and sorts that copy, so state() does not depend on reply order; {"b 2",
// "a 1"} gives "a 1,b 2".
QString sortedJoin(QStringList list)
{
    std::sort(list.begin(), list.end());
    return list.join(QLatin1Char(','));
}

} // namespace

// The object names below are what the script runner looks widgets and actions up by. The dock and
// tool bar names carry the page name as a prefix, so a page named "Probe" has a dock
// "Probe/browser".
ProbePage::ProbePage(const QString &rootDir, const QString &name, const QString &reservedText)
    : config_plugin_base(rootDir, name, reservedText)
{
    auto *layout = new QVBoxLayout(this);
    auto *title = new QLabel(QStringLiteral("<h2>%1</h2>").arg(name.toHtmlEscaped()), this);
    title->setTextFormat(Qt::RichText);
    layout->addWidget(title);
    m_log = new QPlainTextEdit(this);
    m_log->setReadOnly(true);
    m_log->setObjectName(QStringLiteral("probeLog"));
    layout->addWidget(m_log);

    m_dock = new QDockWidget(QStringLiteral("Probe"), this);
    m_dock->setObjectName(name + QStringLiteral("/browser"));
    m_dock->setWidget(new QLabel(QStringLiteral("Files and folders of the probe"), m_dock));
    m_bar = new QToolBar(QStringLiteral("Probe"), this);
    m_bar->setObjectName(name + QStringLiteral("/Probe"));
    m_bar->addAction(QStringLiteral("Dirty"), this, &ProbePage::markDirty);
    m_bar->addAction(QStringLiteral("Clean"), this, &ProbePage::markClean);
    m_menu = new QMenu(this);
    m_menu->setObjectName(QStringLiteral("&Probe"));
    m_menu->addAction(QStringLiteral("Mark dirty"), this, &ProbePage::markDirty);
    // A named action of the menu and the tool bar, and a list with editable
    // cells, for the script's "click" and "cell".
    auto *named = new QAction(QStringLiteral("Named"), this);
    named->setObjectName(QStringLiteral("probeNamed"));
    connect(named, &QAction::triggered, this, [this] { record(QStringLiteral("named action")); });
    m_menu->addAction(named);
    m_bar->addAction(named);
    auto *cells = new QTreeWidget(this);
    cells->setObjectName(QStringLiteral("probeCells"));
    cells->setColumnCount(2);
    // Rows "alpha" and "beta" get an empty, editable second column; an edit of alpha's column 1 to
    // "x" records "cell alpha 1 x".
    for (const char *row : {"alpha", "beta"}) {
        auto *item = new QTreeWidgetItem(cells, {QLatin1String(row), QString()});
        item->setFlags(item->flags() | Qt::ItemIsEditable);
    }
    connect(cells, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem *item, int column) {
        record(QStringLiteral("cell %1 %2 %3").arg(item->text(0)).arg(column).arg(item->text(column)));
    });
    connect(cells, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *item) {
        // The current item can become null, for instance when the tree is cleared, so a null item
        // is not recorded.
        if (item)
            record(QStringLiteral("current %1").arg(item->text(0)));
    });
    layout->addWidget(cells);
    // For the script's "show", "wait" and "set" on a tab widget: tabs, a
    // password, and a status that follows the tab a moment later.
    auto *tabs = new QTabWidget(this);
    tabs->setObjectName(QStringLiteral("probeTabs"));
    tabs->addTab(new QWidget(tabs), QStringLiteral("One"));
    tabs->addTab(new QWidget(tabs), QStringLiteral("&Two"));
    auto *secret = new QLineEdit(QStringLiteral("hidden-pw"), this);
    secret->setObjectName(QStringLiteral("probeSecret"));
    secret->setEchoMode(QLineEdit::Password);
    auto *status = new QLabel(QStringLiteral("<b>tab</b> 0"), this);
    status->setObjectName(QStringLiteral("probeStatus"));
    // The status changes 30 ms after the tab does, so a script must run the event loop ("wait") to
    // see "<b>tab</b> 1" after choosing the second tab. The status label is the context of both
    // connections, so nothing runs once it is gone.
    connect(tabs, &QTabWidget::currentChanged, status, [status](int index) {
        QTimer::singleShot(30, status, [status, index] { status->setText(QStringLiteral("<b>tab</b> %1").arg(index)); });
    });
    layout->addWidget(tabs);
    layout->addWidget(secret);
    layout->addWidget(status);

    // Default targets; a test can replace them through the setTargets slot before the first
    // activation.
    setTargets(QStringLiteral("config/alarms/North/proc_def.cfg"), QStringLiteral("config/devicetypes"));
}

ProbePage::~ProbePage() = default;

QDockWindowList ProbePage::dockWindows()
{
    record(QStringLiteral("dockWindows"));
    return {m_bar, m_dock};
}

QPopupMenuList ProbePage::popupMenus()
{
    record(QStringLiteral("popupMenus"));
    return {m_menu};
}

// Old loaders are taken out of m_loaders before new ones are made, and both asked flags are reset,
// so the new targets are requested on the next activation. An empty path leaves that target null,
// and later replies for it are recorded as unmatched.
void ProbePage::setTargets(const QString &file, const QString &dir)
{
    if (m_file)
        m_loaders.removeFileLoad(m_file);
    if (m_dir)
        m_loaders.removeDirLoad(m_dir);
    m_file = nullptr;
    m_dir = nullptr;
    m_fileAsked = m_dirAsked = false;
    if (!file.isEmpty()) {
        m_file = new ProbeFile(this, file);
        m_loaders.addFileLoad(m_file);
    }
    if (!dir.isEmpty()) {
        m_dir = new ProbeDir(this, dir);
        m_loaders.addDirLoad(m_dir);
    }
}

// Each record goes both to the received property and to the visible log.
void ProbePage::record(const QString &line)
{
    m_received << line;
    m_log->appendPlainText(line);
}

void ProbePage::note(const QString &line) { record(line); }

// The path is taken relative to rootDir; a 120-byte file "a.cfg" adds "a.cfg 120". A file that
// cannot be opened is recorded as unreadable and is left out of arrived.
void ProbePage::fileRead(const QString &path)
{
    QFile f(rootDir() + QLatin1Char('/') + path);
    if (!f.open(QIODevice::ReadOnly)) {
        record(QStringLiteral("unreadable ") + path);
        return;
    }
    m_arrived << path + QLatin1Char(' ') + QString::number(f.size());
}

void ProbePage::sendCommand(const QString &op, const QString &arg)
{
    // The flag is set around the emit, so a reply delivered while the host is still inside this
    // emit counts as reentrant in commandReply.
    m_inEmit = true;
    emit command(op, arg);
    m_inEmit = false;
}

void ProbePage::send(const QString &word, const QString &arg)
{
    // Lock and checkout paths are remembered so that their lock replies are accepted; upload paths
    // are kept pending until their reply comes.
    if (word == QLatin1String("lock") || word == QLatin1String("checkoutFile") || word == QLatin1String("checkoutDir"))
        m_asked << arg;
    if (word == QLatin1String("uploadFile") || word == QLatin1String("syncDirUpload"))
        m_pendingUploads << arg;
    sendCommand(word, arg);
}

void ProbePage::markDirty()
{
    // Only a real change is sent: a second markDirty emits nothing.
    if (m_dirty)
        return;
    m_dirty = true;
    sendCommand(QStringLiteral("dirty"), QString());
}

void ProbePage::markClean()
{
    if (!m_dirty)
        return;
    m_dirty = false;
    sendCommand(QStringLiteral("clean"), QString());
}

void ProbePage::navigate(const QString &target, const QString &context)
{
    sendCommand(QStringLiteral("navigate"), target + QLatin1Char(',') + context);
}

void ProbePage::activate(bool shown)
{
    record(QStringLiteral("activate ") + (shown ? QStringLiteral("true") : QStringLiteral("false")));
    if (!shown)
        return;
    // The listing is asked for on every showing, but each checkout only while its target is
    // unloaded and not already asked for.
    sendCommand(QStringLiteral("dir"), QStringLiteral("config/alarms"));
    if (m_file && !m_file->isLoaded() && !m_fileAsked) {
        m_fileAsked = true;
        send(QStringLiteral("checkoutFile"), m_file->fileName());
    }
    if (m_dir && !m_dir->isLoaded() && !m_dirAsked) {
        m_dirAsked = true;
        send(QStringLiteral("checkoutDir"), m_dir->dirPath());
    }
}

void ProbePage::navigateTo(const QString &menuPath, const QString &context)
{
    record(QStringLiteral("navigateTo ") + menuPath + QLatin1Char(' ') + context);
}

void ProbePage::listingArrived(const QString &xml) { m_listing = xml; }

void ProbePage::commandReply(config_plugin_reply *reply)
{
    // Counted before the null check, so a null reply during an emit also counts.
    if (m_inEmit)
        ++m_reentrant;
    if (!reply) {
        record(QStringLiteral("reply null"));
        return;
    }
    record(QStringLiteral("reply %1 %2 %3 %4").arg(reply->op).arg(reply->status).arg(reply->value, reply->error));
    const QString &op = reply->op;
    const QString &value = reply->value;
    if (op == QLatin1String("download")) {
        switch (reply->status) {
        case config_plugin_reply::OK:
        case config_plugin_reply::READONLY:
            // The file target is tried first. A path inside the folder, but not the folder itself,
            // goes to the folder loader; anything else is recorded as unmatched.
            if (m_file && m_file->matches(value)) {
                m_file->fileArrived(value);
            } else if (m_dir && m_dir->contains(value) && !m_dir->matchesExactly(value)) {
                m_dir->fileArrived(value);
            } else {
                record(QStringLiteral("unmatched ") + value);
            }
            break;
        case config_plugin_reply::FAIL:
            // Clearing the flag lets the next activation ask for the failed target again.
            if (m_file && m_file->matches(value))
                m_fileAsked = false;   // asked again on the next activation
            if (m_dir && m_dir->matchesExactly(value))
                m_dirAsked = false;
            zelk::reportDownloadError(this, *reply);
            break;
        case config_plugin_reply::DONE:
            if (m_dir && m_dir->matchesExactly(value)) {
                m_dir->dirDone(value);
                m_done << value;
            } else {
                record(QStringLiteral("unmatched ") + value);
            }
            break;
        default:
            record(QStringLiteral("unknown status"));
        }
    } else if (op == QLatin1String("lock")) {
        // A refused lock is reported. A granted one counts only if this page asked for it, and
        // m_locked keeps no duplicates.
        if (!zelk::lockGranted(*reply)) {
            zelk::reportLockRefused(this, *reply);
        } else if (m_asked.contains(value)) {
            if (!m_locked.contains(value))
                m_locked << value;
            if (m_file && m_file->matches(value))
                m_file->lockGranted(value);
            else if (m_dir && m_dir->matchesExactly(value))
                m_dir->lockGranted(value);
        } else {
            record(QStringLiteral("unasked lock ") + value);
        }
    } else if (op == QLatin1String("upload")) {
        // Clean only when every upload since apply succeeded.
        if (m_pendingUploads.removeOne(value)) {
            if (reply->status != config_plugin_reply::OK && reply->status != config_plugin_reply::DONE)
                m_uploadFailed = true;
            if (m_pendingUploads.isEmpty() && !m_uploadFailed)
                markClean();
        } else {
            record(QStringLiteral("unmatched ") + value);
        }
    } else if (op == QLatin1String("dir")) {
        // A dir reply carries its listing in the error field; only status OK keeps it.
        if (reply->status == config_plugin_reply::OK)
            listingArrived(reply->error);
    }
}

void ProbePage::apply()
{
    record(QStringLiteral("apply"));
    // Reset so that earlier upload results do not decide the clean state of this apply.
    m_uploadFailed = false;
    m_pendingUploads.clear();
    // Folders first, then files, as the alarm pages do.
    QStringList dirs, files;
    // A locked path that is exactly the folder target is synced as a folder; every other locked
    // path is uploaded as a file.
    for (const QString &p : std::as_const(m_locked)) {
        if (m_dir && m_dir->matchesExactly(p))
            dirs << p;
        else
            files << p;
    }
    for (const QString &p : std::as_const(dirs))
        send(QStringLiteral("syncDirUpload"), p);
    for (const QString &p : std::as_const(files))
        send(QStringLiteral("uploadFile"), p);
}

QString ProbePage::state() const
{
    // Three lists, then two flags as 0 or 1, e.g. "arrived=a 3;done=;locked=a;dirty=1;listing=0".
    return QStringLiteral("arrived=%1;done=%2;locked=%3;dirty=%4;listing=%5")
        .arg(sortedJoin(m_arrived), sortedJoin(m_done), sortedJoin(m_locked))
        .arg(m_dirty ? 1 : 0)
        .arg(m_listing.isEmpty() ? 0 : 1);
}

void ProbePage::closeEvent(QCloseEvent *event)
{
    record(QStringLiteral("close"));
    // Each held lock is released before the close is accepted; the list is cleared, so state shows
    // no lock afterwards.
    for (const QString &p : std::as_const(m_locked))
        sendCommand(QStringLiteral("unlock"), p);
    m_locked.clear();
    event->accept();
}

} // namespace probe
