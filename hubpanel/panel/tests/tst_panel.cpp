// The overview's form by itself: its widgets and their places, its size,
// and lists that sort by name whatever order the rows come in.

#include "hubpanel/panel/dialog.h"

#include "sitepick/sitepick.h"
#include "widgets/buttongroupbox.h"
#include "widgets/plain_text_delegate.h"

#include <QBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

using namespace hubpanel;

class TestPanel : public QObject
{
    Q_OBJECT

private slots:
    void layout()
    {
        // Built with no name, so the fallback object name is the one checked.
        dialog form;
        QCOMPARE(form.objectName(), QStringLiteral("dialogBase"));
        QCOMPARE(form.windowTitle(), QStringLiteral("dialog"));
        // Only a lower bound, because the constructor grows the form to its size hint when that is
        // larger.
        QVERIFY(form.width() >= 770 && form.height() >= 729);
        QCOMPARE(form.sSystemSelect->minimumSize(), QSize(100, 20));
        QCOMPARE(form.buttonGroup18->title(), QStringLiteral("System"));
        QCOMPARE(form.buttonGroup18->minimumSize(), QSize(10, 50));
        // The group has no layout, so the button's place can only be checked through its parent.
        QVERIFY(!form.buttonGroup18->layout());
        QCOMPARE(form.newSystemPush->parentWidget(), form.buttonGroup18);
        QVERIFY(form.buttonGroup1->title().isEmpty());

        // The form's column: selector, "System", the module group.
        auto *top = qobject_cast<QBoxLayout *>(form.layout());
        QVERIFY(top);
        QCOMPARE(top->objectName(), QStringLiteral("dialogBaseLayout"));
        // A spacing of 6 and margins of 11 are what pageLayout gives the page's column.
        QCOMPARE(top->spacing(), 6);
        QCOMPARE(top->contentsMargins(), QMargins(11, 11, 11, 11));
        QCOMPARE(top->itemAt(0)->widget(), form.sSystemSelect);
        QCOMPARE(top->itemAt(1)->widget(), form.buttonGroup18);
        QCOMPARE(top->itemAt(2)->widget(), form.buttonGroup1);

        // The rows of the module group.
        const auto row = [&form](const char *name) { return form.buttonGroup1->findChild<QBoxLayout *>(QLatin1String(name)); };
        QBoxLayout *labels = row("layout41");
        QBoxLayout *lists = row("layout48");
        QBoxLayout *buttons = row("layout43");
        QVERIFY(labels && lists && buttons);
        QCOMPARE(labels->itemAt(0)->widget(), form.inputsLabel);
        QCOMPARE(labels->itemAt(2)->widget(), form.outputsLabel);
        QCOMPARE(lists->itemAt(0)->widget(), form.inputsListView);
        // Item 1 is the spacer between the lists, not a widget.
        QVERIFY(lists->itemAt(1)->spacerItem());
        QCOMPARE(lists->itemAt(2)->widget(), form.outputsListView);
        QCOMPARE(buttons->itemAt(1)->widget(), form.processPush);
        QCOMPARE(form.inputsLabel->text(), QStringLiteral("<h1>Inputs</h1>"));
        QCOMPARE(form.processLabel->text(), QStringLiteral("<h1>Processes</h1>"));
        QCOMPARE(form.outputPush->text(), QStringLiteral("Edit Selected File"));
    }

    void listsSortByName()
    {
        dialog form;
        for (QTreeWidget *list : {form.inputsListView, form.outputsListView}) {
            QCOMPARE(list->columnCount(), 2);
            QVERIFY(!list->rootIsDecorated());
            // Rows drawn as the style draws them, from layouts kept per text.
            QVERIFY(dynamic_cast<zelk::PlainTextDelegate *>(list->itemDelegate()));
            // Names are added out of alphabetical order, so the asserts below only pass if the
            // list reorders them on insertion.
            for (const char *name : {"Valve Room", "Compressors", "Hall Sensors"})
                list->addTopLevelItem(new QTreeWidgetItem(QStringList{QLatin1String(name), QStringLiteral("T")}));
            // With three rows, checking the first and last is enough to show ascending order by
            // Name.
            QCOMPARE(list->topLevelItem(0)->text(0), QStringLiteral("Compressors"));
            QCOMPARE(list->topLevelItem(2)->text(0), QStringLiteral("Valve Room"));
            QCOMPARE(list->header()->sortIndicatorSection(), 0);
            QCOMPARE(list->header()->sortIndicatorOrder(), Qt::AscendingOrder);
        }
    }
};

// QTEST_MAIN creates a full application object here, which the form's widgets need.
QTEST_MAIN(TestPanel)
#include "tst_panel.moc"
