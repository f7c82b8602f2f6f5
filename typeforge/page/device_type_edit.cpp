/*
 * The page shows one device type's description in a panel and the type list in a tool window
 * inside a dock, and it joins both to a TypeDocument and to the host session's replies. Selecting
 * a type first saves the current one. The type is then loaded at once if its file has already
 * arrived; otherwise a pending panel is shown and the file is checked out, and the reply reaches
 * the document through fileArrived. updateState works out again whether the list is held and
 * whether the panel is enabled. It runs after lock replies, failed downloads, selections and
 * deletes.
 */
#include "device_type_edit.h"

#include "typeforge/constants.h"
#include "typeforge/logging.h"
#include "typeforge/panel/device_type_editdlg.h"
#include "typeforge/panel/toolwindow.h"

#include "platform/glyphbank/glyph_icon.h"

#include "config_alarm_utilities/names.h"
#include "sdk/prompt/prompt.h"

#include <QAction>
#include <QCloseEvent>
#include <QDockWidget>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QResizeEvent>
#include <QToolBar>

namespace typeforge {

device_type_edit::device_type_edit(const QString &rootDir, const QString &name,
                                   const QString &reserved)
    : zelk::SessionPage(rootDir, name, reserved, zelk::TransferPolicy{0, 3, QStringLiteral("device_type_edit: ")})
{
    form = new device_type_editDlg(this);
    form->show();
    // The panel stays disabled until updateState finds a type that is shown and held.
    form->setEnabled(false);
    connect(form, &device_type_editDlg::dirty, this, &device_type_edit::markDirty);

    // The dock is made without a parent, which is why the destructor deletes it.
    toolsDock = new QDockWidget;
    toolsDock->setObjectName(name + QLatin1String("/Template Plugin Tools Window"));
    toolsDock->setWindowTitle(QStringLiteral("Tools Window"));
    toolsDock->setFeatures(QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable);
    typeList = new toolWindow(toolsDock);
    toolsDock->setWidget(typeList);
    connect(typeList, &toolWindow::typeSelected, this, &device_type_edit::selectType);
    connect(typeList, &toolWindow::typeDeleted, this, &device_type_edit::deleteType);
    connect(typeList, &toolWindow::dirty, this, &device_type_edit::markDirty);

    zelk::HostSession &session = this->session();
    // The document gets the session's ledger and the edit parts of both widgets, so the panel and
    // the list read and write through it.
    doc = new TypeDocument(rootDir, session.ledger(), form->edit(), typeList->edit(), this);
    connect(doc, &TypeDocument::templatesArrived, form, &device_type_editDlg::loadTemplates);
    // After the list is read again, the remembered type's row is selected again; an empty type
    // selects nothing.
    connect(doc, &TypeDocument::listRead, typeList, [this](const QString &type) {
        if (!type.isEmpty())
            typeList->selectTypeRow(type);
    });
    setDocument(doc);
    connect(&session, &zelk::HostSession::uploadSucceeded, doc, &TypeDocument::uploaded);
    connect(typeList, &toolWindow::typeCreated, doc, &TypeDocument::noteNewType);
    connect(doc, &TypeDocument::stateChanged, this, &device_type_edit::updateState);
    // A single arriving file goes through fileArrived, while whole loaded directories go straight
    // to the document.
    connect(&session, &zelk::HostSession::fileArrived, this,
            [this](const QString &path) { fileArrived(path); });
    connect(&session, &zelk::HostSession::dirLoaded, doc, &TypeDocument::load);
    connect(&session, &zelk::HostSession::downloadFailed, this, &device_type_edit::downloadFailed);
    connect(&session, &zelk::HostSession::lockGranted, this, &device_type_edit::updateState);
    // A refused lock shows its reason, and updateState then leaves the panel disabled because the
    // type is not held.
    connect(&session, &zelk::HostSession::lockRefused, this,
            [this](const QString &, const config_plugin_reply &reply) {
                zelk::prompt::information(this, QStringLiteral("Information"), reply.error);
                updateState();
            });
    connect(&session, &zelk::HostSession::uploadFailed, this, [this](const QString &, const QString &error) {
        zelk::prompt::information(this, QStringLiteral("Information"), error);
    });
    // Replies of any other kind are shown only when they failed; successful ones pass silently.
    connect(&session, &zelk::HostSession::otherReply, this, [this](const config_plugin_reply &reply) {
        if (reply.status == config_plugin_reply::FAIL)
            zelk::prompt::information(this, QStringLiteral("Information"), reply.error);
    });

    auto *newAction = new QAction(zelk::glyphIcon("filenew"), QStringLiteral("&New"), this);
    newAction->setObjectName(QStringLiteral("new"));
    newAction->setToolTip(QStringLiteral("New Application"));
    newAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_N));
    actions.insert(QStringLiteral("new"), newAction);
    editMenu()->addAction(newAction);
    toolBar()->addAction(newAction);
    connect(newAction, &QAction::triggered, typeList, &toolWindow::newFile);
    // New works only while the list is loaded and held.
    newAction->setEnabled(typeList->isEditable());
    connect(typeList, &toolWindow::editableChanged, newAction, &QAction::setEnabled);
}

device_type_edit::~device_type_edit()
{
    delete toolsDock;
}

QDockWindowList device_type_edit::moreDockWindows()
{
    return {toolsDock};
}

void device_type_edit::commitEdits()
{
    // A state cell being typed counts (and is written back) first.
    form->commitStateEdit();
}

QString device_type_edit::about()
{
    // The build time and date come from the compiler macros, so they show when this file was
    // compiled.
    return QStringLiteral("<h3>Device Type editor plugin</h3>"
                          "<p>Edits the device type list and the description of each device "
                          "type of the control system.</p>"
                          "<p></p>")
        + QLatin1String(__TIME__) + QLatin1String("<p></p>") + QLatin1String(__DATE__);
}

void device_type_edit::resizeEvent(QResizeEvent *event)
{
    zelk::SessionPage::resizeEvent(event);
    // The panel is placed by hand and fills the whole page on every resize.
    form->setGeometry(rect());
}

// --- the page's state -------------------------------------------------------------

QString device_type_edit::local(const QString &path) const
{
    // The path is only joined, never normalised: rootDir "/wc" with "a/b.xml" gives "/wc/a/b.xml".
    return rootDir() + QLatin1Char('/') + path;
}

bool device_type_edit::listLocked() const
{
    return doc->listLocked();
}

QStringList device_type_edit::lockedTypeFiles() const
{
    QStringList out;
    // Every held file except the list is counted, so only held type descriptions remain.
    for (const QString &f : session().ledger().heldFiles())
        if (f != TypeDocument::kList)
            out << f;
    return out;
}

void device_type_edit::updateState()
{
    typeList->setHeld(listLocked());
    // A type whose lock was refused stays shown but read-only, because its path is not held.
    form->setEnabled(doc->currentShown() && doc->isHeld(TypeDocument::typePath(doc->currentType())));
}

// --- host operations -------------------------------------------------------------

void device_type_edit::activate(bool shown)
{
    // Hiding the page does nothing.
    if (!shown)
        return;
    // What another page wrote while this one was left is read again (this
    // page writes nothing when it is left: unapplied changes stay here).
    if (!listLocked())
        session().askFile(QStringLiteral("checkoutFile"), TypeDocument::kList);
    doc->readChangedFiles();
    session().askDir(QStringLiteral("syncDirDownload"), TypeDocument::kTemplates);
}

void device_type_edit::selectType(const QString &type)
{
    qCDebug(lcTypeforge, "device_type_edit: %s has been selected", qUtf8Printable(type));
    // Reselecting the type already loaded does nothing.
    if (type == doc->currentType() && form->loadedType() == type)
        return;
    // If saving the current type fails, its row is selected again so the user keeps its edits.
    if (!doc->saveCurrentType()) {
        // Its edits are not replaced by the next load.
        typeList->selectTypeRow(doc->currentType());
        return;
    }
    // A name that cannot be a file name clears the current type and shows why, and the panel is
    // left disabled.
    if (!zelk::isPlainPathSegment(type)) {
        doc->setCurrentType(QString());
        form->loadTypeFile(local(TypeDocument::kDescriptions), type);   // refused: cleared, disabled
        zelk::prompt::information(this, QStringLiteral("Device type edit"),
                                  QStringLiteral("The device type \"%1\" cannot be used as a file "
                                                 "name, so its description is not opened.")
                                      .arg(type));
        updateState();
        return;
    }
    doc->setCurrentType(type);
    const QString path = TypeDocument::typePath(type);
    if (session().ledger().hasArrived(path)) {
        const QFileInfo file(local(path));
        // A new type has no file yet, so it is loaded without one; a file that exists, or a
        // symlink even if it is dangling, is loaded as it stands.
        if (doc->isNewType(type) || file.exists() || file.isSymLink()) {
            doc->loadCurrentType();
            return;
        }
        // Its file was removed here (the type was deleted, then listed
        // again when the list was read again): it is fetched again, never
        // shown as a new, empty description that apply would upload over
        // the repository's.
        session().forgetFile(path);
    }
    // Nothing of another type is shown or written while this one comes.
    form->showPending(type);
    updateState();
    session().askFile(QStringLiteral("checkoutFile"), path);
}

void device_type_edit::fileArrived(const QString &path)
{
    doc->load(path);
}

void device_type_edit::downloadFailed(const QString &path, const config_plugin_reply &reply)
{
    // The template folder is only read: its failure shows nothing.
    if (path == TypeDocument::kTemplates)
        return;
    zelk::prompt::information(this, QStringLiteral("Information"), reply.error);
    updateState();
}

void device_type_edit::markDirty()
{
    session().markDirty();
}

void device_type_edit::deleteType(const QString &type)
{
    // Clearing the current type first keeps apply from writing it back.
    if (type == doc->currentType()) {
        // Its file is not written again by apply.
        doc->setCurrentType(QString());
        form->showPending(QString());
    }
    const QString path = TypeDocument::typePath(type);
    // Only a plain name whose description is held has its local file removed, and that removal
    // makes the page dirty.
    if (zelk::isPlainPathSegment(type) && doc->isHeld(path)) {
        QFile::remove(local(path));
        markDirty();
    }
    updateState();
}

void device_type_edit::apply()
{
    // The description first, then the list, each only when changed here;
    // only what this page wrote goes up. Nothing to send: clean at once
    // when nothing failed.
    session().apply();
    // After apply the session sends "clean" only if nothing is still waiting or has failed.
    session().cleanIfDone();
}

void device_type_edit::closeEvent(QCloseEvent *event)
{
    // Only the held type files are logged, since lockedTypeFiles leaves the list out; the base
    // class's close follows.
    for (const QString &file : lockedTypeFiles())
        qCDebug(lcTypeforge, "device_type_edit: Unlocking - %s", qUtf8Printable(file));
    zelk::SessionPage::closeEvent(event);
}

} // namespace typeforge
