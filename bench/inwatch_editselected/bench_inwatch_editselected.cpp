// "Edit Selected Inputs" at scale: the dialog, with every page ticked (the
// source made numeric with a new driver, device and slot, the input states,
// holdoff, chatter and pulse stretch), applied through the input editor to
// all 10,000 inputs of a module (each input and row written, the row
// refilled and checked again), against opening that module in the panel.
//
// Usage: bench_inwatch_editselected [rounds]

#include "bench/bench_report.h"
#include "bench/inwatch_panel/panel_setup.h"

#include "inwatch/dialogs/editselected.h"
#include "inwatch/panel/calm_listview.h"
#include "sdk/prompt/prompt.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

int everyPage(QDialog *d)
{
    // Any other dialog opened through the recorder is refused, so only the Edit Selected Inputs
    // dialog gets filled in.
    auto *dialog = qobject_cast<inwatch::EditSelected *>(d);
    if (!dialog)
        return QDialog::Rejected;
    for (QCheckBox *box : {dialog->checkInputSource, dialog->checkStatesChange,
                           dialog->checkHoldoffChange, dialog->checkChatterChange,
                           dialog->checkPulseChange})
        box->setChecked(true);
    dialog->radioEditNumerical->setChecked(true);
    dialog->checkDriverNoType->setChecked(true);
    // setCurrentIndex alone does not emit textActivated, which Qt sends only on user interaction,
    // so the signal is raised by hand to run whatever the dialog hooks to a chosen type.
    dialog->comboEditType->setCurrentIndex(dialog->comboEditType->findText("GPI"));
    emit dialog->comboEditType->textActivated(QStringLiteral("GPI"));
    dialog->spinEdit->setValue(7);
    dialog->checkChangeSlot->setChecked(true);
    dialog->spinEditSlot->setValue(12);
    dialog->radioAnalogue->setChecked(true);
    dialog->radioOk->setChecked(true);
    dialog->lineStates->setText(QStringLiteral("1,2"));
    dialog->checkHoldoff->setChecked(true);
    dialog->m_qSpinHoldoff->setValue(15);
    dialog->checkChatter->setChecked(true);
    dialog->m_qSpinChatPeriod->setValue(20);
    dialog->m_qSpinChatThreshold->setValue(4);
    dialog->checkPulse->setChecked(true);
    dialog->m_qSpinPulsePeriod->setValue(5);
    // Accepted is returned only while OK is enabled, so a combination of settings the dialog
    // refuses ends as a cancel rather than a forced apply.
    return dialog->buttonOk->isEnabled() ? int(QDialog::Accepted) : int(QDialog::Rejected);
}

} // namespace

using zelk::bench::report;

int main(int argc, char **argv)
{
    zelk::bench::widgetsWithoutDisplay();
    QApplication app(argc, argv);
    // A non-numeric argument gives 0 from atoi and is raised to 1, and no argument gives 5 rounds.
    const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 5;

    zelk::benchpanel::ModuleBench bench;
    if (!bench.start(10000))
        return 1;
    inwatch::Dialog &panel = *bench.panel;
    const QString &module = bench.module;
    zelk::prompt::Recorder prompts;
    std::vector<double> edit, open;
    for (int r = 0; r < rounds; ++r) {
        // The module is cleared and the enable level set before the timer starts, so each round's
        // open starts from an empty panel and only the load is timed.
        panel.clearModule();
        panel.setEnableLevel(2);
        QElapsedTimer t;
        t.start();
        if (!panel.loadFile(module) || panel.lv_paste->topLevelItemCount() != 10000)
            return 1;
        open.push_back(t.nsecsElapsed() / 1e6);

        // editSelectedInputs acts on the selection, so all 10,000 rows must be selected before the
        // edit is timed.
        panel.lv_paste->selectAll();
        if (panel.lv_paste->selectedItems().size() != 10000)
            return 1;
        // The dialog that editSelectedInputs opens is answered by everyPage instead of being
        // shown.
        prompts.answerDialog(everyPage);
        t.start();
        panel.editSelectedInputs();
        edit.push_back(t.nsecsElapsed() / 1e6);
        // Checking cells of the last row shows the edit reached the end of the list, so an edit
        // that skipped rows or applied nothing stops the bench.
        const QTreeWidgetItem *last = panel.lv_paste->topLevelItem(9999);
        if (last->text(7) != QLatin1String("1.5") || last->text(15) != QLatin1String("12")
            || last->text(13) != QLatin1String("G"))
            return 1;
    }
    std::printf("Edit Selected Inputs, every page ticked, on all 10000 inputs of a module, "
                "%d rounds\n",
                rounds);
    report("edit selected:", "open in the panel:", edit, open, 3);
    return 0;
}
