/*
 * Answers the host session's document calls from the page's state. Each call reads or changes the
 * page's current system, open file and modules through m_page, and the document keeps no edit
 * state of its own.
 */
#include "document.h"
#include "logvault.h"

#include "config_alarm_utilities/alarmpaths.h"
#include "widgets/outputs/outputmodulepage.h"

namespace logvault {

Document::Document(logvault &page) : PageDocument(&page), m_page(page) {}

QList<zelk::PageDocument::Request> Document::needs(const QString &system) const
{
    if (system.isEmpty())
        return {};
    return {zelk::outputpage::processFileRequest(system), zelk::outputpage::outputsFolderRequest(system)};
}

void Document::load(const QString &path)
{
    // The process file's path is relative, so the page's root directory is put in front of it. Any
    // path that is neither the process file nor the outputs folder is treated as a module file.
    if (path == zelk::processFilePath(m_page.currentSystem))
        m_page.loadProcesses(m_page.rootDir() + QLatin1Char('/') + path);
    else if (path == zelk::outputsDirPath(m_page.currentSystem))
        m_page.scanOutputDirs();
    else
        m_page.fileArrived(path);
}

bool Document::save()
{
    // Having no open file counts as a successful save.
    return !m_page.currentFile || m_page.saveFile(m_page.currentFile);
}

bool Document::isModified() const
{
    return m_page.currentFile && m_page.currentFile->isModified();
}

QList<zelk::PageDocument::Upload> Document::uploads(const zelk::TransferLedger &books, bool saved) const
{
    return zelk::outputpage::folderUploads(books, zelk::outputsDirPath(m_page.currentSystem), saved);
}

bool Document::saveFolder(const QString &dir)
{
    return m_page.commitOwnModules(dir, m_page.modules);
}

void Document::applied()
{
    // Called after Apply has gone through, so the modules stop reporting changes.
    m_page.modules.clearModified();
}

} // namespace logvault
