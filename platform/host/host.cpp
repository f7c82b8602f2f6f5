#include "host.h"

#include "files/atomicsave.h"
#include "files/chunks.h"
#include "files/readfile.h"

#include "platform/host/folderlistings.h"

#include "sdk/config_plugin_base.h"
#include "sdk/config_plugin_reply.h"
#include "sdk/prompt/prompt.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLibrary>
#include <QMap>
#include <QMenu>
#include <QMetaMethod>
#include <QPointer>
#include <QRandomGenerator>
#include <QSet>
#include <QThreadPool>
#include <QTimer>
#include <QXmlStreamWriter>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <exception>
#include <optional>
#include <vector>

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>

namespace zelk {
namespace host {

// --- faults ----------------------------------------------------------------

Fault Fault::failDownload(const QString &path, const QString &error)
{
    Fault f;
    f.kind = FailDownload;
    f.path = path;
    f.text = error;
    return f;
}

Fault Fault::refuseLock(const QString &path, const QString &error)
{
    Fault f;
    f.kind = RefuseLock;
    f.path = path;
    f.text = error;
    return f;
}

Fault Fault::failUpload(const QString &path, const QString &error)
{
    Fault f;
    f.kind = FailUpload;
    f.path = path;
    f.text = error;
    return f;
}

Fault Fault::forceStatus(const QString &op, const QString &path, int status)
{
    Fault f;
    f.kind = ForceStatus;
    f.op = op;
    f.path = path;
    f.status = status;
    return f;
}

Fault Fault::alterCase(const QString &path)
{
    Fault f;
    f.kind = AlterCase;
    f.path = path;
    return f;
}

Fault Fault::badListing(const QString &path, const QString &kind)
{
    Fault f;
    f.kind = BadListing;
    f.path = path;
    if (kind == QLatin1String("fail")) {
        f.status = 1;
        f.text = QStringLiteral("listing failed");
    } else if (kind == QLatin1String("empty")) {
        f.status = 0;
    } else {
        f.status = 0;
        f.text = QStringLiteral("<directory name=\"broken\"><dir name=");
    }
    return f;
}

// --- small helpers ------------------------------------------------------------

// Whether a text goes into the transcript as it is, between quotes.
static bool isPlainText(QStringView text)
{
    // No early way out: a loop without a branch (a reply's texts are short).
    const char16_t *const begin = reinterpret_cast<const char16_t *>(text.data());
    bool escaped = false;
    for (const char16_t *p = begin; p != begin + text.size(); ++p) {
        const char16_t u = *p;
        escaped |= (u < 0x20) | (u == 0x7f) | (u == u'\\') | (u == u'"');
    }
    return !escaped;
}

// Whether a word from a page is shown bare: ASCII letters and digits only.
static bool isBareWord(QStringView w)
{
    if (w.isEmpty())
        return false;
    for (const QChar c : w) {
        const char16_t u = c.unicode();
        if (!((u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9')))
            return false;
    }
    return true;
}

// Appends the quoted text to `out`.
static void appendQuoted(QString &out, const QString &text)
{
    // Most texts need no escape: copied whole (a folder's download logs a
    // line of three quoted texts for each of thousands of files).
    out += QLatin1Char('"');
    if (isPlainText(text)) {
        out += text;
        out += QLatin1Char('"');
        return;
    }
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '\\': out += QLatin1String("\\\\"); break;
        case '"': out += QLatin1String("\\\""); break;
        case '\n': out += QLatin1String("\\n"); break;
        case '\r': out += QLatin1String("\\r"); break;
        case '\t': out += QLatin1String("\\t"); break;
        default:
            if (c.unicode() < 0x20 || c.unicode() == 0x7f)
                out += QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'));
            else
                out += c;
        }
    }
    out += QLatin1Char('"');
}

QString Host::quote(const QString &text)
{
    QString out;
    out.reserve(text.size() + 2);
    appendQuoted(out, text);
    return out;
}

// A word from a page: shown bare when it is a plain word.
static QString word(const QString &w)
{
    return isBareWord(w) ? w : Host::quote(w);
}

static char16_t *put(char16_t *to, QStringView text)
{
    if (!text.isEmpty())
        std::memcpy(to, text.data(), size_t(text.size()) * sizeof(char16_t));
    return to + text.size();
}

static char16_t *putQuoted(char16_t *to, QStringView text)
{
    *to++ = u'"';
    to = put(to, text);
    *to++ = u'"';
    return to;
}

// The transcript's line of a reply handed to a page: "REPLY", the quoted
// page, the operation as a word, the status, the quoted value and error.
// A folder's download hands over a reply for each of thousands of files:
// when no text needs an escape (nearly always) the line is written into
// one buffer of its exact size.
static QString replyLine(const QString &page, const QString &op, int status, const QString &value,
                         const QString &error)
{
    if (!isBareWord(op) || !isPlainText(page) || !isPlainText(value) || !isPlainText(error)) {
        QString line;
        line.reserve(32 + page.size() + op.size() + value.size() + error.size());
        line += QLatin1String("REPLY ");
        appendQuoted(line, page);
        line += QLatin1Char(' ');
        line += word(op);
        line += QLatin1Char(' ');
        line += QString::number(status);
        line += QLatin1Char(' ');
        appendQuoted(line, value);
        line += QLatin1Char(' ');
        appendQuoted(line, error);
        return line;
    }
    // The status in decimal, written from its last digit.
    char16_t digits[12];
    char16_t *const digitsEnd = digits + 12;
    char16_t *first = digitsEnd;
    qint64 n = status < 0 ? -qint64(status) : qint64(status);
    do {
        *--first = char16_t(u'0' + n % 10);
        n /= 10;
    } while (n);
    if (status < 0)
        *--first = u'-';
    const QStringView number(first, digitsEnd - first);
    static constexpr char16_t kReply[] = u"REPLY ";
    const QStringView head(kReply, 6);
    QString line(head.size() + page.size() + op.size() + number.size() + value.size() + error.size() + 10,
                 Qt::Uninitialized);
    char16_t *to = reinterpret_cast<char16_t *>(line.data());
    to = put(to, head);
    to = putQuoted(to, page);
    *to++ = u' ';
    to = put(to, op);
    *to++ = u' ';
    to = put(to, number);
    *to++ = u' ';
    to = putQuoted(to, value);
    *to++ = u' ';
    putQuoted(to, error);
    return line;
}

bool Host::isValidRelativePath(const QString &path)
{
    if (path.isEmpty() || path.startsWith(QLatin1Char('/')))
        return false;
    for (const QChar c : path) {
        if (c == QLatin1Char('\\') || c.unicode() < 0x20 || c.unicode() == 0x7f)
            return false;
    }
    const QStringList segments = path.split(QLatin1Char('/'));
    for (const QString &s : segments) {
        if (s.isEmpty() || s == QLatin1String(".") || s == QLatin1String(".."))
            return false;
    }
    return true;
}

// True when root/rel, as far as it exists, resolves inside root (symbolic
// links that lead out of the tree, dangling ones included, are refused).
static bool staysInside(const QString &root, const QString &rel)
{
    const QString rootCanon = QFileInfo(root).canonicalFilePath();
    if (rootCanon.isEmpty())
        return false;
    QString p = rel;
    for (;;) {
        const QFileInfo fi(p.isEmpty() ? root : root + QLatin1Char('/') + p);
        if (fi.exists() || fi.isSymLink()) {
            const QString c = fi.canonicalFilePath();
            return !c.isEmpty() && (c == rootCanon || c.startsWith(rootCanon + QLatin1Char('/')));
        }
        if (p.isEmpty())
            return false;
        const int i = p.lastIndexOf(QLatin1Char('/'));
        p = i < 0 ? QString() : p.left(i);
    }
}

// The status of path itself (a link is not followed); false when there
// is none.
static bool linkStatus(const QString &path, struct stat *st)
{
    return ::lstat(QFile::encodeName(path).constData(), st) == 0;
}

// A regular file, not a link (one status read).
static bool isRegularFile(const QString &path)
{
    struct stat st;
    return linkStatus(path, &st) && S_ISREG(st.st_mode);
}

static bool isRealDir(const QString &path)
{
    struct stat st;
    return linkStatus(path, &st) && S_ISDIR(st.st_mode);
}

// The status of a regular file (not through a link); false for anything else.
static bool regularStatus(const QString &path, FileStatus *out)
{
    struct stat st;
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    *out = statusOf(st);
    return true;
}

// The statuses of a working-copy file and its repository copy at a moment
// the host knew them to hold the same bytes (`known` false: not known).
struct SamePair
{
    FileStatus work;
    FileStatus repo;
    bool known = false;
    bool reused = false;   // a pair remembered before: no new sight of the bytes
};

// What the listings of a folder's two sides, taken once for the folder's
// download, told of one of its files: its download reads no status of its
// own for a file the listings saw (a folder of 2,000 unchanged files was
// read four or five statuses a file).
struct ListedPair
{
    const FileStatus *repo = nullptr;   // the repository's regular file
    const ListedFile *work = nullptr;   // the working copy's regular file
    bool workLink = false;              // the working copy's entry is a symbolic link
    // Neither: the working copy's listing had no file there (a folder or
    // another entry of the name is found by the save, which refuses it).
    bool workAbsent = false;
};

// What the host says of a file it will not write through or remove for:
// a symbolic link, wherever it leads.
static const QString kSymbolicLink = QStringLiteral("symbolic link");

static QStringList dirsIn(const QString &dir)
{
    QStringList names;
    const QFileInfoList list = QDir(dir).entryInfoList(
        QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot | QDir::NoSymLinks, QDir::Unsorted);
    for (const QFileInfo &fi : list) {
        if (fi.isDir() && !fi.isSymLink())
            names << fi.fileName();
    }
    std::sort(names.begin(), names.end());
    return names;
}

// A working copy's file: readable by all, writable by its owner unless
// `readOnly`.
// Permissions already right are not set again, so the file's change time
// stays (the upload trusts an untouched file's status).
// True when the mode was changed.
// `listedMode`, when given, is the mode a folder's listing read a moment
// ago (no status is read again).
static mode_t copyMode(bool readOnly)
{
    return readOnly ? 0444 : 0644;
}

static bool setCopyPermissions(const QString &path, bool readOnly, const mode_t *listedMode = nullptr)
{
    QFileDevice::Permissions perms = QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther;
    if (!readOnly)
        perms |= QFileDevice::WriteOwner;
    // The mode's bits read with one status read (Qt's permissions also ask
    // the system what this user may do, three more calls a file).
    const mode_t wanted = copyMode(readOnly);
    if (listedMode && (*listedMode & 0777) == wanted)
        return false;
    struct stat st;
    if (!listedMode && ::stat(QFile::encodeName(path).constData(), &st) == 0 && (st.st_mode & 0777) == wanted)
        return false;
    QFile::setPermissions(path, perms);
    return true;
}

// Writes atomically, creating parent folders; the result is writable by its
// owner unless `readOnly`. A symbolic link is never written through (it may
// lead out of the tree; the save itself refuses one). With FileSync::Together
// the caller syncs it. `status`, when given, gets the file's status as it
// is written (one status read, which also tells the mode the save gave it:
// nothing is read again unless the mode is set). `absent`: a listing of the
// folder a moment ago had no entry of the name (the save looks for none,
// and gives the status itself).
static bool writeFile(const QString &path, QByteArrayView bytes, bool readOnly, QString *why,
                      zelk::FileSync sync = zelk::FileSync::Each, FileStatus *status = nullptr,
                      bool *statusRead = nullptr, bool absent = false)
{
    struct stat st;
    const auto save = [&] {
        // The host replaces its own read-only copies.
        return absent ? zelk::saveAbsentFile(path, bytes, zelk::ReadOnlyFiles::Replace, sync, &st)
                      : zelk::saveFileAtomically(path, bytes, zelk::ReadOnlyFiles::Replace, sync);
    };
    zelk::SaveResult saved = save();
    if (saved.failed == zelk::SaveStep::Create && !isRealDir(QFileInfo(path).absolutePath())) {
        // The folders are made only when the file's own is not there yet
        // (a folder's download writes thousands of files into one folder).
        if (!QDir().mkpath(QFileInfo(path).absolutePath())) {
            *why = QStringLiteral("cannot create folder");
            return false;
        }
        saved = save();
    }
    if (!saved) {
        *why = saved.failed == zelk::SaveStep::Link ? kSymbolicLink : saved.reason;
        return false;
    }
    const bool read = (absent || ::lstat(QFile::encodeName(path).constData(), &st) == 0) && S_ISREG(st.st_mode);
    const mode_t mode = st.st_mode;
    const bool changed = setCopyPermissions(path, readOnly, read ? &mode : nullptr);
    if (status) {
        if (read && !changed) {
            *status = statusOf(st);
            *statusRead = true;
        } else {
            *statusRead = regularStatus(path, status);
        }
    }
    return true;
}

enum class Put { Same, Written, Failed };

// Puts a working-copy file into the repository, reading it once. With
// compare, a repository copy holding the same bytes is left as it is
// (Same); one of another size is not read. `same` gets both files'
// statuses when they then hold the same bytes: the working copy's as it was
// read, the repository's as it was read or right after it was written;
// after a failure it is unknown (a pair remembered before is forgotten).
static Put putFile(const QString &from, const QString &to, bool compare, QString *why, SamePair *same = nullptr)
{
    if (same)
        *same = SamePair();
    zelk::FileView bytes;
    if (!bytes.open(from)) {
        *why = QStringLiteral("cannot read");
        return Put::Failed;
    }
    if (compare) {
        zelk::FileView there;
        if (there.open(to, bytes.view().size()) && there.view() == bytes.view()) {
            if (same)
                *same = {statusOf(bytes.status()), statusOf(there.status()), true};
            return Put::Same;
        }
    }
    FileStatus written;
    bool writtenRead = false;
    if (!writeFile(to, bytes.view(), false, why, zelk::FileSync::Each, &written, &writtenRead))
        return Put::Failed;
    if (same) {
        same->work = statusOf(bytes.status());
        same->repo = written;
        same->known = writtenRead;
    }
    return Put::Written;
}

// Brings a repository file into the working copy as a version-control
// update does: a file whose bytes are already there is left as it is (its
// modification time too, so pages' reload checks see no change); only its
// permissions are set. The working copy's file is read to compare only
// when its size is the repository's. Neither file is read when both still
// have the statuses of `trusted` (the host saw them hold the same bytes and
// neither changed since). `same` gets the pair's statuses after the update.
// `listed` gives what the folder's listings saw of either file (a status
// they did not see is read here).
static bool updateFile(const QString &from, const QString &to, bool readOnly, QString *why,
                       zelk::FileSync sync, bool *written, const SamePair &trusted, SamePair *same,
                       const ListedPair &listed = ListedPair())
{
    bool regular = false;
    FileStatus workNow;
    const mode_t *workMode = nullptr;
    if (listed.workLink) {
        *why = kSymbolicLink;
        return false;
    }
    if (listed.work) {
        regular = true;
        workNow = listed.work->status;
        workMode = &listed.work->mode;
    } else if (!listed.workAbsent) {
        struct stat there;
        const bool exists = linkStatus(to, &there);
        if (exists && S_ISLNK(there.st_mode)) {
            // Not even its mode is set through it.
            *why = kSymbolicLink;
            return false;
        }
        regular = exists && S_ISREG(there.st_mode);
        if (regular)
            workNow = statusOf(there);
    }
    same->known = false;
    FileStatus repoNow;
    if (trusted.known && regular && workNow == trusted.work
        && (listed.repo ? (repoNow = *listed.repo, true) : regularStatus(from, &repoNow))
        && repoNow == trusted.repo) {
        *same = trusted;
        same->reused = true;
        // A mode set here moves the change time: the status is taken again.
        same->known = !setCopyPermissions(to, readOnly, workMode) || regularStatus(to, &same->work);
        return true;
    }
    zelk::FileView bytes;
    if (!bytes.open(from)) {
        *why = QStringLiteral("cannot read");
        return false;
    }
    if (regular) {
        zelk::FileView old;
        if (old.open(to, bytes.view().size()) && old.view() == bytes.view()) {
            *same = {statusOf(old.status()), statusOf(bytes.status()), true};
            const mode_t mode = old.status().st_mode;
            same->known = !setCopyPermissions(to, readOnly, &mode) || regularStatus(to, &same->work);
            return true;
        }
    }
    *written = true;
    if (!writeFile(to, bytes.view(), readOnly, why, sync, &same->work, &same->known, listed.workAbsent))
        return false;
    same->repo = statusOf(bytes.status());
    return true;
}

// The folder's listings saw both copies with the statuses of `trusted`
// (the host saw them hold the same bytes, neither changed since) and the
// working copy's mode already the one wanted: the update has nothing to
// read, write or set.
static bool listedAsTrusted(const SamePair &trusted, const ListedPair &listed, bool readOnly)
{
    return trusted.known && listed.repo && listed.work && *listed.repo == trusted.repo
        && listed.work->status == trusted.work && (listed.work->mode & 0777) == copyMode(readOnly);
}

// "dir/name", put together at once (a folder's download names thousands).
static QString pathIn(const QString &dir, const QString &name)
{
    QString path;
    path.reserve(dir.size() + 1 + name.size());
    path += dir;
    path += QLatin1Char('/');
    path += name;
    return path;
}

static bool isUnder(const QString &path, const QString &dir)
{
    return path.size() > dir.size() && path.startsWith(dir) && path.at(dir.size()) == QLatin1Char('/');
}

// --- the page link ------------------------------------------------------------

// Receives one page's command signal; connected by the signal's signature.
class PageLink : public QObject
{
    Q_OBJECT
public:
    PageLink(Host *host, const QString &key) : m_host(host), m_key(key) {}
public slots:
    void command(const QString &word, const QString &arg) { m_host->onCommand(m_key, word, arg); }
private:
    Host *m_host;
    QString m_key;
};

// --- private data -------------------------------------------------------------------

namespace {

struct Plugin
{
    QString file;
    QString shortName;
    QLibrary *library = nullptr;
    config_plugin_desc_base *desc = nullptr;
    bool debug = false;
    QStringList menuPaths;
    QPixmap icon;
};

struct Page
{
    QString key;
    Plugin *plugin = nullptr;
    QPointer<config_plugin_base> widget;
    PageLink *link = nullptr;
    bool markedDirty = false;
};

// One file of a folder's download: what the listings told of it, and how
// its copy went.
struct Transfer
{
    QString file;
    bool readOnly = false;
    SamePair trusted;
    ListedPair listed;
    bool ok = true;
    bool wrote = false;
    SamePair same;
    QString why;
};

// The copy of a folder's files into the working copy, made by the pool's
// threads while the host goes on with the page's next commands and its
// event loop (a page lays itself out and paints its empty frame
// meanwhile). None of the folder's replies is handed over before it is
// done, nor any reply after them; a command on the folder, on a file in it
// or on a folder above it waits for it first.
struct FolderCopy
{
    QString dir;
    // The two listings the transfers point into (kept, not changed).
    QList<ListedFile> files;
    QList<ListedFile> local;
    std::vector<Transfer> transfers;
    std::atomic<int> chunksLeft {0};
    // Set by the chunk done last: when the copy ended, and the folder's
    // sync when a file was written (asked at once, as the copy made on the
    // host's thread asked it).
    qint64 doneNs = 0;
    std::optional<zelk::PendingSync> synced;
    std::optional<zelk::ChunkRun> run;
    bool finished = false;   // taken in by the host's thread
};

struct Event
{
    enum Type { Reply, Navigate } type = Reply;
    QString page;
    QString op;
    int status = 0;
    QString value;
    QString error;
    QString target;
    QString context;
    // The sync of the files this reply reports written: the reply is
    // handed over once it is done, and reports its failure.
    std::optional<zelk::PendingSync> sync;
    // A sync this reply is handed over after, whose failure another reply
    // reports (a folder's files wait for the folder's sync).
    std::optional<zelk::PendingSync> after;
    bool forced = false;   // a ForceStatus fault set the status
    // A reply of a folder's download whose copy may still run: its file's
    // transfer (-1 for none), and whether it is the folder's own reply
    // (which reports a failed sync; the files' replies only wait for it).
    std::shared_ptr<FolderCopy> copy;
    qsizetype transfer = -1;
    bool folderReply = false;
};

struct Lock
{
    QString user;
    QSet<QString> pages;   // this user's pages holding a reference
};

} // namespace

class Host::Private
{
public:
    Host *q;
    Options opt;
    QList<Plugin *> plugins;
    QMap<QString, Plugin *> byMenu;
    QStringList menuOrder;
    QMap<QString, Page *> pages;
    QString current;
    QList<Event> queue;
    ReplyOrder order = ReplyOrder::Natural;
    QRandomGenerator rng;
    QMap<QString, Lock> locks;
    QList<Fault> faults;
    QStringList lines;
    std::unique_ptr<prompt::Recorder> recorder;
    QTimer timer;
    int callDepth = 0;          // inside a call into a page
    bool delivering = false;
    QString callingPage;
    int delivered = 0;
    // Files of the working copy the host last saw holding the repository's
    // bytes (an upload or download compared them, or wrote one from the
    // other), with both sides' status then and when that was. As long as
    // neither status moved, a download need not read them again, and a
    // folder upload need not compare them again when both had settled (a
    // version-control client trusts its recorded stamps the same way).
    struct SameFiles
    {
        SamePair pair;
        qint64 seenNs = 0;
    };
    QHash<QString, SameFiles> sameAsRepository;
    // The folders' listings, kept while nothing changed in them.
    FolderListings listings;
    qint64 settleNs = 1000000000;
    int trusted = 0;   // file transfers that read neither copy

    static qint64 nowNs()
    {
        timespec now;
        ::clock_gettime(CLOCK_REALTIME, &now);
        return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
    }

    // For a folder upload: the pair as remembered, and both files had last
    // changed clearly before it was seen so (a change within the same tick
    // of the file clock could leave the status as it was).
    bool knownSame(const QString &file, const FileStatus &work, const FileStatus &repo) const
    {
        const auto it = sameAsRepository.constFind(file);
        if (it == sameAsRepository.cend() || it->pair.work != work || it->pair.repo != repo)
            return false;
        const qint64 settled = it->seenNs - settleNs;
        return work.changedNs < settled && repo.changedNs < settled;
    }

    // For a download: the pair the host last saw holding the same bytes.
    // Statuses whose times are whole seconds may come from a file system
    // that keeps no finer time (one stamp for a whole second or two of
    // changes): such a pair is not given, the files are compared.
    SamePair trustedPair(const QString &file) const
    {
        const auto it = sameAsRepository.constFind(file);
        if (it == sameAsRepository.cend() || it->pair.work.changedNs % 1000000000 == 0
            || it->pair.repo.changedNs % 1000000000 == 0)
            return SamePair();
        return it->pair;
    }

    // A pair reused keeps the time it was first seen: only a new sight of
    // the bytes (a compare or a write) makes it settle.
    void noteSame(const QString &file, const SamePair &pair, qint64 seenNs = 0)
    {
        if (pair.reused)
            ++trusted;
        if (!pair.known) {
            sameAsRepository.remove(file);
            return;
        }
        const auto it = sameAsRepository.find(file);
        if (pair.reused && it != sameAsRepository.end())
            it->pair = pair;
        else
            sameAsRepository.insert(file, {pair, seenNs ? seenNs : nowNs()});
    }

    explicit Private(Host *host) : q(host) {}

    void log(const QString &line)
    {
        lines << line;
        emit q->transcriptLine(line);
    }

    // Every call into a page goes through a guard: it names the page for
    // prompt lines and keeps the event loop from delivering meanwhile.
    struct Call
    {
        Private *d;
        QString previous;
        Call(Private *p, const QString &page) : d(p), previous(p->callingPage)
        {
            ++d->callDepth;
            d->callingPage = page;
        }
        ~Call()
        {
            d->callingPage = previous;
            if (--d->callDepth == 0)
                d->schedule();
        }
    };

    template <typename F>
    bool guarded(const QString &page, const char *what, F &&f)
    {
        Call call(this, page);
        try {
            f();
            return true;
        } catch (const std::exception &e) {
            log(QStringLiteral("ERROR %1 %2").arg(quote(page), quote(QString::fromLatin1(what) + QStringLiteral(" threw: ") + QString::fromLocal8Bit(e.what()))));
        } catch (...) {
            log(QStringLiteral("ERROR %1 %2").arg(quote(page), quote(QString::fromLatin1(what) + QStringLiteral(" threw"))));
        }
        return false;
    }

    void schedule()
    {
        if (opt.autoDeliver && !queue.isEmpty() && !timer.isActive())
            timer.start(0);
    }

    void onTimer()
    {
        if (callDepth > 0 || delivering)
            return;   // rescheduled when the call returns
        for (int i = 0; i < 64 && !queue.isEmpty() && callDepth == 0 && !delivering; ++i)
            deliverNext();
        schedule();
    }

    Page *pageOf(const QString &key) const { return pages.value(key.isEmpty() ? current : key); }

    QString repo(const QString &rel) const { return opt.repository + QLatin1Char('/') + rel; }
    QString work(const QString &rel) const { return opt.workingCopy + QLatin1Char('/') + rel; }

    bool pathOk(const QString &rel) const
    {
        return Host::isValidRelativePath(rel) && staysInside(opt.repository, rel)
            && staysInside(opt.workingCopy, rel);
    }

    // --- faults ---
    bool takeFault(Fault::Kind kind, const QString &path, Fault *out, const QString &op = QString())
    {
        for (int i = 0; i < faults.size(); ++i) {
            Fault &f = faults[i];
            if (f.kind != kind || (!f.path.isEmpty() && f.path != path))
                continue;
            if (kind == Fault::ForceStatus && !f.op.isEmpty() && f.op != op)
                continue;
            *out = f;
            if (f.times > 0 && --f.times == 0)
                faults.removeAt(i);
            return true;
        }
        return false;
    }

    // --- locks ---
    // The other user whose lock conflicts with one on `path`, or "".
    QString conflict(const QString &path) const
    {
        for (auto it = locks.cbegin(); it != locks.cend(); ++it) {
            if (it->user == opt.user)
                continue;
            if (it.key() == path || isUnder(path, it.key()) || isUnder(it.key(), path))
                return it->user;
        }
        return QString();
    }

    // This user holds `path` or a folder above it.
    bool held(const QString &path) const
    {
        for (auto it = locks.cbegin(); it != locks.cend(); ++it) {
            if (it->user == opt.user && (it.key() == path || isUnder(path, it.key())))
                return true;
        }
        return false;
    }

    // Empty when granted, else the refusal text. Consumes a RefuseLock fault.
    QString refusal(const QString &path)
    {
        Fault f;
        if (takeFault(Fault::RefuseLock, path, &f)) {
            log(QStringLiteral("FAULT refuse-lock %1").arg(quote(path)));
            return f.text;
        }
        const QString other = conflict(path);
        if (!other.isEmpty())
            return QStringLiteral("locked by ") + other;
        return QString();
    }

    void grant(const QString &page, const QString &path)
    {
        Lock &l = locks[path];
        l.user = opt.user;
        l.pages.insert(page);
    }

    // --- transfers ---
    // Brings one repository file into the working copy; a file this user
    // holds is kept as it is. Returns the reply. The file is synced as a
    // folder's files are: written without a sync, synced on the sync thread
    // while the host goes on with the page's next commands, and the reply
    // handed over once that is done (it fails when the sync fails).
    Event download(const QString &page, const QString &path, bool readOnly, bool wasHeld)
    {
        Event e;
        if (!downloadChecked(page, path, readOnly, wasHeld, &e))
            return e;
        QString why;
        bool wrote = false;
        SamePair same;
        const bool updated = updateFile(repo(path), work(path), readOnly && opt.readOnlyCopies, &why,
                                        zelk::FileSync::Together, &wrote, trustedPair(path), &same);
        noteSame(path, same);
        if (!updated) {
            e.status = 1;
            e.error = QStringLiteral("cannot write working copy: ") + why;
        } else if (wrote) {
            e.sync = zelk::syncFileSystemLater(work(path));
        }
        return e;
    }

    // The checks of a download before its file is brought over: false when
    // `*e` is its whole reply (a fault, no such file, or a held file kept).
    // `listed`: the repository's folder listing named it a regular file a
    // moment ago (its status is not read again).
    bool downloadChecked(const QString &page, const QString &path, bool readOnly, bool wasHeld, Event *out,
                         bool listed = false)
    {
        Event &e = *out;
        e.page = page;
        e.op = QStringLiteral("download");
        e.value = path;
        Fault f;
        if (takeFault(Fault::FailDownload, path, &f)) {
            log(QStringLiteral("FAULT fail-download %1").arg(quote(path)));
            e.status = 1;
            e.error = f.text;
            return false;
        }
        if (!listed && !isRegularFile(repo(path))) {
            e.status = 1;
            e.error = isRealDir(repo(path)) ? QStringLiteral("not a file") : QStringLiteral("not in repository");
            return false;
        }
        e.status = readOnly ? 2 : 0;
        if (wasHeld && QFileInfo::exists(work(path)))
            return false;   // local edits of a held file survive
        return true;
    }

    // The downloads of a folder's files (`files`, the regular files directly
    // in the repository's `dir`, listed with their statuses), in their
    // order; `local` the working copy's folder listed once before them
    // (`localLinks` its symbolic links; `localRead` false when it could not
    // be read). The checks, faults and replies stay in order on this
    // thread; the files to bring over are copied by a few threads at once
    // (each one's read, compare and write touch that file alone), started
    // now and taken in before the replies are handed over (`*copy`, null
    // when there is nothing to copy; the copy syncs what it wrote).
    QList<Event> downloadFolder(const QString &page, const QString &dir, const QList<ListedFile> &files,
                                const QList<ListedFile> &local, bool localRead, const QStringList &localLinks,
                                bool readOnly, bool wasHeld, std::shared_ptr<FolderCopy> *copy)
    {
        auto c = std::make_shared<FolderCopy>();
        c->dir = dir;
        // Shared, not copied: the transfers point into these.
        c->files = files;
        c->local = local;
        // Both listings are in name order: the working copy's file of a
        // name is found walking along.
        auto localAt = c->local.cbegin();
        const auto localEnd = c->local.cend();
        QList<Event> events;
        std::vector<Transfer> &transfers = c->transfers;
        events.reserve(files.size());
        for (const ListedFile &listed : std::as_const(c->files)) {
            const QString file = pathIn(dir, listed.name);
            const bool fileHeld = wasHeld || held(file);
            Event e;
            if (downloadChecked(page, file, readOnly, fileHeld, &e, true)) {
                Transfer t;
                t.file = file;
                t.readOnly = readOnly && opt.readOnlyCopies;
                t.trusted = trustedPair(file);
                t.listed.repo = &listed.status;
                if (localRead) {
                    while (localAt != localEnd && localAt->name < listed.name)
                        ++localAt;
                    t.listed.work = localAt != localEnd && localAt->name == listed.name ? &*localAt : nullptr;
                    t.listed.workLink = !t.listed.work
                        && std::binary_search(localLinks.cbegin(), localLinks.cend(), listed.name);
                    t.listed.workAbsent = !t.listed.work && !t.listed.workLink;
                }
                if (listedAsTrusted(t.trusted, t.listed, t.readOnly)) {
                    // Nothing to do for it, nor to note: the pair stays as
                    // remembered (a folder opened again is mostly such).
                    ++trusted;
                } else {
                    e.transfer = qsizetype(transfers.size());
                    transfers.push_back(std::move(t));
                }
            }
            events.append(std::move(e));
        }
        if (transfers.empty()) {
            copy->reset();
            return events;
        }
        // A few threads for a folder of many files; a few files are
        // brought over by one.
        constexpr qsizetype kFilesPerChunk = 32;
        const qsizetype count = qsizetype(transfers.size());
        const int chunks = zelk::chunkCount(count, kFilesPerChunk);
        c->chunksLeft.store(chunks);
        FolderCopy *raw = c.get();   // the run is the copy's own: it ends before it
        c->run.emplace(chunks, [this, raw, count, chunks](int chunk) {
            std::vector<Transfer> &all = raw->transfers;
            const zelk::ChunkItems items = zelk::chunkItems(count, chunk, chunks);
            for (qsizetype i = items.first; i < items.end; ++i) {
                Transfer &t = all[std::size_t(i)];
                // The paths are made and let go on the thread that uses
                // them (the allocator keeps what a thread lets go for that
                // thread's next paths).
                const QString from = repo(t.file);
                const QString to = work(t.file);
                t.ok = updateFile(from, to, t.readOnly, &t.why, zelk::FileSync::Together, &t.wrote, t.trusted,
                                  &t.same, t.listed);
            }
            if (raw->chunksLeft.fetch_sub(1, std::memory_order_acq_rel) != 1)
                return;
            raw->doneNs = nowNs();
            if (std::any_of(all.cbegin(), all.cend(), [](const Transfer &t) { return t.wrote; }))
                raw->synced = zelk::syncFileSystemLater(work(raw->dir));
        }, zelk::ChunkRun::Helpers::Queued);
        copies.push_back(c);
        *copy = std::move(c);
        return events;
    }

    // The folder copies started and not taken in yet, oldest first.
    std::vector<std::shared_ptr<FolderCopy>> copies;

    // Waits for a folder's copy (its chunks no thread took run here) and
    // notes its pairs, once.
    void finishCopy(FolderCopy &c)
    {
        if (c.finished)
            return;
        c.finished = true;
        c.run->wait();
        // Room for every pair at once (a fresh working copy's folder notes
        // thousands, grown step by step before).
        sameAsRepository.reserve(sameAsRepository.size() + qsizetype(c.transfers.size()));
        for (const Transfer &t : c.transfers)
            noteSame(t.file, t.same, c.doneNs);
    }

    // Takes in the copies of folders `path` touches (the folder, a file in
    // it, a folder above it), or every copy (`path` null).
    void finishCopies(const QString *path = nullptr)
    {
        for (auto it = copies.begin(); it != copies.end();) {
            FolderCopy &c = **it;
            if (path && *path != c.dir && !isUnder(*path, c.dir) && !isUnder(c.dir, *path)) {
                ++it;
                continue;
            }
            finishCopy(c);
            it = copies.erase(it);
        }
    }

    // A reply of a folder's download once its copy is taken in: its file's
    // failure, and the folder's sync it waits for.
    static void takeCopyOutcome(Event &e)
    {
        if (!e.copy)
            return;
        if (e.transfer >= 0) {
            const Transfer &t = e.copy->transfers[std::size_t(e.transfer)];
            if (!t.ok) {
                if (!e.forced)
                    e.status = 1;
                e.error = QStringLiteral("cannot write working copy: ") + t.why;
            }
        }
        if (e.copy->synced)
            (e.folderReply ? e.sync : e.after) = *e.copy->synced;
        e.copy.reset();
    }

    // Removes the working copy's files directly in the folder `dir`
    // (`local`, listed before the folder's download, which wrote only
    // files the repository has) that the repository no longer has
    // (`names`, sorted), unless this user holds them: a folder upload would
    // bring them back otherwise.
    void dropFilesNotIn(const QString &page, const QString &dir, const QList<ListedFile> &local,
                        const QStringList &names)
    {
        // Both in code-unit order: one walk along the two (a folder opened
        // again has thousands of files on each side, all kept).
        auto kept = names.cbegin();
        for (const ListedFile &listed : local) {
            const QString &name = listed.name;
            while (kept != names.cend() && *kept < name)
                ++kept;
            if (kept != names.cend() && *kept == name)
                continue;
            const QString file = pathIn(dir, name);
            if (held(file))
                continue;
            sameAsRepository.remove(file);
            if (QFile::remove(work(file)))
                log(QStringLiteral("WORK %1 remove %2").arg(quote(page), quote(file)));
            else
                log(QStringLiteral("WARN %1 %2").arg(quote(page), quote(QStringLiteral("cannot remove ") + file)));
        }
    }

    // The listing XML of the repository's folder `dir`; `files` its
    // regular files as their listing gave them (their statuses give the
    // dates and sizes).
    QString listing(const QString &dir, const QList<ListedFile> &files) const
    {
        QString xml;
        QXmlStreamWriter w(&xml);
        w.setAutoFormatting(true);
        w.setAutoFormattingIndent(4);
        w.writeStartDocument();
        w.writeStartElement(QStringLiteral("directory"));
        w.writeAttribute(QStringLiteral("name"), dir);
        struct Entry { QString name; bool isDir; const FileStatus *status = nullptr; };
        QList<Entry> entries;
        const QString abs = repo(dir);
        for (const QString &d : dirsIn(abs)) {
            entries.append({d, true});
            if (opt.recursiveListing) {
                for (const QString &sub : listDirsBelow(abs + QLatin1Char('/') + d))
                    entries.append({d + QLatin1Char('/') + sub, true});
            }
        }
        for (const ListedFile &f : files)
            entries.append({f.name, false, &f.status});
        std::stable_sort(entries.begin(), entries.end(), [](const Entry &a, const Entry &b) { return a.name < b.name; });
        for (const Entry &e : entries) {
            if (e.isDir) {
                w.writeEmptyElement(QStringLiteral("dir"));
                w.writeAttribute(QStringLiteral("name"), e.name);
            } else {
                // The modification time to the millisecond, rounded down.
                const qint64 ns = e.status->modifiedNs;
                const qint64 ms = ns >= 0 ? ns / 1000000 : -((-ns + 999999) / 1000000);
                const QDateTime when = opt.listingDate.isValid()
                    ? opt.listingDate
                    : QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC);
                w.writeEmptyElement(QStringLiteral("file"));
                w.writeAttribute(QStringLiteral("name"), e.name);
                w.writeAttribute(QStringLiteral("date"), when.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")));
                w.writeAttribute(QStringLiteral("size"), QString::number(e.status->size));
            }
        }
        w.writeEndElement();
        w.writeEndDocument();
        return xml;
    }

    static QStringList listDirsBelow(const QString &abs)
    {
        QStringList out;
        for (const QString &d : dirsIn(abs)) {
            out << d;
            for (const QString &sub : listDirsBelow(abs + QLatin1Char('/') + d))
                out << d + QLatin1Char('/') + sub;
        }
        return out;
    }

    void enqueue(QList<Event> replies)
    {
        for (Event &e : replies) {
            Fault f;
            if (e.type == Event::Reply && takeFault(Fault::ForceStatus, e.value, &f, e.op)) {
                log(QStringLiteral("FAULT status %1 %2 %3").arg(word(e.op), quote(e.value), QString::number(f.status)));
                e.status = f.status;
                e.forced = true;
            }
            if (e.type == Event::Reply && takeFault(Fault::AlterCase, e.value, &f)) {
                log(QStringLiteral("FAULT case %1").arg(quote(e.value)));
                e.value = e.value.toUpper();
            }
        }
        if (order == ReplyOrder::LockFirst) {
            std::stable_partition(replies.begin(), replies.end(),
                                  [](const Event &e) { return e.op == QLatin1String("lock"); });
        }
        // Moved, not copied: a folder's download queues thousands.
        if (queue.isEmpty())
            queue = std::move(replies);
        else
            queue.append(std::move(replies));
        schedule();
    }

    void deliverNext()
    {
        if (queue.isEmpty())
            return;
        // Every folder copy is taken in before any reply: a page finds the
        // working copy as the replies so far tell it.
        finishCopies();
        int index = 0;
        if (order == ReplyOrder::Shuffle && queue.size() > 1)
            index = int(rng.bounded(quint32(queue.size())));
        Event e = queue.takeAt(index);
        ++delivered;
        takeCopyOutcome(e);
        if (e.after)
            e.after->wait();
        if (e.sync) {
            // Its files reported written only once they are on the disk.
            const zelk::SaveResult synced = e.sync->wait();
            if (!synced) {
                if (!e.forced)
                    e.status = 1;
                e.error = QStringLiteral("cannot write working copy: ") + synced.reason;
            }
        }
        Page *p = pages.value(e.page);
        if (e.type == Event::Navigate) {
            log(QStringLiteral("NAVIGATE %1 %2 %3").arg(quote(e.page), quote(e.target), quote(e.context)));
            if (byMenu.contains(e.target))
                q->navigate(e.target, e.context);
            else
                log(QStringLiteral("WARN %1 %2").arg(quote(e.page), quote(QStringLiteral("navigate: no plug-in has the menu path ") + e.target)));
            return;
        }
        if (!p || !p->widget) {
            log(QStringLiteral("DROP %1 %2 %3 %4").arg(quote(e.page), word(e.op)).arg(e.status).arg(quote(e.value)));
            return;
        }
        const QString line = replyLine(e.page, e.op, e.status, e.value, e.error);
        log(line);
        config_plugin_reply reply;
        reply.status = e.status;
        reply.op = e.op;
        reply.value = e.value;
        reply.error = e.error;
        delivering = true;
        QPointer<config_plugin_base> w = p->widget;
        guarded(e.page, "commandReply", [&] { w->commandReply(&reply); });
        delivering = false;
        schedule();
    }

    void setDirty(Page *p, bool dirty)
    {
        if (p->markedDirty == dirty)
            return;
        p->markedDirty = dirty;
        log(QStringLiteral("STATE %1 %2").arg(quote(p->key), dirty ? QStringLiteral("dirty") : QStringLiteral("clean")));
        emit q->dirtyChanged(p->key, dirty);
    }

    void releaseAll(Page *p)
    {
        for (auto it = locks.begin(); it != locks.end();) {
            if (it->user == opt.user && it->pages.remove(p->key)) {
                log(QStringLiteral("RELEASE %1 %2").arg(quote(p->key), quote(it.key())));
                if (it->pages.isEmpty()) {
                    it = locks.erase(it);
                    continue;
                }
            }
            ++it;
        }
    }
};

// --- construction ------------------------------------------------------------------

Host::Host(const Options &options, QObject *parent) : QObject(parent), d(new Private(this))
{
    d->opt = options;
    d->opt.repository = QDir(options.repository).absolutePath();
    d->opt.workingCopy = QDir(options.workingCopy).absolutePath();
    d->timer.setSingleShot(true);
    // The threads that bring a folder's files over are started now, not
    // inside the first page's first download.
    zelk::startChunkThreads();
    // Qt's raster engine hands any run of spans taller than about 96 rows
    // (a window-high line of one pixel among them) to the global pool in
    // slices, one task for each, and waits for them: each task a thread
    // woken, for a few microseconds of filling. One thread takes the
    // slices in turn, woken once a fill. Nothing of ours uses this pool
    // (our work runs on the chunk pool, files/chunks.h), so no task in it
    // waits for another.
    QThreadPool::globalInstance()->setMaxThreadCount(1);
    connect(&d->timer, &QTimer::timeout, this, [this] { d->onTimer(); });
}

Host::~Host()
{
    d->finishCopies();
    closeAll(Close::Discard);
    // Pages that refused to close are deleted all the same.
    for (Page *p : std::as_const(d->pages)) {
        d->guarded(p->key, "destructor", [&] { delete p->widget.data(); });
        delete p->link;
        delete p;
    }
    d->pages.clear();
    for (Plugin *pl : std::as_const(d->plugins)) {
        d->guarded(pl->shortName, "descriptor destructor", [&] { delete pl->desc; });
        delete pl->library;   // does not unload: the library stays for the process
        delete pl;
    }
}

const Options &Host::options() const { return d->opt; }

QString Host::pluginDir()
{
    const QString env = qEnvironmentVariable("ZELK_PLUGIN_DIR");
    if (!env.isEmpty())
        return env;
    return QDir(QCoreApplication::applicationDirPath() + QStringLiteral("/../plugins")).absolutePath();
}

QString Host::pluginFile(const QString &name)
{
    return pluginDir() + QStringLiteral("/lib") + name + QStringLiteral(".so");
}

// --- plug-ins --------------------------------------------------------------------

bool Host::loadPlugin(const QString &libraryPath, QString *error)
{
    const QString file = QFileInfo(libraryPath).absoluteFilePath();
    const QString shortName = QFileInfo(file).fileName();
    auto fail = [&](const QString &why) {
        d->log(QStringLiteral("ERROR %1 %2").arg(quote(shortName), quote(why)));
        qWarning("zelk-config: %s: %s", qPrintable(file), qPrintable(why));
        if (error)
            *error = why;
        return false;
    };
    for (const Plugin *pl : std::as_const(d->plugins)) {
        if (pl->file == file)
            return true;
    }
    auto *lib = new QLibrary(file);
    // Local binding, and the library is never unloaded.
    lib->setLoadHints(QLibrary::PreventUnloadHint);
    if (!lib->load()) {
        const QString why = lib->errorString();
        delete lib;
        return fail(QStringLiteral("cannot load: ") + why);
    }
    auto entry = reinterpret_cast<load_zelk_config_plugin_desc_fn>(lib->resolve("load_zelk_config_plugin_desc"));
    if (!entry) {
        delete lib;
        return fail(QStringLiteral("no export load_zelk_config_plugin_desc"));
    }
    auto debugFn = reinterpret_cast<zelk_config_plugin_debug_fn>(lib->resolve("zelk_config_plugin_debug"));
    config_plugin_desc_base *desc = nullptr;
    d->guarded(shortName, "load_zelk_config_plugin_desc", [&] { desc = entry(); });
    if (!desc) {
        delete lib;
        return fail(QStringLiteral("load_zelk_config_plugin_desc gave no descriptor"));
    }
    auto *pl = new Plugin;
    pl->file = file;
    pl->shortName = shortName;
    pl->library = lib;
    pl->desc = desc;
    d->guarded(shortName, "debug", [&] { pl->debug = debugFn && debugFn(); });
    d->guarded(shortName, "menuPaths", [&] { pl->menuPaths = desc->menuPaths(); });
    d->guarded(shortName, "icon", [&] { pl->icon = desc->icon(); });
    d->plugins << pl;
    bool any = false;
    for (const QString &path : std::as_const(pl->menuPaths)) {
        if (path.isEmpty() || path.contains(QLatin1Char(','))) {
            d->log(QStringLiteral("WARN %1 %2").arg(quote(shortName), quote(QStringLiteral("menu path refused: ") + path)));
            continue;
        }
        if (d->byMenu.contains(path)) {
            d->log(QStringLiteral("WARN %1 %2").arg(quote(shortName), quote(QStringLiteral("menu path already taken: ") + path)));
            continue;
        }
        d->byMenu.insert(path, pl);
        d->menuOrder << path;
        any = true;
        d->log(QStringLiteral("LOAD %1 %2%3").arg(quote(shortName), quote(path), pl->debug ? QStringLiteral(" debug") : QString()));
    }
    if (!any) {
        if (error)
            *error = QStringLiteral("no menu path");
        d->log(QStringLiteral("ERROR %1 %2").arg(quote(shortName), quote(QStringLiteral("no usable menu path"))));
        return false;
    }
    return true;
}

int Host::loadPluginDir(const QString &dir, QStringList *errors)
{
    QStringList names = QDir(dir).entryList({QStringLiteral("lib*.so")}, QDir::Files);
    std::sort(names.begin(), names.end());
    int n = 0;
    for (const QString &name : names) {
        QString why;
        if (loadPlugin(dir + QLatin1Char('/') + name, &why))
            ++n;
        else if (errors)
            *errors << name + QStringLiteral(": ") + why;
    }
    return n;
}

QStringList Host::menuPaths() const { return d->menuOrder; }

QPixmap Host::icon(const QString &menuPath) const
{
    const Plugin *pl = d->byMenu.value(menuPath);
    return pl ? pl->icon : QPixmap();
}

bool Host::isDebugPlugin(const QString &menuPath) const
{
    const Plugin *pl = d->byMenu.value(menuPath);
    return pl && pl->debug;
}

// --- pages ---------------------------------------------------------------------------

config_plugin_base *Host::open(const QString &menuPath)
{
    if (Page *p = d->pages.value(menuPath))
        return p->widget;
    Plugin *pl = d->byMenu.value(menuPath);
    if (!pl) {
        d->log(QStringLiteral("ERROR %1 %2").arg(quote(menuPath), quote(QStringLiteral("no plug-in has this menu path"))));
        return nullptr;
    }
    config_plugin_base *w = nullptr;
    d->guarded(menuPath, "createPlugin", [&] { w = pl->desc->createPlugin(d->opt.workingCopy, menuPath, QString()); });
    if (!w) {
        d->log(QStringLiteral("ERROR %1 %2").arg(quote(menuPath), quote(QStringLiteral("createPlugin gave no page"))));
        return nullptr;
    }
    auto *link = new PageLink(this, menuPath);
    // The signal lives in the concrete page class: connect by its signature.
    if (!QObject::connect(w, SIGNAL(command(QString,QString)), link, SLOT(command(QString,QString)))) {
        d->log(QStringLiteral("ERROR %1 %2").arg(quote(menuPath), quote(QStringLiteral("the page has no signal command(QString,QString)"))));
        qWarning("zelk-config: %s: cannot connect command(QString,QString)", qPrintable(menuPath));
        delete link;
        d->guarded(menuPath, "destructor", [&] { delete w; });
        return nullptr;
    }
    auto *p = new Page;
    p->key = menuPath;
    p->plugin = pl;
    p->widget = w;
    p->link = link;
    d->pages.insert(menuPath, p);
    d->log(QStringLiteral("OPEN %1").arg(quote(menuPath)));
    emit pageOpened(menuPath, w);
    return w;
}

config_plugin_base *Host::page(const QString &menuPath) const
{
    Page *p = d->pages.value(menuPath);
    return p ? p->widget.data() : nullptr;
}

QStringList Host::openPages() const { return d->pages.keys(); }

QString Host::currentPage() const { return d->current; }

config_plugin_base *Host::activate(const QString &menuPath)
{
    config_plugin_base *w = open(menuPath);
    if (!w)
        return nullptr;
    if (d->current == menuPath)
        return w;
    if (Page *old = d->pages.value(d->current)) {
        if (old->widget) {
            d->log(QStringLiteral("ACTIVATE %1 false").arg(quote(old->key)));
            QPointer<config_plugin_base> ow = old->widget;
            d->guarded(old->key, "activate", [&] { ow->activate(false); });
        }
    }
    d->current = menuPath;
    emit currentChanged(menuPath, w);
    d->log(QStringLiteral("ACTIVATE %1 true").arg(quote(menuPath)));
    QPointer<config_plugin_base> pw = w;
    d->guarded(menuPath, "activate", [&] {
        if (pw)
            pw->activate(true);
    });
    return pw;
}

bool Host::navigate(const QString &menuPath, const QString &context)
{
    if (!d->byMenu.contains(menuPath)) {
        d->log(QStringLiteral("WARN - %1").arg(quote(QStringLiteral("navigate: no plug-in has the menu path ") + menuPath)));
        return false;
    }
    QPointer<config_plugin_base> w = activate(menuPath);
    if (!w)
        return false;
    d->log(QStringLiteral("NAVIGATETO %1 %2 %3").arg(quote(menuPath), quote(menuPath), quote(context)));
    d->guarded(menuPath, "navigateTo", [&] {
        if (w)
            w->navigateTo(menuPath, context);
    });
    return true;
}

void Host::apply(const QString &menuPath)
{
    Page *p = d->pageOf(menuPath);
    if (!p || !p->widget)
        return;
    d->log(QStringLiteral("APPLY %1").arg(quote(p->key)));
    QPointer<config_plugin_base> w = p->widget;
    d->guarded(p->key, "apply", [&] { w->apply(); });
}

bool Host::isDirty(const QString &menuPath)
{
    Page *p = d->pageOf(menuPath);
    if (!p || !p->widget)
        return false;
    bool dirty = false;
    QPointer<config_plugin_base> w = p->widget;
    d->guarded(p->key, "isDirty", [&] { dirty = w->isDirty(); });
    return dirty;
}

bool Host::markedDirty(const QString &menuPath) const
{
    Page *p = d->pageOf(menuPath);
    return p && p->markedDirty;
}

QString Host::about(const QString &menuPath)
{
    Page *p = d->pageOf(menuPath);
    if (!p || !p->widget)
        return QString();
    QString text;
    QPointer<config_plugin_base> w = p->widget;
    d->guarded(p->key, "about", [&] { text = w->about(); });
    d->log(QStringLiteral("ABOUT %1 %2").arg(quote(p->key), quote(text)));
    return text;
}

QList<QWidget *> Host::dockWindows(const QString &menuPath)
{
    Page *p = d->pageOf(menuPath);
    QList<QWidget *> out;
    if (!p || !p->widget)
        return out;
    QPointer<config_plugin_base> w = p->widget;
    d->guarded(p->key, "dockWindows", [&] { out = w->dockWindows(); });
    out.removeAll(nullptr);
    return out;
}

QList<QMenu *> Host::popupMenus(const QString &menuPath)
{
    Page *p = d->pageOf(menuPath);
    QList<QMenu *> out;
    if (!p || !p->widget)
        return out;
    QPointer<config_plugin_base> w = p->widget;
    d->guarded(p->key, "popupMenus", [&] { out = w->popupMenus(); });
    out.removeAll(nullptr);
    return out;
}

bool Host::invoke(const QString &menuPath, const QString &method, const QStringList &args)
{
    Page *p = d->pageOf(menuPath);
    if (!p || !p->widget || args.size() > 4)
        return false;
    QStringList quoted;
    for (const QString &a : args)
        quoted << quote(a);
    d->log(QStringLiteral("INVOKE %1 %2%3").arg(quote(p->key), quote(method),
                                               quoted.isEmpty() ? QString() : QLatin1Char(' ') + quoted.join(QLatin1Char(' '))));
    const QByteArray name = method.toLatin1();
    QPointer<config_plugin_base> w = p->widget;
    bool ok = false;
    d->guarded(p->key, "invoke", [&] {
        const QString a0 = args.value(0), a1 = args.value(1), a2 = args.value(2), a3 = args.value(3);
        switch (args.size()) {
        case 0: ok = QMetaObject::invokeMethod(w, name.constData(), Qt::DirectConnection); break;
        case 1: ok = QMetaObject::invokeMethod(w, name.constData(), Qt::DirectConnection, Q_ARG(QString, a0)); break;
        case 2: ok = QMetaObject::invokeMethod(w, name.constData(), Qt::DirectConnection, Q_ARG(QString, a0), Q_ARG(QString, a1)); break;
        case 3: ok = QMetaObject::invokeMethod(w, name.constData(), Qt::DirectConnection, Q_ARG(QString, a0), Q_ARG(QString, a1), Q_ARG(QString, a2)); break;
        default: ok = QMetaObject::invokeMethod(w, name.constData(), Qt::DirectConnection, Q_ARG(QString, a0), Q_ARG(QString, a1), Q_ARG(QString, a2), Q_ARG(QString, a3)); break;
        }
    });
    if (!ok)
        d->log(QStringLiteral("WARN %1 %2").arg(quote(p->key), quote(QStringLiteral("no method ") + method + QStringLiteral(" taking ") + QString::number(args.size()) + QStringLiteral(" strings"))));
    return ok;
}

bool Host::close(const QString &menuPath, Close how)
{
    Page *p = d->pageOf(menuPath);
    if (!p)
        return false;
    const QString key = p->key;
    if (how != Close::Discard && p->widget && isDirty(key)) {
        bool applyFirst = how == Close::Apply;
        if (how == Close::Ask) {
            const int answer = prompt::choice(p->widget, QStringLiteral("ZELK Configuration"),
                                              QStringLiteral("The page \"") + key
                                                  + QStringLiteral("\" has unsaved changes.\nApply them before closing?"),
                                              {QStringLiteral("Apply"), QStringLiteral("Discard"), QStringLiteral("Cancel")}, 0, 2);
            if (answer != 0 && answer != 1) {
                d->log(QStringLiteral("CLOSE %1 cancelled").arg(quote(key)));
                return false;
            }
            applyFirst = answer == 0;
        }
        if (applyFirst) {
            apply(key);
            pump();
            if (d->pages.value(key) != p)
                return true;   // closed meanwhile
            if (isDirty(key)) {
                // The apply failed: the page stays open with its locks, so
                // the edit in the working copy is not lost.
                d->log(QStringLiteral("WARN %1 %2").arg(quote(key), quote(QStringLiteral("still dirty after apply"))));
                return false;
            }
        }
    }
    if (d->current == key && p->widget) {
        d->log(QStringLiteral("ACTIVATE %1 false").arg(quote(key)));
        QPointer<config_plugin_base> w = p->widget;
        d->guarded(key, "activate", [&] { w->activate(false); });
    }
    if (d->current == key)
        d->current.clear();
    if (p->widget) {
        emit pageClosing(key, p->widget);
        bool accepted = true;
        QPointer<config_plugin_base> w = p->widget;
        d->guarded(key, "close", [&] { accepted = w->close(); });
        if (!accepted && w) {
            d->log(QStringLiteral("CLOSE %1 refused").arg(quote(key)));
            return false;
        }
        d->guarded(key, "destructor", [&] { delete w.data(); });
    }
    d->releaseAll(p);
    d->pages.remove(key);
    delete p->link;
    delete p;
    d->log(QStringLiteral("CLOSE %1").arg(quote(key)));
    emit pageClosed(key);
    return true;
}

bool Host::closeAll(Close how)
{
    bool all = true;
    // Pages in the reverse order of their menu paths' load order.
    QStringList keys = d->pages.keys();
    std::sort(keys.begin(), keys.end(), [this](const QString &a, const QString &b) {
        return d->menuOrder.indexOf(a) > d->menuOrder.indexOf(b);
    });
    for (const QString &key : keys)
        all = close(key, how) && all;
    return all;
}

// --- replies -------------------------------------------------------------------------

void Host::setReplyOrder(ReplyOrder order, quint32 seed)
{
    d->order = order;
    d->rng.seed(seed);
}

void Host::setUploadSettleNs(qint64 ns)
{
    d->settleNs = ns;
}

int Host::listingsKept() const
{
    return d->listings.keptAnswers();
}

int Host::trustedTransfers() const
{
    d->finishCopies();
    return d->trusted;
}

int Host::pump(int limit)
{
    if (d->callDepth > 0) {
        qWarning("zelk-config: pump() inside a call into a page is ignored");
        return 0;
    }
    const int before = d->delivered;
    for (int rounds = 0; rounds < limit; ++rounds) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (d->queue.isEmpty())
            break;
        while (!d->queue.isEmpty() && d->delivered - before < limit)
            d->deliverNext();
        if (d->delivered - before >= limit) {
            d->log(QStringLiteral("WARN - %1").arg(quote(QStringLiteral("pump stopped after %1 events").arg(limit))));
            break;
        }
    }
    return d->delivered - before;
}

int Host::pendingEvents() const { return int(d->queue.size()); }

bool Host::deliveringNow() const { return d->delivering; }

// --- locks -----------------------------------------------------------------------------

void Host::seedLock(const QString &path, const QString &user)
{
    Lock &l = d->locks[path];
    l.user = user;
    l.pages.clear();
    d->log(QStringLiteral("SEED %1 %2").arg(quote(path), quote(user)));
}

void Host::removeSeededLock(const QString &path)
{
    auto it = d->locks.find(path);
    if (it != d->locks.end() && it->user != d->opt.user) {
        d->locks.erase(it);
        d->log(QStringLiteral("UNSEED %1").arg(quote(path)));
    }
}

QString Host::lockOwner(const QString &path) const
{
    auto it = d->locks.constFind(path);
    return it == d->locks.cend() ? QString() : it->user;
}

QStringList Host::locksOf(const QString &menuPath) const
{
    QStringList out;
    for (auto it = d->locks.cbegin(); it != d->locks.cend(); ++it) {
        if (it->user == d->opt.user && it->pages.contains(menuPath))
            out << it.key();
    }
    return out;
}

void Host::injectFault(const Fault &fault) { d->faults << fault; }
void Host::clearFaults() { d->faults.clear(); }

// --- transcript --------------------------------------------------------------------

QStringList Host::transcript() const { return d->lines; }
int Host::transcriptSize() const { return int(d->lines.size()); }
QStringList Host::transcriptSince(int index) const { return d->lines.mid(index); }
void Host::clearTranscript() { d->lines.clear(); }
void Host::note(const QString &text) { d->log(QStringLiteral("NOTE ") + quote(text)); }
void Host::record(const QString &line) { d->log(line); }

prompt::Recorder *Host::recordPrompts()
{
    if (!d->recorder) {
        d->recorder = std::make_unique<prompt::Recorder>();
        prompt::Recorder *r = d->recorder.get();
        r->onRecord = [this, r](const QString &) {
            const prompt::Recorder::Entry &e = r->entries().constLast();
            QString line = QStringLiteral("PROMPT ")
                + (d->callingPage.isEmpty() ? QStringLiteral("-") : quote(d->callingPage)) + QLatin1Char(' ')
                + QString::fromLatin1(prompt::kindName(e.kind)) + QLatin1Char(' ') + quote(e.caption);
            if (!e.dialogName.isEmpty())
                line += QStringLiteral(" [") + e.dialogName + QLatin1Char(']');
            line += QLatin1Char(' ') + quote(e.text);
            d->log(line);
        };
    }
    return d->recorder.get();
}

// --- commands -------------------------------------------------------------------------

void Host::onCommand(const QString &pageKey, const QString &w, const QString &arg)
{
    d->log(QStringLiteral("CMD %1 %2 %3").arg(quote(pageKey), word(w), quote(arg)));
    Page *p = d->pages.value(pageKey);
    if (!p)
        return;
    QList<Event> out;
    auto reply = [&](const QString &op, int status, const QString &value, const QString &error = QString()) {
        Event e;
        e.page = pageKey;
        e.op = op;
        e.status = status;
        e.value = value;
        e.error = error;
        out << e;
    };

    if (w == QLatin1String("dirty") || w == QLatin1String("clean")) {
        if (!arg.isEmpty())
            d->log(QStringLiteral("WARN %1 %2").arg(quote(pageKey), quote(QStringLiteral("\"") + w + QStringLiteral("\" carries an argument"))));
        d->setDirty(p, w == QLatin1String("dirty"));
        return;
    }
    if (w == QLatin1String("navigate")) {
        const int comma = arg.indexOf(QLatin1Char(','));
        Event e;
        e.type = Event::Navigate;
        e.page = pageKey;
        e.target = comma < 0 ? arg : arg.left(comma);
        e.context = comma < 0 ? QString() : arg.mid(comma + 1);
        d->queue << e;
        d->schedule();
        return;
    }

    static const QMap<QString, QString> opOf = {
        {QStringLiteral("dir"), QStringLiteral("dir")},
        {QStringLiteral("checkoutFile"), QStringLiteral("download")},
        {QStringLiteral("checkoutDir"), QStringLiteral("download")},
        {QStringLiteral("downloadFile"), QStringLiteral("download")},
        {QStringLiteral("syncDirDownload"), QStringLiteral("download")},
        {QStringLiteral("syncDirUpload"), QStringLiteral("upload")},
        {QStringLiteral("uploadFile"), QStringLiteral("upload")},
        {QStringLiteral("lock"), QStringLiteral("lock")},
        {QStringLiteral("unlock"), QStringLiteral("unlock")},
    };
    if (!opOf.contains(w)) {
        d->log(QStringLiteral("WARN %1 %2").arg(quote(pageKey), quote(QStringLiteral("unknown command ") + w)));
        return;
    }
    // A folder may be named with one "/" at its end ("config/template/");
    // the reply names it as the page did.
    static const QSet<QString> folderWords = {
        QStringLiteral("dir"), QStringLiteral("checkoutDir"), QStringLiteral("syncDirDownload"),
        QStringLiteral("syncDirUpload"), QStringLiteral("lock"), QStringLiteral("unlock")};
    QString path = arg;
    if (folderWords.contains(w) && path.endsWith(QLatin1Char('/')))
        path.chop(1);
    if (!d->pathOk(path)) {
        reply(opOf.value(w), 1, arg, QStringLiteral("invalid path"));
        d->enqueue(std::move(out));
        return;
    }
    // A folder still being copied is not listed, read, written or locked
    // before its copy is done.
    d->finishCopies(&path);
    if (w == QLatin1String("dir")) {
        Fault f;
        if (d->takeFault(Fault::BadListing, path, &f)) {
            d->log(QStringLiteral("FAULT listing %1").arg(quote(path)));
            reply(QStringLiteral("dir"), f.status, arg, f.text);
        } else if (!isRealDir(d->repo(path))) {
            reply(QStringLiteral("dir"), 1, arg, QStringLiteral("no such directory"));
        } else {
            bool read = true;
            const QList<ListedFile> files = d->listings.list(d->repo(path), &read);
            if (read)
                reply(QStringLiteral("dir"), 0, arg, d->listing(path, files));
            else
                reply(QStringLiteral("dir"), 1, arg, QStringLiteral("cannot read directory"));
        }
    } else if (w == QLatin1String("checkoutFile")) {
        const bool wasHeld = d->held(path);
        const QString refused = d->refusal(path);
        out << d->download(pageKey, path, !refused.isEmpty(), wasHeld);
        if (refused.isEmpty()) {
            d->grant(pageKey, path);
            reply(QStringLiteral("lock"), 0, arg);
        } else {
            reply(QStringLiteral("lock"), 1, arg, refused);
        }
    } else if (w == QLatin1String("checkoutDir") || w == QLatin1String("syncDirDownload")) {
        const bool checkout = w == QLatin1String("checkoutDir");
        const bool wasHeld = d->held(path);
        const QString refused = checkout ? d->refusal(path) : QString();
        Fault f;
        QList<ListedFile> files;
        // The working copy's folder is listed on another thread while this
        // one lists the repository's.
        bool localRead = true;
        QStringList localLinks;
        QList<ListedFile> local;
        const auto listBothSides = [&](QList<ListedFile> *repoFiles, bool *repoRead) {
            zelk::ChunkRun listLocal(1, [&](int) {
                local = d->listings.list(d->work(path), &localRead, &localLinks);
            });
            *repoFiles = d->listings.list(d->repo(path), repoRead);
            listLocal.wait();
        };
        if (d->takeFault(Fault::FailDownload, path, &f)) {
            d->log(QStringLiteral("FAULT fail-download %1").arg(quote(path)));
            reply(QStringLiteral("download"), 1, arg, f.text);
        } else if (QFileInfo::exists(d->repo(path)) && !isRealDir(d->repo(path))) {
            reply(QStringLiteral("download"), 1, arg, QStringLiteral("not a directory"));
        } else if (bool read = true; listBothSides(&files, &read), !read) {
            // Its files are unknown: none is fetched, none of the working
            // copy's is dropped.
            reply(QStringLiteral("download"), 1, arg, QStringLiteral("cannot read directory"));
        } else {
            // The folder's files are synced together, once, before the
            // folder is reported done (a sync per file made a folder of
            // 2,000 files take seconds): the repository keeps their bytes,
            // and a file a crash left behind is written again by the next
            // download, which finds other bytes. `files` is the one listing
            // of the repository's folder, `local` the one of the working
            // copy's: their statuses serve every file's checks.
            QStringList names;
            names.reserve(files.size());
            for (const ListedFile &listed : std::as_const(files))
                names << listed.name;
            std::shared_ptr<FolderCopy> copy;
            const qsizetype firstFile = out.size();
            out << d->downloadFolder(pageKey, path, files, local, localRead, localLinks, !refused.isEmpty(),
                                     wasHeld, &copy);
            if (!wasHeld && isRealDir(d->repo(path)))
                d->dropFilesNotIn(pageKey, path, local, names);
            // Synced on the sync thread once copied while the host goes on
            // with the page's next commands; the folder's reply waits for
            // it, and so do its files' replies (none reports a file written
            // before it is on the disk).
            reply(QStringLiteral("download"), 3, arg);
            if (copy) {
                for (qsizetype i = firstFile; i < out.size(); ++i)
                    out[i].copy = copy;
                out.last().folderReply = true;
            }
            if (checkout) {
                if (refused.isEmpty()) {
                    d->grant(pageKey, path);
                    reply(QStringLiteral("lock"), 0, arg);
                } else {
                    reply(QStringLiteral("lock"), 1, arg, refused);
                }
            }
        }
    } else if (w == QLatin1String("downloadFile")) {
        out << d->download(pageKey, path, d->opt.downloadReadOnly, d->held(path));
    } else if (w == QLatin1String("syncDirUpload")) {
        Fault f;
        if (!d->held(path)) {
            reply(QStringLiteral("upload"), 1, arg, QStringLiteral("not locked"));
        } else if (!isRealDir(d->work(path))) {
            reply(QStringLiteral("upload"), 1, arg, QStringLiteral("not in working copy"));
        } else if (d->takeFault(Fault::FailUpload, path, &f)) {
            d->log(QStringLiteral("FAULT fail-upload %1").arg(quote(path)));
            reply(QStringLiteral("upload"), 1, arg, f.text);
        } else {
            // A folder that cannot be read has unknown files, not none: the
            // upload would remove every file of the repository's folder.
            bool localRead = true, thereRead = true;
            QStringList localLinks, thereLinks;
            const QList<ListedFile> local = d->listings.list(d->work(path), &localRead, &localLinks);
            QList<ListedFile> there = d->listings.list(d->repo(path), &thereRead, &thereLinks);
            if (!localRead || !thereRead) {
                reply(QStringLiteral("upload"), 1, arg, QStringLiteral("cannot read directory"));
                d->enqueue(std::move(out));
                return;
            }
            QHash<QString, FileStatus> inRepository;
            inRepository.reserve(there.size());
            for (const ListedFile &f : there)
                inRepository.insert(f.name, f.status);
            // Links stop the whole upload before anything changes: a file
            // is not put through a repository link, and a repository file
            // whose working-copy side is a link is not removed for it (it
            // is not missing there, its bytes are just out of reach).
            QStringList linked;
            for (const QString &name : std::as_const(localLinks)) {
                if (inRepository.contains(name))
                    linked << name;
            }
            for (const ListedFile &l : local) {
                if (std::binary_search(thereLinks.cbegin(), thereLinks.cend(), l.name))
                    linked << l.name;
            }
            if (!linked.isEmpty()) {
                std::sort(linked.begin(), linked.end());
                reply(QStringLiteral("upload"), 1, arg,
                      path + QLatin1Char('/') + linked.first() + QStringLiteral(": ") + kSymbolicLink);
                d->enqueue(std::move(out));
                return;
            }
            QString failure;
            for (const ListedFile &l : local) {
                const QString file = path + QLatin1Char('/') + l.name;
                const auto r = inRepository.constFind(l.name);
                const bool inBoth = r != inRepository.cend();
                if (inBoth && d->knownSame(file, l.status, *r))
                    continue;
                QString why;
                SamePair same;
                const Put put = putFile(d->work(file), d->repo(file), inBoth, &why, &same);
                if (put == Put::Same) {
                    // Remembered with the statuses of the listing, taken
                    // before the bytes were compared.
                    d->noteSame(file, {l.status, *r, true});
                    continue;
                }
                d->noteSame(file, same);
                if (put == Put::Failed) {
                    failure = file + QStringLiteral(": ") + why;
                    break;
                }
                d->log(QStringLiteral("REPO %1 put %2").arg(quote(pageKey), quote(file)));
            }
            if (failure.isEmpty()) {
                // The working copy is the truth: files removed there go
                // (copying above added none but names of the working copy).
                QSet<QString> kept;
                kept.reserve(local.size());
                for (const ListedFile &l : local)
                    kept.insert(l.name);
                there.removeIf([&kept](const ListedFile &f) { return kept.contains(f.name); });
                std::sort(there.begin(), there.end(), byName);
                for (const ListedFile &f : std::as_const(there)) {
                    const QString &name = f.name;
                    const QString file = path + QLatin1Char('/') + name;
                    if (!QFile::remove(d->repo(file))) {
                        failure = file + QStringLiteral(": cannot remove");
                        break;
                    }
                    d->log(QStringLiteral("REPO %1 remove %2").arg(quote(pageKey), quote(file)));
                }
            }
            if (failure.isEmpty())
                reply(QStringLiteral("upload"), 3, arg);
            else
                reply(QStringLiteral("upload"), 1, arg, failure);
        }
    } else if (w == QLatin1String("uploadFile")) {
        Fault f;
        if (!d->held(path)) {
            reply(QStringLiteral("upload"), 1, arg, QStringLiteral("not locked"));
        } else if (!isRegularFile(d->work(path))) {
            reply(QStringLiteral("upload"), 1, arg, QStringLiteral("not in working copy"));
        } else if (d->takeFault(Fault::FailUpload, path, &f)) {
            d->log(QStringLiteral("FAULT fail-upload %1").arg(quote(path)));
            reply(QStringLiteral("upload"), 1, arg, f.text);
        } else {
            // Both files as the host last saw them holding the same bytes:
            // nothing to put, neither is read.
            SamePair same = d->trustedPair(path);
            FileStatus workNow, repoNow;
            const bool trusted = same.known && regularStatus(d->work(path), &workNow) && workNow == same.work
                && regularStatus(d->repo(path), &repoNow) && repoNow == same.repo;
            same.reused = trusted;
            QString why;
            const Put put = trusted ? Put::Same
                                    : putFile(d->work(path), d->repo(path), isRegularFile(d->repo(path)), &why, &same);
            d->noteSame(path, same);
            if (put == Put::Failed) {
                reply(QStringLiteral("upload"), 1, arg, why);
            } else {
                if (put == Put::Written)
                    d->log(QStringLiteral("REPO %1 put %2").arg(quote(pageKey), quote(path)));
                reply(QStringLiteral("upload"), 0, arg);
            }
        }
    } else if (w == QLatin1String("lock")) {
        const QString refused = d->refusal(path);
        if (refused.isEmpty()) {
            d->grant(pageKey, path);
            reply(QStringLiteral("lock"), 0, arg);
        } else {
            reply(QStringLiteral("lock"), 1, arg, refused);
        }
    } else if (w == QLatin1String("unlock")) {
        auto it = d->locks.find(path);
        if (it != d->locks.end() && it->user == d->opt.user && it->pages.remove(pageKey)) {
            if (it->pages.isEmpty())
                d->locks.erase(it);
            reply(QStringLiteral("unlock"), 0, arg);
        } else {
            reply(QStringLiteral("unlock"), 1, arg, QStringLiteral("not locked"));
        }
    }
    d->enqueue(std::move(out));
}

} // namespace host
} // namespace zelk

#include "host.moc"
