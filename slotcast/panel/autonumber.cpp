// Automatic numbering of the page's slots in display order.
#include "dialog.h"

#include "sdk/prompt/prompt.h"
#include "slotcast/dialogs/autonumberdialog.h"
#include "slotcast/logging.h"
#include "widgets/buttongroupbox.h"
#include "slotlistview.h"

#include <QComboBox>
#include <QRadioButton>
#include <QSet>
#include <QSpinBox>

#include <algorithm>
#include <memory>

namespace slotcast {

namespace {
// What the dialog was last accepted with, kept while the plug-in is loaded
// and shared by its pages; never stored.
int lastBase = 1;
int lastOffset = 0;
}

void dialog::autoNumber()
{
    // 1.
    auto numbering = std::make_unique<autoNumberDialog>(this, nullptr, true);

    // 2. The group step only makes sense while the rows are sorted by group.
    const bool byGroup = m_sorted && procList->isSortingEnabled()
        && procList->sortColumn() == SlotModel::ColGroup;
    if (!byGroup) {
        numbering->spinOffset->setEnabled(false);
        lastOffset = 0;
    }

    // 3.
    numbering->spinBase->setValue(lastBase);
    numbering->spinOffset->setValue(lastOffset);

    // 4.
    QSet<QString> groupSet;
    for (int row = 0; row < slotRows().count(); ++row)
        groupSet.insert(slotRows().group(row));
    if (selectedRows().size() > 1)
        numbering->radioSelected->setChecked(true);

    // 5.
    QStringList groups(groupSet.begin(), groupSet.end());
    std::sort(groups.begin(), groups.end());
    numbering->comboGroup->addItems(groups);
    if (currentRow() >= 0)
        numbering->comboGroup->setCurrentIndex(groups.indexOf(slotRows().group(currentRow())));

    // 6. Replies the dialog's event loop delivers may load the rows again
    // or show another output: nothing taken before it is used after it.
    const quint64 content = m_contentGeneration;
    if (zelk::prompt::exec(numbering.get()) == QDialog::Accepted) {
        // 7.1
        SlotTable::Numbering chosen;
        chosen.group = numbering->comboGroup->currentText();
        chosen.base = numbering->spinBase->value();
        chosen.offset = numbering->spinOffset->value();
        lastBase = chosen.base;
        lastOffset = chosen.offset;
        chosen.mode = numbering->selectGroup->selectedId();

        if (content != m_contentGeneration) {
            qCDebug(lcSlotcast, "dialog::autoNumber - the page shows another output now; nothing is numbered");
        } else {
            // 7.2 - 7.5, in display order.
            const std::vector<int> selected = selectedRows();
            const QSet<int> selectedSet(selected.begin(), selected.end());
            m_table->autoNumber(chosen, [&selectedSet](int row) { return selectedSet.contains(row); });
            // 7.6
            emit itemsChanged();
        }
    }

    // 8.
    numbering.reset();
    checkForDuplicates();
}

} // namespace slotcast
