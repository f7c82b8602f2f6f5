/*
 * Keeps one page's unapplied module files. Written files are held as copies in a private temporary
 * folder, made on first need by root(), and deleted files as a note of the stamp the file had;
 * both are keyed by their path relative to the documents' root. Reads go through localPath(), so a
 * page sees its own copies first. commit() applies one folder: it removes the noted deletions,
 * then copies the staged files into the root. Each change republishes this page's new files on the
 * application object, where reservedNumbers() reads them for every page.
 */
#include "widgets/inputs/modulestaging.h"

#include "config_alarm_utilities/modules/moduleframe.h"
#include "config_alarm_utilities/modules/modulenames.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QVariant>

namespace zelk {

namespace {

// The pages of one process tell each other the new module files they keep
// back through a property of the application object per page ("prefix" +
// the page's name: the relative paths), so two pages editing one folder do
// not give the same number to two new modules.
constexpr char kReservedPrefix[] = "zelk.unappliedModules/";

// Everything before the last '/': "a/b/m.x" gives "a/b", so the filters below match only files
// directly in a folder, not in its subfolders.
QString dirOf(const QString &path)
{
    return path.section(QLatin1Char('/'), 0, -2);
}

} // namespace

ModuleStaging::ModuleStaging(const QString &owner) : m_owner(owner)
{
}

ModuleStaging::~ModuleStaging()
{
    // Clearing also publishes an empty list, which takes this page's property off the application
    // object, so other pages stop reserving its numbers.
    clear();
}

QString ModuleStaging::root()
{
    if (!m_dir) {
        m_dir = std::make_unique<QTemporaryDir>();
        if (!m_dir->isValid()) {
            qWarning().noquote() << "ZELK Acq :No private folder for unapplied modules -"
                                 << m_dir->errorString();
            // Left null, so the next call tries again; until then localPath() and commit() find no
            // private copies.
            m_dir.reset();
            return QString();
        }
    }
    return m_dir->path();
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
    // A path that exists, or is a dangling link, must be a writable regular file; a missing one
    // only needs a writable folder to be created in.
    if ((file.exists() || file.isSymLink()) && !(file.isFile() && file.isWritable()))
        return false;
    const QFileInfo folder(file.absolutePath());
    return folder.isDir() && folder.isWritable();
}

void ModuleStaging::noteWritten(const QString &path, const FileStamp &base)
{
    // Only the first write records a base: after writes at stamps S1 then S2 the base stays S1,
    // the stamp before any unapplied change.
    if (!m_staged.contains(path))
        m_staged.insert(path, base);
    m_deleted.remove(path);
    publish();
}

void ModuleStaging::noteDeleted(const QString &path, const FileStamp &base)
{
    forget(path);
    // A null base means the file was new and never reached the root, so dropping its copy is all;
    // no deletion is noted.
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

QStringList ModuleStaging::stagedIn(const QString &dir) const
{
    QStringList paths;
    for (auto it = m_staged.cbegin(); it != m_staged.cend(); ++it) {
        if (dirOf(it.key()) == dir)
            paths << it.key();
    }
    paths.sort();
    return paths;
}

QStringList ModuleStaging::deletedIn(const QString &dir) const
{
    QStringList paths;
    for (auto it = m_deleted.cbegin(); it != m_deleted.cend(); ++it) {
        if (dirOf(it.key()) == dir)
            paths << it.key();
    }
    paths.sort();
    return paths;
}

QSet<int> ModuleStaging::reservedNumbers(const QString &dir)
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
                numbers.insert(moduleNumberOfPath(path));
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
        // Only new files (null base) are listed; a replaced module keeps its path and so its
        // number.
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
    for (const QString &path : deletedIn(dir)) {
        const QString local = rootDir + QLatin1Char('/') + path;
        if (FileStamp::of(local) != m_deleted.value(path)) {
            // Changed since the delete (another page applied it), or gone
            // already: left as it is.
            qDebug().noquote() << "ZELK Acq :Not removed, changed since it was deleted -" << path;
        } else if (!QFile::remove(local)) {
            // A failed removal keeps the note for a later commit; the continue skips the erase
            // below.
            applied.unremoved << path;
            continue;
        }
        m_deleted.remove(path);
    }
    for (const QString &path : stagedIn(dir)) {
        QByteArray bytes;
        QString error;
        // A failure at either step leaves the path staged with its copy, so it can be committed
        // again; error carries the reason for the warning.
        if (!m_dir || !ModuleFrame::readFile(m_dir->path() + QLatin1Char('/') + path, &bytes, &error)
            || !ModuleFrame::saveFile(rootDir + QLatin1Char('/') + path, bytes, &error)) {
            qWarning().noquote() << "ZELK Acq :Cannot apply" << path << "-" << error;
            applied.unwritten << path;
            continue;
        }
        // forget() deletes the private copy and republishes, so a written new file stops reserving
        // its number.
        forget(path);
        applied.written << path;
    }
    return applied;
}

void ModuleStaging::clear()
{
    m_staged.clear();
    m_deleted.clear();
    m_dir.reset();
    publish();
}

} // namespace zelk
