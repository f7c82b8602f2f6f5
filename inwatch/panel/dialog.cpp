/*
 * Builds the input editor panel on the shared panel and editing base: the constructor creates the
 * field managers, sets up the list columns and wires the buttons, and the other methods are the
 * hooks that base calls. A row for an input is either added straight to the list or, while a batch
 * is open, made without a parent and collected in the batch so the list can take all of them at
 * once. Number allocation also takes its own path in a batch, tracking numbers already handed out
 * instead of asking the core. takenInputNumbers joins the inputs' own numbers with those still
 * named by INPUT processes of the current module.
 */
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
#include "platform/glyphbank/glyph_icon.h"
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
#include <QLoggingCategory>
#include <QPixmap>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTabWidget>

#include <algorithm>

namespace inwatch {


// ---------------------------------------------------------------------------
// Construction

Dialog::Dialog(DialogCallbacks *callbacks, IGetDocuments *documents, QWidget *parent,
               const char *name, Qt::WindowFlags flags)
    : Editing(callbacks, documents, parent, name, flags,
           {QStringLiteral("<h1>ZELK Acquisition Module - %1</h1>"),
            QStringLiteral("<h3> ZELK Input - %1</h3>"),
            QStringLiteral("<h3> ZELK Input - %1 selected</h3>"), &lcInwatch})
{
    // Field managers, in the order every walk calls them.
    m_fieldManagers.push_back(std::make_unique<DialogFieldManager_EntryMode>(this, documents));
    m_fieldManagers.push_back(std::make_unique<DialogFieldManager_NumericInputGroup>(this, documents));
    m_fieldManagers.push_back(std::make_unique<DialogFieldManager_InstanceInputGroup>(this, documents));
    m_fieldManagers.push_back(std::make_unique<DialogFieldManager_InputType>(this, documents));
    m_fieldManagers.push_back(std::make_unique<DialogFieldManager_MainTabDialog>(this, documents));
    m_fieldManagers.push_back(std::make_unique<DialogFieldManager_SignalParameters>(this, documents));
    m_fieldManagers.push_back(std::make_unique<DialogFieldManager_Holdoff>(this, documents));
    m_fieldManagers.push_back(std::make_unique<DialogFieldManager_Chatter>(this, documents));
    m_fieldManagers.push_back(std::make_unique<DialogFieldManager_PulseStretch>(this, documents));

    // The sixteen column titles of the input list, passed to setUpPanel together with the settings
    // key of the input list.
    setUpPanel({QStringLiteral("Input Name"),     QStringLiteral("Instance"),
                QStringLiteral("Device Type"),    QStringLiteral("Parameter"),
                QStringLiteral("Input Type"),     QStringLiteral("Signal On Alarm/OK"),
                QStringLiteral("State List"),     QStringLiteral("Holdoff Period"),
                QStringLiteral("Chatter Period"), QStringLiteral("Chatter Threshold"),
                QStringLiteral("Pulse Period"),   QStringLiteral("Pulse Edge"),
                QStringLiteral("Valid"),          QStringLiteral("Drv Type"),
                QStringLiteral("Dev No."),        QStringLiteral("Slot No.")},
               settings::kInputList, Calm_ListView::Reject);

    // The numeric and instance groups start disabled, so nothing in them can be edited before any
    // input is shown.
    m_qGroupNumeric->setEnabled(false);
    m_qGroupInstance->setEnabled(false);
    // Pressing a row in the process list forwards its index to procEditControls through
    // enableProcEditControls.
    connect(procsListBox, &QAbstractItemView::pressed, this, &Dialog::enableProcEditControls);

    // The rename, paste and copy actions, then the list and the buttons.
    connectEditing();
    // SelectInstance is the operation that opens m_batch while it makes its inputs.
    connect(m_qPushNewInputFromInstances, &QPushButton::clicked, this, &Dialog::SelectInstance);

    resetInputList();
    // Run once at construction, without waiting for a clipboard signal.
    clipboardDataChange();
}

Dialog::~Dialog() = default;

// Switches the whole tab widget, whereas setModuleEditing switches only the four pages inside it.
void Dialog::setDetailEnabled(bool on)
{
    m_qTabDialogMain->setEnabled(on);
}

void Dialog::setModuleEditing(bool on)
{
    // The detail pages stay readable but take no edit.
    for (QWidget *page : {tab, tab_2, TabPage, TabPage_2})
        page->setEnabled(on);
    // The "New Input from Instances" button follows write access together with the pages.
    m_qPushNewInputFromInstances->setEnabled(on);
}

void Dialog::resetInputList()
{
    lv_paste->clear();
    // Keeps clear() and addItems() from emitting TypeCombo's change signals to connected slots
    // while the choice is rebuilt.
    const QSignalBlocker blocker(TypeCombo);
    TypeCombo->clear();
    // Always four fixed entries, so "NULL" is index 3.
    TypeCombo->addItems({QStringLiteral("Infodriver"), QStringLiteral("GPI"),
                         QStringLiteral("Router"), QStringLiteral("NULL")});
}

void Dialog::resetNumericFields()
{
    // Driver type, device, slot and states reset quietly, the holdoff with
    // its report, the driver type shown as "NULL".
    for (const auto &manager : m_fieldManagers) {
        // Only three of the nine managers pass this filter; the rest keep their fields, and those
        // that pass are cleared in m_fieldManagers order.
        if (dynamic_cast<DialogFieldManager_NumericInputGroup *>(manager.get())
            || dynamic_cast<DialogFieldManager_SignalParameters *>(manager.get())
            || dynamic_cast<DialogFieldManager_Holdoff *>(manager.get()))
            manager->ClearFields();
    }
}

// ---------------------------------------------------------------------------
// Rows and numbers

void Dialog::prepareRows(const std::vector<std::unique_ptr<cInput>> &records)
{
    // Non-owning pointers: `records` keeps ownership, so the pointers stay valid only while those
    // records live.
    std::vector<const cInput *> inputs;
    inputs.reserve(records.size());
    for (const auto &record : records)
        inputs.push_back(record.get());
    lv_paste->prepareFill(inputs);
}

void Dialog::endPreparedRows()
{
    // Closes the fill that prepareRows opened, so the two are meant to be called as a pair.
    lv_paste->endPreparedFill();
}

bool Dialog::addRowForInput(cInput *input)
{
    // A null input makes no row and reports false.
    if (!input)
        return false;
    if (m_batch) {
        // Made apart from the list, which takes the batch's rows at once.
        auto *row = new myListViewItem(nullptr);
        lv_paste->fillRow(*input, row);
        row->setCellText(ColName, input->name);
        row->setRenameEnabled(ColName, true);
        // Revalidation runs last on both paths, after the cells are filled and the name is set.
        lv_paste->revalidateRow(row);
        m_batch->rows.append(row);
        return true;
    }
    // Parenting the row to lv_paste adds it to the list at once and gives the list its ownership.
    auto *row = new myListViewItem(lv_paste, input->name);
    row->setRenameEnabled(ColName, true);
    lv_paste->fillRow(*input, row);
    lv_paste->revalidateRow(row);
    return true;
}

QSet<int> Dialog::takenInputNumbers() const
{
    QSet<int> used(m_inputs.numbers().cbegin(), m_inputs.numbers().cend());
    // A number an INPUT process of this module still names stays taken: a
    // new input must not inherit the processes of a deleted one.
    const int module = currentModuleNumber();
    // A negative module number means there is no current module, so only the inputs' own numbers
    // count; e.g. inputs {1,2} with processes naming 3 give {1,2,3}.
    if (module >= 0)
        used.unite(m_processes.inputNumbersNamed(module));
    return used;
}

int Dialog::nextInputNumber()
{
    if (m_batch) {
        // In a batch every number handed out is taken at once.
        int number = std::max(m_inputs.searchStart(), 1);
        while (m_batch->numbersTaken.contains(number))
            ++number;
        m_batch->numbersTaken.insert(number);
        return number;
    }
    // Outside a batch the shared core picks the number.
    return Core::nextInputNumber();
}

} // namespace inwatch
