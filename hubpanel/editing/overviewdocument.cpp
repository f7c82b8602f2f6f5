/*
 * Holds what the alarm overview edits, apart from its widgets: the folders a system needs, the
 * module-file records taken from downloads and rescans, and one check-out record per new system's
 * folder. A check-out starts at checkoutAsked. Each later reply (done, granted, refused, failed)
 * updates its flags and returns a Step, and whenReady answers Make only once both done and granted
 * are in. Folders made wait in m_made until uploaded removes them. uploads lists them in the order
 * the ledger holds their locks.
 */
#include "overviewdocument.h"

#include "hubpanel/logging.h"

#include "config_alarm_utilities/alarmpaths.h"
#include "config_alarm_utilities/names.h"

namespace hubpanel {

OverviewDocument::OverviewDocument(const QString &rootDir, QObject *parent)
    : zelk::PageDocument(parent), m_rootDir(rootDir)
{
}

QList<zelk::PageDocument::Request> OverviewDocument::needs(const QString &system) const
{
    // An invalid system name yields no requests, so nothing is downloaded for it.
    if (!zelk::isValidSystemName(system))
        return {};
    const QString read = QStringLiteral("syncDirDownload");
    // The third field marks each request as a directory.
    return {{read, zelk::inputsDirPath(system), true}, {read, zelk::outputsDirPath(system), true}};
}

QList<zelk::PageDocument::Upload> OverviewDocument::uploads(const zelk::TransferLedger &books, bool saved) const
{
    // The list is the same whether or not the page was saved.
    Q_UNUSED(saved)
    QList<Upload> list;
    // Walking the ledger's locked folders, not m_made, gives lock order and skips any made folder
    // whose lock is not held. A locked folder that was not made, such as East in the tests, is not
    // listed.
    for (const QString &path : books.lockedDirs()) {
        if (m_made.contains(path))
            list.append({path, true});
    }
    return list;
}

// --- Module files --------------------------------------------------------------

ModulePath OverviewDocument::takeModuleFile(const QString &folder, const QString &path, ModuleKeys *keysOut)
{
    const ModulePath module = modulePathOf(path);
    // A module file brought by another folder's transfer, such as an inputs file arriving for
    // outputs, gets no record.
    if (module.kind == ModuleKind::None || module.folder != folder) {
        qCDebug(lcHubpanel, "ALARM OVERALL: ignoring download of %s", qUtf8Printable(path));
        return {};
    }
    const QString local = m_rootDir + QLatin1Char('/') + path;
    // The stamp from the status read the keys are found by.
    zelk::FileStamp stamp;
    // The stamp is stored with the record so a later rescan can tell whether the file changed.
    const ModuleKeys keys = readModuleKeys(local, module.entry, &stamp);
    if (module.kind == ModuleKind::Input)
        m_inputFiles.put(module.folder, path, keys, stamp);
    else
        m_outputFiles.put(module.folder, path, keys, stamp);
    if (keysOut)
        *keysOut = keys;
    return module;
}

bool OverviewDocument::rescan(ModuleKind kind, const QString &folder)
{
    // Both lists share m_folderStamps, the folders' last listings.
    if (kind == ModuleKind::Input)
        return m_inputFiles.rescan(m_rootDir, folder, kind, m_folderStamps);
    if (kind == ModuleKind::Output)
        return m_outputFiles.rescan(m_rootDir, folder, kind, m_folderStamps);
    // Kind None rescans nothing and reports no change.
    return false;
}

// --- New systems -------------------------------------------------------------------

void OverviewDocument::checkoutAsked(const QString &path)
{
    // Inserting replaces any earlier entry for the path and resets every flag, so a check-out
    // asked again counts only its new replies.
    m_checkouts.insert(path, Checkout());
}

OverviewDocument::Step OverviewDocument::whenReady(Checkout &checkout)
{
    // Setting closed on the first Make stops any later reply from making the folder a second time.
    if (checkout.closed || !checkout.done || !checkout.granted)
        return Step::Nothing;
    checkout.closed = true;
    return Step::Make;
}

OverviewDocument::Step OverviewDocument::checkoutDone(const QString &path)
{
    auto it = m_checkouts.find(path);
    // Each check-out counts its own replies: a second done makes nothing.
    if (it == m_checkouts.end() || it->closed || it->done)
        return Step::Nothing;
    it->done = true;
    return whenReady(*it);
}

OverviewDocument::Step OverviewDocument::checkoutGranted(const QString &path)
{
    auto it = m_checkouts.find(path);
    if (it == m_checkouts.end())
        return Step::Nothing;
    // A lock that comes after refusal or failure is answered with GiveBack. If granted was already
    // set, the folder was made and holds the lock for its upload, or checkoutFailed already asked
    // for the give-back.
    if (it->closed) {
        // The check-out failed or was refused: nothing to hold.
        return it->granted ? Step::Nothing : Step::GiveBack;
    }
    it->granted = true;
    return whenReady(*it);
}

void OverviewDocument::checkoutRefused(const QString &path)
{
    auto it = m_checkouts.find(path);
    // No step is returned because no lock is held. A grant that comes later gets GiveBack from
    // checkoutGranted.
    if (it != m_checkouts.end())
        it->closed = true;   // someone else holds that folder
}

OverviewDocument::Step OverviewDocument::checkoutFailed(const QString &path)
{
    auto it = m_checkouts.find(path);
    if (it == m_checkouts.end() || it->closed)
        return Step::Nothing;
    it->closed = true;
    // A failure before any grant returns Nothing, and the grant that may still come is answered
    // with GiveBack then.
    return it->granted ? Step::GiveBack : Step::Nothing;
}

void OverviewDocument::made(const QString &path)
{
    // The page sends it up at once (HostSession::applyChange), which
    // counts the change: nothing is told here.
    m_made.insert(path);
}

void OverviewDocument::uploaded(const QString &path)
{
    // Removing a path that was never made does nothing.
    m_made.remove(path);
}

QStringList OverviewDocument::madeSystems() const
{
    QStringList names;
    for (const QString &path : m_made)
        names << path.section(QLatin1Char('/'), 2);
    return names;
}

} // namespace hubpanel
