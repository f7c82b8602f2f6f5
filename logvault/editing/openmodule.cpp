/*
 * Keeps the system's process catalogue and the open module's content side by side. readProcesses
 * loads the catalogue and records which path its rows came from. read parses a module against the
 * processes the catalogue knows, and select points m_current at one of that module's records.
 * Every step that replaces or clears the content drops m_current first, because it points into
 * m_content.processes. processActions derives the list's button states from plain flags alone.
 */
#include "openmodule.h"

#include "logvault/logging.h"

#include <QFileInfo>

namespace logvault {

OpenModule::Processes OpenModule::readProcesses(const QString &fullPath)
{
    if (!QFileInfo(fullPath).isFile()) {
        qCDebug(lcLogvault).noquote() << QStringLiteral("File not valid - ") + fullPath;
        return Processes::NotAFile;
    }
    // The catalogue's Unchanged counts only when m_processesOf already names this path; otherwise
    // it falls through and is reported as Changed, so the caller takes the rows in.
    switch (m_catalog.load(fullPath)) {
    case ProcessCatalog::Load::NotAFile:
        return Processes::NotAFile;
    case ProcessCatalog::Load::Unreadable:
        return Processes::Unreadable;
    case ProcessCatalog::Load::Unchanged:
        if (m_processesOf == fullPath)
            return Processes::Unchanged;
        break;
    case ProcessCatalog::Load::Loaded:
        break;
    }
    m_processesOf = fullPath;
    return Processes::Changed;
}

void OpenModule::forgetProcesses()
{
    m_catalog.clear();
    m_processesOf.clear();
}

QStringList OpenModule::processNames() const
{
    QStringList names;
    names.reserve(m_catalog.rows().size());
    for (const zelk::ProcessEntry &p : m_catalog.rows())
        names << p.name;
    return names;
}

bool OpenModule::read(const QString &path, QString *error)
{
    ModuleContent read;
    // Parsed into a local first, so a failed load leaves m_content and m_current as they were.
    if (!loadModuleFile(path, m_catalog.knownForReading(), &read, error))
        return false;
    // Dropped before the move, since the old pointer would point into records that are replaced.
    m_current = nullptr;
    m_content = std::move(read);
    return true;
}

bool OpenModule::write(const QString &full, const QString &system, const QString &listedName,
                       const zelk::OutputDbFlag &db, QString *error)
{
    // A Name read from the file or set by rename wins; hasName with an empty name still writes
    // listedName.
    const QString name = m_content.hasName && !m_content.name.isEmpty() ? m_content.name : listedName;
    return saveModuleFile(full, m_content, {system, name, db}, error);
}

void OpenModule::rename(const QString &name)
{
    m_content.hasName = true;
    m_content.name = name;
}

void OpenModule::clear()
{
    m_current = nullptr;
    m_content.clear();
}

QStringList OpenModule::describeRecords() const
{
    QStringList out;
    for (const auto &entry : m_content.processes) {
        // Each map value is dereferenced, so every record in the map must be non-null; the map's
        // order gives the name order.
        const cProcess &p = *entry.second;
        out << QStringList{p.name, p.Device, p.UserGroup, QString::number(p.Level), p.OK, p.Fail,
                           p.Ack, p.Ignore, p.Latched, p.Unknown}
                   .join(QLatin1Char('|'));
    }
    return out;
}

cProcess *OpenModule::select(const QString &name)
{
    // Cleared first so a failed lookup leaves no stale current record.
    m_current = nullptr;
    if (name.isEmpty())
        return nullptr;
    m_current = findProcess(m_content.processes, name);
    if (!m_current)
        qCDebug(lcLogvault).noquote()
            << QStringLiteral("logvault::selectProcess - can't find process '") + name + QLatin1Char('\'');
    return m_current;
}

ProcessActions processActions(bool open, int selectedRows, bool clipboardHasText)
{
    ProcessActions a;
    // For example, open with one row selected and text on the clipboard allows copy and both
    // pastes, but not setMany.
    a.setMany = open && selectedRows >= 2;
    a.copy = open && selectedRows > 0;
    a.pasteSelection = open && selectedRows > 0 && clipboardHasText;
    a.pasteAll = open && clipboardHasText;
    return a;
}

} // namespace logvault
