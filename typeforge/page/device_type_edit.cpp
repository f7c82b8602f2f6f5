#include "device_type_edit.h"

#include "typeforge/constants.h"
#include "typeforge/logging.h"
#include "typeforge/panel/device_type_editdlg.h"
#include "typeforge/panel/toolwindow.h"

#include "platform/glyphbank/glyph_icon.h"

#include "config_alarm_utilities/localdirs.h"
#include "config_alarm_utilities/names.h"
#include "sdk/prompt/prompt.h"
#include "sdk/reply_messages.h"
#include "sdk/reply_paths.h"

#include <QAction>
#include <QFile>
#include <QFileInfo>
#include <QCloseEvent>
#include <QDockWidget>
#include <QMenu>
#include <QResizeEvent>
#include <QToolBar>

#include <algorithm>

namespace typeforge {

device_type_edit::device_type_edit(const QString &rootDir, const QString &name,
                                   const QString &reserved)
    : config_plugin_base(rootDir, name, reserved)
{
    form = new device_type_editDlg(this);
    form->show();
    form->setEnabled(false);
    connect(form, &device_type_editDlg::dirty, this, &device_type_edit::markDirty);

    toolsDock = new QDockWidget;
    toolsDock->setObjectName(name + QLatin1String("/Template Plugin Tools Window"));
    toolsDock->setWindowTitle(QStringLiteral("Tools Window"));
    toolsDock->setFeatures(QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable);
    typeList = new toolWindow(toolsDock);
    toolsDock->setWidget(typeList);
    connect(typeList, &toolWindow::typeSelected, this, &device_type_edit::selectType);
    connect(typeList, &toolWindow::typeDeleted, this, &device_type_edit::deleteType);
    connect(typeList, &toolWindow::dirty, this, &device_type_edit::markDirty);
    connect(typeList, &toolWindow::typeCreated, this, [this](const QString &id) {
        if (!newTypes.contains(id))
            newTypes << id;
    });

    toolBar = new QToolBar;
    toolBar->setObjectName(name + QLatin1String("Template Plugin Toolbar"));
    editMenu = new QMenu;
    editMenu->setObjectName(QStringLiteral("&Edit"));

    auto *newAction = new QAction(zelk::glyphIcon("filenew"), QStringLiteral("&New"), this);
    newAction->setObjectName(QStringLiteral("new"));
    newAction->setToolTip(QStringLiteral("New Application"));
    newAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_N));
    actions.insert(QStringLiteral("new"), newAction);
    editMenu->addAction(newAction);
    toolBar->addAction(newAction);
    connect(newAction, &QAction::triggered, typeList, &toolWindow::newFile);
    // New works only while the list is loaded and held.
    newAction->setEnabled(typeList->isEditable());
    connect(typeList, &toolWindow::editableChanged, newAction, &QAction::setEnabled);
}

device_type_edit::~device_type_edit()
{
    delete editMenu;
    delete toolBar;
    delete toolsDock;
}

QDockWindowList device_type_edit::dockWindows()
{
    return {toolBar, toolsDock};
}

QPopupMenuList device_type_edit::popupMenus()
{
    return {editMenu};
}

bool device_type_edit::isDirty()
{
    // The host asks before it closes the page: a state cell being typed
    // counts (and is written back) first.
    form->commitStateEdit();
    return modified;
}

void device_type_edit::navigateTo(const QString &target, const QString &context)
{
    qCDebug(lcTypeforge, "device_type_edit: %s",
            qUtf8Printable(QStringLiteral("Being asked to navigate to %1 with context %2")
                               .arg(target, context)));
}

QString device_type_edit::about()
{
    return QStringLiteral("<h3>Device Type editor plugin</h3>"
                          "<p>Edits the device type list and the description of each device "
                          "type of the control system.</p>"
                          "<p></p>")
        + QLatin1String(__TIME__) + QLatin1String("<p></p>") + QLatin1String(__DATE__);
}

void device_type_edit::resizeEvent(QResizeEvent *event)
{
    config_plugin_base::resizeEvent(event);
    form->setGeometry(rect());
}

// --- paths and commands --------------------------------------------------------

namespace {
const QString kList = QStringLiteral("config/devicetypes.xml");
const QString kTemplates = QStringLiteral("config/template/");
const QString kDescriptions = QStringLiteral("config/devicetypes/");
} // namespace

QString device_type_edit::typePath(const QString &type)
{
    return kDescriptions + type + QLatin1String(".xml");
}

QString device_type_edit::local(const QString &path) const
{
    return rootDir() + QLatin1Char('/') + path;
}

zelk::FileStamp device_type_edit::stampOf(const QString &path) const
{
    return zelk::FileStamp::of(local(path));
}

void device_type_edit::send(const QString &word, const QString &arg)
{
    emit command(word, arg);
}

void device_type_edit::askFile(const QString &word, const QString &path)
{
    if (!askedFiles.contains(path))
        askedFiles << path;
    send(word, path);
}

QString device_type_edit::askedFile(const QString &value) const
{
    return zelk::replyFilePath(askedFiles, value);
}

bool device_type_edit::listLocked() const
{
    return transfers.isHeld(kList);
}

QStringList device_type_edit::lockedTypeFiles() const
{
    QStringList out;
    for (const QString &f : transfers.heldFiles())
        if (f != kList)
            out << f;
    return out;
}

// --- the page's state -------------------------------------------------------------

void device_type_edit::updateState()
{
    typeList->setHeld(listLocked());
    const bool shown = !currentType.isEmpty() && form->loadedType() == currentType;
    form->setEnabled(shown && isHeld(typePath(currentType)));
}

void device_type_edit::loadList()
{
    listTime = stampOf(kList);
    if (!typeList->loadTypeList(local(kList)))
        zelk::prompt::information(this, QStringLiteral("Information"), typeList->loadError());
    if (!currentType.isEmpty())
        typeList->selectTypeRow(currentType);
    updateState();
}

void device_type_edit::loadCurrentType()
{
    typeTime = stampOf(typePath(currentType));
    if (!form->loadTypeFile(local(kDescriptions), currentType))
        zelk::prompt::information(this, QStringLiteral("Information"), form->loadError());
    updateState();
}

bool device_type_edit::saveCurrentType()
{
    if (currentType.isEmpty() || !isHeld(typePath(currentType)) || form->loadedType() != currentType)
        return true;
    form->commitStateEdit();
    // A description only looked at stays as it is; a type made here gets
    // its file.
    const QFileInfo file(local(typePath(currentType)));
    if (!form->hasChanges() && (file.exists() || file.isSymLink()))
        return true;
    const QString failed = zelk::makeFolderLevels(rootDir(), QStringLiteral("config/devicetypes"));
    if (!failed.isEmpty()) {
        zelk::prompt::critical(this, QStringLiteral("Device type edit"),
                               QStringLiteral("Could not Create directory\n") + failed
                                   + QStringLiteral(".\n\n"));
        return false;
    }
    if (!form->saveTypeFile(local(kDescriptions), currentType)) {
        zelk::prompt::critical(this, QStringLiteral("Error"), form->saveError());
        return false;
    }
    typeTime = stampOf(typePath(currentType));
    noteWritten(typePath(currentType));
    return true;
}

bool device_type_edit::saveList()
{
    // A list nobody changed here is not written (its bytes stay).
    if (!listLocked() || !typeList->hasChanges())
        return true;
    if (!typeList->saveTypeList(local(kList))) {
        zelk::prompt::critical(this, QStringLiteral("Error"), typeList->saveError());
        return false;
    }
    typeList->changesApplied();
    listTime = stampOf(kList);
    noteWritten(kList);
    return true;
}

bool device_type_edit::readChangedFiles()
{
    // Another page wrote the list or the shown type's file since this page
    // read or wrote it: it is read again with this page's changes on top
    // (the list's types made and deleted here; the description's
    // parameters changed here), so what the other page applied stays and
    // so does what was changed here.
    if (listLocked()) {
        const zelk::FileStamp now = stampOf(kList);
        if (!now.isNull() && now != listTime) {
            qCDebug(lcTypeforge, "device_type_edit: %s changed on disk - read again under the changes made here",
                    qUtf8Printable(kList));
            loadList();
            if (!typeList->isLoaded())
                return false;
        }
    }
    if (currentType.isEmpty() || form->loadedType() != currentType || !isHeld(typePath(currentType)))
        return true;
    const QString path = typePath(currentType);
    const zelk::FileStamp now = stampOf(path);
    if (now.isNull() || now == typeTime)
        return true;
    qCDebug(lcTypeforge, "device_type_edit: %s changed on disk - read again under the changes made here",
            qUtf8Printable(path));
    if (!form->hasChanges()) {
        loadCurrentType();
        return form->loadedType() == currentType;
    }
    if (!form->reloadKeepingChanges(local(kDescriptions))) {
        // The changes stay; nothing is written over the file.
        zelk::prompt::critical(this, QStringLiteral("Error"), form->loadError());
        return false;
    }
    typeTime = now;
    updateState();
    return true;
}

// --- host operations -------------------------------------------------------------

void device_type_edit::activate(bool shown)
{
    if (!shown)
        return;
    // What another page wrote while this one was left is read again (this
    // page writes nothing when it is left: unapplied changes stay here).
    if (!listLocked())
        askFile(QStringLiteral("checkoutFile"), kList);
    readChangedFiles();
    if (!askedDirs.contains(kTemplates))
        askedDirs << kTemplates;
    send(QStringLiteral("syncDirDownload"), kTemplates);
}

void device_type_edit::selectType(const QString &type)
{
    qCDebug(lcTypeforge, "device_type_edit: %s has been selected", qUtf8Printable(type));
    if (type == currentType && form->loadedType() == type)
        return;
    if (!saveCurrentType()) {
        // Its edits are not replaced by the next load.
        typeList->selectTypeRow(currentType);
        return;
    }
    if (!zelk::isPlainPathSegment(type)) {
        currentType.clear();
        form->loadTypeFile(local(kDescriptions), type);   // refused: cleared, disabled
        zelk::prompt::information(this, QStringLiteral("Device type edit"),
                                  QStringLiteral("The device type \"%1\" cannot be used as a file "
                                                 "name, so its description is not opened.")
                                      .arg(type));
        updateState();
        return;
    }
    currentType = type;
    const QString path = typePath(type);
    if (transfers.hasArrived(path)) {
        const QFileInfo file(local(path));
        if (newTypes.contains(type) || file.exists() || file.isSymLink()) {
            loadCurrentType();
            return;
        }
        // Its file was removed here (the type was deleted, then listed
        // again when the list was read again): it is fetched again, never
        // shown as a new, empty description that apply would upload over
        // the repository's.
        transfers.forgetFile(path);
    }
    // Nothing of another type is shown or written while this one comes.
    form->showPending(type);
    updateState();
    askFile(QStringLiteral("checkoutFile"), path);
}

void device_type_edit::commandReply(config_plugin_reply *reply)
{
    if (!reply)
        return;
    zelk::logReply(*reply);
    if (!zelk::TransferLedger::isTreePath(reply->value) && reply->value != kTemplates) {
        qCDebug(lcTypeforge, "device_type_edit: reply path refused: %s", qUtf8Printable(reply->value));
        return;
    }
    if (reply->op == QLatin1String("download"))
        downloadReply(*reply);
    else if (reply->op == QLatin1String("lock"))
        lockReply(*reply);
    else if (reply->op == QLatin1String("upload"))
        uploadReply(*reply);
    else if (reply->status == config_plugin_reply::FAIL)
        zelk::prompt::information(this, QStringLiteral("Information"), reply->error);
}

void device_type_edit::downloadReply(const config_plugin_reply &reply)
{
    if (reply.status == config_plugin_reply::DONE) {
        if (reply.value == kTemplates) {
            // The template choice only: no "clean", the changes stay.
            transfers.dirLoaded(kTemplates);
            form->loadTemplates(local(kTemplates));
        }
        return;
    }
    const QString file = askedFile(reply.value);
    if (file.isNull()) {
        qCDebug(lcTypeforge, "device_type_edit: download not asked for: %s", qUtf8Printable(reply.value));
        return;
    }
    const bool isList = file == kList;
    const QString type = isList ? QString() : QFileInfo(file).completeBaseName();
    if (reply.status == config_plugin_reply::FAIL) {
        if (!isList && newTypes.contains(type)) {
            // A type made here has no file yet: its description is new.
            transfers.fileArrived(file);
        } else {
            zelk::prompt::information(this, QStringLiteral("Information"), reply.error);
            if (transfers.fileFailed(file))
                send(QStringLiteral("unlock"), file);
            updateState();
            return;
        }
    } else {
        transfers.takeFailed(file);
        transfers.fileArrived(file);
    }
    if (isList)
        loadList();
    else if (type == currentType && form->loadedType() != currentType)
        loadCurrentType();
    else
        updateState();
}

void device_type_edit::lockReply(const config_plugin_reply &reply)
{
    const QString file = askedFile(reply.value);
    if (file.isNull()) {
        qCDebug(lcTypeforge, "device_type_edit: lock not asked for: %s", qUtf8Printable(reply.value));
        return;
    }
    if (!zelk::lockGranted(reply)) {
        zelk::prompt::information(this, QStringLiteral("Information"), reply.error);
        transfers.lockRefused(file);
    } else if (transfers.fileLockGranted(file) == zelk::TransferLedger::LockGrant::GiveBack) {
        send(QStringLiteral("unlock"), file);
    }
    updateState();
}

void device_type_edit::uploadReply(const config_plugin_reply &reply)
{
    const zelk::TransferLedger::UploadAnswer answer =
        transfers.uploadAnswered(reply.value, reply.status, reply.error);
    if (answer.what == zelk::TransferLedger::Upload::NotAsked)
        return;
    if (answer.what == zelk::TransferLedger::Upload::Failed) {
        zelk::prompt::information(this, QStringLiteral("Information"), reply.error);
    } else if (owedUploads.value(answer.path) == uploadedWrite.value(answer.path)) {
        // The repository has the file as this page last wrote it.
        owedUploads.remove(answer.path);
    }
    markCleanIfDone();
}

void device_type_edit::markCleanIfDone()
{
    if (transfers.isClean() && modified) {
        modified = false;
        send(QStringLiteral("clean"), QString());
    }
}

void device_type_edit::markDirty()
{
    modified = true;
    transfers.noteChange();
    send(QStringLiteral("dirty"), QString());
}

void device_type_edit::deleteType(const QString &type)
{
    if (type == currentType) {
        // Its file is not written again by apply.
        currentType.clear();
        form->showPending(QString());
    }
    const QString path = typePath(type);
    if (zelk::isPlainPathSegment(type) && isHeld(path)) {
        QFile::remove(local(path));
        markDirty();
    }
    updateState();
}

void device_type_edit::apply()
{
    // Applied while another page is shown (the host closing its pages),
    // what another page wrote since is read first, as when shown: the
    // page's older copy is not written over it.
    const bool caughtUp = readChangedFiles();
    transfers.applyStarted();
    if (!caughtUp) {
        // A file another page wrote does not read: nothing is written over
        // it, the changes stay, the page stays dirty.
        transfers.applyFailed();
        return;
    }
    // A change goes up whole or not at all: the description first, then the
    // list; when either cannot be written nothing is uploaded (a new type's
    // list entry never reaches the repository without its description) and
    // the page stays dirty.
    if (!saveCurrentType() || !saveList()) {
        transfers.applyFailed();
        return;
    }
    // Only what this page wrote and the repository does not have yet: a
    // file only looked at is not uploaded.
    QStringList files = owedUploads.keys();
    std::sort(files.begin(), files.end());
    for (const QString &file : std::as_const(files)) {
        // A deleted type's file is not there: nothing to send.
        if (!isHeld(file) || !QFileInfo(local(file)).isFile())
            continue;
        uploadedWrite.insert(file, owedUploads.value(file));
        transfers.uploadSent(file);
        send(QStringLiteral("uploadFile"), file);
    }
    // Nothing to send: clean at once when nothing failed.
    markCleanIfDone();
}

void device_type_edit::closeEvent(QCloseEvent *event)
{
    if (listLocked())
        send(QStringLiteral("unlock"), kList);
    for (const QString &file : lockedTypeFiles()) {
        send(QStringLiteral("unlock"), file);
        qCDebug(lcTypeforge, "device_type_edit: Unlocking - %s", qUtf8Printable(file));
    }
    config_plugin_base::closeEvent(event);
}

} // namespace typeforge
