#include "rosterdocument.h"

#include "rosterbook/constants.h"
#include "rosterbook/logging.h"

namespace rosterbook {

RosterDocument::RosterDocument(const QString &rootDir, const zelk::TransferLedger &books,
                               InstanceFiles *files, QObject *parent)
    : zelk::PageDocument(parent), m_rootDir(rootDir), m_books(books), m_files(files)
{
}

QString RosterDocument::localPath(const QString &relative) const
{
    return m_rootDir + QLatin1Char('/') + relative;
}

QList<zelk::PageDocument::Request> RosterDocument::needs(const QString &) const
{
    QList<Request> out;
    if (!m_typesLoaded)
        out.append({QStringLiteral("downloadFile"), kTypesFile, false});
    if (!m_instancesHeld)
        out.append({QStringLiteral("checkoutFile"), kInstancesFile, false});
    return out;
}

void RosterDocument::load(const QString &path)
{
    if (path == QLatin1String(kTypesFile)) {
        m_typesLoaded = loadTypes();
        return;
    }
    if (path != QLatin1String(kInstancesFile))
        return;
    // A held list is not read again: the host never overwrites it, and a
    // reload would drop the edits made since.
    if (m_instancesHeld) {
        qCDebug(lcRosterbook, "rosterbook: %s is held already; not read again", qUtf8Printable(path));
        return;
    }
    m_instancesHeld = true;
    loadInstances();
    m_files->clearDirty();
}

void RosterDocument::loadInstances()
{
    const QString path = localPath(kInstancesFile);
    QString error;
    m_instancesLoaded = m_files->loadFile(path, &error);
    m_fileTime = zelk::FileStamp::of(path);
    if (!m_instancesLoaded)
        emit notice(Notice::Critical, QStringLiteral("Error"), error);
    emit instancesRead();
}

bool RosterDocument::loadTypes()
{
    const QString path = localPath(kTypesFile);
    m_typesTime = zelk::FileStamp::of(path);
    QString error;
    // A list that does not read leaves the types known before.
    if (m_files->loadFile(path, &error))
        return true;
    qCDebug(lcRosterbook, "rosterbook: %s", qUtf8Printable(error));
    return false;
}

void RosterDocument::readTypesIfChanged()
{
    // The device type page (or the device-output export) changed the list
    // since it was read here: its types are known from now on.
    if (m_typesLoaded && zelk::FileStamp::of(localPath(kTypesFile)) != m_typesTime)
        loadTypes();
}

bool RosterDocument::catchUpWithFile(QString *error)
{
    const QString path = localPath(kInstancesFile);
    const zelk::FileStamp now = zelk::FileStamp::of(path);
    if (now == m_fileTime)
        return true;
    if (!m_instancesLoaded) {
        // The list did not load before: read it as new (its own box).
        loadInstances();
        return true;
    }
    if (!m_files->reloadKeepingEdits(path, error))
        return false;
    qCDebug(lcRosterbook, "rosterbook: %s changed on disk; read again under the unapplied edits",
            qUtf8Printable(QString(kInstancesFile)));
    m_fileTime = now;
    return true;
}

bool RosterDocument::isModified() const
{
    return m_files->hasUnappliedEdits();
}

bool RosterDocument::save()
{
    m_saveError.clear();
    m_files->commitEditors();
    // Nothing was changed here: the list stays as it is (its bytes, its
    // layout) and is not uploaded.
    if (!isModified() && !m_uploadOwed)
        return true;
    const QString path = localPath(kInstancesFile);
    // The page's edits go onto the file as it is now (docs/decisions.md,
    // files several pages edit): what another page applied stays.
    if (!catchUpWithFile(&m_saveError) || !m_files->saveFile(path, &m_saveError, nullptr))
        return false;
    m_files->editsApplied();
    m_fileTime = zelk::FileStamp::of(path);
    m_uploadOwed = true;
    return true;
}

QList<zelk::PageDocument::Upload> RosterDocument::uploads(const zelk::TransferLedger &, bool saved) const
{
    if (!saved || !m_uploadOwed)
        return {};
    return {{kInstancesFile, false}};
}

void RosterDocument::uploaded(const QString &path)
{
    if (!m_books.isUploadPending(path))
        m_uploadOwed = false;   // the repository has the list as written last
}

} // namespace rosterbook
