// Automatic numbering of the page's slots in display order.
#include "dialog.h"
#include "processitem.h"

#include "sdk/prompt/prompt.h"
#include "slotcast/dialogs/autonumberdialog.h"
#include "slotcast/logging.h"
#include "widgets/buttongroupbox.h"
#include "widgets/modulelistview.h"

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
        && procList->sortColumn() == processItem::ColGroup;
    if (!byGroup) {
        numbering->spinOffset->setEnabled(false);
        lastOffset = 0;
    }

    // 3.
    numbering->spinBase->setValue(lastBase);
    numbering->spinOffset->setValue(lastOffset);

    // 4.
    QSet<QString> groupSet;
    int selected = 0;
    for (processItem *row : rows()) {
        groupSet.insert(row->text(processItem::ColGroup));
        if (row->isSelected())
            ++selected;
    }
    if (selected > 1)
        numbering->radioSelected->setChecked(true);

    // 5.
    QStringList groups(groupSet.begin(), groupSet.end());
    std::sort(groups.begin(), groups.end());
    numbering->comboGroup->addItems(groups);
    if (QTreeWidgetItem *current = procList->currentItem())
        numbering->comboGroup->setCurrentIndex(groups.indexOf(current->text(processItem::ColGroup)));

    // 6. Replies the dialog's event loop delivers may load the rows again
    // or show another output: nothing taken before it is used after it.
    const quint64 content = m_contentGeneration;
    if (zelk::prompt::exec(numbering.get()) == QDialog::Accepted) {
        // 7.1
        const QString chosenGroup = numbering->comboGroup->currentText();
        const int base = numbering->spinBase->value();
        const int offset = numbering->spinOffset->value();
        lastBase = base;
        lastOffset = offset;
        const int mode = numbering->selectGroup->selectedId();

        if (content != m_contentGeneration) {
            qCDebug(lcSlotcast, "dialog::autoNumber - the page shows another output now; nothing is numbered");
        } else {
            // The rows in display order, taken before any text changes (a
            // sorted list may reorder itself when a slot changes).
            const QList<processItem *> all = rows();
            // 7.2
            qint64 next = base;
            QString previousGroup = all.isEmpty() ? QString() : all.first()->text(processItem::ColGroup);
            // 7.3 - 7.5
            {
                BulkChange bulk(this);
                for (processItem *row : all) {
                    if (!row->isSelectable())
                        continue;
                    const QString group = row->text(processItem::ColGroup);
                    if (group != previousGroup) {
                        previousGroup = group;
                        if (offset > 0) {
                            // The first base + k * offset (k >= 1) not below next.
                            const qint64 k = std::max<qint64>(1, (next - base + offset - 1) / offset);
                            next = base + k * offset;
                        }
                    }
                    const bool number = mode == 0 || (mode == 1 && row->isSelected())
                        || (mode == 2 && group == chosenGroup);
                    if (number) {
                        bulk.wrote(row);
                        row->setText(processItem::ColSlot, QString::number(next++));
                    }
                }
            }
            // 7.6
            emit itemsChanged();
        }
    }

    // 8.
    numbering.reset();
    checkForDuplicates();
}

} // namespace slotcast
