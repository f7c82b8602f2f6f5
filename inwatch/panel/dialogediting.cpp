// The editing operations of the input editor panel: new, rename, delete,
// duplicate, paste, inputs from instances, editing many inputs, and the
// processes of inputs. Each reports its changes through markDirty() and
// setProcsChanged().
//
// Until the operations are filled in, each slot only notes that it was
// asked.

#include "dialog.h"

#include <QDebug>
#include <QListWidgetItem>
#include <QPoint>
#include <QTreeWidgetItem>

namespace inwatch {

namespace {
void notYet(const char *what)
{
    qDebug("ZELK Acq :%s is not available yet", what);
}
} // namespace

void Dialog::enableProcEditControls(QListWidgetItem *)
{
    notYet("enableProcEditControls");
}

void Dialog::startRenameInput()
{
    notYet("startRenameInput");
}

void Dialog::pasteOptions()
{
    notYet("pasteOptions");
}

void Dialog::inputDoubleClicked(QTreeWidgetItem *)
{
    notYet("inputDoubleClicked");
}

void Dialog::InputListContextMenu(QTreeWidgetItem *, const QPoint &, int)
{
    notYet("InputListContextMenu");
}

void Dialog::applyInputRename(QTreeWidgetItem *, int, const QString &)
{
    notYet("applyInputRename");
}

void Dialog::NewInput()
{
    notYet("NewInput");
}

void Dialog::DeleteSelectedInputs()
{
    notYet("DeleteSelectedInputs");
}

void Dialog::DuplicateSelectedInputs()
{
    notYet("DuplicateSelectedInputs");
}

void Dialog::DeleteSelProc()
{
    notYet("DeleteSelProc");
}

void Dialog::EditProc()
{
    notYet("EditProc");
}

void Dialog::CreateProcsForSelectedInputs()
{
    notYet("CreateProcsForSelectedInputs");
}

void Dialog::pasteNewInputFromRow(QTreeWidgetItem *)
{
    notYet("pasteNewInputFromRow");
}

void Dialog::SelectInstance()
{
    notYet("SelectInstance");
}

void Dialog::editSelectedInputs()
{
    notYet("editSelectedInputs");
}

} // namespace inwatch
