#pragma once
// What the device-output page does to its open output, free of widgets:
// the open output itself (OpenOutput: its rows, module content and
// templates) and its exports into the device model (OutputExports), bound
// to where the output is now (its system, module file and name), to
// whether "config/devicetypes" was synchronised and to the locks the page
// holds. Each template, module-file and export step of the page is one
// call here; the page keeps the widgets (the infodriver number, the boxes)
// and the host session, which it hands in as hooks (Page).

#include "openoutput.h"
#include "outputexports.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace zelk {
class ListFileAhead;
}

namespace slotcast {

class OutputEditor
{
public:
    // What the editor asks of the page: where the open output is now (no
    // module open: its path empty), whether the lock of a file (relative
    // path) is held, and the lock of a description file asked for (or,
    // held already, taken).
    struct Page
    {
        std::function<OutputAt()> open;
        std::function<bool(const QString &path)> held;
        std::function<void(const QString &path)> askLock;
    };

    OutputEditor(const QString &rootDir, Page page);
    ~OutputEditor();
    Q_DISABLE_COPY_MOVE(OutputEditor)

    OpenOutput &output() { return m_output; }
    const OpenOutput &output() const { return m_output; }
    OutputExports &exports() { return m_exports; }
    const OutputExports &exports() const { return m_exports; }
    // Where the open output is now.
    OutputAt open() const { return m_page.open(); }

    // "config/devicetypes" was synchronised: every description file is
    // as the repository has it, there or not.
    bool synced = false;
    // While Apply runs the exports: the instance list read ahead during
    // the module file's save.
    zelk::ListFileAhead *instancesAhead = nullptr;

    // What the page enables by the locks held: New while the outputs
    // folder (`folderLocked`) and both list files are held; Copy besides
    // while an output is open and was read (`readable`); Delete besides
    // while the output's description is held; Rename and the editor page
    // while both; the template manager once the rows were read from the
    // open system's process file.
    struct Enabled
    {
        bool newOutput = false;
        bool copy = false;
        bool remove = false;
        bool rename = false;
        bool edit = false;
        bool templates = false;
    };
    Enabled enabled(bool folderLocked, bool readable) const;

    // --- The open output's slot templates -------------------------------------
    // Where they are read, and what taking one in does: its rows claimed,
    // its description's lock asked.
    OutputTemplates::Source templateSource() const;
    OutputTemplates::Hooks templateHooks();
    // From the module file's lines; a template whose export a save noted
    // keeps the parameters that save gave.
    void loadTemplates(const QStringList &templateLines, const QStringList &instanceLines);
    // The templates kept as lines whose descriptions read now are taken
    // in, the rows told once. False when none was kept (or none is open).
    bool resolveKeptTemplates();
    // Copies of the templates, in name order (Copy).
    std::vector<devTemplate> templateCopies() const;
    // The dictionary becomes `list` (a copy's templates), the rows told
    // once.
    void setTemplates(std::vector<devTemplate> list);
    // Why the template manager may not add a template of a name (its
    // device-model id is in use) for the output open now.
    std::function<QString(const QString &)> templateNameCheck() const;
    // The manager's templates for the output `outputId` take the
    // dictionary's place (one read while it was open stays); the locks of
    // their descriptions are asked.
    void adoptTemplates(TemplateDict edited, const QString &outputId);

    // --- The module file ---------------------------------------------------------
    // Whether the rows were made from the open system's process file
    // (until then a save keeps the module's own process lines).
    bool processesRead() const;
    // Reads the module file at `path` (absolute) into the output; false,
    // nothing changed, when it cannot be read.
    bool readModule(const QString &path);
    // The slots a save writes now.
    QList<ProcessSlot> rowsToWrite() const { return m_output.rowsToWrite(processesRead()); }
    // Writes the open module into `full` (absolute) under `keys`; with
    // `withExport` its export is then due with the parameters of the same
    // pass over the rows. False, with *error set, when it could not be
    // written (no export noted).
    bool save(const QString &full, const OpenOutput::Keys &keys, bool withExport, QString *error);
    // The export of the open output is due with the parameters of its rows
    // (a save's, when given) and the infodriver number.
    void noteSave(int infodriver, const QList<DescriptionParam> *params = nullptr);
    // The open module was deleted: no export of it is due, and the output
    // holds none.
    void moduleDeleted(const QString &path);

    // --- Copy ----------------------------------------------------------------------
    // What a copy of the open output is made of: its file as written under
    // the infodriver number, its rows, its templates and the device type
    // ids the copy reads their descriptions under until it is exported.
    struct Copy
    {
        ModuleFile content;
        QList<ProcessSlot> rows;
        std::vector<devTemplate> templates;
        QStringList sourceIds;
    };
    Copy copy(int infodriver) const;
    // The copy was made at `path` (relative) under `name`: until it is
    // exported it reads its templates' descriptions where the source's
    // are.
    void copyMade(const QString &path, const QString &name, const QStringList &sourceIds);

    // --- Renames ---------------------------------------------------------------------
    // Why the open output cannot take `newName` (a device type id it would
    // give is in use, by no output of `moduleNames`); empty when it can.
    QString renameClash(const QStringList &moduleNames, const QString &newName) const;
    // The open output's device types were renamed from oldId to newId:
    // the next export renames them; the new descriptions' locks are asked.
    void noteRename(const QString &oldId, const QString &newId);

    // --- The exports -----------------------------------------------------------------
    bool exportsDue() const { return !m_exports.queue().isEmpty(); }
    // Runs the due exports (all at Apply; with onlyApplied those an Apply
    // ran already); with `report` the page is told the boxes and the locks
    // to ask.
    void runExports(bool report, bool onlyApplied, const ExportNotices &notices);
    // After a lock came: the applied exports that waited run (without
    // boxes). False when none was waiting.
    bool runAppliedExports(const ExportNotices &notices);

private:
    QString m_rootDir;
    Page m_page;
    OpenOutput m_output;
    OutputExports m_exports;
};

} // namespace slotcast
