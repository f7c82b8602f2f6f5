// The process list of the database-output page: the design's slots and
// operations of the Processes tab, carried out by logvault::ProcessesTab
// (logvault/panel/processestab.h).

#include "logvault.h"

#include "logvault/panel/processestab.h"

namespace logvault {

void logvault::selectProcess(const QString &name)
{
    processes->selectProcess(name);
}

void logvault::refreshProcessRows()
{
    processes->refreshProcessRows();
}

void logvault::procSelection()
{
    processes->procSelection();
}

void logvault::filterChange()
{
    processes->filterChange();
}

void logvault::copyToClipBoard()
{
    processes->copyToClipBoard();
}

void logvault::pasteSelectedProcs()
{
    processes->pasteSelectedProcs(true);
}

void logvault::pasteAllProcs()
{
    processes->pasteSelectedProcs(false);
}

void logvault::pasteSelectedProcs(bool selectedOnly)
{
    processes->pasteSelectedProcs(selectedOnly);
}

void logvault::pasteOptions()
{
    processes->pasteOptions();
}

void logvault::setSelectedProcs()
{
    processes->setSelectedProcs();
}

void logvault::templateProcess()
{
    processes->templateProcess();
}

} // namespace logvault
