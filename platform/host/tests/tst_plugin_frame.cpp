// The frame as a built plug-in library shows it to a host: the exports
// resolved by name, the descriptor, the page's name and lists.
#include "sdk/config_plugin_base.h"

#include <QDockWidget>
#include <QLibrary>
#include <QMenu>
#include <QPointer>
#include <QtTest>

// The path is the ZELK_PLUGIN_DIR environment variable followed by "/lib", the name and ".so": for
// "zelkprobe" under /opt/p it reads /opt/p/libzelkprobe.so. With the variable unset, the prefix is
// empty and the path starts at the file system root.
static QString pluginFile(const QString &name)
{
    return qEnvironmentVariable("ZELK_PLUGIN_DIR") + QStringLiteral("/lib") + name + QStringLiteral(".so");
}

static QString brokenFile(const QString &name)
{
    // ZELK_BROKEN_DIR has to be a string literal given when building: the preprocessor joins it to
    // "/lib", so the file does not compile without it.
    return QStringLiteral(ZELK_BROKEN_DIR "/lib") + name + QStringLiteral(".so");
}

// Keeps each command signal it gets as the two strings joined by one space. An empty argument
// leaves a trailing blank, as in "dirty ".
class Receiver : public QObject
{
    Q_OBJECT
public slots:
    void command(const QString &w, const QString &a) { got << w + QLatin1Char(' ') + a; }

public:
    QStringList got;
};

class TestPluginFrame : public QObject
{
    Q_OBJECT
private:
    // Resolved once in initTestCase. The QLibrary there is destroyed when that function returns,
    // but destroying a QLibrary does not unload the library, so the pointer can still be called in
    // every later test.
    load_zelk_config_plugin_desc_fn m_entry = nullptr;

private slots:
    void initTestCase()
    {
        QLibrary lib(pluginFile(QStringLiteral("zelkprobe")));
        QVERIFY2(lib.load(), qPrintable(lib.errorString()));
        m_entry = reinterpret_cast<load_zelk_config_plugin_desc_fn>(lib.resolve("load_zelk_config_plugin_desc"));
        QVERIFY(m_entry);
    }

    // Each call has to build a new descriptor. Deleting one must leave the other's paths, icon and
    // page factory working, so the two share nothing that the first one's deletion frees.
    void twoExportCallsGiveTwoDescriptors()
    {
        config_plugin_desc_base *a = m_entry();
        config_plugin_desc_base *b = m_entry();
        QVERIFY(a && b);
        QVERIFY(a != b);
        const QStringList paths = a->menuPaths();
        delete a;
        // The other one is still whole.
        QCOMPARE(b->menuPaths(), paths);
        QVERIFY(!b->icon().isNull());
        QCOMPARE(b->icon().size(), QSize(14, 14));
        // value(0) gives an empty name if the probe lists no path, so the comparison below still
        // runs instead of reading past the list.
        config_plugin_base *page = b->createPlugin(QStringLiteral("/tmp/root"), paths.value(0), QString());
        QVERIFY(page);
        QCOMPARE(page->name(), paths.value(0));
        delete page;
        delete b;
    }

    void debugExportAnswersTrue()
    {
        // Loading the same file a second time reuses the library that initTestCase already loaded.
        QLibrary lib(pluginFile(QStringLiteral("zelkprobe")));
        auto debug = reinterpret_cast<zelk_config_plugin_debug_fn>(lib.resolve("zelk_config_plugin_debug"));
        QVERIFY(debug);
        QVERIFY(debug());
    }

    // Names that are not clean menu paths must still come back exactly as given: blanks, an empty
    // segment, a trailing slash, characters outside ASCII, and a null QString.
    void widgetNameIsTheGivenName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("menu path") << QStringLiteral("Home/Alarms/Inputs/cZELK acquisition");
        QTest::newRow("blanks around") << QStringLiteral("  Home / Odd  Name  ");
        QTest::newRow("empty segment") << QStringLiteral("Home//x/");
        QTest::newRow("non-ASCII") << QStringLiteral("Home/S\u00fcd/Caf\u00e9");
        QTest::newRow("empty") << QString();
    }

    void widgetNameIsTheGivenName()
    {
        QFETCH(QString, name);
        // page is declared after desc, so it is destroyed first and no page outlives the
        // descriptor that made it.
        std::unique_ptr<config_plugin_desc_base> desc(m_entry());
        std::unique_ptr<config_plugin_base> page(desc->createPlugin(QStringLiteral("/tmp/root"), name, QStringLiteral("reserved")));
        QVERIFY(page);
        QCOMPARE(page->objectName(), name);
        QCOMPARE(page->name(), name);
        QCOMPARE(page->rootDir(), QStringLiteral("/tmp/root"));
        // With no parent, the unique_ptr is the page's only owner and deletes it.
        QVERIFY(page->parentWidget() == nullptr);
    }

    void commandSignalConnectsBySignature()
    {
        std::unique_ptr<config_plugin_desc_base> desc(m_entry());
        std::unique_ptr<config_plugin_base> page(desc->createPlugin(QStringLiteral("/tmp/root"), QStringLiteral("Home/Test/Probe"), QString()));
        Receiver r;
        // A connect by signature string succeeds only if the page's meta-object has a signal with
        // exactly this signature, which is what a host that connects by name depends on.
        QVERIFY(QObject::connect(page.get(), SIGNAL(command(QString,QString)), &r, SLOT(command(QString,QString))));
        // Called by name through the meta-object, so markDirty must be a slot or invokable. The
        // direct connection has already filled r.got with "dirty" and an empty argument by the
        // time of the comparison.
        QVERIFY(QMetaObject::invokeMethod(page.get(), "markDirty"));
        QCOMPARE(r.got, QStringList{QStringLiteral("dirty ")});
    }

    void listsDoNotOwnTheirElements()
    {
        std::unique_ptr<config_plugin_desc_base> desc(m_entry());
        std::unique_ptr<config_plugin_base> page(desc->createPlugin(QStringLiteral("/tmp/root"), QStringLiteral("Home/Test/Probe"), QString()));
        // A QPointer becomes null when its object is deleted. Each pointer still set after the
        // lists are cleared and gone shows that clearing a list did not delete its elements.
        QList<QPointer<QWidget>> docks;
        QList<QPointer<QMenu>> menus;
        {
            QDockWindowList list = page->dockWindows();
            QCOMPARE(list.size(), 2);
            for (QWidget *w : list)
                docks << w;
            QPopupMenuList mlist = page->popupMenus();
            QCOMPARE(mlist.size(), 1);
            for (QMenu *m : mlist)
                menus << m;
            list.clear();
            mlist.clear();
        }
        for (const auto &w : docks)
            QVERIFY(w);
        for (const auto &m : menus)
            QVERIFY(m);
        // The page still reports both dock windows after the lists it handed out were cleared.
        QCOMPARE(page->dockWindows().size(), 2);
    }

    void noExceptionCrossesTheExports()
    {
        // The descriptor's construction throws: the export gives null.
        QLibrary nodesc(brokenFile(QStringLiteral("zelkbroken_nodesc")));
        QVERIFY2(nodesc.load(), qPrintable(nodesc.errorString()));
        auto entry = reinterpret_cast<load_zelk_config_plugin_desc_fn>(nodesc.resolve("load_zelk_config_plugin_desc"));
        QVERIFY(entry);
        // An exception unwinding out of this plain function pointer into the caller would end the
        // whole run. A null return is the only way a failed descriptor may show.
        QVERIFY(entry() == nullptr);

        // The page's construction throws: createPlugin gives null.
        QLibrary nullpage(brokenFile(QStringLiteral("zelkbroken_nullpage")));
        QVERIFY2(nullpage.load(), qPrintable(nullpage.errorString()));
        entry = reinterpret_cast<load_zelk_config_plugin_desc_fn>(nullpage.resolve("load_zelk_config_plugin_desc"));
        QVERIFY(entry);
        std::unique_ptr<config_plugin_desc_base> desc(entry());
        QVERIFY(desc);
        // The descriptor itself is built here; only the page's construction fails, and
        // createPlugin must answer null rather than let that exception escape.
        QVERIFY(desc->createPlugin(QStringLiteral("/tmp"), QStringLiteral("x"), QString()) == nullptr);
    }
};

QTEST_MAIN(TestPluginFrame)
#include "tst_plugin_frame.moc"
