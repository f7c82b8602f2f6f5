// The frame both output plug-ins' pages share (widgets/outputs/
// outputmodulepage.h), driven through the host core against each
// plug-in's fixture tree: one suite, built once per plug-in with its words
// and fixture (ZELK_OUTPUT_PAGE_SESSION names the plug-in's session
// header, ZELK_OUTPUT_PAGE_NAMESPACE its namespace). What only one page
// does stays in that page's own tests.
//
// Covered here: the plug-in and the windows the frame builds (docks in the
// page's order, the browser tab, the menu and tool bar with the four
// module actions, the About text, the editor page covering the widget),
// and Copy's name check.

#include ZELK_OUTPUT_PAGE_SESSION

#include <QAbstractItemView>
#include <QApplication>
#include <QMenu>
#include <QRegularExpression>
#include <QTabWidget>
#include <QToolBar>
#include <QTreeWidget>

using namespace ZELK_OUTPUT_PAGE_NAMESPACE;

namespace {

const zelk::testsupport::OutputPageWords &w = kWords;

using zelk::testsupport::boxesOf;

} // namespace

class TestOutputPage : public QObject
{
    Q_OBJECT

private slots:
    void init() { setCurrentSystem(QString()); }

    void pluginAndWidgets()
    {
        Session s;
        QVERIFY2(s.loaded, qPrintable(s.loadError));
        QCOMPARE(s.host->menuPaths(), QStringList{w.page});
        QVERIFY(!s.host->isDebugPlugin(w.page));
        QCOMPARE(s.host->icon(w.page).size(), QSize(14, 14));
        QVERIFY(s.open());
        QCOMPARE(s.page->objectName(), w.page);
        QCOMPARE(QLatin1String(s.page->metaObject()->className()), w.className);
        const QList<QWidget *> docks = s.page->dockWindows();
        QCOMPARE(docks.size(), 2);
        auto *bar = qobject_cast<QToolBar *>(docks.at(w.toolBarFirst ? 0 : 1));
        QVERIFY(bar);
        QCOMPARE(bar->objectName(), w.page + QLatin1Char('/') + w.toolBarTitle);
        QCOMPARE(docks.at(w.toolBarFirst ? 1 : 0)->objectName(), w.page + QStringLiteral("/browser"));
        auto *tabs = qobject_cast<QTabWidget *>(s.dock()->widget());
        QVERIFY(tabs);
        QCOMPARE(tabs->count(), 1);
        QCOMPARE(tabs->tabText(0), QStringLiteral("Alarm Outputs modules"));
        QVERIFY(tabs->widget(0)->isAncestorOf(s.fileList()));
        QCOMPARE(s.fileList()->headerItem()->text(0), QStringLiteral("Name"));
        QCOMPARE(s.fileList()->headerItem()->text(1), QStringLiteral("Config File"));
        QCOMPARE(s.fileList()->selectionMode(), QAbstractItemView::SingleSelection);
        QCOMPARE(s.page->popupMenus().size(), 1);
        QMenu *menu = s.page->popupMenus().at(0);
        QCOMPARE(menu->objectName(), w.menuTitle);
        const QString noun = QLatin1Char(' ') + w.noun;
        const char *names[] = {"new", "delete", "duplicate", "rename"};
        const QString texts[] = {"&New" + noun, "&Delete" + noun, "&Copy" + noun, "&Rename" + noun};
        const QString tips[] = {"New" + noun, "Delete" + noun, QStringLiteral("Duplicate Output"), "Rename" + noun};
        const QKeySequence keys[] = {QKeySequence(QStringLiteral("Ctrl+N")), w.deleteKey,
                                     QKeySequence(QStringLiteral("Ctrl+D")), QKeySequence()};
        for (int i = 0; i < 4; ++i) {
            QAction *a = s.action(names[i]);
            QVERIFY(a);
            QCOMPARE(menu->actions().at(i), a);
            QCOMPARE(bar->actions().at(i), a);
            QCOMPARE(a->text(), texts[i]);
            QCOMPARE(a->toolTip(), tips[i]);
            QCOMPARE(a->shortcut(), keys[i]);
            QVERIFY(!a->icon().isNull());
            QVERIFY(!a->isEnabled());
        }
        // Delete acts only while the file list has the focus.
        QCOMPARE(s.action("delete")->shortcutContext(), Qt::WidgetShortcut);
        QVERIFY(!s.editor()->isEnabled());
        QCOMPARE(s.host->about(w.page), w.about);
        // The editor page covers the widget.
        s.page->show();
        s.page->resize(1024, 800);   // above either editor page's least size
        QApplication::processEvents();
        QCOMPARE(s.editor()->geometry(), s.page->rect());
    }

    // A copy's name passes the checks a rename passes: the copy's prefix
    // and a long name may exceed what the module list reads.
    void copyOfLongName_data()
    {
        QTest::addColumn<int>("length");
        QTest::addColumn<bool>("copied");
        QTest::newRow("fits") << w.longestCopied << true;
        QTest::newRow("one over") << w.longestCopied + 1 << false;
    }
    void copyOfLongName()
    {
        QFETCH(int, length);
        QFETCH(bool, copied);
        const QString path = kOutputsB + QStringLiteral("/al_out_0007.cfg");
        const QString name(length, QLatin1Char('n'));
        Session s;
        s.fx.writeRepository(path, w.moduleText(name));
        QVERIFY(s.start(QStringLiteral("B")));
        s.openOutput(w.openContext(name));
        QCOMPARE(s.prop("currentFile"), path);
        const int rows = s.fileList()->topLevelItemCount();
        const int m = s.mark();
        s.action("duplicate")->trigger();
        const QString copyName = w.copyPrefix + name;
        if (copied) {
            QVERIFY(s.prompted(m).isEmpty());
            QCOMPARE(s.prop("currentFileName"), copyName);
            QVERIFY(s.held(s.prop("currentFile")).contains(w.lineEnd + "Name=" + copyName.toLatin1() + w.lineEnd));
        } else {
            QCOMPARE(boxesOf(s.prompted(m)),
                     QStringList{QStringLiteral("critical \"") + w.editorCaption
                                 + QStringLiteral("\" \"No copy was made. The name may not be longer than 255 "
                                                  "characters: the module list reads no more.\"")});
            QCOMPARE(s.prop("currentFile"), path);
            QVERIFY(s.held(kOutputsB + "/al_out_0008.cfg").isEmpty());
        }
        QCOMPARE(s.fileList()->topLevelItemCount(), rows + (copied ? 1 : 0));
    }
};

QTEST_MAIN(TestOutputPage)
#include "tst_output_page.moc"
