// The input-module page: construction, the host-called operations, the
// system selection, navigation and the dirty state.

#include "widgets/inputs/inputmodulepage.h"

#include "config_alarm_utilities/alarmpaths.h"

#include "widgets/documentnotices.h"
#include "config_alarm_utilities/document.h"
#include "widgets/inputs/inputdocument.h"
#include "widgets/inputs/inputmodulebrowser.h"
#include "widgets/modulelistview.h"
#include "widgets/inputs/inputmodulelistmodel.h"
#include "config_alarm_utilities/modules/cacqfile.h"
#include "sdk/prompt/prompt.h"
#include "config_alarm_utilities/names.h"
#include "sitepick/sitepick.h"

#include <QAction>
#include <QCloseEvent>
#include <QDebug>
#include <QDockWidget>
#include <QMenu>
#include <QPixmap>
#include <QToolBar>

#include <algorithm>

namespace zelk {

InputModulePage::InputModulePage(const QString &rootDir, const QString &name, const QString &reservedText,
                                 const InputPageSetup &pageSetup)
    : config_plugin_base(rootDir, name, reservedText),
      setup(pageSetup),
      modules(name)
{
    Q_ASSERT_X(setup.category && setup.makePanel && setup.setInputDocuments && setup.inputDocuments,
               "InputModulePage", "a page brings its category, panel and input documents");
    Document::setRootDirectory(rootDir);

    // Every failed download and refused lock of the tree gets its box, also
    // of what the page did not ask for.
    TransferPolicy policy{config_plugin_reply::OK, config_plugin_reply::DONE, QStringLiteral("ZELK Acq :")};
    policy.reportUnasked = true;
    m_session = new HostSession(rootDir, policy, this);
    InputTransfers::Calls calls;
    // Held once it arrived and its lock was granted, in either order (the
    // session's books).
    calls.processFileArrived = [this](const QString &path) { m_document->readProcesses(path); };
    // A file that did not arrive (the system may have none): a lock on it
    // holds nothing the page could save or upload; the session gave it back.
    calls.processFileLocked = [this](const QString &) { m_document->updateWriteAccess(); };
    calls.processFileFailed = [this] { m_document->updateWriteAccess(); };
    calls.moduleFileArrived = [this](const QString &path) {
        qCDebug(lc(), "File is '%s'", qUtf8Printable(path.section(QLatin1Char('/'), -1)));
        m_list->deliver(path);
    };
    calls.inputsDone = [this](const QString &dir) { inputsDirDone(dir); };
    calls.inputsLocked = [this](const QString &) { addLockedDir(); };
    // What did not arrive is not listed as if it had (a copy left in the
    // working copy from before is not the repository's file).
    calls.moduleFileFailed = [this](const QString &path) { m_list->dropUndelivered(path); };
    calls.documentArrived = [this] {
        m_document->documentArrived();
        showModuleWithDocuments();
    };
    calls.systemNames = [this](const QString &names) {
        if (sitepick)
            sitepick->setSystemNames(names);
    };
    // Routed before the page's own answers below.
    m_transfers = new InputTransfers(*m_session, setup.complexSpecs, setup.category, setup.procFileArrivedLine,
                                     setup.unknownResponseLine, std::move(calls), this);
    m_document = new InputDocument(modules, *m_session, *m_transfers, this);
    m_session->setDocument(m_document);
    showNoticesOf(m_document, this);
    connect(m_document, &InputDocument::notLocked, this,
            [this](const QString &path) { zelk::reportNotLocked(this, path); });
    connect(m_session, &HostSession::command, this, &InputModulePage::command);
    showSessionBoxesOf(m_session, this);
    connect(m_session, &HostSession::lockGranted, this, [this] { updateNewAction(); });
    connect(m_session, &HostSession::lockRefused, this, [this] {
        updateNewAction();
        m_document->updateWriteAccess();
    });

    m_panel = setup.makePanel(this);
    m_document->setEditor(m_panel.get());
    m_document->setHeadingPrefix(setup.moduleHeading);
    m_document->setModuleCaption(setup.moduleCaption);
    m_panel->setEnableLevel(0);

    setup.setInputDocuments(this);

    // The views around the panel; the list shows the rows of the page's
    // module list model.
    m_list = &m_document->list();
    m_browser = std::make_unique<InputModuleBrowser>(this, name, setup, m_list);
    sitepick = m_browser->sitepick();
    fileList = m_browser->list();
    connect(m_browser->newAction, &QAction::triggered, this, &InputModulePage::menuNewFile);
    connect(m_browser->deleteAction, &QAction::triggered, this, &InputModulePage::menuDeleteFile);
    connect(m_browser->duplicateAction, &QAction::triggered, this, &InputModulePage::menuDuplicateFile);
    connect(m_browser->renameAction, &QAction::triggered, this, &InputModulePage::menuRenameFile);
    connect(fileList, &ModuleListView::contextMenuRequested, this, &InputModulePage::fileListContextMenu);
    connect(fileList, &QTreeWidget::itemSelectionChanged, this, [this] {
        const QList<QTreeWidgetItem *> selected = fileList->selectedItems();
        selectFile(selected.isEmpty() ? nullptr : selected.first());
    });
    connect(fileList, &QTreeWidget::itemSelectionChanged, this, qOverload<>(&InputModulePage::selectFile));
    connect(fileList, &ModuleListView::itemRenamed, this, &InputModulePage::renameModule);
    connect(fileList, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem *item, int) { fileDoubleClicked(item); });
    connect(sitepick, &CSitepick::sysChanged, this, &InputModulePage::selectSystem);
    m_panel->connectTo(this);
}

InputModulePage::~InputModulePage()
{
    // The list's layout is kept; the views go, nothing reaches the page
    // from them meanwhile.
    m_browser.reset();
    m_list->disconnect(this);
    m_list->clear();
    // The panel goes after this body: it must find no documents then.
    m_transfers->forget();
    if (setup.inputDocuments() == static_cast<IGetDocuments *>(this))
        setup.setInputDocuments(nullptr);
}

// ---------------------------------------------------------------------------
// Host-called operations

void InputModulePage::resizeEvent(QResizeEvent *event)
{
    config_plugin_base::resizeEvent(event);
    m_panel->widget()->setGeometry(rect());
}

QDockWindowList InputModulePage::dockWindows()
{
    return m_browser->dockWindows();
}

QPopupMenuList InputModulePage::popupMenus()
{
    return m_browser->popupMenus();
}

bool InputModulePage::isDirty()
{
    return m_session->isDirty();
}

void InputModulePage::activate(bool shown)
{
    if (shown) {
        qCDebug(lc(), "ZELK Acq:- ACTIVATE ME - reload files \n");
        sendCommand(QStringLiteral("dir"), zelk::kAlarmsDir);
        const QString system = sitepick->getSystemName();
        if (!system.isEmpty())
            selectSystem(system);
        m_transfers->requestDocuments();
    } else {
        qCDebug(lc(), "ZELK Acq:- ACTIVATE NOT ME - save files we have touched locally \n");
        // Into the page's own copy: the working copy's folder gets it with
        // the next Apply only.
        if (modules.open())
            m_document->saveModule(modules.open());
        // proc_def.cfg is another page's file too: changes to it are written
        // by Apply only (docs/decisions.md, files several pages edit).
    }
}

void InputModulePage::selectSystem(const QString &sSystem)
{
    if (!sSystem.isEmpty() && !zelk::isValidSystemName(sSystem)) {
        qCWarning(lc()).noquote() << "ZELK Acq :Not an alarm system name - " + sSystem;
        return;
    }

    const QString before = m_transfers->system();
    const InputDocument::Chosen chosen = m_document->chooseSystem(sSystem);
    if (chosen.entered == InputDocument::Entered::Stayed) {
        // What could not be saved (the "Error" box said why) stays.
        qCWarning(lc()).noquote() << "ZELK Acq :Changes of " + before
                                    + " could not be saved; the page stays on them";
        return;
    }
    m_browser->newAction->setEnabled(false);
    if (chosen.left || chosen.entered == InputDocument::Entered::CheckedOut)
        enableModuleActions(false);
    if (chosen.entered == InputDocument::Entered::None)
        return;
    if (chosen.entered == InputDocument::Entered::ReadAgain) {
        loadFileList();
        const QList<QTreeWidgetItem *> selected = fileList->selectedItems();
        if (!selected.isEmpty())
            selectFile(selected.first());
    }
    m_transfers->requestInputsFolder();
    // The host has the folder's files on their way: their keys are read
    // on threads while the page takes the deliveries.
    m_list->readKeysAhead(inputsDirPath());
    updateNewAction();
    m_document->updateWriteAccess();
}

void InputModulePage::navigateTo(const QString &menuPath, const QString &context)
{
    Q_UNUSED(menuPath);
    if (!m_panel)
        return;
    const QStringList parts = context.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    if (parts.isEmpty())
        return;
    if (!inputsDirPath().isEmpty() && books().isDirLoaded(inputsDirPath())) {
        navigationPending = false;
        QTreeWidgetItem *row = m_browser->rowNamed(parts.first());
        if (!row) {
            zelk::prompt::information(this, QStringLiteral("File"),
                                      QStringLiteral("File: ") + parts.first()
                                          + QStringLiteral(" - ") + QStringLiteral("File not found"));
            return;
        }
        m_browser->selectQuietly(row);
        selectFile(row);
        if (parts.size() == 2 && !parts.at(1).trimmed().isEmpty())
            m_panel->navigateToInput(parts.at(1));
        return;
    }
    navigationPending = true;
    pendingNavigation = context;
}

void InputModulePage::navigateProc(const QString &dProcess)
{
    sendCommand(QStringLiteral("navigate"), zelk::navigateArgument(zelk::menu::kProcesses, dProcess));
}

void InputModulePage::markDirty()
{
    m_document->editorChanged();
}

void InputModulePage::setProcsChanged()
{
    m_document->setProcessesChanged();
}

void InputModulePage::apply()
{
    // The document writes the open module and the process changes, and
    // names what goes up (inputdocument.h); the session uploads what the
    // page holds.
    m_session->apply();
}

QString InputModulePage::about()
{
    return setup.about;
}

void InputModulePage::closeEvent(QCloseEvent *event)
{
    // What was not applied goes with the page (Close with Apply applied it
    // before): nothing of it is left in the working copy for another page
    // to upload.
    staging.clear();
    m_session->releaseLocks();
    event->accept();
}

int InputModulePage::currentFileAcq()
{
    return modules.open() ? modules.open()->number() : -1;
}

void InputModulePage::dummy()
{
}

// ---------------------------------------------------------------------------
// Documents and commands

DocumentSet_DeviceDescription *InputModulePage::deviceDescriptions()
{
    return m_transfers->documents().deviceDescriptions();
}

Document_Instances *InputModulePage::instances()
{
    return m_transfers->documents().instances();
}

Document_Launch *InputModulePage::launch()
{
    return m_transfers->documents().launch();
}

Document_Devicetypes *InputModulePage::deviceTypes()
{
    return m_transfers->documents().deviceTypes();
}

DocumentSet_ComplexSpec *InputModulePage::complexSpecs()
{
    return m_transfers->documents().complexSpecs();
}

void InputModulePage::sendCommand(const QString &op, const QString &arg)
{
    m_transfers->sendCommand(op, arg);
}

// ---------------------------------------------------------------------------
// Property readers

QString InputModulePage::currentModuleFile() const
{
    return modules.open() ? modules.open()->fileName() : QString();
}

QString InputModulePage::currentModuleName() const
{
    return modules.open() ? modules.open()->name() : QString();
}

QStringList InputModulePage::moduleList() const
{
    return modules.records().describe();
}

} // namespace zelk
