#include "document.h"
#include "slotcast.h"

#include "slotcast/constants.h"

#include "config_alarm_utilities/alarmpaths.h"
#include "config_alarm_utilities/listedit.h"
#include "widgets/outputs/outputmodulepage.h"

#include <QScopeGuard>

namespace slotcast {

Document::Document(slotcast &page) : PageDocument(&page), m_page(page) {}

bool Document::isUnderDeviceTypes(const QString &path)
{
    return path.startsWith(kDeviceTypesDir, Qt::CaseInsensitive);
}

QList<zelk::PageDocument::Request> Document::needs(const QString &system) const
{
    if (system.isEmpty()) {
        return {{QStringLiteral("checkoutFile"), kDeviceTypesList, false},
                {QStringLiteral("checkoutFile"), kInstancesList, false},
                {QStringLiteral("syncDirDownload"), kDeviceTypesDir, true}};
    }
    return {zelk::outputpage::processFileRequest(system), zelk::outputpage::outputsFolderRequest(system)};
}

void Document::load(const QString &path)
{
    if (path == zelk::processFilePath(m_page.currentSystem))
        m_page.loadProcesses(m_page.rootDir() + QLatin1Char('/') + path);
    else if (path == zelk::outputsDirPath(m_page.currentSystem))
        m_page.refreshFileList();
    else
        m_page.fileArrived(path);
}

bool Document::save()
{
    // An export will edit the instance list (it is due, or the save of an
    // edited file gives one): the list is read ahead meanwhile.
    zelk::ListFileAhead ahead;
    const bool exporting = !m_page.exportJobs.empty()
        || (m_page.currentFile && m_page.currentFile->isModified() && m_page.currentRead);
    if (exporting && m_page.transfers().isHeld(kDeviceTypesList) && m_page.transfers().isHeld(kInstancesList))
        ahead.start(m_page.rootDir() + QLatin1Char('/') + kInstancesList, QStringLiteral("instances"));
    const bool saved = !m_page.currentFile || m_page.saveFile(m_page.currentFile);
    // The device-model files take the applied outputs now, just before
    // they go up.
    m_page.instancesAhead = &ahead;
    const auto clear = qScopeGuard([this] { m_page.instancesAhead = nullptr; });
    m_page.runExports(true, false);
    return saved;
}

bool Document::isModified() const
{
    return (m_page.currentFile && m_page.currentFile->isModified()) || !m_page.exportJobs.empty();
}

QList<zelk::PageDocument::Upload> Document::uploads(const zelk::TransferLedger &books, bool saved) const
{
    QList<Upload> out = zelk::outputpage::folderUploads(books, zelk::outputsDirPath(m_page.currentSystem), saved);
    QStringList files = books.heldFiles();
    files.sort();
    QStringList lists;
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
    return m_page.devTypesSynced && isUnderDeviceTypes(path) && path != kDeviceTypesList;
}

bool Document::saveFolder(const QString &dir)
{
    return m_page.commitOwnModules(dir, m_page.modules);
}

void Document::applied()
{
    m_page.modules.clearModified();
}

} // namespace slotcast
