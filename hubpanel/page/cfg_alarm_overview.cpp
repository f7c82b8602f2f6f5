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
const QString kUnlock = QStringLiteral("unlock");
const QString kUpload = QStringLiteral("syncDirUpload");
const QString kNavigate = QStringLiteral("navigate");

} // namespace

cfg_alarm_overview::cfg_alarm_overview(const QString &rootDir, const QString &name,
                                       const QString &reservedText)
    : config_plugin_base(rootDir, name, reservedText)
    , transfers(zelk::TransferPolicy{0, config_plugin_reply::DONE, QStringLiteral("ALARM OVERALL:")})
{
    form = new dialog(this);

    toolBar = new QToolBar();
    toolBar->setObjectName(name + kToolBarSuffix);
    editMenu = new QMenu();
    editMenu->setObjectName(QStringLiteral("&Edit"));
    editMenu->setTitle(QStringLiteral("&Edit"));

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
    if (!shown)
        return;
    qCDebug(lcHubpanel, "ALARM OVERALL:- -ACTIVATE ME - reload files");
    send(kDir, zelk::kAlarmsDir);
    const QString system = form->sSystemSelect->getSystemName();
    if (zelk::isValidSystemName(system))
        selectSystem(system);
}

void cfg_alarm_overview::navigateTo(const QString &menuPath, const QString &context)
{
    qCDebug(lcHubpanel, "Being asked to navigate to %s with context %s", qUtf8Printable(menuPath), qUtf8Printable(context));
}

void cfg_alarm_overview::commandReply(config_plugin_reply *reply)
{
    if (!reply)
        return;
    zelk::logReply(*reply);
    const QString &path = reply->value;
    if (reply->op == QLatin1String("download")) {
        switch (reply->status) {
        case config_plugin_reply::OK:
        case config_plugin_reply::READONLY:
            fileArrived(path);
            break;
        case config_plugin_reply::FAIL: {
            zelk::reportDownloadError(this, *reply);
            // A new system's check-out that failed makes nothing.
            auto it = checkouts.find(path);
            if (it != checkouts.end() && !it->closed) {
                it->closed = true;
                if (it->granted)
                    giveBack(path);
            }
            break;
        }
        case config_plugin_reply::DONE:
            dirDone(path);
            break;
        default:
            break;
        }
    } else if (reply->op == QLatin1String("lock")) {
        lockReply(*reply);
    } else if (reply->op == QLatin1String("upload")) {
        uploadReply(*reply);
    } else if (reply->op == QLatin1String("dir")) {
        if (reply->status == config_plugin_reply::OK)
            form->sSystemSelect->setSystemNames(reply->error);
    } else if (reply->op == QLatin1String("unlock")) {
        qCDebug(lcHubpanel, "UNLOCK RESPONSE %s", qUtf8Printable(path));
        transfers.dirUnlocked(path);
        unlockSent.remove(path);
    }
}

void cfg_alarm_overview::apply()
{
    // Only the new systems' folders this page made and still holds go up.
    QStringList upload;
    for (const QString &path : transfers.lockedDirs()) {
        if (heldDirs.contains(path))
            upload << path;
    }
    qCDebug(lcHubpanel, "%d dirs to upload", int(upload.size()));
    if (upload.isEmpty())
        return;
    transfers.applyStarted();
    for (const QString &path : std::as_const(upload))
        uploadDir(path);
}

// ------------------------------------------------------------ replies

void cfg_alarm_overview::fileArrived(const QString &path)
{
    const ModulePath module = modulePathOf(path);
    if (module.kind == ModuleKind::None || !askedDirs.contains(module.folder)) {
        qCDebug(lcHubpanel, "ALARM OVERALL: ignoring download of %s", qUtf8Printable(path));
        return;
    }
    const QString local = m_rootDir + QLatin1Char('/') + path;
    const zelk::FileStamp stamp = zelk::FileStamp::of(local);
    const ModuleKeys keys = readModuleKeys(local, module.entry);
    const bool shown = module.system == currentSystem;
    if (module.kind == ModuleKind::Input) {
        inputFiles.put(module.folder, path, keys, stamp);
        if (shown)
            showRecord(form->inputsListView, inputRows, path, keys.name, keys.configTool);
    } else {
        outputFiles.put(module.folder, path, keys, stamp);
        if (shown)
            showRecord(form->outputsListView, outputRows, path, keys.name, keys.configTool);
    }
}

void cfg_alarm_overview::dirDone(const QString &path)
{
    qCDebug(lcHubpanel, "Download DONE for '%s' create string is '%s'", qUtf8Printable(path), qUtf8Printable(newSystemPath));
    auto it = checkouts.find(path);
    if (it != checkouts.end()) {
        // Each check-out counts its own replies: a second done creates nothing.
        if (it->closed || it->done)
            return;
        it->done = true;
        transfers.dirLoaded(path);
        makeWhenReady(path);
        return;
    }
    if (!askedDirs.contains(path)) {
        qCDebug(lcHubpanel, "ALARM OVERALL: ignoring completion of %s", qUtf8Printable(path));
        return;
    }
    transfers.dirLoaded(path);
}

void cfg_alarm_overview::lockReply(const config_plugin_reply &reply)
{
    const QString &path = reply.value;
    auto it = checkouts.find(path);
    if (!zelk::lockGranted(reply)) {
        zelk::reportLockRefused(this, reply);
        transfers.lockRefused(path);
        if (it != checkouts.end())
            it->closed = true;  // someone else holds that folder
        return;
    }
    if (it == checkouts.end()) {
        qCDebug(lcHubpanel, "ALARM OVERALL: ignoring a lock for %s, not asked for", qUtf8Printable(path));
        return;
    }
    if (it->closed) {
        // The check-out failed or was refused: nothing to hold.
        if (!it->granted)
            giveBack(path);
        return;
    }
    if (!transfers.isDirLocked(path)) {
        qCDebug(lcHubpanel, "Got Lock for %s", qUtf8Printable(path));
        transfers.dirLockGranted(path);
    }
    it->granted = true;
    makeWhenReady(path);
}

void cfg_alarm_overview::uploadReply(const config_plugin_reply &reply)
{
    const zelk::TransferLedger::UploadAnswer answer =
        transfers.uploadAnswered(reply.value, reply.status, reply.error);
    switch (answer.what) {
    case zelk::TransferLedger::Upload::NotAsked:
        return;
    case zelk::TransferLedger::Upload::Failed:
        // The folder stays held and the page dirty: apply uploads it again.
        zelk::reportUploadFailed(this, answer.path, reply.error);
        return;
    case zelk::TransferLedger::Upload::Succeeded:
        break;
    }
    qCDebug(lcHubpanel, "reply from upload");
    heldDirs.remove(answer.path);
    unlockSent.insert(answer.path);
    send(kUnlock, answer.path);
    // The selector offers the new system once the listing comes back.
    const bool clean = transfers.isClean();
    if (clean)
        dirtySent = false;
    send(kDir, zelk::kAlarmsDir);
    if (clean)
        send(QStringLiteral("clean"), QString());
}

void cfg_alarm_overview::makeWhenReady(const QString &path)
{
    auto it = checkouts.find(path);
    if (it == checkouts.end() || it->closed || !it->done || !it->granted)
        return;
    it->closed = true;
    createNewDirectory(path);
}

void cfg_alarm_overview::giveBack(const QString &path)
{
    unlockSent.insert(path);
    send(kUnlock, path);
}

void cfg_alarm_overview::uploadDir(const QString &path)
{
    transfers.uploadSent(path);
    send(kUpload, path);
    qCDebug(lcHubpanel, "UPLOADING Directory %s", qUtf8Printable(path));
}

void cfg_alarm_overview::send(const QString &op, const QString &arg)
{
    emit command(op, arg);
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
    if (!QFileInfo(config).isDir()) {
        qCDebug(lcHubpanel, "Config DIR doesn't exist!!!! %s", qUtf8Printable(config));
        zelk::prompt::critical(this, kCreateCaption,
                               QStringLiteral("The working copy has no configuration folder\n%1.\n\n"
                                              "The alarm system was not created.")
                                   .arg(config));
        giveBack(path);
        return false;
    }
    const QString alarms = config + QStringLiteral("/alarms");
    if (!QFileInfo(alarms).isDir()) {
        qCDebug(lcHubpanel, "ALARM DIR doesn't exist - create %s ", qUtf8Printable(alarms));
        if (!root.mkdir(alarms)) {
            zelk::prompt::critical(this, kCreateCaption,
                                   QStringLiteral("Could not Create directory\n") + alarms
                                       + QStringLiteral(".\n\n"));
        }
    }
    if (QFileInfo::exists(system)) {
        qCDebug(lcHubpanel, "*-*-*-*-* Failed to create directory - already exists");
        zelk::prompt::critical(this, kCreateCaption,
                               QStringLiteral("The alarm system folder\n%1\nexists already.\n\n"
                                              "Nothing was created.")
                                   .arg(system));
        giveBack(path);
        return false;
    }
    if (!root.mkdir(system)) {
        zelk::prompt::critical(this, kCreateCaption,
                               QStringLiteral("Could not Create directory\n") + system
                                   + QStringLiteral(".\n\n"));
        giveBack(path);
        return false;
    }
    qCDebug(lcHubpanel, "New System Created");
    QFile processFile(system + QLatin1Char('/') + kProcessFile);
    if (!processFile.open(QIODevice::ReadWrite)) {
        qCDebug(lcHubpanel, "FAILED to create proc_def");
        zelk::prompt::critical(this, kCreateCaption,
                               QStringLiteral("Could not create the file\n%1.\n\n"
                                              "The alarm system was not created.")
                                   .arg(processFile.fileName()));
        root.rmdir(system);
        giveBack(path);
        return false;
    }
    processFile.close();
    qCDebug(lcHubpanel, "Created Proc Def OK");
    heldDirs.insert(path);
    transfers.noteChange();
    transfers.applyStarted();
    uploadDir(path);
    markDirty();
    return true;
}

void cfg_alarm_overview::markDirty()
{
    qCDebug(lcHubpanel, "AL OVERALL::MMMMMMmarkDirty()");
    if (dirtySent)
        return;
    dirtySent = true;
    send(QStringLiteral("dirty"), QString());
}

void cfg_alarm_overview::createNewSystem()
{
    qCDebug(lcHubpanel, "AL OVERVIEW::Create New System");
    bool ok = false;
    const QString name = zelk::prompt::getText(this, kNameCaption, kNameLabel, QString(), &ok);
    if (!ok || name.isEmpty())
        return;
    // The systems this page made and has not uploaded yet are taken too: a
    // check-out of one would find its folder and give back the lock its
    // upload needs.
    QStringList taken = form->sSystemSelect->systemNames();
    for (const QString &path : std::as_const(heldDirs))
        taken << path.section(QLatin1Char('/'), 2);
    QString why;
    if (!checkNewSystemName(name, taken, &why)) {
        zelk::prompt::warning(this, kNameCaption, why);
        return;
    }
    newSystemPath = zelk::alarmSystemPath(name);
    // A new request for the folder: it counts its own replies.
    checkouts.insert(newSystemPath, Checkout());
    qCDebug(lcHubpanel, "Checking out DIR %s", qUtf8Printable(name));
    send(QStringLiteral("checkoutDir"), newSystemPath);
}

void cfg_alarm_overview::NavigatetoOutput()
{
    navigateFrom(form->outputsListView, "outputs");
}

void cfg_alarm_overview::NavigatetoProcs()
{
    send(kNavigate, zelk::navigateArgument(zelk::menu::kProcesses, QStringLiteral(" ")));
}

void cfg_alarm_overview::NavigatetoInput()
{
    navigateFrom(form->inputsListView, "inputs");
}

void cfg_alarm_overview::selectSystem(const QString &system)
{
    qCDebug(lcHubpanel, "ALARM OVERVIEW - select system - find all the files and display!");
    if (!zelk::isValidSystemName(system)) {
        clearList(form->inputsListView, inputRows);
        clearList(form->outputsListView, outputRows);
        currentSystem.clear();
        return;
    }
    const bool changed = system != currentSystem;
    currentSystem = system;
    showFolder(form->inputsListView, inputRows, inputFiles, ModuleKind::Input, zelk::inputsDirPath(system), changed);
    showFolder(form->outputsListView, outputRows, outputFiles, ModuleKind::Output, zelk::outputsDirPath(system),
               changed);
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
    for (const QString &path : transfers.lockedDirs()) {
        if (!unlockSent.contains(path))
            send(kUnlock, path);
    }
    event->accept();
}

// ------------------------------------------------------------ lists

void cfg_alarm_overview::navigateFrom(QTreeWidget *list, const char *what)
{
    const QList<QTreeWidgetItem *> selected = list->selectedItems();
    if (selected.isEmpty())
        return;
    const QTreeWidgetItem *row = selected.first();
    qCDebug(lcHubpanel, "Nav to %s tool - %s, file %s", what, qUtf8Printable(row->text(1)), qUtf8Printable(row->text(0)));
    send(kNavigate, row->text(1) + QLatin1Char(',') + row->text(0) + QStringLiteral("; "));
}

void cfg_alarm_overview::showRecord(QTreeWidget *list, QHash<QString, QTreeWidgetItem *> &rows,
                                    const QString &path, const QString &name, const QString &configTool)
{
    QTreeWidgetItem *item = rows.value(path);
    if (!item) {
        item = new QTreeWidgetItem;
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
    rows.clear();
    list->clear();
}

template <class Record>
void cfg_alarm_overview::refillList(QTreeWidget *list, QHash<QString, QTreeWidgetItem *> &rows,
                                    const RecordList<Record> &records, const QString &folder)
{
    // The row the user chose stays chosen when its file is still listed.
    const QTreeWidgetItem *chosen = list->currentItem();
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
                                    RecordList<Record> &records, ModuleKind kind, const QString &folder,
                                    bool changed)
{
    if (transfers.isDirLoaded(folder)) {
        // Reported done before: nothing to ask. Other pages add, change and
        // delete module files in the working copy meanwhile, so the folder
        // is read again there (only files whose stamp changed).
        const bool rescanned = records.rescan(m_rootDir, folder, kind, folderStamps);
        if (changed || rescanned)
            refillList(list, rows, records, folder);
        return;
    }
    clearList(list, rows);
    askedDirs.insert(folder);
    send(QStringLiteral("syncDirDownload"), folder);
}

// ------------------------------------------------------------ properties

namespace {
template <class Record>
QStringList describe(const RecordList<Record> &records)
{
    QStringList out;
    for (size_t i = 0; i < records.size(); ++i) {
        const Record &r = records.at(i);
        out << r.path + QLatin1Char('|') + r.name + QLatin1Char('|') + r.configTool;
    }
    return out;
}
} // namespace

QStringList cfg_alarm_overview::inputFileList() const
{
    return describe(inputFiles);
}

QStringList cfg_alarm_overview::outputFileList() const
{
    return describe(outputFiles);
}

} // namespace hubpanel
