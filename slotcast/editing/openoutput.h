#pragma once
// The open device output as the page edits it, free of widgets: the rows
// made from the system's process file (SlotTable), the module file as it
// was read or last written (its keys, unknown sections and lines that go
// back as they came), its slot templates, and what a save of it writes.
// The page's document owns it; the page shows its rows, keeps the
// infodriver number in its spin box and asks for the locks the templates
// need (OutputTemplates::Hooks).

#include "outputtemplates.h"
#include "slottable.h"

#include "config_alarm_utilities/modules/processlist.h"
#include "slotcast/records/modulefile.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace slotcast {

class OpenOutput
{
public:
    OpenOutput();
    ~OpenOutput();
    Q_DISABLE_COPY_MOVE(OpenOutput)

    SlotTable &table() { return m_table; }
    const SlotTable &table() const { return m_table; }
    OutputTemplates &templates() { return m_templates; }
    const OutputTemplates &templates() const { return m_templates; }
    // The module file as read or last written.
    const ModuleFile &content() const { return m_content; }
    // The processes of the process file the rows were made from, in its
    // order.
    const QStringList &processNames() const { return m_processNames; }

    // Makes the rows from the process file at `path` (absolute): nothing
    // when it is the file the rows came from and its stamp (path, size,
    // time) is unchanged. Rows made again keep the slot and template cells
    // their process had; with a module read (`withModule`) a process new to
    // the rows takes the module's slot and the templates claim the rows that
    // came. The table is told once.
    enum class Read { Failed, Unchanged, Read };
    Read readProcesses(const QString &path, bool withModule);
    // Whether the rows were made from the process file at `path`.
    bool rowsFrom(const QString &path) const { return !m_processesOf.isEmpty() && m_processesOf == path; }

    // Reads the module file at `path` (absolute): its slots into the rows
    // (template cells emptied, every row selectable), its templates taken
    // in; the table is told once. False, nothing changed, when it is no
    // regular file or cannot be read.
    bool readModule(const QString &path, const OutputTemplates::Source &source,
                    const std::vector<devTemplate> *saved, const OutputTemplates::Hooks &hooks);
    // Another output, or none, is open: no content, no templates; with
    // `rows` the rows lose their slots and template cells too.
    void forgetModule(bool rows = false);
    // No system: no rows, no process file, no module.
    void clear();

    // What a save (or a copy) writes: the content with these keys and the
    // templates' lines.
    struct Keys
    {
        QString name;
        QString configTool;
        QString system;
        bool db = false;
        int driver = 0;
    };
    ModuleFile toWrite(const Keys &keys) const;
    // The slots a save writes: the rows in display order once they were
    // made from the open system's process file (`rowsRead`), with the
    // export's own parameters from the same pass when `params` is given;
    // before that the module's own lines, so none is dropped.
    QList<ProcessSlot> rowsToWrite(bool rowsRead, QList<DescriptionParam> *params = nullptr) const;
    // The module as written.
    void written(ModuleFile content) { m_content = std::move(content); }
    // A save of the module into `full` (absolute): toWrite(keys) with the
    // slots of rowsToWrite(rowsRead, params). False, with *error set, when
    // it could not be written; else the module is as written.
    bool save(const QString &full, const Keys &keys, bool rowsRead, QList<DescriptionParam> *params,
              QString *error);

private:
    SlotTable m_table;
    OutputTemplates m_templates;
    ModuleFile m_content;
    zelk::ProcessList m_processList;
    QString m_processesOf;
    QStringList m_processNames;
};

} // namespace slotcast
