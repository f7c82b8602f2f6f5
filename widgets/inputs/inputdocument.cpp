#include "inputdocument.h"
#include "inputmodulepage.h"

#include "config_alarm_utilities/modules/cacqfile.h"
#include "sdk/prompt/prompt.h"

namespace zelk {

InputDocument::InputDocument(InputModulePage &page) : PageDocument(&page), m_page(page) {}

QList<PageDocument::Request> InputDocument::needs(const QString &) const
{
    return {};
}

void InputDocument::load(const QString &) {}

bool InputDocument::save()
{
    m_unsavedDir.clear();
    m_unsavedFiles.clear();
    InputPanel *panel = m_page.panel();
    panel->applyCurrentInput();
    // A file that could not be written locally (the user was told) is not
    // uploaded: the repository would get the old file and the page would
    // go clean with the changes unsaved. The page stays dirty instead.
    const QString openDir = m_page.modules.open()
        ? m_page.modules.open()->fileName().section(QLatin1Char('/'), 0, -2)
        : QString();
    if (!m_page.saveOpenModule())
        m_unsavedDir = openDir;
    // Process changes go into proc_def.cfg now, onto the file as it is
    // (what another page applied there stays): the current system's and
    // those kept for the systems left.
    const QString procPath = m_page.m_transfers->processFilePath();
    if (!procPath.isEmpty() && panel->hasProcessChanges() && !m_page.saveProcesses())
        m_unsavedFiles.insert(procPath);
    const TransferLedger &books = m_page.m_session->ledger();
    for (auto it = m_keptProcessChanges.begin(); it != m_keptProcessChanges.end();) {
        const QString &file = it->first;
        if (!books.isHeld(file)) {
            m_page.reportReadOnly(file);
        } else if (!it->second->write(m_page.rootDir() + QLatin1Char('/') + file)) {
            prompt::critical(&m_page, QStringLiteral("Error"),
                             QStringLiteral("Error:\nThe process file ") + file
                                 + QStringLiteral(" could not be written."));
        } else {
            it = m_keptProcessChanges.erase(it);
            continue;
        }
        m_unsavedFiles.insert(file);
        ++it;
    }
    return m_unsavedDir.isEmpty() && m_unsavedFiles.isEmpty();
}

void InputDocument::keepProcessChanges(const QString &file, ProcessChanges changes)
{
    m_keptProcessChanges[file] = std::make_unique<ProcessChanges>(std::move(changes));
}

std::unique_ptr<ProcessChanges> InputDocument::takeKeptProcessChanges(const QString &file)
{
    auto kept = m_keptProcessChanges.find(file);
    if (kept == m_keptProcessChanges.end())
        return nullptr;
    std::unique_ptr<ProcessChanges> changes = std::move(kept->second);
    m_keptProcessChanges.erase(kept);
    return changes;
}

bool InputDocument::isModified() const
{
    return m_page.m_session->isDirty();
}

bool InputDocument::saveFolder(const QString &dir)
{
    // The page's module files and deletes go into the working copy now,
    // just before the folder is mirrored up, all of them or none.
    return m_page.applyModuleFiles(dir);
}

QList<PageDocument::Upload> InputDocument::uploads(const TransferLedger &books, bool) const
{
    QList<Upload> out;
    const QString current = m_page.inputsDirPath();
    for (const QString &dir : books.lockedDirs()) {
        if (dir == m_unsavedDir)
            continue;
        // Files of the current folder that did not arrive are asked for
        // again first.
        out.append({dir, true, dir == current});
    }
    for (const QString &file : books.heldFiles()) {
        if (!m_unsavedFiles.contains(file))
            out.append({file, false, false});
    }
    return out;
}

void InputDocument::applied()
{
    m_page.moduleRecords.clearModified();
    m_page.processesChanged = false;
}

} // namespace zelk
