// The in-place rename list: which cells open an editor, what is reported,
// and what is dropped.
#include "widgets/modulelistview.h"

#include <QApplication>
#include <QEventLoop>
#include <QLineEdit>
#include <QLocale>
#include <QPointer>
#include <QScopeGuard>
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

    static QString lastSegment(const QString &path) { return path.section(QLatin1Char('/'), -1); }
    // The rows as the list shows them, top to bottom: each row's cells.
    static QStringList shown(const QTreeWidget &list)
    {
        QStringList out;
        for (int i = 0; i < list.topLevelItemCount(); ++i) {
            const QTreeWidgetItem *row = list.topLevelItem(i);
            out << row->data(0, Qt::DisplayRole).toString() + QLatin1Char('|')
                       + row->data(1, Qt::DisplayRole).toString();
        }
        return out;
    }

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

    // Module rows sort as the standard rows do: a list of them and a plain
    // list of the same texts, sorted the same way, show the same order
    // (by the user's locale, which orders letter case and accents its own
    // way, equal names in the order they came, a number or an empty cell
    // in another row compared the standard way), also after a row's name
    // changed.
    void rowsSortAsTheStandardRows_data()
    {
        QTest::addColumn<int>("column");
        QTest::addColumn<int>("order");
        QTest::addColumn<QLocale>("locale");
        const QLocale c = QLocale::c();
        const QLocale german(QLocale::German, QLocale::Germany);
        QTest::newRow("name, ascending") << 0 << int(Qt::AscendingOrder) << c;
        QTest::newRow("name, descending") << 0 << int(Qt::DescendingOrder) << c;
        QTest::newRow("file, ascending") << 1 << int(Qt::AscendingOrder) << c;
        QTest::newRow("file, descending") << 1 << int(Qt::DescendingOrder) << c;
        QTest::newRow("name, ascending, German") << 0 << int(Qt::AscendingOrder) << german;
        QTest::newRow("file, descending, German") << 1 << int(Qt::DescendingOrder) << german;
    }
    void rowsSortAsTheStandardRows()
    {
        QFETCH(int, column);
        QFETCH(int, order);
        QFETCH(QLocale, locale);
        const QLocale before;
        QLocale::setDefault(locale);
        const auto restore = qScopeGuard([&before] { QLocale::setDefault(before); });
        const QList<QPair<QString, QString>> rows = {
            {"Module 0010 - b", "c/i/al_acq_0010.cfg"}, {"module 0002", "c/i/al_acq_0002.cfg"},
            {"Module 0002", "c/i/AL_ACQ_0002.cfg"},    {"Same", "c/i/al_acq_0004.cfg"},
            {"", "c/i/al_acq_0005.cfg"},               {"Same", "c/i/al_acq_0003.cfg"},
            {"\u00c4pfel", "c/i/al_acq_0007.cfg"},     {"Zebra", "c/i/al_acq_0001.cfg"},
            {"Module 0001 - a", "c/i/al_acq_0011.cfg"}, {"Same", "c/i/al_acq_0004.cfg"},
        };
        ModuleListView modules;
        QTreeWidget plain;
        for (QTreeWidget *list : {static_cast<QTreeWidget *>(&modules), &plain}) {
            list->setColumnCount(2);
            list->setSortingEnabled(true);
            list->sortByColumn(column, Qt::SortOrder(order));
        }
        for (const auto &row : rows) {
            modules.addModuleRow(row.first, row.second);
            plain.addTopLevelItem(new QTreeWidgetItem({row.first, lastSegment(row.second)}));
        }
        // Rows of other kinds among them: a number and a cell left empty.
        for (QTreeWidget *list : {static_cast<QTreeWidget *>(&modules), &plain}) {
            auto *number = new QTreeWidgetItem;
            number->setData(0, Qt::DisplayRole, 7);
            number->setData(1, Qt::DisplayRole, 7);
            list->addTopLevelItem(number);
            auto *empty = new QTreeWidgetItem;
            empty->setText(column == 0 ? 1 : 0, QStringLiteral("x"));
            list->addTopLevelItem(empty);
        }
        QCOMPARE(shown(modules), shown(plain));
        // A name changed in place: both lists move the row alike.
        modules.topLevelItem(2)->setText(column, QStringLiteral("Module 0003"));
        plain.topLevelItem(2)->setText(column, QStringLiteral("Module 0003"));
        QCOMPARE(shown(modules), shown(plain));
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
