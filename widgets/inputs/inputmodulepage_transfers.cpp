// The input-module page's answers to its transfers (inputtransfers.h: what
// arrived, was locked or failed), the host replies it handles itself, and
// the local saves before uploads.

#include "widgets/inputs/inputmodulepage.h"

#include "config_alarm_utilities/modules/cacqfile.h"
#include "config_alarm_utilities/names.h"
#include "sdk/prompt/prompt.h"
#include "sdk/reply_messages.h"
#include "sdk/reply_paths.h"
#include "sitepick/sitepick.h"

#include <QAction>
#include <QDebug>
#include <QDir>
#include <QFileInfo>

namespace zelk {

// ---------------------------------------------------------------------------
// What the transfers tell

void InputModulePage::loadProcessFile(const QString &path)
{
    // Held once it arrived and its lock was granted, in either order (the
    // session's books).
    m_panel->loadProcesses(rootDir() + QLatin1Char('/') + path);
    updateWriteAccess();
}

void InputModulePage::addLockedDir()
{
    updateNewAction();
    // A module opened before the lock came may now be changed.
    enableModuleActions(modules.open() != nullptr);
    updateWriteAccess();
}

void InputModulePage::updateWriteAccess()
{
    const bool module = modules.open() && isModuleWritable(modules.open()->fileName())
        && !isModuleUnread(modules.open());
    m_panel->setWriteAccess(module, isProcFileWritable());
}

QStringList InputModulePage::missingFileList() const
{
    return m_session->missing().files();
}

void InputModulePage::moduleDownloadFailed(const QString &path)
{
    // What did not arrive is not listed as if it had (a copy left in the
    // working copy from before is not the repository's file).
    cAcqFile *listed = moduleRecords.ofPath(path);
    if (listed && listed != modules.open())
        removeModule(listed);
}

void InputModulePage::inputsDirDone(const QString &dir)
{
    if (createModuleDirectory(dir))
        return;
    // Whatever order the host's replies came in, the list now holds every
    // module file of the folder.
    loadFileList();
    if (navigationPending)
        navigateTo(QString(), pendingNavigation);
}

// ---------------------------------------------------------------------------
// Replies

void InputModulePage::commandReply(config_plugin_reply *reply)
{
    if (!reply)
        return;
    if (reply->op == QLatin1String("dir")) {
        zelk::logReply(*reply);
        if (reply->status == config_plugin_reply::OK && sitepick)
            sitepick->setSystemNames(reply->error);
        return;
    }
    if (reply->op == QLatin1String("download")
        && (reply->status > config_plugin_reply::DONE || reply->status < 0)) {
        zelk::logReply(*reply);
        qCDebug(lc(), "%s", setup.unknownResponseLine.constData());
        return;
    }
    m_session->commandReply(*reply);
}

// ---------------------------------------------------------------------------
// Local saves

void InputModulePage::reportReadOnly(const QString &path)
{
    if (m_session->firstReadOnlyNotice(path))
        zelk::reportNotLocked(this, path);
}

bool InputModulePage::saveCurrentFile(cAcqFile *module)
{
    if (!module)
        return false;
    if (!isModuleWritable(module->fileName())) {
        // Without the folder's lock nothing is written over or beside it.
        m_panel->applyCurrentInput();
        if (m_session->isDirty() && (m_panel->isModuleChanged() || module->isModified())) {
            const int slash = module->fileName().lastIndexOf(QLatin1Char('/'));
            reportReadOnly(module->fileName().left(slash));
        }
        return false;
    }
    const QString path = module->fileName();
    const bool dirty = m_session->isDirty();
    const bool writes = modules.needsWrite(rootDir(), *module, dirty, m_panel->isModuleChanged());
    if (writes && isModuleUnread(module))
        return false;   // never read, so never saved over
    const QString root = modules.writeRoot(rootDir(), path, writes);
    if (root.isEmpty()) {
        reportUnwritten(path);
        return false;
    }
    const FileStamp before = module->stamp();
    const bool saved = m_panel->saveFile(module, root, name(), dirty);
    modules.noteSaved(*module, before, saved && writes);
    if (!saved) {
        if (isModuleUnread(module))
            return false;   // never read, so never saved over
        reportUnwritten(path);
        return false;
    }
    return true;
}

void InputModulePage::reportUnwritten(const QString &path)
{
    zelk::prompt::critical(this, QStringLiteral("Error"),
                           QStringLiteral("Error:\nThe module file ") + path + QStringLiteral(" could not be written."));
}

QString InputModulePage::modulePath(const QString &fileName) const
{
    return modules.localPath(rootDir(), fileName);
}

bool InputModulePage::applyModuleFiles(const QString &dir)
{
    const ModuleStaging::Applied applied = modules.applyFolder(rootDir(), dir);
    for (const QString &path : applied.unwritten)
        reportUnwritten(path);
    for (const QString &path : applied.unremoved)
        zelk::prompt::critical(this, QStringLiteral("Error"),
                               QStringLiteral("Error:\nThe module file ") + path
                                   + QStringLiteral(" could not be removed."));
    return applied.complete();
}

bool InputModulePage::saveOpenModule()
{
    if (!modules.open())
        return true;
    // Decided before the save: its box lets the host's replies in, which
    // may let the module go.
    const bool mayWrite =
        isModuleWritable(modules.open()->fileName()) && !isModuleUnread(modules.open());
    // A module the page may not write has nothing to save, unless it was
    // changed (before its lock was refused): that edit is not saved, so it
    // must not be let go.
    const bool edited = m_session->isDirty() && (m_panel->isModuleChanged() || modules.open()->isModified());
    return saveCurrentFile(modules.open()) || (!mayWrite && !edited);
}

bool InputModulePage::saveProcesses()
{
    const QString procPath = m_transfers->processFilePath();
    if (procPath.isEmpty())
        return true;
    if (!m_panel->hasProcessChanges())
        return true;
    if (!isProcFileWritable()) {
        reportReadOnly(procPath);
        return false;
    }
    if (!m_panel->saveProcesses(rootDir() + QLatin1Char('/') + procPath)) {
        zelk::prompt::critical(this, QStringLiteral("Error"),
                               QStringLiteral("Error:\nThe process file ") + procPath
                                   + QStringLiteral(" could not be written."));
        return false;
    }
    return true;
}

} // namespace zelk
