/*
 * Implements the driver-status panel on the shared editing base. The constructor reads the status
 * device number from the environment, passes it to the list and the driver field manager, builds
 * the field managers, sets up the ten column headers and connects the editing actions. The other
 * methods are hooks for the shared core and editing operations: filling and revalidating rows,
 * reading module files, enabling field groups, listing the processes of inputs, and creating
 * processes from a newProc dialog's options.
 */
#include "dialog.h"

#include "linkguard/constants.h"
#include "linkguard/dialogs/duplicatebase.h"
#include "linkguard/dialogs/editselected.h"
#include "linkguard/dialogs/newproc.h"
#include "linkguard/editing/processcreation.h"
#include "linkguard/logging.h"
#include "linkguard/records/statusdevice.h"

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>

namespace linkguard {

namespace {

// Why the status device number is unknown when a variable is missing.
QString statusDeviceTip(const QProcessEnvironment &environment)
{
    // Collects each variable whose value is empty, whether unset or set to nothing, so both can be
    // named in one tip. Example: only VX_SYSTEM empty gives "VX_SYSTEM not set: …", and both empty
    // are joined with " and ".
    QStringList missing;
    for (const char *name : {"VX_ROOT", "VX_SYSTEM"}) {
        if (environment.value(QLatin1String(name)).isEmpty())
            missing << QLatin1String(name);
    }
    // When both variables are set, an empty text is returned, so the label gets no tooltip.
    if (missing.isEmpty())
        return QString();
    return missing.join(QStringLiteral(" and "))
        + QStringLiteral(" not set: the status device number is unknown");
}

} // namespace

Dialog::Dialog(DialogCallbacks *callbacks, IGetDocuments *documents, QWidget *parent,
               const char *name, Qt::WindowFlags flags, const QProcessEnvironment &environment)
    : Editing(callbacks, documents, parent, name, flags,
           {QStringLiteral("<h1>ZELK Driver Status Acquisition Module - %1</h1>"),
            QStringLiteral("<h3> ZELK Driver Status Input - %1</h3>"),
            QStringLiteral("<h3> ZELK Input - %1 selected</h3>"), &lcLinkguard})
{
    // The list and the driver manager each receive this value here, before any row exists, so rows
    // filled later show it rather than the list's default text.
    m_statusDeviceNumber = statusDeviceId(environment);
    lv_paste->setStatusDeviceNumber(m_statusDeviceNumber);
    m_qLabelStatusDeviceNum->setToolTip(statusDeviceTip(environment));

    // The five managers in the order every walk calls them; the driver
    // number box feeds the driver manager first, then the workstations.
    m_fieldManagers.push_back(std::make_unique<DialogFieldManager_EntryMode>(this, documents));
    m_fieldManagers.push_back(std::make_unique<DialogFieldManager_ResilienceMode>(this, documents));
    auto driver = std::make_unique<DialogFieldManager_DriverID>(this, documents,
                                                                m_statusDeviceNumber);
    // Raw pointers are taken before ownership moves into m_fieldManagers, and they stay usable for
    // as long as that vector keeps the managers.
    DialogFieldManager_DriverID *driverManager = driver.get();
    m_fieldManagers.push_back(std::move(driver));
    auto workstations = std::make_unique<DialogFieldManager_WorkstationIDs>(this, documents);
    m_workstationManager = workstations.get();
    m_fieldManagers.push_back(std::move(workstations));
    m_fieldManagers.push_back(std::make_unique<DialogFieldManager_AlarmType>(this, documents));
    // The link is made only here because the workstations manager is created after the driver
    // manager.
    driverManager->setWorkstationManager(m_workstationManager);

    // The header texts are in column order, Input Name first and Valid last, matching the list's
    // ten columns.
    setUpPanel({QStringLiteral("Input Name"), QStringLiteral("Instance"),
                QStringLiteral("Device Type"), QStringLiteral("Resilience"),
                QStringLiteral("Workstations"), QStringLiteral("Driver Name"),
                QStringLiteral("Alarm Type"), QStringLiteral("Dev No."),
                QStringLiteral("Slot No."), QStringLiteral("Valid")},
               settings::kInputList, Calm_ListView::Accept);
    connect(procsListBox, &QAbstractItemView::pressed, this, &Dialog::disableProcs);

    // The rename, paste and copy actions, then the list and the buttons.
    connectEditing();

    // Runs the clipboard handler once at construction so its state is set before any clipboard
    // change arrives.
    clipboardDataChange();
}

Dialog::~Dialog() = default;

bool Dialog::readModuleFile(ModuleFile &file, const QString &path)
{
    return file.load(path, InputCodec::Reader(m_documents));
}

void Dialog::setDetailEnabled(bool on)
{
    groupBox15->setEnabled(on);
}

void Dialog::setModuleEditing(bool on)
{
    // The fields stay readable but take no edit.
    for (QWidget *group : std::initializer_list<QWidget *>{
             m_qGroupDrvStatResilience, m_qGroupNumericInstance, m_qGroupDrvStatWorkstations,
             m_qGroupDrvStatAlarmType})
        group->setEnabled(on);
}

void Dialog::showingChanged(bool showing)
{
    for (const auto &manager : m_fieldManagers)
        manager->setShowing(showing);
}

QTreeWidgetItem *Dialog::addInputRow(cInput *input)
{
    // A null input adds no row, returns null and leaves the input count untouched.
    if (!input)
        return nullptr;
    auto *row = new myListViewItem(lv_paste);
    // The name is set here because no filler writes the name column; it is also the only cell made
    // renamable.
    row->setText(ColName, input->name);
    row->setRenameEnabled(ColName, true);
    fillInputRow(input, row);
    updateInputCount();
    return row;
}

void Dialog::fillInputRow(cInput *input, QTreeWidgetItem *row)
{
    if (!input || !row)
        return;
    // Filling comes before revalidation so the checks see the new cell texts.
    lv_paste->fillRow(*input, row);
    lv_paste->revalidateRow(row);
}

// Before proc_def.cfg was read the model says "ZELK Acq :NO PROCS
// LOADED!!! - none to find" and finds nothing.
QStringList Dialog::findProcessesForInput(int input)
{
    return processesOfInput(currentModuleNumber(), input);
}

QStringList Dialog::findProcessesForInputs(const QSet<int> &inputs)
{
    return processesOfInputs(currentModuleNumber(), inputs);
}

// ---------------------------------------------------------------------------
// Input operations

void Dialog::InputListContextMenu(QTreeWidgetItem *row, const QPoint &position, int column)
{
    if (column != ColName) {
        qCDebug(lcLinkguard, "ZELK Acq :need to select an item first");
        return;
    }
    inputListContextMenu(row, position);
}

cInput *Dialog::makeCopy(int number, const cInput &source, const QString &instance,
                         const QString &name, int offset)
{
    return new cInput(number, source, instance, name, offset, m_documents);
}

// ---------------------------------------------------------------------------
// Processes for inputs

bool Dialog::createProcessesForInputs(const QList<cInput *> &inputs, newProc *dialog)
{
    if (!dialog)
        return false;
    // The prefix, the group and the three overall-process choices (flag, process name, group name)
    // are read from the dialog before the maker is built, because the maker takes them by move.
    ProcessOptions options;
    options.prefix = dialog->m_pqEditProcessPrefix->text();
    options.group = dialog->m_pqEditProcessGroup->text();
    options.workstation = {dialog->m_pqCheckAddWorkstationOverall->isChecked(),
                           dialog->m_pqEditWorkstationProcessName->text(),
                           dialog->m_pqEditWorkstationGroupName->text()};
    options.driver = {dialog->m_pqCheckAddDriverOverall->isChecked(),
                      dialog->m_pqEditDriverProcessName->text(),
                      dialog->m_pqEditDriverGroupName->text()};
    options.global = {dialog->m_pqCheckAddGlobalOverall->isChecked(),
                      dialog->m_pqEditGlobalProcessName->text(),
                      dialog->m_pqEditGlobalGroupName->text()};
    ProcessMaker maker(m_processes, currentModuleNumber(), std::move(options));
    m_processes.reserveMore(inputs.size());
    QStringList made;
    made.reserve(inputs.size());
    for (const cInput *input : inputs) {
        // Null entries are skipped, so made can end up shorter than inputs.
        if (!input)
            continue;
        // The check runs before every make, so the message can repeat once per input while the
        // list stays empty.
        if (m_processes.isEmpty())
            qCDebug(lcLinkguard, "ZELK Acq :PROC LIST EMPTY!!!");
        // Only inputs for which make returns a process add a name; a null result is skipped
        // silently.
        if (const zelk::cProcess *process = maker.make(*input))
            made << process->name();
    }
    // finish runs once after the loop, even when nothing was made.
    maker.finish();
    // The process list takes the new names in one insertion.
    procsListBox->addItems(made);
    return !made.isEmpty();
}

} // namespace linkguard
