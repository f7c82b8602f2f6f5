/*
 * Builds a picker that offers the registry's processes and returns the one chosen. singleInputBase
 * lays out a label, a two-column process tree and OK and Cancel buttons. singleInput fills the
 * tree with each process's name and group, preselects the current mask or first input, and keeps
 * OK disabled until the selection changes; a double click accepts the dialog. After the dialog,
 * applyInput puts the chosen name into a record as its only input, and applyMask hands it to the
 * panel's setMask.
 */
#include "singleinput.h"
#include "logicbench/logging.h"

#include "pickerparts.h"
#include "widgets/formparts.h"
#include "proc_dialog.h"
#include "logicbench/records/process.h"

#include <QDebug>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace logicbench {

singleInputBase::singleInputBase(QWidget *parent, const char *name, bool modal,
                                 Qt::WindowFlags flags)
    : QDialog(parent, flags)
{
    initPickerDialog(this, name, "singleInputBase", modal);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(11, 11, 11, 11);
    layout->setSpacing(6);
    textLabel1 = new QLabel(this);
    textLabel1->setObjectName(QStringLiteral("textLabel1"));
    unusedProcs = new QTreeWidget(this);
    unusedProcs->setObjectName(QStringLiteral("unusedProcs"));
    auto *bottom = new QHBoxLayout;
    zelk::formparts::makeOkCancel(this, buttonOk, buttonCancel);
    bottom->addStretch(1);
    bottom->addWidget(buttonOk);
    bottom->addWidget(buttonCancel);
    layout->addWidget(textLabel1);
    layout->addWidget(unusedProcs, 1);
    layout->addLayout(bottom);

    languageChange();
    // The default size is enlarged to the layout's minimum size hint, so the contents always fit.
    resize(QSize(248, 415).expandedTo(minimumSizeHint()));
}

singleInputBase::~singleInputBase() = default;

void singleInputBase::languageChange()
{
    setWindowTitle(tr("singleInput"));
    textLabel1->setText(tr("Available Processes"));
    unusedProcs->setToolTip(tr("Available Processes"));
    unusedProcs->setWhatsThis(
        tr("Select a process, the 'OK', press 'Cancel' to return to the previous input."));
    buttonOk->setText(tr("&OK"));
    buttonCancel->setText(tr("&Cancel"));
}

singleInput::singleInput(const ProcessRegistry &registry, cProcess *shown, int mode,
                         QWidget *parent, const char *name, bool modal, Qt::WindowFlags flags)
    : singleInputBase(parent, name, modal, flags)
{
    setUpProcessList(unusedProcs, QAbstractItemView::SingleSelection);
    unusedProcs->header()->setSectionResizeMode(QHeaderView::Stretch);
    connect(unusedProcs, &QTreeWidget::itemDoubleClicked, this, &QDialog::accept);
    connect(unusedProcs, &QTreeWidget::itemSelectionChanged, this,
            [this] { selectinChanged(unusedProcs->currentItem()); });

    // Preselected: the mask in mask mode, the input to be replaced in input
    // mode.
    QString preselect;
    // value(0) gives an empty name when the record has no inputs, and an empty name preselects
    // nothing.
    if (shown)
        preselect = mode == MaskMode ? shown->mask : shown->inputs.value(0);
    QTreeWidgetItem *current = nullptr;
    // Any other mode leaves the list empty.
    if (mode == InputMode || mode == MaskMode) {
        for (const auto &entry : registry.records()) {
            const cProcess *process = entry.second.get();
            // In mask mode the shown process is not offered as its own mask.
            if (mode == MaskMode && shown && process->name() == shown->name())
                continue;
            auto *item = new QTreeWidgetItem(unusedProcs,
                                             QStringList { process->name(), process->group });
            // If several rows match, the last one is preselected.
            if (!preselect.isEmpty() && process->name() == preselect)
                current = item;
        }
    }
    if (current) {
        unusedProcs->setCurrentItem(current);
        current->setSelected(true);
        unusedProcs->scrollToItem(current);
    }
    // The preselection has already emitted a selection change that enabled OK; disabling it here
    // keeps OK off until the user changes the selection.
    buttonOk->setEnabled(false);
}

singleInput::~singleInput() = default;

void singleInput::selectinChanged(QTreeWidgetItem *)
{
    buttonOk->setEnabled(true);
}

QString singleInput::chosen() const
{
    const QList<QTreeWidgetItem *> selected = unusedProcs->selectedItems();
    // Column 0 holds the process name; with no selection the result is empty.
    return selected.isEmpty() ? QString() : selected.first()->text(0);
}

bool singleInput::applyInput(cProcess *record) const
{
    // With no selection or no record, nothing changes and false is returned.
    if (unusedProcs->selectedItems().isEmpty() || !record) {
        qCDebug(lcLogicbench, "addSingleInputs - no item selected");
        return false;
    }
    // Every earlier input is replaced by the chosen process alone.
    record->inputs = QStringList { chosen() };
    return true;
}

bool singleInput::applyMask(cProc_dialog *panel) const
{
    // With no selection or no panel, the panel's mask is left unchanged.
    if (unusedProcs->selectedItems().isEmpty() || !panel)
        return false;
    panel->setMask(chosen());
    return true;
}

} // namespace logicbench
