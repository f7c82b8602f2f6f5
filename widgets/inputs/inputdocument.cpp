#include "inputdocument.h"

#include "widgets/inputs/inputeditor.h"
#include "widgets/inputs/inputmodulelistmodel.h"
#include "widgets/inputs/inputtransfers.h"

#include "config_alarm_utilities/folderrefetch.h"
#include "config_alarm_utilities/hostsession.h"
#include "config_alarm_utilities/localdirs.h"
#include "config_alarm_utilities/modules/cacqfile.h"
#include "config_alarm_utilities/modules/inputmodules.h"
#include "config_alarm_utilities/modules/modulenames.h"

#include <QFileInfo>

#include <utility>

namespace zelk {

InputDocument::InputDocument(InputModules &modules, HostSession &session, InputTransfers &transfers,
                             QObject *parent)
    : PageDocument(parent),
      m_modules(modules),
      m_session(session),
      m_transfers(transfers),
      m_list(new InputModuleListModel(modules, session.rootDir(), this))
{
    // The open module leaving the list leaves the editor; its heading
    // follows it.
    connect(m_list, &InputModuleListModel::openLeaving, this, [this] {
        if (m_editor) {
            m_editor->clearModule();
            m_editor->setEnableLevel(0);
        }
    });
    connect(m_list, &InputModuleListModel::openChanged, this, &InputDocument::showHeading);
}

// ---------------------------------------------------------------------------
// The open module in the editor

void InputDocument::showHeading()
{
    if (!m_editor)
        return;
    const cAcqFile *open = m_modules.open();
    m_editor->setModuleHeading(open ? m_headingPrefix + open->name().toHtmlEscaped() + QStringLiteral("</h1>")
                                    : QStringLiteral("<h1>Module</h1>"));
}

void InputDocument::updateWriteAccess()
{
    m_editor->setWriteAccess(openRights().change, m_transfers.isProcFileWritable());
}

void InputDocument::readProcesses(const QString &path)
{
    m_editor->loadProcesses(rootDir() + QLatin1Char('/') + path);
    updateWriteAccess();
}

bool InputDocument::openModule(const QString &path)
{
    // The save may open a box, while which the host's replies are handled:
    // the module to open is found by its file after it.
    if (m_modules.open() && !saveOpenModule())
        return false;
    cAcqFile *module = path.isEmpty() ? nullptr : m_modules.records().ofPath(path);
    m_modules.setOpen(module);
    m_loading = true;
    m_editor->clearModule();
    m_editor->setEnableLevel(module ? 2 : 0);
    if (module)
        m_editor->loadFile(modulePath(module->fileName()));
    showHeading();
    updateWriteAccess();
    m_loading = false;
    m_documentsToShow = false;
    return true;
}

void InputDocument::editorChanged()
{
    if (!m_loading)
        m_session.markDirty();
}

InputDocument::Selected InputDocument::select(const QString &path, const QString &name)
{
    cAcqFile *module = m_list->moduleOf(path, name);
    if (m_modules.open() && module == m_modules.open())
        return Selected::Same;
    return openModule(module ? module->fileName() : QString()) ? Selected::Opened : Selected::Stayed;
}

void InputDocument::documentArrived()
{
    m_documentsToShow = m_modules.open() != nullptr;
}

InputDocument::Reshown InputDocument::showWithDocuments(bool modalOpen)
{
    if (!m_documentsToShow)
        return Reshown::Nothing;
    if (!m_modules.open() || isUnread(m_modules.open())) {
        m_documentsToShow = false;
        return Reshown::Nothing;
    }
    if (modalOpen || m_loading)
        return Reshown::Later;
    m_documentsToShow = false;
    return reopenWithDocuments() ? Reshown::Reopened : Reshown::Nothing;
}

bool InputDocument::makeInputsFolder(const QString &dir)
{
    const QString failed = zelk::makeFolderLevels(rootDir(), dir);
    if (failed.isEmpty())
        return true;
    emit notice(Notice::Critical, QStringLiteral("Alarms/ZELK Acquisition"),
                QStringLiteral("Could not Create directory\n") + failed + QStringLiteral(".\n\n"));
    return false;
}

void InputDocument::reloadOpen()
{
    const bool wasLoading = std::exchange(m_loading, true);
    m_editor->clearModule();
    m_editor->setEnableLevel(2);
    m_editor->loadFile(modulePath(m_modules.open()->fileName()));
    showHeading();
    updateWriteAccess();
    m_loading = wasLoading;
}

bool InputDocument::reopenWithDocuments()
{
    cAcqFile *open = m_modules.open();
    m_editor->applyCurrentInput();
    const bool edited = m_session.isDirty() && m_editor->isModuleChanged();
    if (edited && (!m_transfers.isModuleWritable(open->fileName()) || !saveModule(open)))
        return false;
    const QString input = m_editor->currentInputName();
    reloadOpen();
    // (The file read holds it: it was saved into it, or not changed.)
    if (!input.isEmpty() && input != m_editor->currentInputName())
        m_editor->navigateToInput(input);
    return true;
}

InputDocument::Made InputDocument::notMade(const QString &problem)
{
    emit notice(Notice::Critical, m_moduleCaption, problem);
    return {nullptr, problem};
}

InputDocument::Made InputDocument::newModule()
{
    const NewFile file = newModuleFile();
    if (file.path.isEmpty())
        return notMade(QStringLiteral("No free module file name is left in ") + m_transfers.inputsDirPath()
                       + QStringLiteral("."));
    m_editor->clearModule();
    cAcqFile *module = m_list->addNew(file.path, file.entry, file.number);
    showHeading();
    m_loading = false;
    m_session.markDirty();
    saveModule(module);
    return {module, QString()};
}

InputDocument::Made InputDocument::copyOpen()
{
    const NewFile file = newModuleFile();
    if (file.path.isEmpty())
        return notMade(QStringLiteral("No free module file name is left in ") + m_transfers.inputsDirPath()
                       + QStringLiteral("."));
    // The copy's name passes what a rename passes.
    const InputModules::CopyName copyName = m_modules.copyOfOpen();
    if (!copyName.problem.isEmpty())
        return notMade(QStringLiteral("No copy was made. ") + copyName.problem);
    cAcqFile *copy = m_list->addCopyOfOpen(file.path, copyName.name, file.number);
    showHeading();
    // The editor's inputs (those of the module copied) go into the copy at
    // once.
    if (!m_loading)
        m_session.markDirty();
    saveModule(copy);
    return {copy, QString()};
}

InputDocument::Deleted InputDocument::deleteAndCloseOpen()
{
    // (Process changes made for the module stay with the editor until
    // Apply.) Its file leaves the working copy with the next Apply; a file
    // that could not go then is reported now.
    if (!openRights().remove || !deleteOpen())
        return Deleted::No;
    cAcqFile *module = m_modules.open();
    const bool listed = m_modules.records().ofPath(module->fileName()) == module;
    if (listed)
        m_list->remove(module);
    m_modules.setOpen(nullptr);
    m_editor->clearModule();
    m_editor->setEnableLevel(0);
    showHeading();
    if (!m_loading)
        m_session.markDirty();
    return listed ? Deleted::Listed : Deleted::Unlisted;
}

InputDocument::Renamed InputDocument::renameOpen(const QString &path, const QString &text)
{
    cAcqFile *open = m_modules.open();
    if (!open)
        return {};
    if (!path.isEmpty() && path != open->fileName()) {
        // Only the open module is renamed; another row keeps its name.
        m_list->refresh(m_modules.records().ofPath(path));
        return {};
    }
    if (text == open->name())
        return {};
    if (isUnread(open)) {
        m_list->refresh(open);
        return {false, QStringLiteral("The module file could not be read: the module is not renamed."), false};
    }
    QString why;
    const InputModules::Rename rename = m_list->renameOpen(text, &why);
    if (rename == InputModules::Rename::Allowed) {
        if (!m_loading)
            m_session.markDirty();
        return {true, QString(), false};
    }
    m_list->refresh(open);
    if (rename == InputModules::Rename::Empty)
        return {};
    return {false,
            rename == InputModules::Rename::Clashes ? QStringLiteral("New name clashes with another module.")
                                                    : QStringLiteral("New name is not valid.\n") + why,
            true};
}

InputDocument::Rescanned InputDocument::rescan()
{
    const InputModuleListModel::Rescan scan =
        m_list->rescan(m_transfers.inputsDirPath(), m_session.missing().fileSet());
    Rescanned result{scan.openDisowned, scan.openReread, false};
    if (scan.openReread && m_modules.open() && !m_editor->isModuleChanged()) {
        reloadOpen();
        result.openReloaded = true;
    }
    return result;
}

// ---------------------------------------------------------------------------
// The system

InputDocument::Chosen InputDocument::chooseSystem(const QString &system)
{
    if (!saveOpenModule() && system != m_transfers.system())
        return {Entered::Stayed, false};
    Chosen chosen;
    if (system != m_transfers.system() && (!system.isEmpty() || !m_transfers.system().isEmpty())) {
        leaveSystem();
        chosen.left = true;
    }
    if (!system.isEmpty())
        chosen.entered = enterSystem(system) ? Entered::CheckedOut : Entered::ReadAgain;
    return chosen;
}

void InputDocument::leaveSystem()
{
    m_list->clear();
    m_editor->clearModule();
    m_editor->setEnableLevel(0);
    // The processes held are the system's left: the next system's inputs
    // must not be shown with them or joined to them, even when its
    // proc_def.cfg never arrives. Their changes not applied yet are kept
    // for that file.
    const QString procPath = m_transfers.processFilePath();
    if (!procPath.isEmpty() && m_editor->hasProcessChanges())
        keepProcessChanges(procPath, m_editor->takeProcessChanges());
    m_editor->forgetProcesses();
    m_transfers.leaveSystem();
}

bool InputDocument::enterSystem(const QString &system)
{
    const QString procPath = m_transfers.enterProcessFile(system);
    // Changes kept for this file go back to the editor; a read of the file
    // keeps them on top.
    if (std::unique_ptr<ProcessChanges> kept = takeKeptProcessChanges(procPath)) {
        m_editor->restoreProcessChanges(std::move(*kept));
        setProcessesChanged();
    }
    if (m_transfers.requestProcessFile())
        m_editor->loadProcesses(rootDir() + QLatin1Char('/') + procPath);
    // The inputs folder: checked out anew when never loaded or its lock was
    // refused (its files come as the repository has them now and the lock
    // may be granted); else the files of it that did not arrive are asked
    // for again. The records go with the list; the editor must not keep
    // showing a module the page no longer lists (its edits were saved
    // before; its process changes stay).
    m_transfers.enterInputsFolder();
    const bool checkout = m_transfers.inputsNeedCheckout();
    if (checkout)
        m_list->clear();
    return checkout;
}

QString InputDocument::rootDir() const
{
    return m_session.rootDir();
}

QList<PageDocument::Request> InputDocument::needs(const QString &) const
{
    return {};
}

void InputDocument::load(const QString &) {}

// ---------------------------------------------------------------------------
// Local saves

QString InputDocument::modulePath(const QString &fileName) const
{
    return m_modules.localPath(rootDir(), fileName);
}

bool InputDocument::isUnread(const cAcqFile *module) const
{
    return module && m_editor->unreadablePath() == modulePath(module->fileName());
}

void InputDocument::reportReadOnly(const QString &path)
{
    if (m_session.firstReadOnlyNotice(path))
        emit notLocked(path);
}

void InputDocument::reportError(const QString &text)
{
    emit notice(Notice::Critical, QStringLiteral("Error"), QStringLiteral("Error:\n") + text);
}

void InputDocument::reportUnwritten(const QString &path)
{
    reportError(QStringLiteral("The module file ") + path + QStringLiteral(" could not be written."));
}

bool InputDocument::saveModule(cAcqFile *module)
{
    if (!module)
        return false;
    if (!m_transfers.isModuleWritable(module->fileName())) {
        // Without the folder's lock nothing is written over or beside it.
        m_editor->applyCurrentInput();
        if (m_session.isDirty() && (m_editor->isModuleChanged() || module->isModified())) {
            const int slash = module->fileName().lastIndexOf(QLatin1Char('/'));
            reportReadOnly(module->fileName().left(slash));
        }
        return false;
    }
    const QString path = module->fileName();
    const bool dirty = m_session.isDirty();
    const bool writes = m_modules.needsWrite(rootDir(), *module, dirty, m_editor->isModuleChanged());
    if (writes && isUnread(module))
        return false;   // never read, so never saved over
    const QString root = m_modules.writeRoot(rootDir(), path, writes);
    if (root.isEmpty()) {
        reportUnwritten(path);
        return false;
    }
    const FileStamp before = module->stamp();
    const bool saved = m_editor->saveFile(module, root, m_modules.owner(), dirty);
    m_modules.noteSaved(*module, before, saved && writes);
    if (!saved) {
        if (isUnread(module))
            return false;   // never read, so never saved over
        reportUnwritten(path);
        return false;
    }
    return true;
}

bool InputDocument::saveOpenModule()
{
    cAcqFile *open = m_modules.open();
    if (!open)
        return true;
    // Decided before the save: its box lets the host's replies in, which
    // may let the module go.
    const bool mayWrite = m_transfers.isModuleWritable(open->fileName()) && !isUnread(open);
    // A module the page may not write has nothing to save, unless it was
    // changed (before its lock was refused): that edit is not saved, so it
    // must not be let go.
    const bool edited = m_session.isDirty() && (m_editor->isModuleChanged() || open->isModified());
    return saveModule(open) || (!mayWrite && !edited);
}

bool InputDocument::saveProcesses()
{
    const QString procPath = m_transfers.processFilePath();
    if (procPath.isEmpty())
        return true;
    if (!m_editor->hasProcessChanges())
        return true;
    if (!m_transfers.isProcFileWritable()) {
        reportReadOnly(procPath);
        return false;
    }
    if (!m_editor->saveProcesses(rootDir() + QLatin1Char('/') + procPath)) {
        reportError(QStringLiteral("The process file ") + procPath + QStringLiteral(" could not be written."));
        return false;
    }
    return true;
}

// ---------------------------------------------------------------------------
// The module operations' rules

InputDocument::OpenRights InputDocument::openRights() const
{
    const cAcqFile *open = m_modules.open();
    if (!open || !m_transfers.isModuleWritable(open->fileName()))
        return {};
    return {!isUnread(open), true};
}

InputDocument::NewFile InputDocument::newModuleFile() const
{
    const QString dir = m_transfers.inputsDirPath();
    const int n = m_modules.allocateNumber(rootDir(), dir, m_session.missing().filesIn(dir),
                                           m_editor->modulesNamedByProcesses());
    if (n <= 0)
        return {};
    const QString entry = moduleEntryName(n);
    return {entry, dir + QLatin1Char('/') + entry, n};
}

bool InputDocument::deleteOpen()
{
    const cAcqFile *open = m_modules.open();
    if (!open)
        return false;
    const QString local = rootDir() + QLatin1Char('/') + open->fileName();
    const bool inWorkingCopy = QFileInfo::exists(local);
    if (inWorkingCopy && !QFileInfo(QFileInfo(local).absolutePath()).isWritable()) {
        reportError(QStringLiteral("The module file ") + open->fileName() + QStringLiteral(" could not be removed."));
        return false;
    }
    m_modules.noteDeleted(*open, inWorkingCopy);
    return true;
}

// ---------------------------------------------------------------------------
// Apply

bool InputDocument::save()
{
    m_unsavedDir.clear();
    m_unsavedFiles.clear();
    m_editor->applyCurrentInput();
    // A file that could not be written locally (the user was told) is not
    // uploaded: the repository would get the old file and the page would
    // go clean with the changes unsaved. The page stays dirty instead.
    const QString openDir = m_modules.open()
        ? m_modules.open()->fileName().section(QLatin1Char('/'), 0, -2)
        : QString();
    if (!saveOpenModule())
        m_unsavedDir = openDir;
    // Process changes go into proc_def.cfg now, onto the file as it is
    // (what another page applied there stays): the current system's and
    // those kept for the systems left.
    const QString procPath = m_transfers.processFilePath();
    if (!procPath.isEmpty() && m_editor->hasProcessChanges() && !saveProcesses())
        m_unsavedFiles.insert(procPath);
    const TransferLedger &books = m_session.ledger();
    for (auto it = m_keptProcessChanges.begin(); it != m_keptProcessChanges.end();) {
        const QString &file = it->first;
        if (!books.isHeld(file)) {
            reportReadOnly(file);
        } else if (!it->second->write(rootDir() + QLatin1Char('/') + file)) {
            reportError(QStringLiteral("The process file ") + file + QStringLiteral(" could not be written."));
        } else {
            it = m_keptProcessChanges.erase(it);
            continue;
        }
        m_unsavedFiles.insert(file);
        ++it;
    }
    return m_unsavedDir.isEmpty() && m_unsavedFiles.isEmpty();
}

void InputDocument::keepProcessChanges(const QString &file, ProcessChanges changes)
{
    m_keptProcessChanges[file] = std::make_unique<ProcessChanges>(std::move(changes));
}

std::unique_ptr<ProcessChanges> InputDocument::takeKeptProcessChanges(const QString &file)
{
    auto kept = m_keptProcessChanges.find(file);
    if (kept == m_keptProcessChanges.end())
        return nullptr;
    std::unique_ptr<ProcessChanges> changes = std::move(kept->second);
    m_keptProcessChanges.erase(kept);
    return changes;
}

bool InputDocument::isModified() const
{
    return m_session.isDirty();
}

bool InputDocument::saveFolder(const QString &dir)
{
    // The page's module files and deletes go into the working copy now,
    // just before the folder is mirrored up, all of them or none.
    const ModuleStaging::Applied applied = m_modules.applyFolder(rootDir(), dir);
    for (const QString &path : applied.unwritten)
        reportUnwritten(path);
    for (const QString &path : applied.unremoved)
        reportError(QStringLiteral("The module file ") + path + QStringLiteral(" could not be removed."));
    return applied.complete();
}

QList<PageDocument::Upload> InputDocument::uploads(const TransferLedger &books, bool) const
{
    QList<Upload> out;
    const QString current = m_transfers.inputsDirPath();
    for (const QString &dir : books.lockedDirs()) {
        if (dir == m_unsavedDir)
            continue;
        // Files of the current folder that did not arrive are asked for
        // again first.
        out.append({dir, true, dir == current});
    }
    for (const QString &file : books.heldFiles()) {
        if (!m_unsavedFiles.contains(file))
            out.append({file, false, false});
    }
    return out;
}

void InputDocument::applied()
{
    m_modules.records().clearModified();
    m_processesChanged = false;
}

} // namespace zelk
