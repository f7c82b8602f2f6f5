#include "modulestaging.h"

#include "moduleframe.h"
#include "modulenames.h"
#include "files/readonlyfile.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QVariant>

#include <unistd.h>

namespace zelk {

namespace {

// The pages of one process tell each other the new module files they keep
// back through a property of the application object per page ("prefix" +
// the page's name: the relative paths), so two pages editing one folder do
// not give the same number to two new modules.
constexpr char kReservedPrefix[] = "zelk.unappliedModules/";

// The private folders: their names, and the marker a folder gets once its
// lock is held (so a folder is never taken for a dead one's while its
// owner is still making it).
constexpr char kFolderPrefix[] = "zelk-staging-";
constexpr char kMarker[] = ".zelk-staging";

QString dirOf(const QString &path)
{
    return path.section(QLatin1Char('/'), 0, -2);
}

} // namespace

ModuleStaging::ModuleStaging(const QString &owner, const QString &debugPrefix)
    : m_owner(owner), m_prefix(debugPrefix)
{
}

ModuleStaging::~ModuleStaging()
{
    clear();
}

QString ModuleStaging::root()
{
    if (!m_dir) {
        static const bool swept = [] {
            removeLeftOver(QDir::tempPath());
            return true;
        }();
        Q_UNUSED(swept);
        m_dir = std::make_unique<QTemporaryDir>(QDir::tempPath() + QLatin1Char('/') + QLatin1String(kFolderPrefix)
                                                + QStringLiteral("XXXXXX"));
        QString error = m_dir->errorString();
        if (m_dir->isValid()) {
            QFile marker(m_dir->filePath(QLatin1String(kMarker)));
            if (m_lock.tryLock(m_dir->path(), &error) != FolderLock::Result::Locked)
                error = QStringLiteral("cannot lock it: ") + error;
            else if (!marker.open(QIODevice::WriteOnly))
                error = marker.errorString();
            else
                error.clear();
        }
        if (!error.isEmpty() || !m_dir->isValid()) {
            qWarning().noquote() << m_prefix + QStringLiteral("No private folder for unapplied modules -") << error;
            m_dir.reset();
            m_lock.unlock();
            return QString();
        }
    }
    return m_dir->path();
}

QStringList ModuleStaging::removeLeftOver(const QString &parent)
{
    QStringList removed;
    const QFileInfoList folders = QDir(parent).entryInfoList(
        {QLatin1String(kFolderPrefix) + QLatin1Char('*')}, QDir::Dirs | QDir::NoSymLinks | QDir::NoDotAndDotDot);
    for (const QFileInfo &folder : folders) {
        if (folder.ownerId() != ::geteuid() || !QFileInfo::exists(folder.filePath() + QLatin1Char('/') + QLatin1String(kMarker)))
            continue;
        FolderLock lock;
        if (lock.tryLock(folder.filePath()) != FolderLock::Result::Locked)
            continue;   // its owner lives (or it cannot be told)
        if (QDir(folder.filePath()).removeRecursively())
            removed << folder.filePath();
        else
            qWarning().noquote() << "ZELK Acq :Cannot remove the private folder a host that ended left -"
                                 << folder.filePath();
    }
    return removed;
}

QString ModuleStaging::localPath(const QString &rootDir, const QString &path) const
{
    if (m_dir && m_staged.contains(path))
        return m_dir->path() + QLatin1Char('/') + path;
    return rootDir + QLatin1Char('/') + path;
}

FileStamp ModuleStaging::baseOf(const QString &path) const
{
    if (const auto it = m_staged.constFind(path); it != m_staged.cend())
        return *it;
    return m_deleted.value(path);
}

bool ModuleStaging::canReplace(const QString &rootDir, const QString &path)
{
    const QFileInfo file(rootDir + QLatin1Char('/') + path);
    // A symbolic link is never written through: it may lead out of the
    // working copy.
    if (file.isSymLink())
        return false;
    // A read-only copy is refused whoever asks, as the module saver refuses
    // it (isReadOnlyFile): root's access() would say it can be written.
    if ((file.exists() || file.isSymLink())
        && !(file.isFile() && file.isWritable() && !isReadOnlyFile(file)))
        return false;
    const QFileInfo folder(file.absolutePath());
    return folder.isDir() && folder.isWritable();
}

void ModuleStaging::noteWritten(const QString &path, const FileStamp &base)
{
    if (!m_staged.contains(path))
        m_staged.insert(path, base);
    m_deleted.remove(path);
    publish();
}

void ModuleStaging::noteDeleted(const QString &path, const FileStamp &base)
{
    forget(path);
    if (!base.isNull())
        m_deleted.insert(path, base);
}

void ModuleStaging::forget(const QString &path)
{
    if (m_staged.remove(path) && m_dir)
        QFile::remove(m_dir->path() + QLatin1Char('/') + path);
    m_deleted.remove(path);
    publish();
}

namespace {
// The paths of one folder among the keys, in name order.
QStringList pathsIn(const QHash<QString, FileStamp> &byPath, const QString &dir)
{
    QStringList paths;
    for (auto it = byPath.cbegin(); it != byPath.cend(); ++it) {
        if (dirOf(it.key()) == dir)
            paths << it.key();
    }
    paths.sort();
    return paths;
}
}

QStringList ModuleStaging::stagedIn(const QString &dir) const
{
    return pathsIn(m_staged, dir);
}

QStringList ModuleStaging::deletedIn(const QString &dir) const
{
    return pathsIn(m_deleted, dir);
}

QSet<int> ModuleStaging::reservedNumbers(const QString &dir, NumberOfPath numberOf)
{
    QSet<int> numbers;
    const QObject *app = QCoreApplication::instance();
    if (!app)
        return numbers;
    const QByteArray prefix(kReservedPrefix);
    const QList<QByteArray> names = app->dynamicPropertyNames();
    for (const QByteArray &name : names) {
        if (!name.startsWith(prefix))
            continue;
        const QStringList paths = app->property(name.constData()).toStringList();
        for (const QString &path : paths) {
            if (dirOf(path).compare(dir, Qt::CaseInsensitive) == 0)
                numbers.insert(numberOf(path));
        }
    }
    return numbers;
}

void ModuleStaging::publish() const
{
    QObject *app = QCoreApplication::instance();
    if (!app)
        return;
    QStringList fresh;
    for (auto it = m_staged.cbegin(); it != m_staged.cend(); ++it) {
        if (it->isNull())
            fresh << it.key();
    }
    const QByteArray name = QByteArray(kReservedPrefix) + m_owner.toUtf8();
    // An empty list takes the property away.
    app->setProperty(name.constData(), fresh.isEmpty() ? QVariant() : QVariant(fresh));
}

ModuleStaging::Applied ModuleStaging::commit(const QString &rootDir, const QString &dir)
{
    Applied applied;
    QStringList removes;
    for (const QString &path : deletedIn(dir)) {
        if (FileStamp::of(rootDir + QLatin1Char('/') + path) != m_deleted.value(path)) {
            // Changed since the delete (another page applied it), or gone
            // already: left as it is.
            qDebug().noquote() << m_prefix + QStringLiteral("Not removed, changed since it was deleted -") << path;
            m_deleted.remove(path);
            continue;
        }
        removes << path;
    }
    const QStringList writes = stagedIn(dir);
    if (removes.isEmpty() && writes.isEmpty())
        return applied;

    // The folder takes all of the page's changes or none: the other input
    // page mirrors it up as it is, and a Discard after a half-done Apply
    // would leave the rest there for that page to upload. So everything is
    // checked first, and the working copy's files the commit replaces or
    // removes are kept (their bytes, in memory) to be put back when a step
    // still fails.
    const QString own = root();
    QHash<QString, QByteArray> bytesOf;
    QList<Original> originals;
    const auto fail = [&](QStringList &list, const QString &path, const QString &error) {
        qWarning().noquote() << m_prefix + QStringLiteral("Cannot apply") << path << "-" << error;
        list << path;
    };
    for (const QString &path : writes) {
        QByteArray bytes;
        QString error;
        if (own.isEmpty() || !ModuleFrame::readFile(own + QLatin1Char('/') + path, &bytes, &error)) {
            fail(applied.unwritten, path, error);
        } else if (!canReplace(rootDir, path)) {
            fail(applied.unwritten, path, QStringLiteral("the file cannot be replaced"));
        } else {
            bytesOf.insert(path, bytes);
        }
    }
    for (const QString &path : removes) {
        const QFileInfo file(rootDir + QLatin1Char('/') + path);
        if (own.isEmpty() || file.isDir() || !QFileInfo(file.absolutePath()).isWritable())
            fail(applied.unremoved, path, QStringLiteral("the file cannot be removed"));
    }
    if (!applied.complete())
        return applied;
    for (const QString &path : removes + writes) {
        Original original{path, FileStamp::of(rootDir + QLatin1Char('/') + path), {}, {}};
        if (!original.stamp.isNull()) {
            original.permissions = QFile::permissions(original.stamp.path);
            QString error;
            if (!ModuleFrame::readFile(original.stamp.path, &original.bytes, &error)) {
                fail(removes.contains(path) ? applied.unremoved : applied.unwritten, path, error);
                return applied;
            }
        }
        originals << original;
    }

    int done = 0;
    for (; done < originals.size(); ++done) {
        const QString &path = originals.at(done).path;
        const QString local = rootDir + QLatin1Char('/') + path;
        if (done < removes.size()) {
            if (!QFile::remove(local)) {
                fail(applied.unremoved, path, QStringLiteral("the file cannot be removed"));
                break;
            }
            continue;
        }
        QString error;
        if (!ModuleFrame::saveFile(local, bytesOf.value(path), &error)) {
            fail(applied.unwritten, path, error);
            break;
        }
    }
    if (done < originals.size()) {
        // Put back what was changed; everything stays the page's own.
        for (int i = done; i-- > 0;)
            restore(rootDir, originals.at(i));
    } else {
        for (const QString &path : removes)
            m_deleted.remove(path);
        for (const QString &path : writes)
            forget(path);
        applied.written = writes;
    }
    return applied;
}

void ModuleStaging::restore(const QString &rootDir, const Original &original)
{
    const QString local = rootDir + QLatin1Char('/') + original.path;
    QString error;
    bool back = false;
    if (original.stamp.isNull()) {
        back = !QFileInfo::exists(local) || QFile::remove(local);
    } else if (ModuleFrame::saveFile(local, original.bytes, &error)) {
        QFile file(local);
        back = file.open(QIODevice::ReadWrite)
            && file.setFileTime(original.stamp.modified, QFileDevice::FileModificationTime);
        file.close();
        QFile::setPermissions(local, original.permissions);
    }
    if (!back)
        qWarning().noquote() << m_prefix + QStringLiteral("Cannot put back") << original.path << "-" << error;
    // The page's copy or delete stood over the file as it was: it stands
    // over the file put back (its time may not have come back exactly).
    const FileStamp now = FileStamp::of(local);
    if (const auto it = m_staged.find(original.path); it != m_staged.end()) {
        if (*it == original.stamp)
            *it = now;
    } else if (m_deleted.value(original.path) == original.stamp && !now.isNull()) {
        m_deleted.insert(original.path, now);
    }
}

void ModuleStaging::clear()
{
    m_staged.clear();
    m_deleted.clear();
    m_dir.reset();
    m_lock.unlock();
    publish();
}

} // namespace zelk
