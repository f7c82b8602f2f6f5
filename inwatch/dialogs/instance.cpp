#include "instance.h"

#include "inwatch/constants.h"

#include "widgets/formparts.h"

#include "widgets/control_settings.h"
#include "config_alarm_utilities/document.h"
#include "sdk/interfaces.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace inwatch {

namespace {

using zelk::formparts::named;

QTableWidget *table(QWidget *parent, const char *name, const QStringList &columns)
{
    auto *t = named(new QTableWidget(0, int(columns.size()), parent), name);
    t->setHorizontalHeaderLabels(columns);
    t->horizontalHeader()->setStretchLastSection(true);
    t->verticalHeader()->setVisible(false);
    return t;
}

QTableWidgetItem *readOnly(const QString &text)
{
    auto *item = new QTableWidgetItem(text);
    item->setFlags(item->flags() & ~Qt::ItemIsEditable);
    return item;
}

const char kSignalAlarm[] = "Alarm";
const char kSignalOk[] = "OK";

} // namespace

instanceBase::instanceBase(QWidget *parent, const char *name, bool modal, Qt::WindowFlags fl)
    : QDialog(parent, fl)
{
    setObjectName(QLatin1String(name ? name : "instanceBase"));
    setModal(modal);
    setSizeGripEnabled(true);

    auto *top = new QVBoxLayout(this);
    auto *typeRow = new QHBoxLayout;
    textLabel1 = named(new QLabel(this), "textLabel1");
    comboDevTypes = named(new QComboBox(this), "comboDevTypes");
    comboDevTypes->setEditable(false);
    typeRow->addWidget(textLabel1);
    typeRow->addWidget(comboDevTypes, 1);
    top->addLayout(typeRow);
    textLabel2 = named(new QLabel(this), "textLabel2");
    top->addWidget(textLabel2);

    tabWidgettab = named(new QTabWidget(this), "tabWidgettab");
    tabWidgettab->setEnabled(false);
    tab = named(new QWidget(tabWidgettab), "tab");
    {
        auto *layout = new QVBoxLayout(tab);
        tableParameters = table(tab, "tableParameters", {tr("Parameter"), tr("Slot"), tr("Type")});
        tableParameters->setSelectionBehavior(QAbstractItemView::SelectRows);
        tableParameters->setSelectionMode(QAbstractItemView::SingleSelection);
        layout->addWidget(tableParameters, 1);
        textParameterLabel = named(new QLabel(tab), "textParameterLabel");
        layout->addWidget(textParameterLabel);
        tableInputs =
            table(tab, "tableInputs", {tr("Input Name"), tr("State List"), tr("Signal On")});
        layout->addWidget(tableInputs, 1);
        auto *buttons = new QHBoxLayout;
        pushNewStates = named(new QPushButton(tab), "pushNewStates");
        pushDeleteRow = named(new QPushButton(tab), "pushDeleteRow");
        buttons->addWidget(pushNewStates);
        buttons->addWidget(pushDeleteRow);
        buttons->addStretch(1);
        layout->addLayout(buttons);
    }
    tabWidgettab->addTab(tab, QString());
    tab_2 = named(new QWidget(tabWidgettab), "tab_2");
    {
        auto *layout = new QVBoxLayout(tab_2);
        tableSelectInstance =
            table(tab_2, "tableSelectInstance", {tr("Instance"), tr("Enabled")});
        layout->addWidget(tableSelectInstance, 1);
        auto *buttons = new QHBoxLayout;
        pushSelectAll = named(new QPushButton(tab_2), "pushSelectAll");
        pushDeselectSelected = named(new QPushButton(tab_2), "pushDeselectSelected");
        buttons->addWidget(pushSelectAll);
        buttons->addWidget(pushDeselectSelected);
        buttons->addStretch(1);
        layout->addLayout(buttons);
    }
    tabWidgettab->addTab(tab_2, QString());
    top->addWidget(tabWidgettab, 1);

    zelk::formparts::addOkCancel(this, top, buttonOk, buttonCancel);

    languageChange();
    resize(minimumSizeHint().expandedTo(QSize(560, 520)));

}

instanceBase::~instanceBase() = default;

void instanceBase::languageChange()
{
    setWindowTitle(tr("Select Instances"));
    textLabel1->setText(tr("Device Type"));
    textLabel2->setText(tr("Input Name is Instance + Parameter + State"));
    tabWidgettab->setTabText(0, tr("Parameters"));
    tabWidgettab->setTabText(1, tr("Instances"));
    textParameterLabel->setText(tr("Parameter Name"));
    pushNewStates->setText(tr("New Input from States"));
    pushDeleteRow->setText(tr("Delete Row"));
    pushSelectAll->setText(tr("Select All"));
    pushDeselectSelected->setText(tr("Deselect Selected"));
    buttonOk->setText(tr("&Create Inputs"));
    buttonCancel->setText(tr("&Cancel"));
}

instance::instance(IGetDocuments *documents, QWidget *parent, const char *name, bool modal,
                   Qt::WindowFlags fl)
    : instanceBase(parent, name ? name : "instance", modal, fl), documents(documents)
{
    QPoint pos = this->pos();
    QSize size = this->size();
    bool maximized = false;
    zelk::restoreWindowState(pos, size, maximized, settings::kInstancePosSize);
    move(pos);
    resize(size);
    if (maximized)
        setWindowState(windowState() | Qt::WindowMaximized);
    zelk::restoreTableState(tableParameters, settings::kInstanceParameters);
    zelk::restoreTableState(tableSelectInstance, settings::kInstanceSelect);

    // Device types of the type list; without one, those the instances use.
    QStringList types;
    if (documents && documents->deviceTypes())
        types = documents->deviceTypes()->types();
    if (types.isEmpty() && documents && documents->instances()) {
        const Document_Instances *list = documents->instances();
        for (const QString &id : list->allInstances()) {
            const QString type = list->typeOfInstance(id);
            if (!type.isEmpty() && !types.contains(type))
                types.append(type);
        }
        types.sort();
    }
    {
        const QSignalBlocker blocker(comboDevTypes);
        comboDevTypes->addItems(types);
        comboDevTypes->setCurrentIndex(-1);
    }

    connect(comboDevTypes, &QComboBox::currentTextChanged, this, &instance::deviceTypeSelected);
    connect(tableParameters, &QTableWidget::currentCellChanged, this,
            [this](int row, int, int, int) { parameterSelected(row); });
    connect(tableInputs, &QTableWidget::cellChanged, this, &instance::inputCellChanged);
    connect(pushNewStates, &QPushButton::clicked, this, &instance::newInputFromStates);
    connect(pushDeleteRow, &QPushButton::clicked, this, &instance::deleteInputRow);
    connect(pushSelectAll, &QPushButton::clicked, this, &instance::selectAll);
    connect(pushDeselectSelected, &QPushButton::clicked, this, &instance::deselectSelected);
}

instance::~instance()
{
    zelk::saveWindowState(pos(), size(), isMaximized(), settings::kInstancePosSize);
    zelk::saveTableState(tableParameters, settings::kInstanceParameters);
    zelk::saveTableState(tableSelectInstance, settings::kInstanceSelect);
}

void instance::selectedInstances(QStringList &out) const
{
    out.clear();
    for (int r = 0; r < tableSelectInstance->rowCount(); ++r) {
        const QTableWidgetItem *name = tableSelectInstance->item(r, 0);
        const QTableWidgetItem *tick = tableSelectInstance->item(r, 1);
        if (name && tick && (tick->flags() & Qt::ItemIsUserCheckable)
            && tick->checkState() == Qt::Checked)
            out.append(name->text());
    }
}

void instance::deviceTypeSelected(const QString &type)
{
    currentType = type;
    currentParam.clear();
    deviceTemplate.clear();
    textParameterLabel->setText(tr("Parameter Name"));
    tableInputs->setRowCount(0);
    tableParameters->setRowCount(0);
    tableSelectInstance->setRowCount(0);
    tabWidgettab->setEnabled(!type.isEmpty());
    if (type.isEmpty() || !documents)
        return;

    if (DocumentSet_DeviceDescription *set = documents->deviceDescriptions()) {
        if (const Document_DeviceDescription *description = set->get(type)) {
            const QSignalBlocker blocker(tableParameters);
            const QStringList params = description->paramList();
            tableParameters->setRowCount(int(params.size()));
            for (int r = 0; r < params.size(); ++r) {
                int slot = 0;
                QString cls;
                const QString slotText =
                    description->slotOfParam(params.at(r), slot) ? QString::number(slot)
                                                                   : QString();
                description->classOfParam(params.at(r), cls);
                tableParameters->setItem(r, 0, readOnly(params.at(r)));
                tableParameters->setItem(r, 1, readOnly(slotText));
                tableParameters->setItem(r, 2, readOnly(cls));
            }
        }
    }
    if (const Document_Instances *list = documents->instances()) {
        const QStringList ids = list->instancesOfType(type);
        tableSelectInstance->setRowCount(int(ids.size()));
        for (int r = 0; r < ids.size(); ++r) {
            tableSelectInstance->setItem(r, 0, readOnly(ids.at(r)));
            auto *tick = new QTableWidgetItem;
            tick->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
            tick->setCheckState(Qt::Unchecked);
            tableSelectInstance->setItem(r, 1, tick);
        }
    }
}

void instance::parameterSelected(int row)
{
    const QTableWidgetItem *item = row >= 0 ? tableParameters->item(row, 0) : nullptr;
    currentParam = item ? item->text() : QString();
    textParameterLabel->setText(currentParam.isEmpty() ? tr("Parameter Name") : currentParam);
    showParameterLines();
}

void instance::showParameterLines()
{
    m_filling = true;
    tableInputs->setRowCount(0);
    const ParamTemplate *entry = deviceTemplate.params.value(currentParam);
    if (entry) {
        tableInputs->setRowCount(int(entry->lines.size()));
        int r = 0;
        for (auto it = entry->lines.cbegin(); it != entry->lines.cend(); ++it, ++r) {
            auto *name = new QTableWidgetItem(it.value()->name);
            name->setData(Qt::UserRole, it.key());
            tableInputs->setItem(r, 0, name);
            tableInputs->setItem(r, 1, new QTableWidgetItem(it.value()->states.join(u',')));
            auto *signal = new QComboBox(tableInputs);
            signal->addItems({QLatin1String(kSignalAlarm), QLatin1String(kSignalOk)});
            signal->setCurrentIndex(it.value()->signalOnAlarm ? 0 : 1);
            const QString key = it.key();
            connect(signal, &QComboBox::currentIndexChanged, this, [this, key](int index) {
                ParamTemplate *p = deviceTemplate.params.value(currentParam);
                if (ParamTemplateLine *line = p ? p->lines.value(key) : nullptr)
                    line->signalOnAlarm = index == 0 ? 1 : 0;
            });
            tableInputs->setCellWidget(r, 2, signal);
        }
    }
    m_filling = false;
}

void instance::inputCellChanged(int row, int column)
{
    if (m_filling)
        return;
    const QTableWidgetItem *keyItem = tableInputs->item(row, 0);
    const QTableWidgetItem *item = tableInputs->item(row, column);
    ParamTemplate *entry = deviceTemplate.params.value(currentParam);
    ParamTemplateLine *line =
        entry && keyItem ? entry->lines.value(keyItem->data(Qt::UserRole).toString()) : nullptr;
    if (!line || !item)
        return;
    if (column == 0) {
        line->name = item->text();
    } else if (column == 1) {
        QStringList states;
        for (const QString &s : item->text().split(u',', Qt::SkipEmptyParts)) {
            const QString t = s.trimmed();
            if (!t.isEmpty())
                states.append(t);
        }
        line->states = states;
    }
}

void instance::newInputFromStates()
{
    if (currentParam.isEmpty())
        return;
    QStringList states;
    if (documents && documents->deviceDescriptions()) {
        if (const Document_DeviceDescription *description =
                documents->deviceDescriptions()->get(currentType))
            description->statesOfParam(currentParam, 0, states);
    }
    deviceTemplate.addLine(currentParam, new ParamTemplateLine(1, currentParam, states));
    showParameterLines();
}

void instance::deleteInputRow()
{
    const int row = tableInputs->currentRow();
    const QTableWidgetItem *keyItem = row >= 0 ? tableInputs->item(row, 0) : nullptr;
    if (!keyItem)
        return;
    deviceTemplate.removeLine(currentParam, keyItem->data(Qt::UserRole).toString());
    showParameterLines();
}

void instance::selectAll()
{
    for (int r = 0; r < tableSelectInstance->rowCount(); ++r)
        if (QTableWidgetItem *tick = tableSelectInstance->item(r, 1))
            tick->setCheckState(Qt::Checked);
}

void instance::deselectSelected()
{
    for (int r = 0; r < tableSelectInstance->rowCount(); ++r) {
        QTableWidgetItem *name = tableSelectInstance->item(r, 0);
        QTableWidgetItem *tick = tableSelectInstance->item(r, 1);
        if (tick && ((name && name->isSelected()) || tick->isSelected()))
            tick->setCheckState(Qt::Unchecked);
    }
}

} // namespace inwatch
