#pragma once
// The main widget of an input-module page: the page of the device-input
// plug-in and of the driver-status plug-in, which differ only in their
// words, their panel and whether they load the complex specifications.
// It is wiring: its document (inputdocument.h: the edit state, the module
// list model and the rules of saves, Apply and the module operations), its
// session (zelk::HostSession: the commands, the replies, the books and
// Apply), its transfers (inputtransfers.h) and its views, the browser
// (inputmodulebrowser.h: the system selector above the module list, the
// tool bar and menu of the four module actions) and the editor panel that
// fills the page. What the views ask for goes to the document; its answers
// come back as rows, panel steps and boxes.

#include "sdk/config_plugin_base.h"
#include "sdk/interfaces.h"
#include "config_alarm_utilities/documentloaders.h"
#include "config_alarm_utilities/hostsession.h"
#include "config_alarm_utilities/modules/modulelist.h"
#include "config_alarm_utilities/modules/inputmodules.h"
#include "config_alarm_utilities/modules/modulestaging.h"
#include "config_alarm_utilities/transferledger.h"
#include "sdk/config_plugin_reply.h"
#include "sdk/reply_messages.h"
#include "widgets/inputs/inputdocument.h"
#include "widgets/inputs/inputpagesetup.h"
#include "widgets/inputs/inputpanel.h"
#include "widgets/inputs/inputtransfers.h"

#include <QHash>
#include <QLoggingCategory>
#include <QPointer>
#include <QSet>
#include <QStringList>

#include <map>
#include <memory>
#include <vector>

class QAction;
class QDockWidget;
class QMenu;
class QToolBar;
class QTreeWidget;
class QTreeWidgetItem;
class QPoint;

class CSitepick;

namespace zelk {

class ModuleListView;
class InputModuleBrowser;
class InputModuleListModel;
class InputModulePage;
class FileLoad_ProcDef;
class DirLoad_Inputs;
class InputDocument;

class InputModulePage : public config_plugin_base,
                        public DialogCallbacks,
                        public IGetDocuments,
                        public ISendCommand
{
    Q_OBJECT
    // Read-only views of the page's state for tests and the host's scripts.
    Q_PROPERTY(QString currentSystem READ currentSystemName)
    Q_PROPERTY(QString currentModuleFile READ currentModuleFile)
    Q_PROPERTY(QString currentModuleName READ currentModuleName)
    Q_PROPERTY(QStringList lockedDirs READ lockedDirList)
    Q_PROPERTY(QStringList loadedDirs READ loadedDirList)
    Q_PROPERTY(QStringList heldFiles READ heldFileList)
    Q_PROPERTY(QStringList lockedFiles READ lockedFileList)
    Q_PROPERTY(QStringList modules READ moduleList)
    Q_PROPERTY(bool navigationPending READ isNavigationPending)
    Q_PROPERTY(bool processesChanged READ hasProcessesChanged)
    Q_PROPERTY(int pendingUploads READ pendingUploadCount)
    Q_PROPERTY(QStringList missingFiles READ missingFileList)

public:
    // The device-model loaders (config_alarm_utilities/documentloaders.h)
    // and the page's own two (input_loaders.h).
    using FileLoad_DevTypes = zelk::FileLoad_DevTypes;
    using FileLoad_Instances = zelk::FileLoad_Instances;
    using FileLoad_Launch = zelk::FileLoad_Launch;
    using FileLoad_ProcDef = zelk::FileLoad_ProcDef;
    using DirLoad_DevDesc = zelk::DirLoad_DevDesc;
    using DirLoad_Inputs = zelk::DirLoad_Inputs;
    using DirLoad_Complex = zelk::DirLoad_Complex;

    InputModulePage(const QString &rootDir, const QString &name, const QString &reservedText,
                    const InputPageSetup &setup);
    ~InputModulePage() override;

    Q_DISABLE_COPY_MOVE(InputModulePage)

    // --- Host-called operations ---------------------------------------------
    QDockWindowList dockWindows() override;
    QPopupMenuList popupMenus() override;
    bool isDirty() override;
    void activate(bool shown) override;
    void navigateTo(const QString &menuPath, const QString &context) override;
    void commandReply(config_plugin_reply *reply) override;

    // --- IGetDocuments ----------------------------------------------------------
    DocumentSet_DeviceDescription *deviceDescriptions() override;
    Document_Instances *instances() override;
    Document_Launch *launch() override;
    Document_Devicetypes *deviceTypes() override;
    DocumentSet_ComplexSpec *complexSpecs() override;

    // --- ISendCommand -------------------------------------------------------------
    void sendCommand(const QString &op, const QString &arg) override;

    // --- Property readers ---------------------------------------------------------
    QString currentSystemName() const { return m_transfers->system(); }
    QString currentModuleFile() const;
    QString currentModuleName() const;
    QStringList lockedDirList() const { return books().lockedDirs(); }
    QStringList loadedDirList() const { return books().loadedDirs(); }
    // The process files that arrived (the device-model lists are only
    // read, never held).
    QStringList heldFileList() const { return m_transfers->heldFiles(); }
    QStringList lockedFileList() const { return books().heldFiles(); }
    // "name|bare file name" per record, in list order.
    QStringList moduleList() const;
    bool isNavigationPending() const { return navigationPending; }
    bool hasProcessesChanged() const { return m_document->processesChanged(); }
    int pendingUploadCount() const { return books().pendingUploadCount(); }
    QStringList missingFileList() const;

    // A module file of the inputs folder arrived: listed when it is this
    // page's.
    void addFile(cAcqFile *module, const QString &entry);

signals:
    void command(QString op, QString arg);

public slots:
    // Overrides of host-called operations, also reachable as slots.
    void apply() override;
    QString about() override;
    int currentFileAcq() override;

    // The panel's signals arrive here.
    void markDirty();
    void setProcsChanged();
    void navigateProc(const QString &dProcess);

protected slots:
    void dummy();
    void fileDoubleClicked(QTreeWidgetItem *item);
    void selectSystem(const QString &sSystem);
    void renameModule(QTreeWidgetItem *item, int col, const QString &text);
    void menuRenameFile();
    void menuDuplicateFile();
    void menuDeleteFile();
    void newFile();
    void newFile(QString sFile);
    void AllocateCfgFileName(QString &sName, QString &sFullName, int &iCount);
    void menuNewFile();
    void fileListContextMenu(QTreeWidgetItem *item, const QPoint &pos, int col);
    void selectFile(QTreeWidgetItem *lvi);
    void selectFile();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    const QLoggingCategory &lc() const { return setup.category(); }
    // The books the session keeps of the page's transfers.
    const TransferLedger &books() const { return m_session->ledger(); }

    // --- What the transfers tell (inputtransfers.h) ------------------------------
    // The inputs folder's transfer is done / its lock was granted.
    void inputsDirDone(const QString &dir);
    void addLockedDir();
    // Whether the page may write into the inputs folder (the transfers read
    // the books).
    bool isInputsWritable() const { return m_transfers->isInputsWritable(); }

    // --- Module list (its rows: inputmodulelistmodel.h) --------------------------
    // Reads the inputs folder again (the document's rescan): the list's
    // rows follow; the open module's file changed on disk is read again
    // while unedited.
    void loadFileList();
    // A device-model list or description folder the inputs are looked up
    // in arrived: the open module, shown without it, is shown again with
    // it (the document's showWithDocuments), put off while a modal window
    // is open (a dialog of the panel may hold its rows).
    void showModuleWithDocuments();
    QString inputsDirPath() const { return m_transfers->inputsDirPath(); }
    // The list widget's row of a module (null when none).
    QTreeWidgetItem *rowOf(const cAcqFile *module) const;
    // Enables duplicate, delete and rename while a module is open that the
    // page may change (only delete for a module whose file it could not read).
    void enableModuleActions(bool moduleOpen);
    // "New": exactly while the current system's inputs folder is locked for
    // this page.
    void updateNewAction();

    // --- Fields (in the order of the design) -------------------------------------
    const InputPageSetup setup;
    QString pendingNavigation;
    bool navigationPending = false;
    // The browser dock with the module list, the menu, the tool bar and the
    // module actions.
    std::unique_ptr<InputModuleBrowser> m_browser;
    QPointer<ModuleListView> fileList;
    std::unique_ptr<InputPanel> m_panel;
    // The listed modules' records (one row each) with the page's own
    // module files on top: written and deleted and not applied yet, private
    // to the page until its Apply (docs/widgets-inputs-page.md).
    InputModules modules;
    ModuleStaging &staging = modules.staging();
    // The module list's rows over `modules` (the document's; the list
    // widget shows them).
    InputModuleListModel *m_list = nullptr;
    QPointer<CSitepick> sitepick;
    // The page's session with the host: the commands, the replies, the
    // books of its transfers (files asked for, arrived ("heldFiles" of the
    // design) and lock-granted ("lockedFiles": only these are saved over,
    // uploaded and unlocked), locked and loaded folders, refused locks,
    // uploads pending, the files of the inputs folder that did not arrive),
    // dirty and clean, and Apply over the page's document.
    HostSession *m_session = nullptr;
    InputDocument *m_document = nullptr;
    // The loaders of the current system and of the device-model documents,
    // what the session tells routed to them, and what the page may write.
    InputTransfers *m_transfers = nullptr;
};

// A plug-in's setup completed from its input record and panel classes: the
// record's documents (`Input::setDocuments`, `Input::documents`) and a panel
// made with the page as its callbacks, documents and parent.
template <class Input, class Panel>
InputPageSetup withRecordAndPanel(InputPageSetup setup)
{
    setup.setInputDocuments = &Input::setDocuments;
    setup.inputDocuments = &Input::documents;
    setup.makePanel = [](InputModulePage *page) -> std::unique_ptr<InputPanel> {
        return std::make_unique<PanelAdapter<Panel>>(new Panel(page, page, page));
    };
    return setup;
}

} // namespace zelk
