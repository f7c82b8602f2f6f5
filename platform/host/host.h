#pragma once
// The configuration host stand-in: loads plug-in libraries, creates and
// drives their pages, and answers their commands against a repository folder
// (standing for the version-controlled tree) and a working copy (the pages'
// rootDir). Tests of every plug-in drive their built library through it.

#include <QDateTime>
#include <QObject>
#include <QPixmap>
#include <QStringList>

#include <memory>

#include "platform/host/host_export.h"

class config_plugin_base;
class QDockWidget;
class QMenu;

namespace zelk {
namespace prompt {
class Recorder;
}

namespace host {

// Order in which queued replies reach the pages.
enum class ReplyOrder {
    Natural,    // per command: file downloads by name, the directory's 3, then the lock
    LockFirst,  // per command: the lock reply before the downloads
    Shuffle     // any queued event next, drawn from a seeded generator
};

// A test fault. `path` selects the reply path it applies to ("" = any).
// It fires `times` times (-1: every time) and then disappears.
struct ZELK_HOST_EXPORT Fault
{
    enum Kind {
        FailDownload,   // "download" 1 with `text`; nothing is copied
        RefuseLock,     // "lock" 1 with `text`; the downloads come read only (2)
        FailUpload,     // "upload" 1 with `text`; nothing is copied
        ForceStatus,    // a reply of op `op` ("" = any) gets `status`
        AlterCase,      // a reply's value is upper-cased
        BadListing      // "dir": `status` 1, an empty listing, or `text` as the listing
    };
    Kind kind = FailDownload;
    QString path;
    QString op;
    int status = 1;
    QString text;
    int times = 1;

    static Fault failDownload(const QString &path, const QString &error = QStringLiteral("download failed"));
    static Fault refuseLock(const QString &path, const QString &error = QStringLiteral("locked by other"));
    static Fault failUpload(const QString &path, const QString &error = QStringLiteral("upload failed"));
    static Fault forceStatus(const QString &op, const QString &path, int status);
    static Fault alterCase(const QString &path);
    // kind "fail" (status 1), "empty" (status 0, empty text) or
    // "garbage" (status 0, text that is not XML).
    static Fault badListing(const QString &path, const QString &kind);
};

struct ZELK_HOST_EXPORT Options
{
    QString repository;           // the version-controlled tree (a plain folder)
    QString workingCopy;          // rootDir of every page
    QString user = QStringLiteral("me");
    bool recursiveListing = false;  // "dir" also lists "sub/child" folders
    bool readOnlyCopies = false;    // files that come read only (2) are made 0444
    bool downloadReadOnly = false;  // "downloadFile" answered with status 2
    QDateTime listingDate;          // when valid, every file of a listing carries it
    bool autoDeliver = true;        // deliver replies from the event loop by itself
};

class ZELK_HOST_EXPORT Host : public QObject
{
    Q_OBJECT
public:
    // Needs a QApplication. The folders must exist.
    explicit Host(const Options &options, QObject *parent = nullptr);
    // Closes every page without asking, deletes the descriptors. Libraries
    // stay loaded for the life of the process.
    ~Host() override;

    const Options &options() const;

    // --- plug-ins ---------------------------------------------------------
    // Loads a plug-in library by path and lists its menu paths. A library
    // already loaded is not loaded again. False (and `error`) on failure.
    bool loadPlugin(const QString &libraryPath, QString *error = nullptr);
    // Loads every lib*.so of a folder, in name order; returns how many loaded.
    int loadPluginDir(const QString &dir, QStringList *errors = nullptr);
    QStringList menuPaths() const;                   // in load order
    QPixmap icon(const QString &menuPath) const;
    bool isDebugPlugin(const QString &menuPath) const;

    // The build's plug-in folder: $ZELK_PLUGIN_DIR, else <app dir>/../plugins.
    static QString pluginDir();
    // pluginDir() + "/lib" + name + ".so"
    static QString pluginFile(const QString &name);

    // --- pages (keyed by menu path) ---------------------------------------
    // Creates the page with (working copy, menuPath, "") and connects its
    // command signal; null (and an ERROR line) on failure.
    config_plugin_base *open(const QString &menuPath);
    config_plugin_base *page(const QString &menuPath) const;
    QStringList openPages() const;
    QString currentPage() const;
    // Opens the page if needed and makes it current: activate(false) on the
    // page left, activate(true) on this one. Nothing when already current.
    config_plugin_base *activate(const QString &menuPath);
    // What the host does on "navigate": activate the target, then navigateTo.
    bool navigate(const QString &menuPath, const QString &context);
    void apply(const QString &menuPath = QString());
    bool isDirty(const QString &menuPath = QString());      // asks the page
    bool markedDirty(const QString &menuPath = QString()) const;  // "dirty"/"clean" it sent
    QString about(const QString &menuPath = QString());
    QList<QWidget *> dockWindows(const QString &menuPath = QString());
    QList<QMenu *> popupMenus(const QString &menuPath = QString());
    // Calls a slot or invokable of the page with up to four string arguments.
    bool invoke(const QString &menuPath, const QString &method, const QStringList &args = {});

    enum class Close { Ask, Apply, Discard };
    // Closes and deletes the page. Ask: when the page is dirty, a prompt
    // offers Apply, Discard and Cancel. Apply: apply and deliver the replies
    // first. False when cancelled or the page refused the close.
    bool close(const QString &menuPath = QString(), Close how = Close::Ask);
    bool closeAll(Close how = Close::Ask);

    // --- replies ------------------------------------------------------------
    void setReplyOrder(ReplyOrder order, quint32 seed = 0);
    // How long before the host saw a pair of files hold the same bytes both
    // must have last changed for a folder upload to trust that pair (one
    // second; tests set 0 to see files written a moment ago trusted).
    void setUploadSettleNs(qint64 ns);
    // How many downloads of a file, and uploads of one file, read neither
    // copy: the host had last seen both holding the same bytes and neither
    // had changed since.
    int trustedTransfers() const;
    // How many listings of a folder (either side's) were taken from the
    // one before: the kernel noted no change in the folder since.
    int listingsKept() const;
    // Delivers queued replies and navigations (and runs posted events) until
    // nothing is left; returns how many were delivered.
    int pump(int limit = 100000);
    int pendingEvents() const;
    bool deliveringNow() const;   // a reply is being handed to a page

    // --- locks ---------------------------------------------------------------
    // A lock held by another user; checkouts and locks of the path, of a
    // folder above it or of a path below it are refused.
    void seedLock(const QString &path, const QString &user = QStringLiteral("other"));
    void removeSeededLock(const QString &path);
    QString lockOwner(const QString &path) const;        // "" when free
    QStringList locksOf(const QString &menuPath) const;  // this user's, by page

    // --- faults ----------------------------------------------------------------
    void injectFault(const Fault &fault);
    void clearFaults();

    // --- transcript --------------------------------------------------------
    QStringList transcript() const;
    int transcriptSize() const;
    QStringList transcriptSince(int index) const;
    void clearTranscript();
    void note(const QString &text);          // a NOTE line
    void record(const QString &line);        // a line of the caller's own
    // Installs (once) a prompt recorder whose requests become PROMPT lines;
    // owned by the host. Script answers through it.
    prompt::Recorder *recordPrompts();

    // A transcript field: quoted, with \\ \" \n \r \t and \xNN escapes.
    static QString quote(const QString &text);

    // Checks a command's path argument: relative, "/" separators, no empty,
    // "." or ".." segment, no "\" or control character. (The host also
    // checks that the path stays inside both trees.)
    static bool isValidRelativePath(const QString &path);

signals:
    void transcriptLine(const QString &line);
    void pageOpened(const QString &menuPath, config_plugin_base *page);
    void currentChanged(const QString &menuPath, config_plugin_base *page);
    void pageClosing(const QString &menuPath, config_plugin_base *page);
    void pageClosed(const QString &menuPath);
    void dirtyChanged(const QString &menuPath, bool dirty);

private:
    friend class PageLink;
    void onCommand(const QString &pageKey, const QString &word, const QString &arg);
    class Private;
    std::unique_ptr<Private> d;
};

// A repository and a working copy in a temporary folder, for tests. The
// repository starts as a copy of `sourceTree` (optional); the working copy
// starts empty.
class ZELK_HOST_EXPORT Fixture
{
public:
    explicit Fixture(const QString &sourceTree = QString());
    ~Fixture();
    Fixture(const Fixture &) = delete;
    Fixture &operator=(const Fixture &) = delete;

    bool isValid() const;
    QString repository() const;
    QString workingCopy() const;
    // Options for these folders, with a fixed listing date.
    Options options() const;

    QByteArray readRepository(const QString &path) const;
    QByteArray readWorkingCopy(const QString &path) const;
    bool writeRepository(const QString &path, const QByteArray &bytes) const;
    bool writeWorkingCopy(const QString &path, const QByteArray &bytes) const;
    // Relative paths of every file under `dir`, sorted.
    QStringList repositoryFiles(const QString &dir = QString()) const;
    QStringList workingFiles(const QString &dir = QString()) const;

    // The sample tree: $ZELK_SOURCE_DIR/examples/site.
    static QString sampleTree();

private:
    struct Data;
    std::unique_ptr<Data> d;
};

// Copies a folder tree. A file named ".keep" is not copied: it only marks a
// folder that must exist though empty. Symbolic links are not followed.
ZELK_HOST_EXPORT bool copyTree(const QString &from, const QString &to, QString *error = nullptr);
// Relative paths of the files under `root` + "/" + `dir`, sorted.
ZELK_HOST_EXPORT QStringList listFiles(const QString &root, const QString &dir = QString());

} // namespace host
} // namespace zelk
