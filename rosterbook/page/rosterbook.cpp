/*
 * Builds the instances editor's page around a panel and a RosterDocument that reads and saves
 * through that panel, and wires the host session's file, lock, upload and reply signals to them.
 * New, Delete and Duplicate are actions shared by the Edit menu and the tool bar, and each calls a
 * panel slot. Editing is allowed only while the instance list has been read and its file is held
 * in the session's ledger. updateEditable pushes that state to the panel and the three actions
 * whenever the list is read, a lock is granted or a lock is refused. activate asks for missing
 * lists and catches up with the file, and apply saves through the session.
 */
#include "rosterbook.h"

#include "rosterbook/constants.h"
#include "rosterbook/logging.h"
#include "rosterbook/panel/instancescustomtable.h"
#include "rosterbook/panel/rosterbookdlg.h"

#include "platform/glyphbank/glyph_icon.h"
#include "sdk/prompt/prompt.h"

#include <QAction>
#include <QCloseEvent>
#include <QMenu>
#include <QPushButton>
#include <QToolBar>

namespace rosterbook {

rosterbook::rosterbook(const QString &rootDir, const QString &name, const QString &reservedText)
    : zelk::SessionPage(rootDir, name, reservedText, zelk::TransferPolicy{0, 3, QStringLiteral("rosterbook: ")})
{
    // The panel is made first because the document takes it as the object that loads, saves and
    // commits the tables, the role TablesAlone plays in the document tests.
    panel = new rosterbookDlg(rootDir, this, "rosterbookDlg");
    panel->show();
    zelk::HostSession &session = this->session();
    doc = new RosterDocument(rootDir, session.ledger(), panel, this);
    setDocument(doc);
    // A successful upload is passed to the document, which stops listing the file as owed only
    // once no upload of it is still unanswered.
    connect(&session, &zelk::HostSession::uploadSucceeded, doc, &RosterDocument::uploaded);
    // Every change the panel reports makes the page dirty and counts
    // against the next clean.
    connect(panel, &rosterbookDlg::command, this, [this](const QString &op, const QString &arg) {
        // "dirty" is consumed here and never reaches the host as a command; every other panel
        // command is forwarded unchanged as the page's own.
        if (op == QLatin1String("dirty"))
            this->session().markDirty();
        else
            emit command(op, arg);
    });
    // Every arriving file goes to the document, which reads nothing again for a list it already
    // holds, so edits made since the first arrival stay.
    connect(&session, &zelk::HostSession::fileArrived, doc, [this](const QString &path) { doc->load(path); });
    connect(&session, &zelk::HostSession::cleaned, panel, &rosterbookDlg::clearDirty);
    connect(doc, &RosterDocument::instancesRead, this, &rosterbook::updateEditable);
    connect(&session, &zelk::HostSession::lockGranted, this, &rosterbook::updateEditable);
    auto information = [this](const QString &text) {
        zelk::prompt::information(this, QStringLiteral("Information"), text);
    };
    // A refused lock is shown as a box and then re-evaluated, so the panel and actions reflect
    // whether the list is held after all.
    connect(&session, &zelk::HostSession::lockRefused, this,
            [this, information](const QString &, const config_plugin_reply &reply) {
                information(reply.error);
                updateEditable();
            });
    connect(&session, &zelk::HostSession::downloadFailed, this,
            [information](const QString &, const config_plugin_reply &reply) { information(reply.error); });
    // An upload answered with another status than FAIL (a folder's DONE
    // for the file) fails the apply without a box.
    connect(&session, &zelk::HostSession::uploadFailed, this, [this, information](const QString &, const QString &error) {
        if (!replying() || replying()->status == config_plugin_reply::FAIL)
            information(error);
    });
    connect(&session, &zelk::HostSession::otherReply, this, [information](const config_plugin_reply &reply) {
        if (reply.status == config_plugin_reply::FAIL)
            information(reply.error);
    });

    QMenu *editMenu = this->editMenu();
    QToolBar *toolBar = this->toolBar();
    editMenu->setTitle(QStringLiteral("&Edit"));

    // One QAction per command goes into both the Edit menu and the tool bar, so enabling or
    // disabling it affects both places; the object name lets the action be found by name.
    auto makeAction = [this, editMenu, toolBar](const char *objectName, const QString &text, const QString &menuText,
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

    // A right click in any of the three tables pops up the same Edit menu at the given position;
    // the row and column are not used.
    for (instancesCustomTable *table :
         {panel->tableDevices, panel->tableViewTop, panel->tableViewBottom})
        connect(table, &instancesCustomTable::contextMenuRequested, this,
                &rosterbook::deviceContextMenu);
    // Run once at the end of construction, so the actions start disabled until the list has been
    // read and is held.
    updateEditable();
}

void rosterbook::commitEdits()
{
    // A cell being typed counts (and is written) first.
    panel->commitEditors();
}

bool rosterbook::isEditable() const
{
    // Both conditions are needed: a list that failed to read can still be held, and a loaded list
    // counts only while its file stays checked out.
    return doc->isInstancesLoaded() && session().ledger().isHeld(QString(kInstancesFile));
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
    if (!shown) {
        // Unapplied changes stay with the page (docs/decisions.md, files
        // several pages edit): leaving writes nothing.
        panel->commitEditors();
        return;
    }
    // The type list is asked for until it reads, the instance list until
    // it arrives.
    if (!doc->isTypesLoaded())
        session().askFile(QStringLiteral("downloadFile"), kTypesFile);
    else
        doc->readTypesIfChanged();
    if (!doc->isInstancesHeld()) {
        // The catch-up below needs a held list, so nothing more is done until the checkout's file
        // arrives and is loaded.
        session().request({QStringLiteral("checkoutFile"), kInstancesFile, false});
        return;
    }
    // Another page changed the file since the last load or save here: read
    // it again with this page's unapplied edits on top.
    QString error;
    if (!doc->catchUpWithFile(&error))
        zelk::prompt::critical(this, QStringLiteral("Error"), error);
}

void rosterbook::apply()
{
    if (!isEditable())
        return;   // nothing held: nothing to write or upload
    if (!session().apply()) {
        // The document keeps the reason the save failed, and the box shows it; the session is left
        // without a clean.
        zelk::prompt::critical(this, QStringLiteral("Error"), doc->saveError());
        return;
    }
    // Nothing was changed here and nothing waits: clean at once.
    session().cleanIfDone();
}

QString rosterbook::about()
{
    // Fixed HTML with the build's time and date appended through %1 and %2.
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
    if (QMenu *menu = editMenu())
        menu->popup(pos);
}

void rosterbook::resizeEvent(QResizeEvent *event)
{
    zelk::SessionPage::resizeEvent(event);
    // Keeps the panel covering the whole page after every resize.
    if (panel)
        panel->setGeometry(rect());
}

} // namespace rosterbook
