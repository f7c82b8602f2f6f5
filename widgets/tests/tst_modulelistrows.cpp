// A module list widget as a view over a list model: rows added, changed
// and removed as the model says, sorted by the list, without a selection
// signal; a row that goes takes the selection with it.
#include "widgets/modulelistrows.h"
#include "widgets/modulelistview.h"

#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTest>

using zelk::ModuleListRows;
using zelk::ModuleListView;

namespace {

constexpr int kPathRole = Qt::UserRole + 5;

QStandardItem *moduleItem(const QString &name, const QString &path)
{
    auto *item = new QStandardItem(name);
    item->setData(path, kPathRole);
    return item;
}

} // namespace

class tst_modulelistrows : public QObject
{
    Q_OBJECT

    struct Rig
    {
        QStandardItemModel model;
        ModuleListView list;
        ModuleListRows *rows;
        QSignalSpy selections{&list, &QTreeWidget::itemSelectionChanged};

        Rig()
        {
            model.appendRow(moduleItem("Yard", "in/al_acq_0002.cfg"));
            list.setColumnCount(2);
            list.setSortingEnabled(true);
            list.sortByColumn(0, Qt::AscendingOrder);
            rows = new ModuleListRows(&list, &model, kPathRole);
        }
        // "name|file|path" per row of the list, in its order.
        QStringList shown() const
        {
            QStringList out;
            for (int i = 0; i < list.topLevelItemCount(); ++i) {
                const QTreeWidgetItem *row = list.topLevelItem(i);
                out << row->text(0) + '|' + row->text(1) + '|' + ModuleListView::modulePathOf(row);
            }
            return out;
        }
    };

private slots:
    void rowsFollowTheModel()
    {
        Rig rig;
        QCOMPARE(rig.shown(), QStringList{"Yard|al_acq_0002.cfg|in/al_acq_0002.cfg"});
        rig.model.appendRow(moduleItem("Hall", "in/al_acq_0001.cfg"));
        rig.model.appendRow(moduleItem("Gate", "in/al_acq_0003.cfg"));
        QCOMPARE(rig.shown(), (QStringList{"Gate|al_acq_0003.cfg|in/al_acq_0003.cfg",
                                           "Hall|al_acq_0001.cfg|in/al_acq_0001.cfg",
                                           "Yard|al_acq_0002.cfg|in/al_acq_0002.cfg"}));
        // The model's rows map to the list's, whatever order it sorts in.
        for (int r = 0; r < rig.model.rowCount(); ++r) {
            QCOMPARE(rig.rows->rowAt(r)->text(0), rig.model.item(r)->text());
            QCOMPARE(rig.rows->modelRowOf(rig.rows->rowAt(r)), r);
        }
        QVERIFY(ModuleListView::renameEnabled(rig.rows->rowAt(1)));
        // A new name and a file listed under another letter case.
        rig.model.item(1)->setText("Porch");
        rig.model.item(2)->setData("in/AL_ACQ_0003.cfg", kPathRole);
        QCOMPARE(rig.shown(), (QStringList{"Gate|AL_ACQ_0003.cfg|in/AL_ACQ_0003.cfg",
                                           "Porch|al_acq_0001.cfg|in/al_acq_0001.cfg",
                                           "Yard|al_acq_0002.cfg|in/al_acq_0002.cfg"}));
        rig.model.removeRow(0);
        QCOMPARE(rig.rows->rowAt(0)->text(0), QStringLiteral("Porch"));
        QCOMPARE(rig.shown().size(), 2);
        rig.model.clear();
        QCOMPARE(rig.shown(), QStringList{});
        QCOMPARE(rig.rows->rowAt(0), nullptr);
        QCOMPARE(rig.selections.count(), 0);
    }

    // The selected row goes: nothing else is selected or made current, and
    // nobody is told.
    void aRowThatGoesTakesTheSelection()
    {
        Rig rig;
        rig.model.appendRow(moduleItem("Hall", "in/al_acq_0001.cfg"));
        QTreeWidgetItem *yard = rig.rows->rowAt(0);
        rig.list.setCurrentItem(yard);
        yard->setSelected(true);
        rig.selections.clear();
        rig.model.removeRow(0);
        QCOMPARE(rig.list.selectedItems().size(), 0);
        QCOMPARE(rig.list.currentItem(), nullptr);
        QCOMPARE(rig.selections.count(), 0);
        QCOMPARE(rig.shown(), QStringList{"Hall|al_acq_0001.cfg|in/al_acq_0001.cfg"});
    }

    // The list goes before the model: the model may change on.
    void theListMayGoFirst()
    {
        QStandardItemModel model;
        {
            ModuleListView list;
            new ModuleListRows(&list, &model, kPathRole);
            model.appendRow(moduleItem("Hall", "in/al_acq_0001.cfg"));
        }
        model.appendRow(moduleItem("Yard", "in/al_acq_0002.cfg"));
        model.clear();
        QCOMPARE(model.rowCount(), 0);
    }
};

QTEST_MAIN(tst_modulelistrows)
#include "tst_modulelistrows.moc"
