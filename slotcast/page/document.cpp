/*
 * Adds the device model to the output document. With no system it asks for the two list files and
 * a download of the device-types folder, and it counts a due export as a modification. Each save
 * runs the page's exports, with the instance list read ahead when both list locks are held.
 * Uploads add the held files after the base class's, sorted, with the two list files last. The
 * state it uses (devTypesSynced, instancesAhead) lives on the page and is read and set through
 * m_page.
 */
#include "document.h"
#include "slotcast.h"

#include "slotcast/constants.h"

#include "config_alarm_utilities/listedit.h"

#include <QScopeGuard>

namespace slotcast {

Document::Document(slotcast &page) : OutputDocument(page), m_page(page) {}

bool Document::isUnderDeviceTypes(const QString &path)
{
    return path.startsWith(kDeviceTypesDir, Qt::CaseInsensitive);
}

void Document::deviceTypesSynced()
{
    m_page.devTypesSynced = true;
    // Iterates a copy of the granted list; only files under the device-types folder are reported
    // as known.
    for (const QString &file : QStringList(m_page.transfers().grantedFiles())) {
        if (isUnderDeviceTypes(file))
            m_page.session().fileKnown(file);
    }
}

QList<zelk::PageDocument::Request> Document::needs(const QString &system) const
{
    if (!system.isEmpty())
        return OutputDocument::needs(system);
    return {{QStringLiteral("checkoutFile"), kDeviceTypesList, false},
            {QStringLiteral("checkoutFile"), kInstancesList, false},
            {QStringLiteral("syncDirDownload"), kDeviceTypesDir, true}};
}

bool Document::save()
{
    // An export will edit the instance list (it is due, or the save of an
    // edited file gives one): the list is read ahead meanwhile.
    zelk::ListFileAhead ahead;
    const bool exporting = m_page.editor.exportsDue()
        || (m_page.currentFile && m_page.currentFile->isModified() && m_page.currentRead);
    // The read ahead starts only when an export is coming and both list files are locked;
    // otherwise ahead stays idle.
    if (exporting && m_page.transfers().isHeld(kDeviceTypesList) && m_page.transfers().isHeld(kInstancesList))
        ahead.start(m_page.rootDir() + QLatin1Char('/') + kInstancesList, QStringLiteral("instances"));
    const bool saved = OutputDocument::save();
    // The device-model files take the applied outputs now, just before
    // they go up.
    m_page.instancesAhead = &ahead;
    // ahead lives on this stack frame, so the guard clears the page's pointer on every way out of
    // save and the pointer never outlives it.
    const auto clear = qScopeGuard([this] { m_page.instancesAhead = nullptr; });
    m_page.runExports(true, false);
    return saved;
}

bool Document::isModified() const
{
    return OutputDocument::isModified() || m_page.editor.exportsDue();
}

QList<zelk::PageDocument::Upload> Document::uploads(const zelk::TransferLedger &books, bool saved) const
{
    QList<Upload> out = OutputDocument::uploads(books, saved);
    QStringList files = books.heldFiles();
    files.sort();
    QStringList lists;
    // removeAll returns how many entries it took out, so only held list files are moved, kept in
    // this order (device types, then instances), behind the other sorted files.
    for (const QLatin1String list : {kDeviceTypesList, kInstancesList}) {
        if (files.removeAll(list))
            lists << list;
    }
    for (const QString &file : std::as_const(files) + lists)
        out.append({file, false});
    return out;
}

bool Document::knownWithoutDownload(const QString &path) const
{
    // The device-types list file lies under the folder too but is excluded, so it still needs its
    // download.
    return m_page.devTypesSynced && isUnderDeviceTypes(path) && path != kDeviceTypesList;
}

} // namespace slotcast
