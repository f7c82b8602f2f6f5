#include "dialog.h"
#include "inwatch/logging.h"

#include "inwatch/constants.h"

#include "calm_listview.h"
#include "config_alarm_utilities/modules/cacqfile.h"
#include "inwatch/records/cinput.h"
#include "config_alarm_utilities/modules/cprocess.h"
#include "fieldmanagers.h"
#include "mylistviewitem.h"
#include "config_alarm_utilities/modules/sections.h"

#include "widgets/buttongroupbox.h"
#include "widgets/control_settings.h"
#include "platform/glyphbank/glyphbank.h"
#include "sdk/interfaces.h"
#include "config_alarm_utilities/names.h"
#include "platform/profile/profile_qt.h"
#include "sdk/prompt/prompt.h"

#include <QAction>
#include <QClipboard>
#include <QComboBox>
#include <QDebug>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLoggingCategory>
#include <QPixmap>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTabWidget>

#include <algorithm>

namespace inwatch {


namespace {

QIcon glyph(const char *name)
{
    return QIcon(QPixmap(fnGlyphbank(name)));
}

// On the row of an input whose name an earlier input of the file already
// has (an input of shadowedInputs): that input, which the panel does not
// edit. Such a row is neither selected nor renamed, and is not the row of
// its name: selecting, editing or deleting it would act on the other input.
constexpr int kShadowedRole = Qt::UserRole + 1;

bool isShadowedRow(const QTreeWidgetItem *row)
{
    return row->data(ColName, kShadowedRole).isValid();
}

// The first line of clipboard text that holds anything.
QString firstLine(const QString &text)
{
    for (const QStringView line : QStringView(text).split(u'\n')) {
        QStringView l = line;
        if (l.endsWith(u'\r'))
            l.chop(1);
        if (!l.isEmpty())
            return l.toString();
    }
    return QString();
}

} // namespace

// ---------------------------------------------------------------------------
// Construction

Dialog::Dialog(DialogCallbacks *callbacks, IGetDocuments *documents, QWidget *parent,
               const char *name, Qt::WindowFlags flags)
    : dialogBase(parent, name, flags), documents(documents), callbacks(callbacks)
{
    // Columns.
    const QStringList titles = {
        QStringLiteral("Input Name"),     QStringLiteral("Instance"),
        QStringLiteral("Device Type"),    QStringLiteral("Parameter"),
        QStringLiteral("Input Type"),     QStringLiteral("Signal On Alarm/OK"),
        QStringLiteral("State List"),     QStringLiteral("Holdoff Period"),
        QStringLiteral("Chatter Period"), QStringLiteral("Chatter Threshold"),
        QStringLiteral("Pulse Period"),   QStringLiteral("Pulse Edge"),
        QStringLiteral("Valid"),          QStringLiteral("Drv Type"),
        QStringLiteral("Dev No."),        QStringLiteral("Slot No.")};
    lv_paste->setColumnCount(int(titles.size()));
    lv_paste->setHeaderLabels(titles);

    QSizePolicy policy = lv_paste->sizePolicy();
    policy.setHeightForWidth(false);
    lv_paste->setSizePolicy(policy);
    lv_paste->setAllColumnsShowFocus(true);
    lv_paste->setSelectionMode(QAbstractItemView::ExtendedSelection);
    lv_paste->setDefaultRenameAction(Calm_ListView::Reject);
    lv_paste->header()->setSortIndicatorShown(true);
    zelk::restoreListViewState(lv_paste, settings::kInputList);
    lv_paste->setDocuments(documents);
    // Inputs read from files look their instance's device type up there.
    if (documents)
        cInput::setDocuments(documents);

    // Field managers, in the order every walk calls them.
    fieldManagers.push_back(std::make_unique<DialogFieldManager_EntryMode>(this));
    fieldManagers.push_back(std::make_unique<DialogFieldManager_NumericInputGroup>(this));
    fieldManagers.push_back(std::make_unique<DialogFieldManager_InstanceInputGroup>(this));
    fieldManagers.push_back(std::make_unique<DialogFieldManager_InputType>(this));
    fieldManagers.push_back(std::make_unique<DialogFieldManager_MainTabDialog>(this));
    fieldManagers.push_back(std::make_unique<DialogFieldManager_SignalParameters>(this));
    fieldManagers.push_back(std::make_unique<DialogFieldManager_Holdoff>(this));
    fieldManagers.push_back(std::make_unique<DialogFieldManager_Chatter>(this));
    fieldManagers.push_back(std::make_unique<DialogFieldManager_PulseStretch>(this));
    for (const auto &manager : fieldManagers)
        connect(manager.get(), &DialogFieldManager::itemChanged, this,
                qOverload<>(&Dialog::itemChanged));

    m_qGroupNumeric->setEnabled(false);
    m_qGroupInstance->setEnabled(false);
    pushEditSelected->setEnabled(false);

    m_qPushNewNumericInput->setIcon(glyph("filenew"));
    m_qPushDuplicate->setIcon(glyph("duplicate"));
    m_qPushDelete->setIcon(glyph("filedelete"));

    connect(m_qPushCopyToClipboard, &QPushButton::clicked, lv_paste,
            &cfg_ListView::copyToClipboard);
    connect(lv_paste, &cfg_ListView::clipboardDataValid, m_qPushPasteFromClipboard,
            &QWidget::setEnabled);
    connect(lv_paste, &cfg_ListView::clipboardDataValid, this, [this] { applyWriteAccess(); });
    connect(lv_paste, &Calm_ListView::displayMessage, this, &Dialog::showMessage);
    connect(edFilter, &QLineEdit::textChanged, this, &Dialog::filterChange);
    connect(procsListBox, &QListWidget::itemPressed, this, &Dialog::enableProcEditControls);
    connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, this,
            &Dialog::clipboardDataChange);

    // Actions of the panel; added to the panel so their shortcuts work
    // while the focus is inside it.
    auto makeAction = [this](const QString &text, const char *icon, const QString &menuText,
                             const QKeySequence &key, const char *objectName) {
        auto *action = new QAction(glyph(icon), menuText, this);
        action->setToolTip(text);
        action->setShortcut(key);
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        action->setObjectName(QLatin1String(objectName));
        addAction(action);
        return action;
    };
    renameAction = makeAction(QStringLiteral("Rename Input"), "filenew",
                              QStringLiteral("&Rename ZELK Input"), QKeySequence(Qt::Key_F2),
                              "rename");
    connect(renameAction, &QAction::triggered, this, &Dialog::startRenameInput);
    renameAction->setEnabled(false);
    pasteAction = makeAction(QStringLiteral("Paste"), "paste", QStringLiteral("&Paste"),
                             QKeySequence(Qt::CTRL | Qt::Key_V), "paste");
    connect(pasteAction, &QAction::triggered, this, &Dialog::pasteOptions);
    copyAction = makeAction(QStringLiteral("Copy"), "copy", QStringLiteral("&Copy"),
                            QKeySequence(Qt::CTRL | Qt::Key_C), "copy");
    connect(copyAction, &QAction::triggered, lv_paste, &cfg_ListView::copyToClipboard);

    // The list's selection: one signal, which shows the input when exactly
    // one row is selected.
    connect(lv_paste, &QTreeWidget::itemSelectionChanged, this, qOverload<>(&Dialog::selectInput));
    connect(lv_paste, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem *row, int) { inputDoubleClicked(row); });
    lv_paste->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(lv_paste, &QWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
        QTreeWidgetItem *row = lv_paste->itemAt(pos);
        InputListContextMenu(row, lv_paste->viewport()->mapToGlobal(pos),
                             row ? lv_paste->columnAt(pos.x()) : -1);
    });
    connect(lv_paste, &Calm_ListView::itemRenamed, this, &Dialog::applyInputRename);
    connect(m_qPushRename, &QPushButton::clicked, this, &Dialog::startRenameInput);
    connect(m_qPushNewNumericInput, &QPushButton::clicked, this, &Dialog::NewInput);
    connect(m_qPushDelete, &QPushButton::clicked, this, &Dialog::DeleteSelectedInputs);
    connect(m_qPushDuplicate, &QPushButton::clicked, this, &Dialog::DuplicateSelectedInputs);
    connect(m_qPushDeleteProc, &QPushButton::clicked, this, &Dialog::DeleteSelProc);
    connect(m_qPushEditProc, &QPushButton::clicked, this, &Dialog::EditProc);
    connect(m_qPushCreateSelectedInputProcs, &QPushButton::clicked, this,
            &Dialog::CreateProcsForSelectedInputs);
    connect(lv_paste, &Calm_ListView::newLinePasted, this, &Dialog::pasteNewInputFromRow);
    connect(m_qPushPasteFromClipboard, &QPushButton::clicked, this, &Dialog::pasteOptions);
    connect(m_qPushNewInputFromInstances, &QPushButton::clicked, this, &Dialog::SelectInstance);
    connect(pushEditSelected, &QPushButton::clicked, this, &Dialog::editSelectedInputs);

    // Every change an editing operation reports is a change of the module.
    connect(this, &Dialog::markDirty, this, [this] { moduleChanged = true; });

    resetInputList();
    updateInputCount();
    clipboardDataChange();
}

Dialog::~Dialog()
{
    zelk::saveListViewState(lv_paste, settings::kInputList);
    {
        const QSignalBlocker blocker(lv_paste);
        resetInputList();
    }
    deleteAllInputs();
    deleteAllProcesses();
    if (documents && cInput::documents() == documents)
        cInput::setDocuments(nullptr);
}

// ---------------------------------------------------------------------------
// Enable levels and clearing

void Dialog::setEnableLevel(int level)
{
    switch (level) {
    case 0:
        setEnabled(false);
        break;
    case 1:
        setEnabled(true);
        m_qTabDialogMain->setEnabled(false);
        m_qGroupDependantInputProcesses->setEnabled(false);
        break;
    case 2:
        setEnabled(true);
        m_qTabDialogMain->setEnabled(true);
        m_qGroupDependantInputProcesses->setEnabled(true);
        break;
    default:
        break;
    }
    applyWriteAccess();
}

void Dialog::setWriteAccess(bool module, bool processes)
{
    m_moduleWritable = module;
    m_processesWritable = processes;
    applyWriteAccess();
    if (module) {
        // Enabled again as far as the shown state allows.
        for (QWidget *page : {tab, tab_2, TabPage, TabPage_2})
            page->setEnabled(true);
        m_qPushNewInputFromInstances->setEnabled(true);
        m_qPushNewNumericInput->setEnabled(true);
        m_qPushDuplicate->setEnabled(true);
        m_qPushRename->setEnabled(true);
        m_qPushDelete->setEnabled(true);
        renameAction->setEnabled(true);
        pushEditSelected->setEnabled(lv_paste->selectedItems().size() == 1);
        clipboardDataChange();
        m_qPushCreateSelectedInputProcs->setEnabled(processes);
    }
    if (processes)
        enableProcEditControls(nullptr);
}

void Dialog::applyWriteAccess()
{
    if (!m_moduleWritable) {
        // The detail pages stay readable but take no edit.
        for (QWidget *page : {tab, tab_2, TabPage, TabPage_2})
            page->setEnabled(false);
        for (QWidget *button : std::initializer_list<QWidget *>{
                 m_qPushNewInputFromInstances, m_qPushNewNumericInput, m_qPushDuplicate,
                 m_qPushRename, m_qPushDelete, m_qPushPasteFromClipboard, pushEditSelected})
            button->setEnabled(false);
        renameAction->setEnabled(false);
    }
    if (!m_moduleWritable || !m_processesWritable) {
        m_qPushCreateSelectedInputProcs->setEnabled(false);
        m_qPushDeleteProc->setEnabled(false);
    }
}

bool Dialog::checkModuleWritable(const char *what) const
{
    if (m_moduleWritable)
        return true;
    qCDebug(lcInwatch, "ZELK Acq :%s - the module is read only", what);
    return false;
}

void Dialog::disablecontrols()
{
    m_qPushNewNumericInput->setEnabled(false);
    m_qPushRename->setEnabled(false);
    m_qPushDuplicate->setEnabled(false);
    m_qPushDelete->setEnabled(false);
    m_qGroupDependantInputProcesses->setEnabled(false);
    m_qTabDialogMain->setEnabled(false);
}

void Dialog::resetInputList()
{
    lv_paste->clear();
    const QSignalBlocker blocker(TypeCombo);
    TypeCombo->clear();
    TypeCombo->addItems({QStringLiteral("Infodriver"), QStringLiteral("GPI"),
                         QStringLiteral("Router"), QStringLiteral("NULL")});
}

void Dialog::deleteAllInputs()
{
    currentInput = nullptr;
    qDeleteAll(inputs);
    inputs.clear();
    qDeleteAll(shadowedInputs);
    shadowedInputs.clear();
}

void Dialog::clearModule()
{
    resetInputList();
    lv_paste->clear();
    procsListBox->clear();
    deleteAllInputs();
    numberSearchStart = 1;
    inputNumbers.clear();
    // The process changes belong to the system's proc_def.cfg, not to the
    // module: they stay until they are saved.
    moduleFile = ModuleFile();
    moduleChanged = false;
    updateInputCount();
}

// ---------------------------------------------------------------------------
// Module file

bool Dialog::loadFile(const QString &path)
{
    QElapsedTimer timer;
    timer.start();

    if (!QFileInfo(path).isFile()) {
        qCDebug(lcInwatch).noquote() << "ZELK Acq :File not valid - " + path;
        return false;
    }

    ModuleFile file;
    if (!file.load(path)) {
        // Shown empty it would be saved over with nothing: keep it closed.
        qCWarning(lcInwatch).noquote() << "ZELK Acq :File could not be read - " + path;
        clearModule();
        labelFile->setText(QStringLiteral("<h1>ZELK Acquisition Module - %1</h1>")
                               .arg(QFileInfo(path).fileName().toHtmlEscaped()));
        unreadablePath = path;
        setEnableLevel(0);
        return false;
    }
    unreadablePath.clear();

    labelFile->setText(
        QStringLiteral("<h1>ZELK Acquisition Module - %1</h1>").arg(file.name.toHtmlEscaped()));

    resetInputList();
    deleteAllInputs();
    inputNumbers.clear();
    numberSearchStart = 1;

    // Rows are made outside the list and handed over in one go, sorted
    // once; the row checks' messages are shown once at the end.
    std::vector<std::unique_ptr<cInput>> records = file.takeInputs();
    moduleFile = std::move(file);
    QList<QTreeWidgetItem *> rows;
    rows.reserve(qsizetype(records.size()));
    inputNumbers.reserve(qsizetype(records.size()));
    m_deferMessages = true;
    m_pendingMessage.clear();
    for (auto &record : records) {
        cInput *input = record.release();
        bool shadowed = false;
        // Modules list their inputs in name order, so most names go last.
        if (inputs.isEmpty() || inputs.lastKey() < input->name) {
            inputs.insert(inputs.cend(), input->name, input);
        } else {
            const auto at = inputs.lowerBound(input->name);
            shadowed = at != inputs.end() && at.key() == input->name;
            if (shadowed)
                shadowedInputs.append(input);
            else
                inputs.insert(at, input->name, input);
        }
        inputNumbers.append(input->number);

        auto *row = new myListViewItem(nullptr);
        lv_paste->fillRow(*input, row);
        row->setCellText(ColName, input->name);
        if (shadowed) {
            row->setData(ColName, kShadowedRole, QVariant::fromValue(quintptr(input)));
            row->setData(ColName, Qt::ToolTipRole,
                         QStringLiteral("Another input has this name: delete or rename it to "
                                        "edit this one."));
            row->setFlags(row->flags() & ~Qt::ItemIsSelectable);
        } else {
            row->setRenameEnabled(ColName, true);
        }
        lv_paste->revalidateRow(row);
        rows.append(row);
    }
    m_deferMessages = false;
    addRowsTogether(rows);
    labelErrors->setText(m_pendingMessage);

    // Columns are at least as wide as what the rows in sight show.
    QHeaderView *header = lv_paste->header();
    const int precision = header->resizeContentsPrecision();
    header->setResizeContentsPrecision(0);
    for (int c = 0; c < lv_paste->columnCount(); ++c) {
        const int width = lv_paste->columnWidth(c);
        lv_paste->resizeColumnToContents(c);
        if (lv_paste->columnWidth(c) < width)
            lv_paste->setColumnWidth(c, width);
    }
    header->setResizeContentsPrecision(precision);

    resetNumericFields();

    // The first row the user could select (not that of a second input of
    // a name, which another sort order may put first).
    for (int i = 0; i < lv_paste->topLevelItemCount(); ++i) {
        QTreeWidgetItem *first = lv_paste->topLevelItem(i);
        if (!(first->flags() & Qt::ItemIsSelectable))
            continue;
        lv_paste->setCurrentItem(first);
        first->setSelected(true);
        break;
    }

    updateInputCount();
    moduleChanged = false;
    const qint64 ms = timer.elapsed();
    qCDebug(lcInwatch, "Load File took %d (%d)", int(ms / 1000), int(ms));
    return true;
}

bool Dialog::saveFile(cAcqFile *module, const QString &dir, const QString &configTool, bool dirty)
{
    if (!module || module->fileName().isEmpty())
        return false;
    const QString path = dir + QLatin1Char('/') + module->fileName();

    // What the user typed for the shown input reaches its record first.
    applyToInput(currentInput);

    const bool write =
        dirty && (moduleChanged || module->isModified() || !QFileInfo::exists(path));
    if (write) {
        if (path == unreadablePath) {
            qCWarning(lcInwatch).noquote() << "ZELK Acq :File was not read, not saved over - " + path;
            return false;
        }
        moduleFile.name = module->name();
        moduleFile.configTool = configTool;
        moduleFile.db = module->isDb();
        QList<const cInput *> list;
        list.reserve(inputs.size() + shadowedInputs.size());
        for (const cInput *input : std::as_const(inputs))
            list.append(input);
        for (const cInput *input : std::as_const(shadowedInputs))
            list.append(input);
        if (!moduleFile.save(path, list)) {
            qCWarning(lcInwatch).noquote() << "ZELK Acq :File could not be written - " + path;
            return false;
        }
        moduleChanged = false;
    }
    module->setLastModified(path);
    return true;
}

// ---------------------------------------------------------------------------
// Process definition file

void Dialog::deleteAllProcesses()
{
    qDeleteAll(processes);
    processes.clear();
}

void Dialog::addProcessFromSection(const Section &section)
{
    if (section.isEmpty())
        return;
    const QString name = section.name.toString();
    if (processes.contains(name))
        return;
    processes.insert(name, new cProcess(section));
}

bool Dialog::loadProcesses(const QString &path)
{
    QElapsedTimer timer;
    timer.start();

    const zelk::FileStamp now = zelk::FileStamp::of(path);
    if (now.isNull()) {
        qCDebug(lcInwatch).noquote() << "ZELK ACQ::File is not valid/DOES NOT EXIST- " + path;
        return false;
    }
    if (processesLoaded && now == processFileStamp)
        return true;

    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        qCWarning(lcInwatch).noquote() << "ZELK ACQ::File could not be read - " + path;
        return false;
    }
    const QByteArray bytes = file.readAll();
    file.close();

    // The file changed (another page saved it) or is read first: the
    // panel's changes that are not in it yet stay on top of what it holds.
    ProcessChanges changes = takeProcessChanges();
    if (!changes.isEmpty() && processesLoaded && now.path != processFileStamp.path) {
        qCWarning(lcInwatch).noquote() << "ZELK Acq :process changes of " + processFileStamp.path
                                              + " dropped for " + now.path;
        changes = ProcessChanges();
    }
    processFileStamp = now;
    procsListBox->clear();
    deleteAllProcesses();

    const QString text = QString::fromLatin1(bytes);
    zelk::forEachSection(text, [this](const Section &section) { addProcessFromSection(section); });
    restoreProcessChanges(std::move(changes));

    processesLoaded = true;
    if (processes.isEmpty())
        qCDebug(lcInwatch, "ZELK ACQ :NO procs in list");
    const qint64 ms = timer.elapsed();
    qCDebug(lcInwatch, "Load Processes took %d (%d)", int(ms / 1000), int(ms));
    return true;
}

ProcessChanges::ProcessChanges(ProcessChanges &&other) noexcept
    : made(std::move(other.made)),
      records(std::exchange(other.records, {})),
      appended(std::move(other.appended)),
      removed(std::move(other.removed))
{
}

ProcessChanges &ProcessChanges::operator=(ProcessChanges &&other) noexcept
{
    if (this != &other) {
        qDeleteAll(records);
        made = std::move(other.made);
        records = std::exchange(other.records, {});
        appended = std::move(other.appended);
        removed = std::move(other.removed);
    }
    return *this;
}

ProcessChanges::~ProcessChanges()
{
    qDeleteAll(records);
}

namespace {

// Latin-1 as QString::toLatin1 gives it ("?" for other characters).
const char *latin1Into(const QString &text, std::string &out)
{
    out.resize(size_t(text.size()));
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        out[size_t(i)] = c > 0xff ? '?' : char(c);
    }
    return out.c_str();
}

// A key of a section as the profile functions read it ("" when missing).
QString profileValue(const std::string &section, const char *key, const QByteArray &file)
{
    QByteArray buffer(4096, '\0');
    for (;;) {
        const unsigned long n = GetPrivateProfileStringA(section.c_str(), key, "", buffer.data(),
                                                         unsigned(buffer.size()), file.constData());
        if (n + 1 < static_cast<unsigned long>(buffer.size()))
            return QString::fromLatin1(buffer.constData(), qsizetype(n));
        buffer.resize(buffer.size() * 2);
    }
}

} // namespace

bool ProcessChanges::write(const QString &path) const
{
    if (path.isEmpty()) {
        qCDebug(lcInwatch, "ZELK Acq :no process file to save to");
        return false;
    }
    if (isEmpty())
        return true;

    const QByteArray file = QFile::encodeName(path);
    zelk::ProfileWriteBatch batch(path);

    // The section names, the buffer doubled until they fit.
    QByteArray names(10000, '\0');
    unsigned long count =
        GetPrivateProfileSectionNamesA(names.data(), unsigned(names.size()), file.constData());
    while (count == static_cast<unsigned long>(names.size() - 2)) {
        names.resize(names.size() * 2);
        count = GetPrivateProfileSectionNamesA(names.data(), unsigned(names.size()),
                                               file.constData());
    }

    std::string section, keyName, keyValue;
    if (!removed.isEmpty() && count != 0) {
        // A name may head several sections (the first one is the process
        // every reader sees); a deletion removes each of them, or the next
        // one, unread until then, would become the live process.
        QList<QByteArray> held = names.left(qsizetype(count)).split('\0');
        for (QByteArray &name : held)
            name = name.trimmed().toLower();
        for (const QString &name : removed) {
            latin1Into(name, section);
            const qsizetype sections = std::max<qsizetype>(
                1, held.count(QByteArray(section.c_str()).trimmed().toLower()));
            if (sections > 1)
                qCDebug(lcInwatch).noquote() << QStringLiteral("ZELK Acq :%1 sections are named %2; all are deleted")
                                                    .arg(sections).arg(name);
            for (qsizetype i = 0; i < sections; ++i)
                WritePrivateProfileStringA(section.c_str(), nullptr, nullptr, file.constData());
        }
    }

    const bool logging = lcInwatch().isDebugEnabled();
    auto writeKey = [&](const QString &name, const QString &key, const QString &value) {
        if (!WritePrivateProfileStringA(latin1Into(name, section), latin1Into(key, keyName),
                                        latin1Into(value, keyValue), file.constData()))
            qCWarning(lcInwatch).noquote()
                << "ZELK Acq :Key not written " + name + "/" + key + " in " + path;
    };
    // A name may repeat (an overall process gains one input per created
    // process): its keys come from the record as it is now, written once.
    QSet<QString> written;
    cProcess::KeyList keys;
    for (const QString &name : made) {
        if (written.contains(name))
            continue;
        written.insert(name);
        if (logging)
            qCDebug(lcInwatch).noquote() << "ZELK Acq :Section to add is " + name;
        const cProcess *process = records.value(name);
        if (!process || !process->write(keys))
            continue;
        for (const auto &key : std::as_const(keys))
            writeKey(name, key.first, key.second);
    }
    // Inputs appended to an OR process join the inputs it has in the file
    // now, so inputs another page gave it meanwhile stay.
    for (auto it = appended.cbegin(); it != appended.cend(); ++it) {
        const QString &name = it.key();
        if (written.contains(name))
            continue;
        latin1Into(name, section);
        const QString rule = profileValue(section, "Rule", file);
        QStringList inputs = profileValue(section, "Inputs", file).split(QLatin1Char(','), Qt::SkipEmptyParts);
        if (!rule.isEmpty() && rule.compare(QLatin1String("OR"), Qt::CaseInsensitive) != 0) {
            qCWarning(lcInwatch).noquote() << "ZELK Acq :" + name
                                                  + " is no OR process any more; inputs not added";
            continue;
        }
        for (const QString &input : it.value()) {
            if (!inputs.contains(input))
                inputs << input;
        }
        if (rule.isEmpty())
            writeKey(name, QStringLiteral("Rule"), QStringLiteral("OR"));   // gone meanwhile: made again
        writeKey(name, QStringLiteral("Inputs"), inputs.join(QLatin1Char(',')));
    }

    if (!batch.commit()) {
        qCWarning(lcInwatch).noquote() << "ZELK Acq :Process file could not be written - " + path;
        return false;
    }
    return true;
}

ProcessChanges Dialog::takeProcessChanges()
{
    ProcessChanges changes;
    for (const QString &name : std::as_const(addedProcesses)) {
        if (changes.records.contains(name))
            continue;
        changes.made << name;
        if (const cProcess *process = processes.value(name))
            changes.records.insert(name, new cProcess(*process));
    }
    changes.appended = std::exchange(appendedInputs, {});
    changes.removed = std::exchange(removedProcesses, {});
    addedProcesses.clear();
    return changes;
}

void Dialog::restoreProcessChanges(ProcessChanges changes)
{
    for (const QString &name : std::as_const(changes.removed)) {
        const QString held = processSectionOf(processes, name);
        if (!held.isNull())
            delete processes.take(held);
        if (!removedProcesses.contains(name))
            removedProcesses << name;
    }
    for (const QString &name : std::as_const(changes.made)) {
        if (cProcess *record = changes.records.take(name)) {
            delete processes.take(name);
            processes.insert(name, record);
        }
        if (!addedProcesses.contains(name))
            addedProcesses << name;
    }
    for (auto it = changes.appended.cbegin(); it != changes.appended.cend(); ++it) {
        const QString held = processSectionOf(processes, it.key());
        cProcess *process = held.isNull() ? nullptr : processes.value(held);
        for (const QString &input : it.value()) {
            if (!process) {
                process = new cProcess(it.key(), QString(), input);
                processes.insert(it.key(), process);
            } else if (process->rule() == QLatin1String("OR") && !process->inputs().contains(input)) {
                process->addInput(input);
            }
        }
        QStringList &inputs = appendedInputs[it.key()];
        for (const QString &input : it.value()) {
            if (!inputs.contains(input))
                inputs << input;
        }
    }
}

bool Dialog::saveProcesses(const QString &path)
{
    if (path.isEmpty()) {
        qCDebug(lcInwatch, "ZELK Acq :no process file to save to");
        return false;
    }
    if (!hasProcessChanges())
        return true;
    ProcessChanges changes = takeProcessChanges();
    if (changes.write(path))
        return true;
    // Not written: the changes stay with the panel.
    restoreProcessChanges(std::move(changes));
    return false;
}

// ---------------------------------------------------------------------------
// Showing, applying, selecting

void Dialog::showInput(cInput *input)
{
    if (!input)
        return;
    currentInput = input;
    for (const auto &manager : fieldManagers)
        manager->ClearFields();
    m_qLabelInput->setText(
        QStringLiteral("<h3> ZELK Input - %1</h3>").arg(input->name.toHtmlEscaped()));
    for (const auto &manager : fieldManagers)
        manager->ShowInput(*input);
}

bool Dialog::applyToInput(cInput *input)
{
    if (!input)
        return false;
    for (const auto &manager : fieldManagers)
        manager->ApplyInput(*input);
    return true;
}

bool Dialog::applyCurrentInput()
{
    return applyToInput(currentInput);
}

void Dialog::resetNumericFields()
{
    // Driver type, device, slot and states reset quietly, the holdoff with
    // its report, the driver type shown as "NULL".
    for (const auto &manager : fieldManagers) {
        if (dynamic_cast<DialogFieldManager_NumericInputGroup *>(manager.get())
            || dynamic_cast<DialogFieldManager_SignalParameters *>(manager.get())
            || dynamic_cast<DialogFieldManager_Holdoff *>(manager.get()))
            manager->ClearFields();
    }
}

QTreeWidgetItem *Dialog::rowOfName(const QString &name) const
{
    const int count = lv_paste->topLevelItemCount();
    for (int i = 0; i < count; ++i) {
        QTreeWidgetItem *row = lv_paste->topLevelItem(i);
        if (row->text(ColName) == name && !isShadowedRow(row))
            return row;
    }
    return nullptr;
}

int Dialog::currentModuleNumber() const
{
    return callbacks ? callbacks->currentFileAcq() : -1;
}

void Dialog::selectInput(QTreeWidgetItem *row)
{
    if (!row) {
        pushEditSelected->setEnabled(false);
        qCDebug(lcInwatch, "ZELK ACQ: SELECT INPUT - No ITEM Selected");
        return;
    }
    const QString name = row->text(ColName);
    showingInput = true;
    lv_paste->scrollToItem(row);
    pushEditSelected->setEnabled(true);
    m_qTabDialogMain->setEnabled(true);
    m_qLabelInput->setEnabled(true);
    m_qGroupDependantInputProcesses->setEnabled(true);
    m_qGroupMain->setEnabled(true);
    m_qPushDeleteProc->setEnabled(false);
    m_qPushEditProc->setEnabled(false);
    procsListBox->clear();

    if (currentInput) {
        lv_paste->revalidateRow(rowOfName(currentInput->name));
        applyToInput(currentInput);
    }

    cInput *input = inputs.value(name);
    if (!input) {
        qCDebug(lcInwatch).noquote() << "ZELK Acq :name not found " + name;
    } else {
        // The field managers write into the current row: make it this one.
        if (lv_paste->currentItem() != row)
            lv_paste->setCurrentItem(row, 0, QItemSelectionModel::NoUpdate);
        currentInput = input;
        lv_paste->revalidateRow(row);
        showInput(input);
        processesOfInput(currentModuleNumber(), input->number);
    }
    showingInput = false;
    applyWriteAccess();
}

void Dialog::selectInput()
{
    const QList<QTreeWidgetItem *> selected = lv_paste->selectedItems();
    if (selected.size() == 1) {
        selectInput(selected.first());
        return;
    }
    QSet<int> numbers;
    for (QTreeWidgetItem *row : selected) {
        if (const cInput *input = inputs.value(row->text(ColName)))
            numbers.insert(input->number);
    }
    m_qTabDialogMain->setEnabled(false);
    m_qLabelInput->setEnabled(false);
    m_qLabelInput->setText(QStringLiteral("<h3> ZELK Input - %1 selected</h3>").arg(selected.size()));
    procsListBox->clear();
    processesOfInputs(currentModuleNumber(), numbers);
    applyWriteAccess();
}

QStringList Dialog::processesOfInput(int module, int input)
{
    return listProcesses([&](const cProcess &p) { return p.isInput(module, input); });
}

QStringList Dialog::processesOfInputs(int module, const QSet<int> &numbers)
{
    return listProcesses([&](const cProcess &p) { return p.usesInputs(module, numbers); });
}

QStringList Dialog::listProcesses(const std::function<bool(const cProcess &)> &uses)
{
    QStringList found;
    if (processes.isEmpty()) {
        qCDebug(lcInwatch, "ZELK Acq :NO PROCS LOADED!!! - none to find");
        return found;
    }
    for (auto it = processes.cbegin(); it != processes.cend(); ++it) {
        if (uses(*it.value()))
            found.append(it.key());
    }
    procsListBox->addItems(found);
    return found;
}

// ---------------------------------------------------------------------------
// Rows and numbers

bool Dialog::addRowForInput(cInput *input)
{
    if (!input)
        return false;
    if (m_batch) {
        // Made apart from the list, which takes the batch's rows at once.
        auto *row = new myListViewItem(nullptr);
        lv_paste->fillRow(*input, row);
        row->setCellText(ColName, input->name);
        row->setRenameEnabled(ColName, true);
        lv_paste->revalidateRow(row);
        m_batch->rows.append(row);
        return true;
    }
    auto *row = new myListViewItem(lv_paste, input->name);
    row->setRenameEnabled(ColName, true);
    lv_paste->fillRow(*input, row);
    lv_paste->revalidateRow(row);
    return true;
}

void Dialog::addRowsTogether(const QList<QTreeWidgetItem *> &rows)
{
    QList<QTreeWidgetItem *> ranked = rows;
    const bool sorting = lv_paste->isSortingEnabled();
    if (sorting)
        myListViewItem::rankRows(ranked, lv_paste->sortColumn());
    lv_paste->setSortingEnabled(false);
    lv_paste->addTopLevelItems(ranked);
    lv_paste->setSortingEnabled(sorting);
}

void Dialog::updateInputCount()
{
    labelNumberInputs->setText(QString::number(inputs.size()));
}

QSet<int> Dialog::takenInputNumbers() const
{
    QSet<int> used(inputNumbers.cbegin(), inputNumbers.cend());
    // A number an INPUT process of this module still names stays taken: a
    // new input must not inherit the processes of a deleted one.
    const int module = currentModuleNumber();
    if (module >= 0) {
        for (const cProcess *process : std::as_const(processes)) {
            if (process->rule() == QLatin1String("INPUT") && process->module() == module)
                used.insert(process->input());
        }
    }
    return used;
}

int Dialog::nextInputNumber()
{
    if (inputNumbers.isEmpty())
        qCDebug(lcInwatch, "ZELK Acq :NO numbers in list!!!");
    // In a batch every number handed out is taken at once; otherwise the
    // taken numbers are gathered for this one.
    QSet<int> gathered;
    QSet<int> &used = m_batch ? m_batch->numbersTaken : (gathered = takenInputNumbers());
    int number = std::max(numberSearchStart, 1);
    while (used.contains(number))
        ++number;
    if (m_batch)
        m_batch->numbersTaken.insert(number);
    return number;
}

bool Dialog::deleteInputOfRow(QTreeWidgetItem *row)
{
    if (!row) {
        qCDebug(lcInwatch, "ZELK Acq :No item selected");
        return false;
    }
    const QString name = row->text(ColName);
    cInput *input = inputs.value(name);
    if (!input || isShadowedRow(row)) {
        qCDebug(lcInwatch, "ZELK Acq :Item to be deleted not found in map");
        return false;
    }
    // Edits of the shown input survive the deletion of another one.
    if (currentInput && currentInput != input)
        applyToInput(currentInput);
    else
        currentInput = nullptr;

    inputNumbers.removeOne(input->number);
    if (input->number < numberSearchStart)
        numberSearchStart = input->number;
    inputs.remove(name);
    delete input;
    // A second input of that name read from the file takes its place, and
    // its row becomes the name's row.
    for (int i = 0; i < shadowedInputs.size(); ++i) {
        if (shadowedInputs.at(i)->name == name) {
            cInput *next = shadowedInputs.takeAt(i);
            inputs.insert(name, next);
            const QVariant mark = QVariant::fromValue(quintptr(next));
            for (int r = 0; r < lv_paste->topLevelItemCount(); ++r) {
                QTreeWidgetItem *other = lv_paste->topLevelItem(r);
                if (other->data(ColName, kShadowedRole) != mark)
                    continue;
                other->setData(ColName, kShadowedRole, QVariant());
                other->setData(ColName, Qt::ToolTipRole, QVariant());
                if (!other->isHidden())
                    other->setFlags(other->flags() | Qt::ItemIsSelectable);
                if (myListViewItem *item = myListViewItem::from(other))
                    item->setRenameEnabled(ColName, true);
                break;
            }
            break;
        }
    }
    updateInputCount();
    delete row;
    return true;
}

// ---------------------------------------------------------------------------
// Reports, filter, clipboard, navigation

void Dialog::showMessage(const QString &text)
{
    if (m_deferMessages) {
        m_pendingMessage = text;
        return;
    }
    labelErrors->setText(text);
}

void Dialog::dummy()
{
}

void Dialog::itemChanged()
{
    if (showingInput)
        return;
    moduleChanged = true;
    emit itemsChanged();
}

void Dialog::itemChanged(const QString &)
{
    itemChanged();
}

void Dialog::filterChange(const QString &text)
{
    lv_paste->clearSelection();
    // A match anywhere in the name.
    const QRegularExpression rx =
        zelk::wildcardRegex(QLatin1Char('*') + text + QLatin1Char('*'), Qt::CaseSensitive);
    const int count = lv_paste->topLevelItemCount();
    for (int i = 0; i < count; ++i) {
        QTreeWidgetItem *row = lv_paste->topLevelItem(i);
        const bool shown = rx.match(row->text(ColName)).hasMatch();
        row->setHidden(!shown);
        row->setFlags(shown && !isShadowedRow(row) ? row->flags() | Qt::ItemIsSelectable
                                                   : row->flags() & ~Qt::ItemIsSelectable);
    }
}

void Dialog::clipboardDataChange()
{
    const QString text = QGuiApplication::clipboard()->text();
    const QString line = firstLine(text);
    m_qPushPasteFromClipboard->setEnabled(!line.isEmpty()
                                          && line.split(QLatin1Char('\t')).size() >= 3);
    applyWriteAccess();
}

void Dialog::navigateToInput(const QString &name)
{
    QTreeWidgetItem *row = rowOfName(name);
    if (!row) {
        zelk::prompt::information(this, QStringLiteral("Input"),
                                  QStringLiteral("Input: ") + name + QStringLiteral(" - ")
                                      + QStringLiteral("Input not found"));
        return;
    }
    if (row->isHidden())
        edFilter->clear();
    {
        const QSignalBlocker blocker(lv_paste);
        lv_paste->clearSelection();
        lv_paste->setCurrentItem(row);
        row->setSelected(true);
    }
    selectInput(row);
}

} // namespace inwatch
