/*
 * Runs the alarm overview page: it lists the chosen system's input and output module files and
 * creates new alarm system folders. All host traffic goes through one HostSession that has
 * OverviewDocument as its document. Session signals land in slots that feed the document, and
 * takeStep carries out the Step that a check-out reply returns. A new system goes from a name
 * prompt and a check against the listed and made names, to a checkoutDir request, to
 * createNewDirectory on Make, which creates the folder and its process file and hands it to
 * applyChange. Choosing a system either rescans folders already loaded or requests their download,
 * and rows then fill as files arrive.
 */
#include "cfg_alarm_overview.h"

#include "config_alarm_utilities/alarmpaths.h"
#include "hubpanel/constants.h"
#include "hubpanel/logging.h"
#include "hubpanel/panel/dialog.h"
#include "hubpanel/records/systemname.h"
#include "platform/glyphbank/glyph_icon.h"
#include "sdk/prompt/prompt.h"
#include "sdk/reply_messages.h"
#include "sitepick/sitepick.h"

#include <QAction>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QPushButton>
#include <QResizeEvent>
#include <QToolBar>
#include <QTreeWidget>

namespace hubpanel {

namespace {

const QString kDir = QStringLiteral("dir");
const QString kNavigate = QStringLiteral("navigate");

} // namespace

cfg_alarm_overview::cfg_alarm_overview(const QString &rootDir, const QString &name,
                                       const QString &reservedText)
    : config_plugin_base(rootDir, name, reservedText)
    , overview(rootDir)
    , session(rootDir, zelk::TransferPolicy{0, config_plugin_reply::DONE, QStringLiteral("ALARM OVERALL:"), true})
{
    // The form is created before the connects below, which reach into its widgets.
    form = new dialog(this);

    session.setDocument(&overview);
    connect(&session, &zelk::HostSession::command, this, &cfg_alarm_overview::command);
    connect(&session, &zelk::HostSession::systemNames, form->sSystemSelect, &CSitepick::setSystemNames);
    connect(&session, &zelk::HostSession::folderFileArrived, this, &cfg_alarm_overview::folderFileArrived);
    connect(&session, &zelk::HostSession::dirLoaded, this, &cfg_alarm_overview::dirDone);
    connect(&session, &zelk::HostSession::downloadFailed, this, &cfg_alarm_overview::downloadFailed);
    connect(&session, &zelk::HostSession::lockGranted, this, &cfg_alarm_overview::lockGranted);
    connect(&session, &zelk::HostSession::lockRefused, this, &cfg_alarm_overview::lockRefused);
    connect(&session, &zelk::HostSession::uploadSucceeded, this, &cfg_alarm_overview::uploaded);
    // Nothing in the document changes here, so the folder stays in the made set and is listed
    // again by uploads.
    connect(&session, &zelk::HostSession::uploadFailed, this, [this](const QString &path, const QString &error) {
        // The folder stays held and the page dirty: apply uploads it again.
        zelk::reportUploadFailed(this, path, error);
    });
    connect(&session, &zelk::HostSession::unlocked, this,
            [](const QString &path) { qCDebug(lcHubpanel, "UNLOCK RESPONSE %s", qUtf8Printable(path)); });

    toolBar = new QToolBar();
    toolBar->setObjectName(name + kToolBarSuffix);
    editMenu = new QMenu();
    editMenu->setObjectName(QStringLiteral("&Edit"));
    editMenu->setTitle(QStringLiteral("&Edit"));

    // Each action starts disabled and is added to both the Edit menu and the tool bar.
    auto makeAction = [this](const QString &text, const QString &menuText, const char *icon,
                             const QKeySequence &key, const char *objectName) {
        auto *action = new QAction(zelk::glyphIcon(icon), menuText, this);
        action->setObjectName(QLatin1String(objectName));
        action->setIconText(text);
        action->setToolTip(text);
        action->setStatusTip(text);
        action->setShortcut(key);
        action->setEnabled(false);
        editMenu->addAction(action);
        toolBar->addAction(action);
        return action;
    };
    newSystemAction = makeAction(QStringLiteral("New Alarm System"), QStringLiteral("&New Alarm System"),
                                 "filenew", QKeySequence(Qt::CTRL | Qt::Key_N), "new");
    connect(newSystemAction, &QAction::triggered, this, &cfg_alarm_overview::menuNewSystem);
    deleteSystemAction =
        makeAction(QStringLiteral("Delete Alarm System"), QStringLiteral("&Delete Alarm System"),
                   "filedelete", QKeySequence(Qt::CTRL | Qt::Key_X), "delete");

    connect(form->sSystemSelect, &CSitepick::sysChanged, this, &cfg_alarm_overview::selectSystem);
    connect(form->inputPush, &QPushButton::clicked, this, &cfg_alarm_overview::NavigatetoInput);
    connect(form->processPush, &QPushButton::clicked, this, &cfg_alarm_overview::NavigatetoProcs);
    connect(form->outputPush, &QPushButton::clicked, this, &cfg_alarm_overview::NavigatetoOutput);
    connect(form->newSystemPush, &QPushButton::clicked, this, &cfg_alarm_overview::createNewSystem);
}

cfg_alarm_overview::~cfg_alarm_overview()
{
    // The host may have taken the menu and tool bar into its window and
    // deleted them; what is left is ours.
    delete editMenu.data();
    delete toolBar.data();
}

// ------------------------------------------------------------ host calls

QDockWindowList cfg_alarm_overview::dockWindows()
{
    QDockWindowList list;
    // The tool bar is offered only while it still exists.
    if (toolBar)
        list << toolBar.data();
    return list;
}

QPopupMenuList cfg_alarm_overview::popupMenus()
{
    QPopupMenuList list;
    if (editMenu)
        list << editMenu.data();
    return list;
}

bool cfg_alarm_overview::isDirty()
{
    // The host learns the page's state from "dirty" and "clean" only.
    return false;
}

void cfg_alarm_overview::activate(bool shown)
{
    // Only a page being shown reloads. Hiding it does nothing.
    if (!shown)
        return;
    qCDebug(lcHubpanel, "ALARM OVERALL:- -ACTIVATE ME - reload files");
    // Asks again for the alarms directory, and then re-selects the current system so its folders
    // are rescanned or downloaded.
    send(kDir, zelk::kAlarmsDir);
    const QString system = form->sSystemSelect->getSystemName();
    if (zelk::isValidSystemName(system))
        selectSystem(system);
}

void cfg_alarm_overview::navigateTo(const QString &menuPath, const QString &context)
{
    // Only logged: this page does not act on navigation requests.
    qCDebug(lcHubpanel, "Being asked to navigate to %s with context %s", qUtf8Printable(menuPath), qUtf8Printable(context));
}

void cfg_alarm_overview::commandReply(config_plugin_reply *reply)
{
    // A null reply is ignored.
    if (reply)
        session.commandReply(*reply);
}

void cfg_alarm_overview::apply()
{
    // Only the new systems' folders this page made and still holds go up.
    const int count = int(overview.uploads(session.ledger(), true).size());
    // Nothing to upload means the session is not asked to apply.
    qCDebug(lcHubpanel, "%d dirs to upload", count);
    if (count > 0)
        session.apply();
}

// ------------------------------------------------------------ replies

void cfg_alarm_overview::folderFileArrived(const QString &dir, const QString &path)
{
    ModuleKeys keys;
    // Every module file is recorded, whichever system it belongs to. Rows are shown only for the
    // system currently selected.
    const ModulePath module = overview.takeModuleFile(dir, path, &keys);
    if (module.kind == ModuleKind::None || module.system != currentSystem)
        return;
    if (module.kind == ModuleKind::Input)
        showRecord(form->inputsListView, inputRows, path, keys.name, keys.configTool);
    else
        showRecord(form->outputsListView, outputRows, path, keys.name, keys.configTool);
}

void cfg_alarm_overview::dirDone(const QString &path)
{
    qCDebug(lcHubpanel, "Download DONE for '%s' create string is '%s'", qUtf8Printable(path), qUtf8Printable(newSystemPath));
    // Every finished folder download passes through here. A path that is not a check-out gets
    // Nothing, so ordinary loads make nothing.
    takeStep(path, overview.checkoutDone(path));
}

void cfg_alarm_overview::downloadFailed(const QString &path, const config_plugin_reply &reply)
{
    zelk::reportDownloadError(this, reply);
    // A new system's check-out that failed makes nothing.
    takeStep(path, overview.checkoutFailed(path));
}

void cfg_alarm_overview::lockGranted(const QString &path)
{
    qCDebug(lcHubpanel, "Got Lock for %s", qUtf8Printable(path));
    takeStep(path, overview.checkoutGranted(path));
}

void cfg_alarm_overview::lockRefused(const QString &path, const config_plugin_reply &reply)
{
    zelk::reportLockRefused(this, reply);
    // No step follows, and a grant that comes later is answered with GiveBack.
    overview.checkoutRefused(path);
}

void cfg_alarm_overview::uploaded(const QString &path)
{
    qCDebug(lcHubpanel, "reply from upload");
    // The folder leaves the made set before its lock is given back, so isModified and uploads no
    // longer count it.
    overview.uploaded(path);
    session.giveBack(path);
    // The selector offers the new system once the listing comes back; the
    // session says "clean" after this when every upload succeeded.
    send(kDir, zelk::kAlarmsDir);
}

void cfg_alarm_overview::takeStep(const QString &path, OverviewDocument::Step step)
{
    // Nothing needs no action.
    if (step == OverviewDocument::Step::Make)
        createNewDirectory(path);
    else if (step == OverviewDocument::Step::GiveBack)
        session.giveBack(path);
}

void cfg_alarm_overview::send(const QString &op, const QString &arg)
{
    session.send(op, arg);
}

// ------------------------------------------------------------ slots

void cfg_alarm_overview::dummy() {}

bool cfg_alarm_overview::createNewDirectory(QString path)
{
    qCDebug(lcHubpanel, "CREATE NEW DIRECTORY %s", qUtf8Printable(path));
    // Only the folder of a valid system name under config/alarms is made.
    const QString systemName = path.section(QLatin1Char('/'), 2);
    if (zelk::alarmSystemPath(systemName) != path) {
        qCDebug(lcHubpanel, "ALARM OVERALL: not an alarm system folder: %s", qUtf8Printable(path));
        return false;
    }
    const QString config = m_rootDir + QStringLiteral("/config");
    const QString system = m_rootDir + QLatin1Char('/') + path;
    QDir root;
    // Without a configuration folder nothing is made, and the lock the check-out obtained is given
    // back.
    if (!QFileInfo(config).isDir()) {
        qCDebug(lcHubpanel, "Config DIR doesn't exist!!!! %s", qUtf8Printable(config));
        zelk::prompt::critical(this, kCreateCaption,
                               QStringLiteral("The working copy has no configuration folder\n%1.\n\n"
                                              "The alarm system was not created.")
                                   .arg(config));
        session.giveBack(path);
        return false;
    }
    const QString alarms = config + QStringLiteral("/alarms");
    if (!QFileInfo(alarms).isDir()) {
        qCDebug(lcHubpanel, "ALARM DIR doesn't exist - create %s ", qUtf8Printable(alarms));
        // A failure here is only reported. The mkdir of the system folder below then fails,
        // because QDir::mkdir makes no parents, and that path gives the lock back.
        if (!root.mkdir(alarms)) {
            zelk::prompt::critical(this, kCreateCaption,
                                   QStringLiteral("Could not Create directory\n") + alarms
                                       + QStringLiteral(".\n\n"));
        }
    }
    // An existing folder is left untouched, and the lock goes back.
    if (QFileInfo::exists(system)) {
        qCDebug(lcHubpanel, "*-*-*-*-* Failed to create directory - already exists");
        zelk::prompt::critical(this, kCreateCaption,
                               QStringLiteral("The alarm system folder\n%1\nexists already.\n\n"
                                              "Nothing was created.")
                                   .arg(system));
        session.giveBack(path);
        return false;
    }
    if (!root.mkdir(system)) {
        zelk::prompt::critical(this, kCreateCaption,
                               QStringLiteral("Could not Create directory\n") + system
                                   + QStringLiteral(".\n\n"));
        session.giveBack(path);
        return false;
    }
    qCDebug(lcHubpanel, "New System Created");
    QFile processFile(system + QLatin1Char('/') + kProcessFile);
    // ReadWrite creates the empty process file. If that fails, the folder just made is removed
    // again and the lock goes back.
    if (!processFile.open(QIODevice::ReadWrite)) {
        qCDebug(lcHubpanel, "FAILED to create proc_def");
        zelk::prompt::critical(this, kCreateCaption,
                               QStringLiteral("Could not create the file\n%1.\n\n"
                                              "The alarm system was not created.")
                                   .arg(processFile.fileName()));
        root.rmdir(system);
        session.giveBack(path);
        return false;
    }
    processFile.close();
    qCDebug(lcHubpanel, "Created Proc Def OK");
    // Recorded as made before applyChange, so the document already reports the folder as modified
    // and listed for upload.
    overview.made(path);
    qCDebug(lcHubpanel, "UPLOADING Directory %s", qUtf8Printable(path));
    // The folder goes up as one directory upload, and the lock stays held until uploaded gives it
    // back.
    session.applyChange({{path, true}});
    return true;
}

void cfg_alarm_overview::markDirty()
{
    qCDebug(lcHubpanel, "AL OVERALL::MMMMMMmarkDirty()");
    session.tellDirty();
}

void cfg_alarm_overview::createNewSystem()
{
    qCDebug(lcHubpanel, "AL OVERVIEW::Create New System");
    bool ok = false;
    const QString name = zelk::prompt::getText(this, kNameCaption, kNameLabel, QString(), &ok);
    // A cancelled prompt or an empty name starts nothing.
    if (!ok || name.isEmpty())
        return;
    // The systems this page made and has not uploaded yet are taken too: a
    // check-out of one would find its folder and give back the lock its
    // upload needs.
    const QStringList taken = form->sSystemSelect->systemNames() + overview.madeSystems();
    QString why;
    if (!checkNewSystemName(name, taken, &why)) {
        zelk::prompt::warning(this, kNameCaption, why);
        return;
    }
    // In this file newSystemPath is read elsewhere only by dirDone's debug line.
    newSystemPath = zelk::alarmSystemPath(name);
    // A new request for the folder: it counts its own replies.
    overview.checkoutAsked(newSystemPath);
    qCDebug(lcHubpanel, "Checking out DIR %s", qUtf8Printable(name));
    // Its replies come back through dirDone, lockGranted, lockRefused and downloadFailed, and each
    // becomes a Step for this path.
    session.askDir(QStringLiteral("checkoutDir"), newSystemPath);
}

void cfg_alarm_overview::NavigatetoOutput()
{
    navigateFrom(form->outputsListView, "outputs");
}

void cfg_alarm_overview::NavigatetoProcs()
{
    // The context argument is a single space.
    send(kNavigate, zelk::navigateArgument(zelk::menu::kProcesses, QStringLiteral(" ")));
}

void cfg_alarm_overview::NavigatetoInput()
{
    navigateFrom(form->inputsListView, "inputs");
}

void cfg_alarm_overview::selectSystem(const QString &system)
{
    qCDebug(lcHubpanel, "ALARM OVERVIEW - select system - find all the files and display!");
    // An invalid name empties both lists and forgets the current system.
    if (!zelk::isValidSystemName(system)) {
        clearList(form->inputsListView, inputRows);
        clearList(form->outputsListView, outputRows);
        currentSystem.clear();
        return;
    }
    // A new system forces a refill even when the rescan finds no change.
    const bool changed = system != currentSystem;
    currentSystem = system;
    showFolder(form->inputsListView, inputRows, overview.inputFiles(), ModuleKind::Input,
               zelk::inputsDirPath(system), changed);
    showFolder(form->outputsListView, outputRows, overview.outputFiles(), ModuleKind::Output,
               zelk::outputsDirPath(system), changed);
}

void cfg_alarm_overview::menuNewSystem()
{
    qCDebug(lcHubpanel, "ALARM OVERVIEW  - this is where we create a new system");
}

void cfg_alarm_overview::NavigateDatabaseOut()
{
    send(kNavigate, zelk::navigateArgument(zelk::menu::kDatabaseOutputs, QStringLiteral(" ")));
}

void cfg_alarm_overview::NavigateZELKOut()
{
    send(kNavigate, zelk::navigateArgument(zelk::menu::kDeviceOutputs, QStringLiteral(" ")));
}

void cfg_alarm_overview::NavigateZELKAcq()
{
    send(kNavigate, zelk::navigateArgument(zelk::menu::kDeviceInputs, QStringLiteral(" ")));
}

void cfg_alarm_overview::NavigateProcs()
{
    NavigatetoProcs();
}

// ------------------------------------------------------------ widget events

void cfg_alarm_overview::resizeEvent(QResizeEvent *event)
{
    config_plugin_base::resizeEvent(event);
    form->setGeometry(rect());
}

void cfg_alarm_overview::closeEvent(QCloseEvent *event)
{
    // Only the locks granted and still held go back: the folders that were
    // only transferred were never locked here.
    session.releaseLocks();
    // The close always goes ahead once the locks are released.
    event->accept();
}

// ------------------------------------------------------------ lists

void cfg_alarm_overview::navigateFrom(QTreeWidget *list, const char *what)
{
    const QList<QTreeWidgetItem *> selected = list->selectedItems();
    // With nothing selected, nothing is sent.
    if (selected.isEmpty())
        return;
    const QTreeWidgetItem *row = selected.first();
    qCDebug(lcHubpanel, "Nav to %s tool - %s, file %s", what, qUtf8Printable(row->text(1)), qUtf8Printable(row->text(0)));
    // The argument is the config tool, a comma, the file name and "; ", for example
    // "Home/Alarms/Inputs,Hall; ".
    send(kNavigate, row->text(1) + QLatin1Char(',') + row->text(0) + QStringLiteral("; "));
}

void cfg_alarm_overview::showRecord(QTreeWidget *list, QHash<QString, QTreeWidgetItem *> &rows,
                                    const QString &path, const QString &name, const QString &configTool)
{
    // rows maps each file path to its row, so a file that arrives again updates its row instead of
    // adding a second one.
    QTreeWidgetItem *item = rows.value(path);
    if (!item) {
        item = new QTreeWidgetItem;
        // The path is kept on the row so refillList can find the chosen row again.
        item->setData(0, Qt::UserRole, path);
        rows.insert(path, item);
        item->setText(0, name);
        item->setText(1, configTool);
        list->addTopLevelItem(item);
        return;
    }
    item->setText(0, name);
    item->setText(1, configTool);
}

void cfg_alarm_overview::clearList(QTreeWidget *list, QHash<QString, QTreeWidgetItem *> &rows)
{
    // The map is emptied together with the list, because clearing the widget deletes the items the
    // map points to.
    rows.clear();
    list->clear();
}

template <class Record>
void cfg_alarm_overview::refillList(QTreeWidget *list, QHash<QString, QTreeWidgetItem *> &rows,
                                    const RecordList<Record> &records, const QString &folder)
{
    // The row the user chose stays chosen when its file is still listed.
    const QTreeWidgetItem *chosen = list->currentItem();
    // When no row is chosen the path is empty, and the lookup after the refill finds no row.
    const QString chosenPath = chosen ? chosen->data(0, Qt::UserRole).toString() : QString();
    clearList(list, rows);
    const std::vector<const Record *> shown = records.inFolder(folder);
    QList<QTreeWidgetItem *> items;
    items.reserve(qsizetype(shown.size()));
    for (const Record *record : shown) {
        auto *item = new QTreeWidgetItem(QStringList{record->name, record->configTool});
        item->setData(0, Qt::UserRole, record->path);
        rows.insert(record->path, item);
        items << item;
    }
    // One sort for the whole list.
    list->setSortingEnabled(false);
    list->addTopLevelItems(items);
    list->setSortingEnabled(true);
    if (QTreeWidgetItem *again = rows.value(chosenPath))
        list->setCurrentItem(again);
}

template <class Record>
void cfg_alarm_overview::showFolder(QTreeWidget *list, QHash<QString, QTreeWidgetItem *> &rows,
                                    const RecordList<Record> &records, ModuleKind kind, const QString &folder,
                                    bool changed)
{
    // A folder not loaded yet is emptied and requested. Its rows then come one by one through
    // folderFileArrived.
    if (session.ledger().isDirLoaded(folder)) {
        // Reported done before: nothing to ask. Other pages add, change and
        // delete module files in the working copy meanwhile, so the folder
        // is read again there (only files whose stamp changed).
        const bool rescanned = overview.rescan(kind, folder);
        if (changed || rescanned)
            refillList(list, rows, records, folder);
        return;
    }
    clearList(list, rows);
    session.request({QStringLiteral("syncDirDownload"), folder, true});
}

// ------------------------------------------------------------ properties

namespace {
template <class Record>
QStringList describe(const RecordList<Record> &records)
{
    QStringList out;
    // Gives one "path|name|configTool" line per record, in the list's order.
    for (size_t i = 0; i < records.size(); ++i) {
        const Record &r = records.at(i);
        out << r.path + QLatin1Char('|') + r.name + QLatin1Char('|') + r.configTool;
    }
    return out;
}
} // namespace

QStringList cfg_alarm_overview::inputFileList() const
{
    return describe(overview.inputFiles());
}

QStringList cfg_alarm_overview::outputFileList() const
{
    return describe(overview.outputFiles());
}

} // namespace hubpanel
