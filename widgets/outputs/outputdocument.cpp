/*
 * Adapts an OutputModulePage to the PageDocument interface that its session drives. The two static
 * builders name a system's process file and outputs folder, and needs returns both. load, save,
 * isModified, saveFolder and applied forward to the page, while uploads picks which locked folders
 * go up.
 */
#include "outputdocument.h"
#include "outputmodulepage.h"

#include "config_alarm_utilities/alarmpaths.h"

namespace zelk {

OutputDocument::OutputDocument(OutputModulePage &page) : PageDocument(&page), m_page(page) {}

PageDocument::Request OutputDocument::processFileRequest(const QString &system)
{
    // The last field is false for the process file and true for the outputs folder in the request
    // below.
    return {QStringLiteral("downloadFile"), processFilePath(system), false};
}

PageDocument::Request OutputDocument::outputsFolderRequest(const QString &system)
{
    return {QStringLiteral("checkoutDir"), outputsDirPath(system), true};
}

QList<PageDocument::Request> OutputDocument::needs(const QString &system) const
{
    if (system.isEmpty())
        return {};
    return {processFileRequest(system), outputsFolderRequest(system)};
}

void OutputDocument::load(const QString &path)
{
    // Dispatches by path: the current system's process file is read from its full path under
    // rootDir, its outputs folder refreshes the list, and any other path is handled as one
    // delivered module file.
    if (path == processFilePath(m_page.currentSystem))
        m_page.loadProcesses(m_page.rootDir() + QLatin1Char('/') + path);
    else if (path == outputsDirPath(m_page.currentSystem))
        m_page.refreshFileList();
    else
        m_page.fileArrived(path);
}

bool OutputDocument::save()
{
    return m_page.saveCurrent();
}

bool OutputDocument::isModified() const
{
    // False when no module is open.
    return m_page.currentFile && m_page.currentFile->isModified();
}

bool OutputDocument::saveFolder(const QString &dir)
{
    return m_page.commitOwnModules(dir);
}

QList<PageDocument::Upload> OutputDocument::uploads(const TransferLedger &books, bool saved) const
{
    const QString current = outputsDirPath(m_page.currentSystem);
    QList<Upload> out;
    // Each locked folder becomes one upload, and the third field is true only for the current
    // system's folder.
    for (const QString &dir : books.lockedDirs()) {
        // Not the current folder when its open file could not be written:
        // the repository would get the old one.
        if (!saved && dir == current)
            continue;
        // Files of the current folder that did not arrive are asked for
        // again first.
        out.append({dir, true, dir == current});
    }
    return out;
}

void OutputDocument::applied()
{
    m_page.modules.clearModified();
}

} // namespace zelk
