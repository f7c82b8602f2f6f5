#include "rosterbook.h"

#include "rosterbook/constants.h"
#include "rosterbook/logging.h"
#include "rosterbook/panel/instancescustomtable.h"
#include "rosterbook/panel/rosterbookdlg.h"

#include "platform/glyphbank/glyph_icon.h"
#include "sdk/prompt/prompt.h"
#include "sdk/reply_messages.h"
#include "sdk/reply_paths.h"

#include <QAction>
#include <QCloseEvent>
#include <QMenu>
#include <QPushButton>
#include <QToolBar>

namespace rosterbook {

rosterbook::rosterbook(const QString &rootDir, const QString &name, const QString &reservedText)
    : config_plugin_base(rootDir, name, reservedText)
{
    panel = new rosterbookDlg(rootDir, this, "rosterbookDlg");
    panel->show();
    connect(panel, &rosterbookDlg::command, this, &rosterbook::command);
    // Every change the panel reports counts against the next clean.
    connect(panel, &rosterbookDlg::command, this, [this](const QString &op, const QString &) {
        if (op == QLatin1String("dirty"))
            transfers.noteChange();
    });

    toolBar = new QToolBar();
    toolBar->setObjectName(name + QStringLiteral("Template Plugin Toolbar"));
    editMenu = new QMenu();
    editMenu->setObjectName(QStringLiteral("&Edit"));
    editMenu->setTitle(QStringLiteral("&Edit"));

    auto makeAction = [this](const char *objectName, const QString &text, const QString &menuText,
                             const char *icon, const QKeySequence &key,
                             void (rosterbookDlg::*slot)()) {
        auto *action = new QAction(zelk::glyphIcon(icon), menuText, this);
        action->setObjectName(QLatin1String(objectName));
        action->setIconText(text);
        action->setToolTip(text);
        action->setStatusTip(text);
        action->setShortcut(key);
        connect(action, &QAction::triggered, panel, slot);
        editMenu->addAction(action);
        toolBar->addAction(action);
        return action;
    };
    newAction = makeAction("new", QStringLiteral("New Instance"), QStringLiteral("&New"), "filenew",
                           QKeySequence(Qt::CTRL | Qt::Key_N), &rosterbookDlg::doCreateNewInstance);
    deleteAction = makeAction("delete", QStringLiteral("Delete Instance"), QStringLiteral("&Delete"),
                              "filedelete", QKeySequence(Qt::CTRL | Qt::Key_X),
                              &rosterbookDlg::doDeleteInstance);
    duplicateAction = makeAction("duplicate", QStringLiteral("Duplicate Instance"),
                                 QStringLiteral("&Duplicate"), "duplicate",
                                 QKeySequence(Qt::CTRL | Qt::Key_D),
                                 &rosterbookDlg::doDuplicateInstance);

    for (instancesCustomTable *table :
         {panel->tableDevices, panel->tableViewTop, panel->tableViewBottom})
        connect(table, &instancesCustomTable::contextMenuRequested, this,
                &rosterbook::deviceContextMenu);
    updateEditable();
}

rosterbook::~rosterbook()
{
    delete editMenu.data();
    delete toolBar.data();
}

QDockWindowList rosterbook::dockWindows()
{
    QDockWindowList list;
    if (toolBar)
        list << toolBar.data();
    return list;
}

QPopupMenuList rosterbook::popupMenus()
{
    QPopupMenuList list;
    if (editMenu)
        list << editMenu.data();
    return list;
}

bool rosterbook::isDirty()
{
    // The host asks before it closes the page: a cell being typed counts
    // (and is written) first.
    panel->commitEditors();
    return panel->dirty;
}

QString rosterbook::localPath(const QString &relative) const
{
    return rootDir() + QLatin1Char('/') + relative;
}

void rosterbook::send(const QString &word, const QString &arg)
{
    emit command(word, arg);
}

bool rosterbook::isEditable() const
{
    return instancesLoaded && transfers.isHeld(QString(kInstancesFile));
}

void rosterbook::updateEditable()
{
    const bool editable = isEditable();
    panel->setEditable(editable);
    for (QAction *a : {newAction, deleteAction, duplicateAction})
        a->setEnabled(editable);
}

void rosterbook::activate(bool shown)
{
    instancesPath = kInstancesFile;
    if (!shown) {
        // Unapplied changes stay with the page (docs/decisions.md, files
        // several pages edit): leaving writes nothing.
        panel->commitEditors();
        return;
    }
    if (!typesLoaded) {
        if (!askedFiles.contains(QString(kTypesFile)))
            askedFiles << QString(kTypesFile);
        send(QStringLiteral("downloadFile"), kTypesFile);
    } else if (zelk::FileStamp::of(localPath(kTypesFile)) != typesTime) {
        // The device type page (or the device-output export) changed the
        // list since it was read here: its types are known from now on.
        loadTypes();
    }
    if (!instancesHeld) {
        if (!askedFiles.contains(instancesPath))
            askedFiles << instancesPath;
        transfers.takeRefused(instancesPath);
        transfers.takeFailed(instancesPath);
        send(QStringLiteral("checkoutFile"), instancesPath);
        return;
    }
    // Another page changed the file since the last load or save here: read
    // it again with this page's unapplied edits on top.
    QString error;
    if (!catchUpWithFile(&error))
        zelk::prompt::critical(this, QStringLiteral("Error"), error);
}

bool rosterbook::catchUpWithFile(QString *error)
{
    const QString path = localPath(instancesPath);
    const zelk::FileStamp now = zelk::FileStamp::of(path);
    if (now == fileTime)
        return true;
    if (!instancesLoaded) {
        // The list did not load before: read it as new (its own box).
        loadInstances();
        return true;
    }
    if (!panel->reloadKeepingEdits(path, error))
        return false;
    qCDebug(lcRosterbook, "rosterbook: %s changed on disk; read again under the unapplied edits",
            qUtf8Printable(instancesPath));
    fileTime = now;
    return true;
}

void rosterbook::navigateTo(const QString &menuPath, const QString &context)
{
    qCDebug(lcRosterbook, "rosterbook: Being asked to navigate to %s with context %s",
            qUtf8Printable(menuPath), qUtf8Printable(context));
}

void rosterbook::loadInstances()
{
    const QString path = localPath(kInstancesFile);
    QString error;
    instancesLoaded = panel->loadFile(path, &error);
    fileTime = zelk::FileStamp::of(path);
    if (!instancesLoaded)
        zelk::prompt::critical(this, QStringLiteral("Error"), error);
    updateEditable();
}

bool rosterbook::loadTypes()
{
    const QString path = localPath(kTypesFile);
    typesTime = zelk::FileStamp::of(path);
    QString error;
    // A list that does not read leaves the types known before.
    if (panel->loadFile(path, &error))
        return true;
    qCDebug(lcRosterbook, "rosterbook: %s", qUtf8Printable(error));
    return false;
}

void rosterbook::commandReply(config_plugin_reply *reply)
{
    if (!reply)
        return;
    qCDebug(lcRosterbook, "rosterbook: %s", qUtf8Printable(zelk::replyDebugLine(*reply)));
    if (reply->op == QLatin1String("upload")) {
        uploadReply(*reply);
        return;
    }
    const QString file = zelk::replyFilePath(askedFiles, reply->value);
    if (reply->op == QLatin1String("download") && !file.isNull()) {
        downloadReply(*reply, file);
        return;
    }
    if (reply->op == QLatin1String("lock") && file == instancesPath && !file.isEmpty()) {
        lockReply(*reply, file);
        return;
    }
    if (reply->status == config_plugin_reply::FAIL)
        zelk::prompt::information(this, QStringLiteral("Information"), reply->error);
}

void rosterbook::downloadReply(const config_plugin_reply &reply, const QString &file)
{
    if (reply.status == config_plugin_reply::FAIL) {
        zelk::prompt::information(this, QStringLiteral("Information"), reply.error);
        if (file == QLatin1String(kInstancesFile) && transfers.fileFailed(file))
            send(QStringLiteral("unlock"), file);
        return;
    }
    if (reply.status != config_plugin_reply::OK && reply.status != config_plugin_reply::READONLY)
        return;
    if (file == QLatin1String(kTypesFile)) {
        typesLoaded = loadTypes();
        return;
    }
    // A held list is not read again: the host never overwrites it, and a
    // reload would drop the edits made since.
    if (instancesHeld) {
        qCDebug(lcRosterbook, "rosterbook: %s is held already; not read again",
                qUtf8Printable(file));
        return;
    }
    transfers.fileArrived(file);
    instancesHeld = true;
    loadInstances();
    panel->clearDirty();
}

void rosterbook::lockReply(const config_plugin_reply &reply, const QString &file)
{
    if (!zelk::lockGranted(reply)) {
        transfers.lockRefused(file);
        zelk::prompt::information(this, QStringLiteral("Information"), reply.error);
        updateEditable();
        return;
    }
    if (transfers.fileLockGranted(file) == zelk::TransferLedger::LockGrant::GiveBack)
        send(QStringLiteral("unlock"), file);
    updateEditable();
}

void rosterbook::uploadReply(const config_plugin_reply &reply)
{
    const zelk::TransferLedger::UploadAnswer answer =
        transfers.uploadAnswered(reply.value, reply.status, reply.error);
    if (reply.status == config_plugin_reply::FAIL)
        zelk::prompt::information(this, QStringLiteral("Information"), reply.error);
    if (answer.what != zelk::TransferLedger::Upload::Succeeded)
        return;
    if (!transfers.isUploadPending(answer.path))
        uploadOwed = false;   // the repository has the list as written last
    if (!transfers.isClean())
        return;
    panel->clearDirty();
    send(QStringLiteral("clean"), QString());
}

void rosterbook::apply()
{
    if (!isEditable())
        return;   // nothing held: nothing to write or upload
    transfers.applyStarted();
    panel->commitEditors();
    if (!panel->hasUnappliedEdits() && !uploadOwed) {
        // Nothing was changed here: the list stays as it is (its bytes, its
        // layout) and is not uploaded.
        if (panel->dirty && transfers.isClean()) {
            panel->clearDirty();
            send(QStringLiteral("clean"), QString());
        }
        return;
    }
    QString error;
    const QString path = localPath(instancesPath);
    // The page's edits go onto the file as it is now (docs/decisions.md,
    // files several pages edit): what another page applied stays.
    if (!catchUpWithFile(&error) || !panel->saveFile(path, &error)) {
        transfers.applyFailed();
        zelk::prompt::critical(this, QStringLiteral("Error"), error);
        return;
    }
    panel->editsApplied();
    fileTime = zelk::FileStamp::of(path);
    uploadOwed = true;
    transfers.uploadSent(instancesPath);
    send(QStringLiteral("uploadFile"), instancesPath);
}

QString rosterbook::about()
{
    return QStringLiteral("<h3>Template Configuration Plugin</h3>"
                          "<p>Edits the instance list of the control system: the device "
                          "instances with their types and addresses, and the views with "
                          "their groups.</p>"
                          "<p>Part of the ZELK alarm configuration tools.</p>"
                          " %1 %2")
        .arg(QLatin1String(__TIME__), QLatin1String(__DATE__));
}

void rosterbook::deviceContextMenu(int row, int column, const QPoint &pos)
{
    Q_UNUSED(row);
    Q_UNUSED(column);
    if (editMenu)
        editMenu->popup(pos);
}

void rosterbook::resizeEvent(QResizeEvent *event)
{
    config_plugin_base::resizeEvent(event);
    if (panel)
        panel->setGeometry(rect());
}

void rosterbook::closeEvent(QCloseEvent *event)
{
    panel->commitEditors();
    if (transfers.isHeld(instancesPath))
        send(QStringLiteral("unlock"), instancesPath);
    event->accept();
}

} // namespace rosterbook
