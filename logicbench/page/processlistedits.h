#pragma once
// The process list's operations that make, copy, delete and rename
// processes: "&New Process", "New &Gate", "&Duplicate", copy by template,
// "&Delete" and the in-place rename. What they do to the processes lives in
// logicbench/editing/ (listediting.h, processrows.h), the boxes they share
// in processeditsteps.h; here the rows are turned into names, the user is
// asked and the list and the panel are redrawn. The page (alm_process)
// keeps the design's slots and forwards to it.

#include "processdisplay.h"

#include <QString>

namespace logicbench {

class cProcess;
class ProcessListViewItem;

class ProcessListEdits
{
public:
    ProcessListEdits(ProcessPageParts parts, ProcessDisplay &display);

    void newProcess();
    void newGate();
    void duplicateProcess();
    void copyProcessUsingTemplate();
    void deleteProcess();
    // Opens the in-place editor of a row (only while editable).
    void startRename(ProcessListViewItem *row);
    // The in-place editor of a row confirmed `text`.
    void renameProcess(ProcessListViewItem *row, int column, const QString &text);

private:
    // Lists a process just made, selects it and starts its rename; the
    // page goes dirty.
    void showNewProcess(cProcess *process);

    ProcessPageParts m_parts;
    ProcessDisplay &m_display;
};

} // namespace logicbench
