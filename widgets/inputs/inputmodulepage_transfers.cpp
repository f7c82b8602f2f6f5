// The input-module page's answers to its transfers (inputtransfers.h: what
// arrived or was locked) and the host's replies, which its transfers route.

#include "widgets/inputs/inputmodulepage.h"

#include "widgets/inputs/inputdocument.h"

namespace zelk {

// ---------------------------------------------------------------------------
// What the transfers tell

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
    if (!m_document->makeInputsFolder(dir))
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
    if (reply)
        m_transfers->reply(*reply);
}

} // namespace zelk
