#pragma once
// The Processes tab of the database-output page at work: which process the
// editor page shows, the process list's selection and the buttons it
// enables, the text and level filter, the rows' log columns, copy and paste
// of log settings through the clipboard, and the two bulk dialogs ("Set
// Selected Processes", "Manage Templates"). It works on the open module
// (logvault::OpenModule: its records and current process) through the
// editor page's widgets; the rules themselves are logvault/editing's.
//
// The page (logvault::logvault) keeps the design's slots and connections
// and forwards them here; the methods keep the slots' names. The page
// hands in what it alone knows (Page): whether a module is open and was
// read, its markDirty(), and its loading guard.

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QWidget;

namespace zelk {
struct ProcessEntry;
}

namespace logvault {

class dialog;
class manage_temp;
class OpenModule;

class ProcessesTab : public QObject
{
    Q_OBJECT

public:
    struct Page
    {
        // The parent of the paste question.
        QWidget *boxParent = nullptr;
        // A module is open and was read: only then are its records edited.
        std::function<bool()> open;
        // The open module changed (nothing while the page loads).
        std::function<void()> markDirty;
        // The page's loading guard (the views' signals while it is set are
        // no edits), and whether a selection of a file is in progress (the
        // guard then stays set after a process was shown).
        bool *loading = nullptr;
        std::function<bool()> selecting;
    };

    ProcessesTab(dialog *editor, OpenModule &module, Page page, QObject *parent = nullptr);
    ~ProcessesTab() override;
    Q_DISABLE_COPY_MOVE(ProcessesTab)

    // --- Showing processes ----------------------------------------------------
    // The editor's fields of the shown process go into its record.
    void storeShown();
    // The process the editor page shows becomes `name`'s record (none for
    // an empty or unknown name); the shown one's fields are stored first.
    void selectProcess(const QString &name);
    // Columns 2 to 10 of every row with a record mirror the record; the
    // selection is cleared.
    void refreshProcessRows();
    // The rows of the system's process definitions (the views' signals
    // meanwhile are no edits).
    void setRows(const QList<zelk::ProcessEntry> &rows);
    // A module was read: its records shown in the rows, and the process
    // `remembered` (shown before) shown again, its row selected.
    void showModule(const QString &remembered);
    // No module: no process shown, empty fields, the log columns empty.
    void clearModule();
    // Navigation: `name`'s row made the one selected and scrolled to
    // (shown again when the filter hid it); false when no row names it.
    bool showProcess(const QString &name);

    // --- The design's slots of the page, forwarded --------------------------------
    // The selection (or the clipboard) changed: the buttons it allows, and
    // the process of a single selected row shown.
    void procSelection();
    // The rows "editFilter" and "cbLevelFilter" pass are shown, none
    // selected.
    void filterChange();
    // The selected processes' log settings to the clipboard.
    void copyToClipBoard();
    // The clipboard pasted into the selected processes (or all of them).
    void pasteSelectedProcs(bool selectedOnly);
    // Asks All / Selected / Cancel, then pastes.
    void pasteOptions();
    // The "Set Selected Processes" dialog on the selected processes.
    void setSelectedProcs();
    // The "Manage Templates" dialog, proposing the selected names' common
    // beginning.
    void templateProcess();

private:
    // Shows the current process again (its record changed).
    void showCurrentProcess();
    // Pastes the clipboard's lines into the records of these processes
    // (null: into every process).
    void pasteInto(const QStringList *selected);
    // The page is loading: while `set`, and afterwards while a selection
    // of a file is in progress.
    void setLoading(bool set);

    dialog *m_editor;
    OpenModule &m_module;
    Page m_page;
    // Built at its first use and started anew at each (templateProcess):
    // building its widgets cost more than the rest of a use.
    std::unique_ptr<manage_temp> m_templates;
};

} // namespace logvault
