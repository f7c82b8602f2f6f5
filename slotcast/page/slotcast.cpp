// The device-output page: construction, the host-called operations, what
// its host session tells it, the system selection, navigation, the lock
// state and the dirty state.

#include "slotcast.h"
#include "document.h"

#include "slotcast/constants.h"
#include "slotcast/logging.h"
#include "slotcast/panel/dialog.h"

#include "config_alarm_utilities/alarmpaths.h"
#include "sdk/prompt/prompt.h"
#include "widgets/control_settings.h"
#include "widgets/modulelistview.h"
#include "widgets/outputs/outputmodulepage.h"

#include <QAction>
#include <QPushButton>

namespace slotcast {

slotcast::slotcast(const QString &rootDir, const QString &name, const QString &reservedText)
    : OutputModulePage(rootDir, name, reservedText,
                       QStringLiteral("<nobr><h3>Alarm System ZELK Output</h3></nobr>"
                                            "<p>Maps the processes of an alarm system to the slots of an "
                                            "infodriver device, one output module file per output.</p>"
                                            "<p>Part of the ZELK alarm configuration tools.</p>"),
                       DockOrder::BrowserFirst, QStringLiteral("slotcast::"), lcSlotcast),
      editor(rootDir, {[this] {
                           return OutputAt{currentSystem, currentFile ? currentFile->path() : QString(),
                                           currentFile ? currentFile->name() : QString()};
                       },
                       [this](const QString &path) { return transfers().isHeld(path); },
                       [this](const QString &path) { lockFile(path); }})
{
    // The editor page first: it always covers the whole widget.
    page = new dialog(this);
    page->setObjectName(QStringLiteral("dialog"));
    setEditor(page);

    setNaming(naming());
    buildWindows({QStringLiteral("ZELK Output"), QStringLiteral("ZELK Output"), QStringLiteral("ZELK Output"),
                  QKeySequence(Qt::Key_Delete), settings::kFileList});

    document = new Document(*this);
    page->setTable(&output().table());
    connect(page, &dialog::itemsChanged, this, &slotcast::markDirty);
    connect(page->navToProc, &QPushButton::clicked, this, &slotcast::EditProcess);
    connect(page->manTemp, &QPushButton::clicked, this, &slotcast::manageTemplate);

    useDocument(document);

    updateLockState();
}

slotcast::~slotcast()
{
    // The editor page shows the editor's rows: it goes before them.
    delete page;
}

// ---------------------------------------------------------------------------
// Host-called operations

QStringList slotcast::unlockFirst() const
{
    // Folders, then the two list files, then the description files; a lock
    // granted for a file that has not arrived yet goes back as well.
    return {kDeviceTypesList, kInstancesList};
}

// ---------------------------------------------------------------------------
// What the session tells

void slotcast::otherFolderDone(const QString &dir)
{
    if (dir != kDeviceTypesDir)
        return;
    document->deviceTypesSynced();
    resolveKeptTemplates();
    updateLockState();
    exportsAfterLock();
}

void slotcast::showDownloadError(const config_plugin_reply &reply)
{
    zelk::prompt::information(this, QStringLiteral("Error"),
                              QStringLiteral("Error:\n") + reply.error
                                  + QStringLiteral("\nNew file may be generated automatically."));
}

void slotcast::lockCame(const QString &, bool isDir)
{
    updateLockState();
    if (!isDir)
        exportsAfterLock();
}

// ---------------------------------------------------------------------------
// The alarm system

void slotcast::showOutputs(bool there)
{
    if (!there) {
        clearModules();
        return;
    }
    setCurrentFile(nullptr);
    refreshFileList();
    selectFile(fileList->selectedItems().value(0));
}

// ---------------------------------------------------------------------------
// Locks

void slotcast::lockFile(const QString &path)
{
    if (transfers().isHeld(path)) {
        updateLockState();
        return;
    }
    // Unless granted already, waiting for "config/devicetypes" to arrive.
    session().requestLock(path);
}

void slotcast::updateLockState()
{
    const QString od = zelk::outputsDirPath(currentSystem);
    const OutputEditor::Enabled on = editor.enabled(!od.isEmpty() && transfers().isDirLocked(od), isCurrentReadable());
    newAction->setEnabled(on.newOutput);
    duplicateAction->setEnabled(on.copy);
    deleteAction->setEnabled(on.remove);
    renameAction->setEnabled(on.rename);
    page->setEnabled(on.edit);
    // The manager lists parameters and instances from the process file.
    page->manTemp->setEnabled(on.templates);
}

// ---------------------------------------------------------------------------
// Navigation

void slotcast::openModuleRow(QTreeWidgetItem *row)
{
    fileList->clearSelection();
    row->setSelected(true);
    fileList->setCurrentItem(row);
}

bool slotcast::showProcess(const QString &name)
{
    const int row = page->findProcess(name);
    if (row < 0)
        return false;
    page->showRow(row);
    return true;
}

QString slotcast::currentProcessName() const
{
    const int row = page->currentRow();
    return row >= 0 ? rows().process(row) : QString();
}

void slotcast::dummy() {}

void slotcast::dummy1() {}

} // namespace slotcast
