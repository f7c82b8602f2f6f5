/*
 * Keeps the open output's rows, templates and module content in step. readProcesses rebuilds the
 * rows from a process file, and readModule fills them from a module file and takes in its
 * templates. save writes the content with the given keys, the templates' lines and the rows, then
 * keeps what was written. The table changes in each read go through one SlotModel::Batch scope.
 */
#include "openoutput.h"

#include "slotcast/logging.h"

#include <QFileInfo>

namespace slotcast {

OpenOutput::OpenOutput() = default;

OpenOutput::~OpenOutput() = default;

OpenOutput::Read OpenOutput::readProcesses(const QString &path, bool withModule)
{
    if (!QFileInfo(path).isFile()) {
        qCDebug(lcSlotcast).noquote() << QStringLiteral("File not valid - ") + path;
        return Read::Failed;
    }
    const zelk::ProcessList::Load result = m_processList.load(path);
    if (result == zelk::ProcessList::Load::NotAFile || result == zelk::ProcessList::Load::Unreadable)
        return Read::Failed;
    // Unchanged skips the rebuild only for the file the rows came from; another path is read anew.
    if (result == zelk::ProcessList::Load::Unchanged && m_processesOf == path)
        return Read::Unchanged;
    m_processNames.clear();
    m_processNames.reserve(m_processList.processes().size());
    for (const zelk::ProcessEntry &entry : m_processList.processes())
        m_processNames << entry.name;
    {
        SlotModel::Batch batch(m_table.model());
        // The cells the rows have now stay with their processes, so a
        // process file that arrives or changes under an open module keeps
        // its slots.
        m_table.setProcesses(m_processList.processes(), !m_processesOf.isEmpty(),
                             withModule ? &m_content : nullptr);
        // Rows that came after the templates were read.
        if (withModule) {
            // Every template in the dictionary claims again, which reaches the rows just added.
            batch.wroteAll();
            for (const auto &entry : m_templates.dict())
                m_table.claimRows(*entry.second);
        }
    }
    // The path is recorded only after a successful read, so rowsFrom and the Unchanged check see
    // it.
    m_processesOf = path;
    return Read::Read;
}

bool OpenOutput::readModule(const QString &path, const OutputTemplates::Source &source,
                            const std::vector<devTemplate> *saved, const OutputTemplates::Hooks &hooks)
{
    if (!QFileInfo(path).isFile()) {
        qCDebug(lcSlotcast).noquote() << QStringLiteral("File not valid - ") + path;
        return false;
    }
    ModuleFile content;
    // The file is loaded into a local, so a failed read leaves the open content as it was.
    if (!content.load(path))
        return false;
    {
        // The slots and the rows the templates claim: told once.
        SlotModel::Batch batch(m_table.model());
        batch.wroteAll();
        m_table.showSlots(content);
        m_templates.load(content.templateLines, content.instanceLines, source, saved, hooks);
    }
    m_content = std::move(content);
    return true;
}

void OpenOutput::forgetModule(bool rows)
{
    m_content = ModuleFile();
    m_templates.clear();
    if (rows)
        m_table.showSlots(ModuleFile());
}

void OpenOutput::clear()
{
    forgetModule();
    m_table.model().setProcesses({});
    m_processNames.clear();
    // Forgetting the stamp makes the next read of the same file rebuild the rows.
    m_processList.forgetStamp();
    m_processesOf.clear();
}

ModuleFile OpenOutput::toWrite(const Keys &keys) const
{
    ModuleFile content = m_content;
    content.name = keys.name;
    content.configTool = keys.configTool;
    content.db = keys.db;
    content.almSystem = keys.system;
    // A written module always carries a driver entry.
    content.hasDriver = true;
    content.driver = keys.driver;
    // These are cleared so that the written template and instance lines come from the templates,
    // not from the file as read.
    content.templateLines.clear();
    content.instanceLines.clear();
    m_templates.sectionLines(content.templateLines, content.instanceLines);
    return content;
}

QList<ProcessSlot> OpenOutput::rowsToWrite(bool rowsRead, QList<DescriptionParam> *params) const
{
    // Without rows from the process file, params is left untouched.
    if (!rowsRead)
        return m_content.slotRows();
    return m_table.slotRows(params);
}

bool OpenOutput::save(const QString &full, const Keys &keys, bool rowsRead, QList<DescriptionParam> *params,
                      QString *error)
{
    ModuleFile content = toWrite(keys);
    // One pass over the rows gives the file's slots and the export's
    // parameters.
    if (!content.save(full, rowsToWrite(rowsRead, params), error))
        return false;
    // The content is kept only after the file was written; a failed save leaves it as before.
    written(std::move(content));
    return true;
}

} // namespace slotcast
