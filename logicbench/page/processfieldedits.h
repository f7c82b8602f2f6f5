#pragma once
// The process page's operations that change fields of processes: the
// groups ("&New Group", "&Rename Group", "&Delete Group", "Set &Group"),
// the masks ("Set &Mask", "&Clear Mask", the panel's mask button), Latch /
// Ack and the inputs picked for the process shown. What they do to the
// processes lives in logicbench/editing/listediting.h, the boxes they share
// in processeditsteps.h; the page (alm_process) keeps the design's slots
// and forwards to it.

#include "processdisplay.h"

namespace logicbench {

class ProcessFieldEdits
{
public:
    ProcessFieldEdits(ProcessPageParts parts, ProcessDisplay &display);

    void newGroup();
    void renameGroup();
    void deleteGroup();
    void setProcessGroup();
    void setMask();
    void changeMask();
    void clearMask();
    void setLatchAck();
    // The pickers of the panel's input buttons, for the process shown.
    void addMultiInputs();
    void addSingleInputs();

private:

    ProcessPageParts m_parts;
    ProcessDisplay &m_display;
};

} // namespace logicbench
