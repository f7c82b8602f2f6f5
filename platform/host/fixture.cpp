/*
 * Builds throwaway on-disk trees for host tests. A Fixture owns a temporary directory holding a
 * repository folder, either filled by a recursive copy of a source tree or left empty, and an
 * empty work folder. It hands out Options that point at both and carry a fixed listing time. Read,
 * write and list helpers address files by paths relative to either folder, and listings come back
 * sorted. Check isValid before use, since a failed temporary directory, copy or folder creation
 * leaves it false.
 */
#include "host.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>

namespace zelk {
namespace host {

// Returns false at the first failure, with a message in error when one is given; files copied
// before that stay in place. Entries come in name order, and symbolic links are dropped both by
// the filter and by the check below.
bool copyTree(const QString &from, const QString &to, QString *error)
{
    const QFileInfo src(from);
    if (!src.isDir()) {
        if (error)
            *error = from + QStringLiteral(": not a folder");
        return false;
    }
    if (!QDir().mkpath(to)) {
        if (error)
            *error = to + QStringLiteral(": cannot create");
        return false;
    }
    const QFileInfoList entries = QDir(from).entryInfoList(
        QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot | QDir::NoSymLinks, QDir::Name);
    for (const QFileInfo &fi : entries) {
        if (fi.isSymLink())
            continue;
        const QString target = to + QLatin1Char('/') + fi.fileName();
        if (fi.isDir()) {
            if (!copyTree(fi.filePath(), target, error))
                return false;
        } else if (fi.isFile() && fi.fileName() != QLatin1String(".keep")) {
            // QFile::copy does not overwrite, so any existing target is removed first.
            QFile::remove(target);
            if (!QFile::copy(fi.filePath(), target)) {
                if (error)
                    *error = target + QStringLiteral(": cannot copy");
                return false;
            }
            // Every copy gets owner read-write plus group and other read, whatever the source's
            // mode was, so copies of read-only files can be written.
            QFile::setPermissions(target, QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                              | QFileDevice::ReadGroup | QFileDevice::ReadOther);
        }
    }
    return true;
}

// Appends every file under abs, recursing into folders, as paths relative to the listing root; rel
// is the prefix so far and is empty at the root. Order here is whatever the directory gives, since
// listFiles sorts afterwards.
static void collect(const QString &abs, const QString &rel, QStringList *out)
{
    const QFileInfoList entries = QDir(abs).entryInfoList(
        QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot | QDir::NoSymLinks);
    for (const QFileInfo &fi : entries) {
        const QString r = rel.isEmpty() ? fi.fileName() : rel + QLatin1Char('/') + fi.fileName();
        if (fi.isDir())
            collect(fi.filePath(), r, out);
        else if (fi.isFile())
            out->append(r);
    }
}

QStringList listFiles(const QString &root, const QString &dir)
{
    QStringList out;
    // With dir "a/b", root/a/b is walked and the results read "a/b/x", so they stay relative to
    // root.
    collect(dir.isEmpty() ? root : root + QLatin1Char('/') + dir, dir, &out);
    std::sort(out.begin(), out.end());
    return out;
}

struct Fixture::Data
{
    QTemporaryDir temp;
    bool ok = false;
};

Fixture::Fixture(const QString &sourceTree) : d(new Data)
{
    if (!d->temp.isValid())
        return;
    const QString repo = repository();
    const QString work = workingCopy();
    QString why;
    if (!sourceTree.isEmpty()) {
        if (!copyTree(sourceTree, repo, &why)) {
            qWarning("Fixture: %s", qPrintable(why));
            return;
        }
    } else if (!QDir().mkpath(repo)) {
        return;
    }
    // Once the repository folder exists, validity rests only on creating the work folder.
    d->ok = QDir().mkpath(work);
}

Fixture::~Fixture() = default;

bool Fixture::isValid() const { return d->ok; }
QString Fixture::repository() const { return d->temp.path() + QStringLiteral("/repository"); }
QString Fixture::workingCopy() const { return d->temp.path() + QStringLiteral("/work"); }

Options Fixture::options() const
{
    Options o;
    o.repository = repository();
    o.workingCopy = workingCopy();
    // A fixed listing time keeps anything that records it the same from run to run.
    o.listingDate = QDateTime(QDate(2024, 5, 2), QTime(9, 14), Qt::UTC);
    return o;
}

static QByteArray readBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

static bool writeBytes(const QString &path, const QByteArray &bytes)
{
    // Missing parent folders are made first, so a nested path can be written in a single call.
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return false;
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

QByteArray Fixture::readRepository(const QString &path) const { return readBytes(repository() + QLatin1Char('/') + path); }
QByteArray Fixture::readWorkingCopy(const QString &path) const { return readBytes(workingCopy() + QLatin1Char('/') + path); }

bool Fixture::writeRepository(const QString &path, const QByteArray &bytes) const
{
    return writeBytes(repository() + QLatin1Char('/') + path, bytes);
}

bool Fixture::writeWorkingCopy(const QString &path, const QByteArray &bytes) const
{
    return writeBytes(workingCopy() + QLatin1Char('/') + path, bytes);
}

QStringList Fixture::repositoryFiles(const QString &dir) const { return listFiles(repository(), dir); }
QStringList Fixture::workingFiles(const QString &dir) const { return listFiles(workingCopy(), dir); }

QString Fixture::sampleTree()
{
    // Read from ZELK_SOURCE_DIR at each call.
    return qEnvironmentVariable("ZELK_SOURCE_DIR") + QStringLiteral("/examples/site");
}

} // namespace host
} // namespace zelk
