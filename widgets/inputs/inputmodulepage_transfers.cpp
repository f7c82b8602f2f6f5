// The input-module page's answers to its transfers (inputtransfers.h: what
// arrived, was locked or failed), the host replies it handles itself, and
// the local saves the page asks its document for.

#include "widgets/inputs/inputmodulepage.h"

#include "config_alarm_utilities/modules/cacqfile.h"
#include "config_alarm_utilities/names.h"
#include "widgets/inputs/inputdocument.h"
#include "widgets/inputs/inputmodulelistmodel.h"
#include "sdk/reply_messages.h"
#include "sdk/reply_paths.h"
#include "sitepick/sitepick.h"

#include <QAction>
#include <QDebug>

namespace zelk {

// ---------------------------------------------------------------------------
// What the transfers tell

void InputModulePage::loadProcessFile(const QString &path)
{
    // Held once it arrived and its lock was granted, in either order (the
    // session's books).
    m_panel->loadProcesses(rootDir() + QLatin1Char('/') + path);
    m_document->updateWriteAccess();
}

void InputModulePage::addLockedDir()
{
    updateNewAction();
    // A module opened before the lock came may now be changed.
    enableModuleActions(modules.open() != nullptr);
    m_document->updateWriteAccess();
}

QStringList InputModulePage::missingFileList() const
{
    return m_session->missing().files();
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

} // namespace zelk
