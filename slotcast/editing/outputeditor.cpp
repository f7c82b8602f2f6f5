/*
 * Binds an OpenOutput and an OutputExports to the page's hooks. Each call asks the page where the
 * output is now and which locks are held, and passes the root directory and the synced flag on to
 * the template source and the exports. Loading templates takes the parameters that a noted but not
 * yet exported save gave. Saves, copies, renames and deletes each record into the export queue,
 * and runExports hands the lock check and the read-ahead instance list to the run.
 */
#include "outputeditor.h"

#include "config_alarm_utilities/alarmpaths.h"
#include "slotcast/constants.h"

namespace slotcast {

OutputEditor::OutputEditor(const QString &rootDir, Page page) : m_rootDir(rootDir), m_page(std::move(page)) {}

OutputEditor::~OutputEditor() = default;

OutputEditor::Enabled OutputEditor::enabled(bool folderLocked, bool readable) const
{
    const OutputAt at = open();
    // Every action but the template manager needs the folder lock and both list locks.
    const bool editable = folderLocked && m_page.held(kDeviceTypesList) && m_page.held(kInstancesList);
    const bool readOpen = editable && at.isOpen() && readable;
    // described needs the open output's own description lock, so rename and edit need that lock as
    // well as a readable open output.
    const bool described = editable && at.isOpen() && m_page.held(OutputExports::descriptionPath(at.system, at.name));
    return {editable, readOpen, described, described && readOpen, described && readOpen, processesRead()};
}

// ---------------------------------------------------------------------------
// Templates

OutputTemplates::Source OutputEditor::templateSource() const
{
    return m_exports.templateSource(m_rootDir, open(), synced);
}

OutputTemplates::Hooks OutputEditor::templateHooks()
{
    // The output id is taken now, so a lock asked for later uses the id the output had when the
    // hooks were made.
    const QString outputId = open().typeId();
    // The hooks hold this, so they must not outlive the editor.
    return {[this](const devTemplate &tpl) { m_output.table().claimRows(tpl); },
            [this, outputId](const QString &name) {
                m_page.askLock(descriptionRelativePath(templateTypeId(outputId, name)));
            }};
}

void OutputEditor::loadTemplates(const QStringList &templateLines, const QStringList &instanceLines)
{
    const OutputAt at = open();
    m_output.templates().load(templateLines, instanceLines, templateSource(),
                              at.isOpen() ? m_exports.queue().savedTemplates(at.path) : nullptr, templateHooks());
}

bool OutputEditor::resolveKeptTemplates()
{
    if (!open().isOpen() || m_output.templates().kept().isEmpty())
        return false;
    SlotModel::Batch batch(m_output.table().model());
    m_output.templates().resolveKept(templateSource(), templateHooks());
    return true;
}

std::vector<devTemplate> OutputEditor::templateCopies() const
{
    std::vector<devTemplate> list;
    for (const auto &entry : m_output.templates().dict())
        list.push_back(*entry.second);
    return list;
}

void OutputEditor::setTemplates(std::vector<devTemplate> list)
{
    SlotModel::Batch batch(m_output.table().model());
    m_output.templates().replace(std::move(list), templateHooks());
}

std::function<QString(const QString &)> OutputEditor::templateNameCheck() const
{
    // The output id is fixed when the check is made, not when it is called.
    return [this, outputId = open().typeId()](const QString &name) {
        return m_output.templates().nameProblem(m_rootDir, outputId, name);
    };
}

void OutputEditor::adoptTemplates(TemplateDict edited, const QString &outputId)
{
    m_output.templates().adopt(std::move(edited));
    // A lock is asked for each template's description under outputId, not under the open output's
    // id.
    for (const QString &path : OutputExports::templateDescriptions(outputId, m_output.templates().names()))
        m_page.askLock(path);
}

// ---------------------------------------------------------------------------
// The module file

bool OutputEditor::processesRead() const
{
    // This is compared with the absolute path the rows were read from.
    return m_output.rowsFrom(m_rootDir + QLatin1Char('/') + zelk::processFilePath(open().system));
}

bool OutputEditor::readModule(const QString &path)
{
    const OutputAt at = open();
    return m_output.readModule(path, templateSource(),
                               at.isOpen() ? m_exports.queue().savedTemplates(at.path) : nullptr, templateHooks());
}

bool OutputEditor::save(const QString &full, const OpenOutput::Keys &keys, bool withExport, QString *error)
{
    // rowsRead is taken before the save, so the written file and the export agree on where the
    // rows came from.
    const bool rowsRead = processesRead();
    // One pass over the rows gives the file's slots and the export's
    // parameters.
    QList<DescriptionParam> params;
    if (!m_output.save(full, keys, rowsRead, withExport ? &params : nullptr, error))
        return false;
    if (withExport)
        noteSave(keys.driver, rowsRead ? &params : nullptr);
    return true;
}

void OutputEditor::noteSave(int infodriver, const QList<DescriptionParam> *params)
{
    m_exports.noteSave(open(), infodriver, params ? *params : m_output.table().exportParams(), m_output.templates(),
                       synced);
}

void OutputEditor::moduleDeleted(const QString &path)
{
    // What an earlier Apply put into the device model stays there.
    m_exports.queue().forget(path);
    m_output.forgetModule();
}

// ---------------------------------------------------------------------------
// Copy

OutputEditor::Copy OutputEditor::copy(int infodriver) const
{
    // Only the infodriver number is given; the name, tool and system are empty and db is false.
    return {m_output.toWrite({QString(), QString(), QString(), false, infodriver}), rowsToWrite(), templateCopies(),
            m_exports.copySourceIds(open())};
}

void OutputEditor::copyMade(const QString &path, const QString &name, const QStringList &sourceIds)
{
    m_exports.queue().noteCopy(path, open().system, name, sourceIds);
}

// ---------------------------------------------------------------------------
// Renames

QString OutputEditor::renameClash(const QStringList &moduleNames, const QString &newName) const
{
    return m_exports.renameClash(m_rootDir, open(), moduleNames, newName, m_output.templates());
}

void OutputEditor::noteRename(const QString &oldId, const QString &newId)
{
    // Each description path that the rename returns gets its lock asked.
    for (const QString &path : m_exports.noteRename(open(), oldId, newId, m_output.templates().names()))
        m_page.askLock(path);
}

// ---------------------------------------------------------------------------
// The exports

void OutputEditor::runExports(bool report, bool onlyApplied, const ExportNotices &notices)
{
    // The steps carry the root, the synced flag, the read-ahead instance list and the page's lock
    // check.
    m_exports.run(report, onlyApplied, {m_rootDir, synced, instancesAhead, m_page.held}, notices);
}

bool OutputEditor::runAppliedExports(const ExportNotices &notices)
{
    if (!m_exports.queue().hasApplied())
        return false;
    // With report false, the waiting exports run without boxes.
    runExports(false, true, notices);
    return true;
}

} // namespace slotcast
