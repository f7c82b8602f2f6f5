// The device-input panel's own editing operations: its hooks of the shared
// operations (widgets/inputs/inputpanelediting.h: a new input, copies, the
// processes of an input) and inputs from device instances. Each reports its
// changes through markDirty() and setProcsChanged(); nothing here writes a
// file.

#include "dialog.h"
#include "inwatch/logging.h"

#include "calm_listview.h"
#include "inwatch/records/cinput.h"
#include "config_alarm_utilities/modules/cprocess.h"
#include "config_alarm_utilities/document.h"
#include "inwatch/dialogs/duplicatebase.h"
#include "inwatch/dialogs/editselected.h"
#include "inwatch/dialogs/instance.h"
#include "mylistviewitem.h"
#include "inwatch/dialogs/newproc.h"

#include "widgets/buttongroupbox.h"
#include "sdk/interfaces.h"
#include "config_alarm_utilities/names.h"
#include "sdk/prompt/prompt.h"

#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDebug>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPoint>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidgetItem>

#include <memory>

namespace inwatch {

// ---------------------------------------------------------------------------
// Names and helpers

QString Dialog::expandProcessTemplate(const QString &pattern, const QString &instance,
                                      const QString &deviceType, const QString &group)
{
    // Placeholders 1, 2 and 3 stand for the instance, device type and group. How they are marked
    // in the pattern is decided by zelk::expandProcessTemplate.
    return zelk::expandProcessTemplate(
        pattern, {{QLatin1Char('1'), instance}, {QLatin1Char('2'), deviceType}, {QLatin1Char('3'), group}});
}

// Nothing happens when either the input or the row is null.
void Dialog::fillInputRow(cInput *input, QTreeWidgetItem *row)
{
    if (input && row)
        lv_paste->fillRow(*input, row);
}

// ---------------------------------------------------------------------------
// Hooks of the shared operations

void Dialog::beforeNewInput()
{
    // A new input starts with the detail tabs enabled and the driver choice on "NULL", so it has
    // no driver type until one is chosen.
    m_qTabDialogMain->setEnabled(true);
    TypeCombo->setCurrentText(QStringLiteral("NULL"));
}

cInput *Dialog::makeCopy(int number, const cInput &source, const QString &instance,
                         const QString &name, int offset)
{
    // The copy is a new heap-allocated input built from source, with the given number, instance,
    // name and offset.
    return new cInput(number, source, instance, name, offset);
}

bool Dialog::createProcessesForInputs(const QList<cInput *> &inputs, newProc *dialog)
{
    // Without the new-process dialog there are no settings to read, so nothing is made.
    if (!dialog)
        return false;
    const QString prefix = dialog->m_pqEditProcessPrefix->text();
    const QString group = dialog->m_pqEditProcessGroup->text();
    // Each of the three optional overall processes (instance, group, global) has a tick, a name
    // template and a group template, all read once before the loop.
    struct Overall
    {
        bool ticked;
        QString name, group;
    };
    const Overall overalls[] = {
        {dialog->m_pqCheckAddInstanceOverall->isChecked(),
         dialog->m_pqEditInstanceProcessName->text(), dialog->m_pqEditInstanceGroupName->text()},
        {dialog->m_pqCheckAddGroupOverall->isChecked(), dialog->m_pqEditGroupProcessName->text(),
         dialog->m_pqEditGroupGroupName->text()},
        {dialog->m_pqCheckAddGlobalOverall->isChecked(), dialog->m_pqEditGlobalProcessName->text(),
         dialog->m_pqEditGlobalGroupName->text()}};
    // Room for one more process per input is reserved up front.
    m_processes.reserveMore(inputs.size());
    QStringList made;
    made.reserve(inputs.size());
    for (cInput *input : inputs) {
        cProcess *process = nullptr;
        // An input whose own process cannot be made is skipped entirely, so it joins no overall
        // process either.
        if (!createInputProcess(input, prefix, group, process, made))
            continue;
        for (const Overall &overall : overalls) {
            // Templates are expanded per input, so a name built from the instance placeholder
            // gathers inputs into one overall process per instance.
            if (overall.ticked)
                addToOverallProcess(process, input, overall.name, overall.group);
        }
    }
    // The process list takes the new names in one insertion.
    procsListBox->addItems(made);
    // The result is true when at least one input process was made; whether the overall processes
    // were added does not count.
    return !made.isEmpty();
}

bool Dialog::createInputProcess(cInput *input, const QString &prefix, const QString &group,
                                cProcess *&process, QStringList &made)
{
    // The output pointer is reset first, so a failed call never leaves a stale process behind.
    process = nullptr;
    if (!input)
        return false;
    const int module = currentModuleNumber();
    // A negative module number means no module is open, so no process can be filed.
    if (module < 0) {
        qCDebug(lcInwatch, "ZELK Acq :no module open - no process made");
        return false;
    }
    // The process name is the prefix followed by the input name, so prefix "P_" and input "Pump1"
    // give "P_Pump1". It is filed under the module and the input's number.
    process = m_processes.makeInputProcess(module, input->number, group, prefix + input->name);
    if (!process)
        return false;
    made << process->name();
    return true;
}

bool Dialog::addToOverallProcess(cProcess *inputProcess, cInput *input,
                                 const QString &nameTemplate, const QString &groupTemplate)
{
    if (!inputProcess || !input)
        return false;
    // The name and group templates are both expanded with the input's instance, device type and
    // the group of its own process.
    const QString name = expandProcessTemplate(nameTemplate, input->instance, input->deviceType,
                                         inputProcess->group());
    const QString group = expandProcessTemplate(groupTemplate, input->instance,
                                                input->deviceType, inputProcess->group());
    // The result is whatever gatherInto reports for adding the input process's name to the named
    // overall process.
    return m_processes.gatherInto(name, group, inputProcess->name());
}

// ---------------------------------------------------------------------------
// Inputs from device instances

void Dialog::SelectInstance()
{
    // The dialog is never opened when the module cannot be written.
    if (!checkModuleWritable("new inputs from instances"))
        return;
    auto dialog = std::make_unique<instance>(m_documents, this);
    // Refused names are cleared at the start, so the final report covers only this run.
    m_refusedNames.clear();
    if (zelk::prompt::exec(dialog.get()) == QDialog::Accepted) {
        const QString deviceType = dialog->deviceType();
        QStringList instances;
        dialog->selectedInstances(instances);
        const DeviceTemplate &templ = dialog->deviceTemplate;
        // The numbers taken are gathered once for all the inputs made, and
        // their rows join the list together.
        m_batch = InputBatch{takenInputNumbers(), {}};
        for (const QString &id : std::as_const(instances)) {
            // A device template without parameters makes no inputs; the check is repeated for each
            // instance.
            if (templ.paramCount() == 0)
                continue;
            const QMap<QString, ParamTemplate *> &params = templ.paramTemplates();
            // Each line of each parameter template makes one input per instance, so two instances
            // and three lines in total make up to six inputs.
            for (auto p = params.cbegin(); p != params.cend(); ++p) {
                for (const ParamTemplateLine *line : std::as_const(p.value()->lines))
                    addInstanceInput(id, deviceType, p.key(), line->name,
                                     line->signalOnAlarm, line->states);
            }
        }
    }
    // The batch is set only after an accepted dialog. Its gathered rows are added together and
    // then the batch is cleared.
    if (m_batch) {
        addRowsTogether(m_batch->rows);
        m_batch.reset();
    }
    // The dialog is destroyed before the input count is refreshed and the refused names are
    // reported.
    dialog.reset();
    updateInputCount();
    reportRefusedNames(QStringLiteral("Inputs not made, their names are not valid:"));
}

bool Dialog::addInstanceInput(const QString &instance, const QString &deviceType,
                              const QString &parameter, const QString &namePart, bool alarm,
                              const QStringList &states)
{
    // The wanted name is the instance, an underscore and the name part: "TX1" and "Fault" give
    // "TX1_Fault". An invalid name is kept for the report and makes no input.
    const QString wanted = instance + QLatin1Char('_') + namePart;
    if (!zelk::isValidItemName(wanted)) {
        m_refusedNames.append(wanted);
        return false;
    }
    const int number = nextInputNumber();
    m_inputs.setSearchStart(number);
    auto *input = new cInput(number, instance, deviceType, parameter, namePart, alarm, states);
    // A clash with an existing name is settled by prefixing "New_of_" until the name is unique, so
    // a taken "X" becomes "New_of_X" and then "New_of_New_of_X".
    while (m_inputs.contains(input->name))
        input->name.prepend(QLatin1String("New_of_"));
    m_inputs.add(input);
    addRowForInput(input);
    updateInputCount();
    // Every input made marks the document dirty on its own.
    emit markDirty();
    return true;
}

} // namespace inwatch
