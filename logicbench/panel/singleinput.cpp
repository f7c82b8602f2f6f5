#include "singleinput.h"

#include "proc_dialog.h"
#include "process.h"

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
    setObjectName(QString::fromLatin1(name ? name : "singleInputBase"));
    setModal(modal);
    setSizeGripEnabled(true);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(11, 11, 11, 11);
    layout->setSpacing(6);
    textLabel1 = new QLabel(this);
    textLabel1->setObjectName(QStringLiteral("textLabel1"));
    unusedProcs = new QTreeWidget(this);
    unusedProcs->setObjectName(QStringLiteral("unusedProcs"));
    auto *bottom = new QHBoxLayout;
    buttonOk = new QPushButton(this);
    buttonOk->setObjectName(QStringLiteral("buttonOk"));
    buttonOk->setAutoDefault(true);
    buttonOk->setDefault(true);
    buttonCancel = new QPushButton(this);
    buttonCancel->setObjectName(QStringLiteral("buttonCancel"));
    buttonCancel->setAutoDefault(true);
    bottom->addStretch(1);
    bottom->addWidget(buttonOk);
    bottom->addWidget(buttonCancel);
    layout->addWidget(textLabel1);
    layout->addWidget(unusedProcs, 1);
    layout->addLayout(bottom);

    languageChange();
    resize(QSize(248, 415).expandedTo(minimumSizeHint()));

    connect(buttonOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(buttonCancel, &QPushButton::clicked, this, &QDialog::reject);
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
    unusedProcs->setRootIsDecorated(false);
    unusedProcs->setHeaderLabels({ tr("Process"), tr("Group") });
    unusedProcs->header()->setSectionResizeMode(QHeaderView::Stretch);
    unusedProcs->header()->setSortIndicatorShown(true);
    unusedProcs->setSortingEnabled(true);
    unusedProcs->sortByColumn(0, Qt::AscendingOrder);
    unusedProcs->setAllColumnsShowFocus(true);
    unusedProcs->setSelectionMode(QAbstractItemView::SingleSelection);
    connect(unusedProcs, &QTreeWidget::itemDoubleClicked, this, &QDialog::accept);
    connect(unusedProcs, &QTreeWidget::itemSelectionChanged, this,
            [this] { selectinChanged(unusedProcs->currentItem()); });

    // Preselected: the mask in mask mode, the input to be replaced in input
    // mode.
    QString preselect;
    if (shown)
        preselect = mode == MaskMode ? shown->mask : shown->inputs.value(0);
    QTreeWidgetItem *current = nullptr;
    if (mode == InputMode || mode == MaskMode) {
        for (const auto &entry : registry.records()) {
            const cProcess *process = entry.second.get();
            if (mode == MaskMode && shown && process->name() == shown->name())
                continue;
            auto *item = new QTreeWidgetItem(unusedProcs,
                                             QStringList { process->name(), process->group });
            if (!preselect.isEmpty() && process->name() == preselect)
                current = item;
        }
    }
    if (current) {
        unusedProcs->setCurrentItem(current);
        current->setSelected(true);
        unusedProcs->scrollToItem(current);
    }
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
    return selected.isEmpty() ? QString() : selected.first()->text(0);
}

bool singleInput::applyInput(cProcess *record) const
{
    if (unusedProcs->selectedItems().isEmpty() || !record) {
        qDebug("addSingleInputs - no item selected");
        return false;
    }
    record->inputs = QStringList { chosen() };
    return true;
}

bool singleInput::applyMask(cProc_dialog *panel) const
{
    if (unusedProcs->selectedItems().isEmpty() || !panel)
        return false;
    panel->setMask(chosen());
    return true;
}

} // namespace logicbench
