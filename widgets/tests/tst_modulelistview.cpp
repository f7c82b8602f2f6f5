// The in-place rename list: which cells open an editor, what is reported,
// and what is dropped.
#include "widgets/modulelistview.h"

#include <QApplication>
#include <QEventLoop>
#include <QLineEdit>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

using zelk::ModuleListView;

class tst_modulelistview : public QObject
{
    Q_OBJECT

    struct List
    {
        QWidget window;
        ModuleListView *view = new ModuleListView(&window);
        QLineEdit *other = new QLineEdit(&window);
        QTreeWidgetItem *a = new QTreeWidgetItem(view, QStringList{"a0", "a1", "a2"});
        QTreeWidgetItem *b = new QTreeWidgetItem(view, QStringList{"b0", "b1", "b2"});
        QSignalSpy renamed{view, &ModuleListView::itemRenamed};

        List()
        {
            view->setColumnCount(3);
            view->move(0, 40);
            window.resize(400, 300);
            window.show();
            window.activateWindow();
        }
        QLineEdit *editor() const
        {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            return view->viewport()->findChild<QLineEdit *>();
        }
        // Types into the open editor and leaves it with `key` (none: the
        // focus goes elsewhere).
        void type(const QString &text, int key)
        {
            QLineEdit *line = editor();
            QVERIFY(line);
            line->setFocus();
            line->setText(text);
            if (key)
                QTest::keyClick(line, Qt::Key(key));
            else
                other->setFocus();
            QCoreApplication::processEvents();
        }
    };

private slots:
    void rowsCarryTheirPath()
    {
        ModuleListView view;
        QSignalSpy selections(&view, &QTreeWidget::itemSelectionChanged);
        QTreeWidgetItem *a = view.addModuleRow(QStringLiteral("Same"), QStringLiteral("c/o/al_out_0001.cfg"));
        QTreeWidgetItem *b = view.addModuleRow(QStringLiteral("Same"), QStringLiteral("c/o/al_out_0002.cfg"));
        QCOMPARE(b->text(1), QStringLiteral("al_out_0002.cfg"));
        QVERIFY(ModuleListView::renameEnabled(a, 0));
        QVERIFY(!ModuleListView::renameEnabled(a, 1));
        // Two rows of one display name are still two files.
        QCOMPARE(view.moduleRowOf(QStringLiteral("c/o/al_out_0001.cfg")), a);
        QCOMPARE(view.moduleRowOf(QStringLiteral("c/o/al_out_0002.cfg")), b);
        QCOMPARE(view.moduleRowOf(QStringLiteral("c/o/al_out_0003.cfg")), nullptr);
        QCOMPARE(ModuleListView::modulePathOf(b), QStringLiteral("c/o/al_out_0002.cfg"));
        QCOMPARE(ModuleListView::modulePathOf(nullptr), QString());
        QCOMPARE(selections.count(), 0);
    }

    void cellsThatMayBeRenamed()
    {
        List l;
        QVERIFY(QTest::qWaitForWindowExposed(&l.window));
        QVERIFY(!l.view->startRename(l.a, 0));
        ModuleListView::setRenameEnabled(l.a, 2, true);
        QVERIFY(ModuleListView::renameEnabled(l.a, 2));
        QVERIFY(!ModuleListView::renameEnabled(l.a, 0));
        QVERIFY(l.a->flags() & Qt::ItemIsEditable);
        QVERIFY(!l.view->startRename(l.a, 1));
        QVERIFY(!l.view->startRename(l.b, 2));
        QVERIFY(l.view->startRename(l.a, 2));
        QCOMPARE(l.editor()->text(), QStringLiteral("a2"));
        ModuleListView::setRenameEnabled(l.a, 2, false);
        QVERIFY(!(l.a->flags() & Qt::ItemIsEditable));
        // Column 0 by default, as the module list has it.
        ModuleListView::setRenameEnabled(l.b, true);
        QVERIFY(ModuleListView::renameEnabled(l.b));
    }

    void onlyAConfirmedRenameCounts_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("taken");
        QTest::newRow("Return") << int(Qt::Key_Return) << true;
        QTest::newRow("Enter") << int(Qt::Key_Enter) << true;
        QTest::newRow("Escape") << int(Qt::Key_Escape) << false;
        QTest::newRow("focus lost") << 0 << false;
    }
    void onlyAConfirmedRenameCounts()
    {
        QFETCH(int, key);
        QFETCH(bool, taken);
        List l;
        QVERIFY(QTest::qWaitForWindowExposed(&l.window));
        ModuleListView::setRenameEnabled(l.b, 1, true);
        QVERIFY(l.view->startRename(l.b, 1));
        QVERIFY(l.view->isRenaming());
        l.type(QStringLiteral("new"), key);
        QVERIFY(!l.view->isRenaming());
        QCOMPARE(l.b->text(1), taken ? QStringLiteral("new") : QStringLiteral("b1"));
        QCOMPARE(l.renamed.count(), taken ? 1 : 0);
        if (taken) {
            QCOMPARE(l.renamed.at(0).at(0).value<QTreeWidgetItem *>(), l.b);
            QCOMPARE(l.renamed.at(0).at(1).toInt(), 1);
            QCOMPARE(l.renamed.at(0).at(2).toString(), QStringLiteral("new"));
        }
        // Text set in code is no rename.
        l.b->setText(1, QStringLiteral("code"));
        QCOMPARE(l.renamed.count(), taken ? 1 : 0);
    }

    // A rename handler that shows a box runs an event loop, in which the
    // list may be filled again (a folder listing arriving): the editor being
    // committed outlives the handler, is not reported as a stranger, and is
    // deleted afterwards.
    void refillWhileRenameIsHandled()
    {
        List l;
        QVERIFY(QTest::qWaitForWindowExposed(&l.window));
        ModuleListView::setRenameEnabled(l.a, 0, true);
        QVERIFY(l.view->startRename(l.a, 0));
        QPointer<QLineEdit> editor = l.editor();
        QVERIFY(editor);
        bool aliveAfterBox = false;
        connect(l.view, &ModuleListView::itemRenamed, this, [&] {
            QEventLoop box;
            QTimer::singleShot(0, &box, [&] {
                l.view->clear();
                QTimer::singleShot(0, &box, &QEventLoop::quit);
            });
            box.exec();
            aliveAfterBox = !editor.isNull();
        });
        l.type(QStringLiteral("new"), Qt::Key_Return);
        QCOMPARE(l.renamed.count(), 1);
        QVERIFY(aliveAfterBox);
        QVERIFY(!l.view->isRenaming());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(editor.isNull());
        // The list still renames.
        auto *c = new QTreeWidgetItem(l.view, QStringList{"c0"});
        ModuleListView::setRenameEnabled(c, 0, true);
        QVERIFY(l.view->startRename(c, 0));
    }

    void renameLater()
    {
        List l;
        QVERIFY(QTest::qWaitForWindowExposed(&l.window));
        ModuleListView::setRenameEnabled(l.a, 1, true);
        l.view->startRenameLater(l.a, 1);
        QVERIFY(!l.view->isRenaming());
        QTRY_VERIFY(l.view->isRenaming());
        QCOMPARE(l.editor()->text(), QStringLiteral("a1"));
        QTest::keyClick(l.editor(), Qt::Key_Escape);
        QTRY_VERIFY(!l.view->isRenaming());

        // The row goes before the event loop comes round: nothing opens.
        l.view->startRenameLater(QPersistentModelIndex(l.view->cell(l.a, 1)));
        delete l.a;
        QTest::qWait(1);
        QCoreApplication::processEvents();
        QVERIFY(!l.view->isRenaming());
    }
};

QTEST_MAIN(tst_modulelistview)
#include "tst_modulelistview.moc"
