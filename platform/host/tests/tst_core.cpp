// The host itself: loading, its window, the close prompt, the script runner
// and the headless program.
#include "sdk/config_plugin_base.h"
#include "platform/host/host.h"
#include "platform/host/apprun.h"
#include "platform/host/repositoryclaim.h"
#include "platform/host/hostwindow.h"
#include "sdk/prompt/prompt.h"
#include "platform/host/script.h"
#include "platform/host/testsupport/paint_count.h"

#include <QDialog>
#include <QDockWidget>
#include <QListWidget>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QTableWidget>
#include <QImage>
#include <QRegularExpression>
#include <QMenuBar>
#include <QProcess>
#include <QTemporaryDir>
#include <QToolBar>
#include <QTreeWidget>
#include <QtTest>

using namespace zelk::host;

namespace {

// A host with the probe plug-in over the sample tree, and its window shown.
struct ProbeWindow
{
    // Declared before host because members are built in declaration order and host is built from
    // fx.options(); with the sample tree, pages that check files out have files to fetch.
    Fixture fx {Fixture::sampleTree()};
    Host host {fx.options()};
    // Set by the constructor rather than checked there, so each test checks it with QVERIFY in its
    // own body.
    bool loaded = false;
    // Held by pointer so the window is made in the constructor body, after the load. As the last
    // member it is destroyed first, while the host it points to still exists.
    std::unique_ptr<HostWindow> window;
    ProbeWindow()
    {
        // Prompts go to the recorder from the start, so any prompt a page raises while the window
        // is up is logged and answered instead of shown.
        host.recordPrompts();
        loaded = host.loadPlugin(Host::pluginFile(QStringLiteral("zelkprobe")));
        // The window is built on the host after the probe library is loaded; the test below finds
        // both probe entries in its menu tree.
        window = std::make_unique<HostWindow>(&host);
        window->show();
    }
};

} // namespace

// Menu paths of the two pages that loading zelkprobe alone registers; the menu path also names the
// page object and prefixes the names of its docks and tool bars.
static const QString kProbe = QStringLiteral("Home/Test/Probe");
static const QString kSecond = QStringLiteral("Home/Test/Second Probe");

// Builds the path of a library in ZELK_BROKEN_DIR: for "zelkbroken_noexport" it gives
// ZELK_BROKEN_DIR "/libzelkbroken_noexport.so". ZELK_BROKEN_DIR must be a string literal, because
// it is joined to "/lib" by literal concatenation.
static QString brokenFile(const QString &name)
{
    return QStringLiteral(ZELK_BROKEN_DIR "/lib") + name + QStringLiteral(".so");
}

// Each slot makes its own Fixture and Host, so no state carries from one test to the next; each
// _data slot supplies the rows for the slot of the same name without the suffix.
class TestHost : public QObject
{
    Q_OBJECT
private slots:
    void loadFailuresAreLoud_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("error");
        // Only the start of the reason is compared (startsWith below), so whatever follows "cannot
        // load: " for a library that is not there is not checked.
        QTest::newRow("missing file") << brokenFile("zelknothere") << "cannot load: ";
        QTest::newRow("no export") << brokenFile("zelkbroken_noexport") << "no export load_zelk_config_plugin_desc";
        QTest::newRow("export throws") << brokenFile("zelkbroken_nodesc") << "load_zelk_config_plugin_desc gave no descriptor";
    }

    // A failed load must show three ways: loadPlugin returns false with a reason, the transcript
    // gains exactly one ERROR line, and no menu path is registered.
    void loadFailuresAreLoud()
    {
        QFETCH(QString, file);
        QFETCH(QString, error);
        Fixture fx;
        Host host(fx.options());
        QString why;
        QVERIFY(!host.loadPlugin(file, &why));
        QVERIFY2(why.startsWith(error), qPrintable(why));
        // Exactly one: the failure must be logged, and logged only once.
        QCOMPARE(host.transcript().filter(QStringLiteral("ERROR ")).size(), 1);
        QVERIFY(host.menuPaths().isEmpty());
    }

    // Libraries that load and register a menu path but cannot make a working page; the full ERROR
    // line, quotes included, is matched.
    void pageFailuresAreLoud_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("menu");
        QTest::addColumn<QString>("error");
        QTest::newRow("createPlugin throws") << brokenFile("zelkbroken_nullpage") << "Home/Broken/Null Page"
                                             << "ERROR \"Home/Broken/Null Page\" \"createPlugin gave no page\"";
        QTest::newRow("no command signal") << brokenFile("zelkbroken_nosignal") << "Home/Broken/No Signal"
                                           << "ERROR \"Home/Broken/No Signal\" \"the page has no signal command(QString,QString)\"";
    }

    // Here the load succeeds and the menu path exists; the failure shows only on activate, which
    // returns false, writes the ERROR line and leaves no page in openPages.
    void pageFailuresAreLoud()
    {
        QFETCH(QString, file);
        QFETCH(QString, menu);
        QFETCH(QString, error);
        Fixture fx;
        Host host(fx.options());
        QVERIFY(host.loadPlugin(file));
        QCOMPARE(host.menuPaths(), QStringList{menu});
        QVERIFY(!host.activate(menu));
        QVERIFY2(host.transcript().contains(error), qPrintable(host.transcript().join('\n')));
        QVERIFY(host.openPages().isEmpty());
    }

    void pluginFolderAndDescriptor()
    {
        Fixture fx;
        Host host(fx.options());
        // loadPluginDir's result is compared as a count; at least one library of the build folder
        // must load, and between them they register both probe pages.
        QVERIFY(host.loadPluginDir(Host::pluginDir()) >= 1);
        QVERIFY(host.menuPaths().contains(kProbe));
        QVERIFY(host.menuPaths().contains(kSecond));
        // The probe's descriptor marks it as a debug plug-in; the LOAD line checked below ends
        // with "debug" to match.
        QVERIFY(host.isDebugPlugin(kProbe));
        QCOMPARE(host.icon(kProbe).size(), QSize(14, 14));
        // Loading the same library again changes nothing.
        const int lines = host.transcriptSize();
        // Loading an already loaded library still returns true, and transcriptSize, taken just
        // before, shows that it writes no further line.
        QVERIFY(host.loadPlugin(Host::pluginFile(QStringLiteral("zelkprobe"))));
        QCOMPARE(host.transcriptSize(), lines);
        // A LOAD line holds the quoted library file name, the quoted menu path and the debug mark.
        QVERIFY(host.transcript().contains(QStringLiteral("LOAD \"libzelkprobe.so\" \"Home/Test/Probe\" debug")));
    }

    void pagesAreCreatedWithTheHostStrings()
    {
        Fixture fx;
        Host host(fx.options());
        QVERIFY(host.loadPlugin(Host::pluginFile(QStringLiteral("zelkprobe"))));
        // open makes the page with the menu path as its objectName and the fixture's working copy
        // as its rootDir.
        config_plugin_base *page = host.open(kSecond);
        QVERIFY(page);
        QCOMPARE(page->objectName(), kSecond);
        QCOMPARE(page->rootDir(), fx.workingCopy());
        // A second open of the same path returns the same pointer: there is one page per menu
        // path.
        QCOMPARE(host.open(kSecond), page);
        // The probe sets no about text of its own, so about() gives the default text built around
        // the quoted menu path.
        QCOMPARE(host.about(kSecond),
                 QStringLiteral("This is the default \"About\" text for \"Home/Test/Second Probe\" - the author should have defined some \"About\" information here"));
    }

    void windowPlacesDocksToolBarsAndMenus()
    {
        ProbeWindow w;
        QVERIFY(w.loaded);
        Host &host = w.host;
        HostWindow &window = *w.window;

        // The menu tree.
        QTreeWidget *tree = window.menuTree();
        // The paths split on "/": "Home/Test/Probe" and "Home/Test/Second Probe" give one top
        // item, Home, whose first child is Test with two children.
        QCOMPARE(tree->topLevelItemCount(), 1);
        QTreeWidgetItem *test = tree->topLevelItem(0)->child(0);
        QCOMPARE(test->text(0), QStringLiteral("Test"));
        QCOMPARE(test->childCount(), 2);

        host.activate(kProbe);
        // Docks and tool bars are placed from the event queue (see the next test), so the queue is
        // pumped before they are looked up.
        host.pump();
        // QPointer, so that after the page closes the test can see the dock and tool bar were
        // deleted and not only hidden; their names are the menu path plus "/browser" and "/Probe".
        QPointer<QDockWidget> dock = window.findChild<QDockWidget *>(kProbe + QStringLiteral("/browser"));
        QPointer<QToolBar> bar = window.findChild<QToolBar *>(kProbe + QStringLiteral("/Probe"));
        QVERIFY(dock && bar);
        QCOMPARE(dock->parentWidget(), &window);
        QVERIFY(dock->isVisible());
        QVERIFY(bar->isVisible());
        QVERIFY(host.page(kProbe)->isVisible());
        // Only visible menu bar actions are listed; both pages add a "&Probe" menu, and the count
        // of one below holds because only the current page's menu is visible.
        auto menuTexts = [&] {
            QStringList t;
            for (QAction *a : window.menuBar()->actions())
                if (a->isVisible())
                    t << a->text();
            return t;
        };
        QVERIFY(menuTexts().contains(QStringLiteral("&Probe")));
        QVERIFY(window.windowTitle().contains(kProbe));

        // Another page: the first one's docks and menus step aside.
        host.activate(kSecond);
        host.pump();
        // Activating the second page hides the first page's dock while its own dock is visible.
        QVERIFY(!dock->isVisible());
        QVERIFY(window.findChild<QDockWidget *>(kSecond + QStringLiteral("/browser"))->isVisible());
        QCOMPARE(menuTexts().count(QStringLiteral("&Probe")), 1);

        // Back and forward between them.
        window.back();
        QCOMPARE(host.currentPage(), kProbe);
        QVERIFY(dock->isVisible());
        window.forward();
        QCOMPARE(host.currentPage(), kSecond);

        // Closing the first page takes its docks, tool bar and menu away.
        QVERIFY(host.close(kProbe, Host::Close::Discard));
        QVERIFY(!dock);
        QVERIFY(!bar);
        QCOMPARE(menuTexts().count(QStringLiteral("&Probe")), 1);

        // A picture of the window.
        QTemporaryDir temp;
        const QString png = temp.filePath(QStringLiteral("w.png"));
        // The window is saved as a PNG and read back; a width above 300 shows the picture holds
        // the window and not an empty image.
        QVERIFY(window.saveScreenshot(png));
        QImage img(png);
        QVERIFY(!img.isNull());
        QVERIFY(img.width() > 300);
    }

    // A page's docks and tool bars, which the window's layout shows from
    // the event queue, are painted once when they first show, and the
    // window shows what a whole repaint of it shows.
    void placedDocksPaintedOnce()
    {
        ProbeWindow probe;
        QVERIFY(probe.loaded);
        HostWindow &window = *probe.window;
        // The idle window is pumped and painted before the count starts, so paints of the window's
        // own first show are not counted.
        probe.host.pump();
        zelk::testsupport::paintNow(&window);

        // Made only after the idle window was painted, so the counts cover just the activation and
        // the paint below.
        zelk::testsupport::PaintCount count;
        probe.host.activate(kProbe);
        probe.host.pump();
        zelk::testsupport::paintNow(&window);
        auto *dock = window.findChild<QDockWidget *>(kProbe + QStringLiteral("/browser"));
        auto *bar = window.findChild<QToolBar *>(kProbe + QStringLiteral("/Probe"));
        QVERIFY(dock && bar && dock->isVisible() && bar->isVisible());
        // The dock, the tool bar and every widget inside them are checked; hidden widgets are
        // skipped, as they do not paint.
        for (QWidget *placed : {static_cast<QWidget *>(dock), static_cast<QWidget *>(bar)}) {
            QList<QWidget *> widgets = placed->findChildren<QWidget *>();
            widgets.prepend(placed);
            for (QWidget *widget : std::as_const(widgets)) {
                if (!widget->isVisible())
                    continue;
                const QString name = QString::fromLatin1(widget->metaObject()->className()) + QLatin1Char('/') + widget->objectName();
                // Two checks instead of one, so the message says whether a widget was never
                // painted or how many times it was painted.
                QVERIFY2(count.of(widget) >= 1, qPrintable(name + QStringLiteral(" never painted")));
                QVERIFY2(count.of(widget) == 1, qPrintable(name + QStringLiteral(" painted %1 times").arg(count.of(widget))));
            }
        }
        // The image shown after the counted paint must equal the image after a full repaint, so no
        // part of the window still shows an earlier paint.
        const QImage painted = zelk::testsupport::shownImage(&window);
        window.repaint();
        QCOMPARE(zelk::testsupport::shownImage(&window), painted);
    }

    void aboutBoxGoesThroughThePromptSeam()
    {
        Fixture fx;
        Host host(fx.options());
        zelk::prompt::Recorder *rec = host.recordPrompts();
        QVERIFY(host.loadPlugin(Host::pluginFile(QStringLiteral("zelkprobe"))));
        HostWindow window(&host);
        host.activate(kProbe);
        // The about box is raised through the prompt seam: the recorder logs it as a dialog with
        // title and object name, and the transcript gains an ABOUT line with the quoted path and
        // the default text.
        window.aboutPage();
        QCOMPARE(rec->log(), QStringList{QStringLiteral("dialog About Home/Test/Probe [aboutBox]")});
        QVERIFY(host.transcript().contains(QStringLiteral("ABOUT %1 %2").arg(Host::quote(kProbe), Host::quote(config_plugin_base::defaultAboutText(kProbe)))));
    }

    void closePromptWhenDirty_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("closed");
        QTest::addColumn<bool>("uploaded");
        // The answer is the index of the chosen button: 0 applies and uploads, 1 discards, 2
        // cancels; -1 is escape, which like cancel leaves the page open.
        QTest::newRow("apply") << 0 << true << true;
        QTest::newRow("discard") << 1 << true << false;
        QTest::newRow("cancel") << 2 << false << false;
        QTest::newRow("escape") << -1 << false << false;
    }

    void closePromptWhenDirty()
    {
        QFETCH(int, answer);
        QFETCH(bool, closed);
        QFETCH(bool, uploaded);
        Fixture fx(Fixture::sampleTree());
        Host host(fx.options());
        zelk::prompt::Recorder *rec = host.recordPrompts();
        QVERIFY(host.loadPlugin(Host::pluginFile(QStringLiteral("zelkprobe"))));
        host.activate(kProbe);
        host.pump();
        // markDirty makes the page dirty, which is what makes close with Ask raise the choice; a
        // clean page closes without a prompt (see cleanPagesCloseWithoutAsking).
        host.invoke(kProbe, QStringLiteral("markDirty"));
        const QString F = QStringLiteral("config/alarms/North/proc_def.cfg");
        // The working copy is changed after the page is marked dirty; only an apply carries it to
        // the repository, which the last checks read.
        fx.writeWorkingCopy(F, "[Changed]\nRule=INPUT\n");
        // The answer is set before close, because close raises the choice while it runs.
        rec->answerChoice(answer);
        QCOMPARE(host.close(kProbe, Host::Close::Ask), closed);
        // Every answer, escape included, comes from exactly one choice prompt, captioned "ZELK
        // Configuration".
        QCOMPARE(rec->count(zelk::prompt::Kind::Choice), 1);
        QCOMPARE(rec->entries().constLast().caption, QStringLiteral("ZELK Configuration"));
        QCOMPARE(bool(host.page(kProbe)), !closed);
        QCOMPARE(fx.readRepository(F) == QByteArray("[Changed]\nRule=INPUT\n"), uploaded);
        // A page that closed holds no lock on the file any more: lockOwner gives an empty string.
        if (closed)
            QCOMPARE(host.lockOwner(F), QString());
    }

    // The user chose to apply, the apply failed (the upload was refused):
    // the page stays open, dirty, with its locks, and so does the window;
    // the working copy keeps the edit, and the next apply brings it in.
    void failedApplyKeepsThePage_data()
    {
        // Three ways to apply on close: Ask with Apply chosen, a direct Apply, and closing the
        // whole window.
        QTest::addColumn<QString>("how");
        QTest::newRow("asked") << QStringLiteral("ask");
        QTest::newRow("apply") << QStringLiteral("apply");
        QTest::newRow("window") << QStringLiteral("window");
    }

    void failedApplyKeepsThePage()
    {
        QFETCH(QString, how);
        Fixture fx(Fixture::sampleTree());
        Host host(fx.options());
        zelk::prompt::Recorder *rec = host.recordPrompts();
        QVERIFY(host.loadPlugin(Host::pluginFile(QStringLiteral("zelkprobe"))));
        HostWindow window(&host);
        host.activate(kProbe);
        host.pump();
        const QString F = QStringLiteral("config/alarms/North/proc_def.cfg");
        const QByteArray edit("[Changed]\nRule=INPUT\n");
        host.invoke(kProbe, QStringLiteral("markDirty"));
        QVERIFY(fx.writeWorkingCopy(F, edit));
        // The upload of this one file fails with the given message, so the apply leaves the page
        // dirty.
        host.injectFault(Fault::failUpload(F, QStringLiteral("server down")));
        // Choice 0 is Apply, as in closePromptWhenDirty.
        rec->answerChoice(0);   // Apply
        // Only lines written from here on are checked, so earlier lines from the activation cannot
        // satisfy the checks.
        const int mark = host.transcriptSize();
        if (how == QLatin1String("window"))
            QVERIFY(!window.close());
        else
            QVERIFY(!host.close(kProbe, how == QLatin1String("ask") ? Host::Close::Ask : Host::Close::Apply));
        const QStringList lines = host.transcriptSince(mark);
        QVERIFY(lines.contains(QStringLiteral("WARN %1 %2").arg(Host::quote(kProbe), Host::quote(QStringLiteral("still dirty after apply")))));
        // No CLOSE or RELEASE line follows the failed apply: the page is neither closed nor
        // stripped of its locks.
        QVERIFY(lines.filter(QRegularExpression(QStringLiteral("^(CLOSE|RELEASE) "))).isEmpty());
        QVERIFY(host.page(kProbe));
        QVERIFY(host.isDirty(kProbe));
        // The lock on the file is still held by this host's user, "me".
        QCOMPARE(host.lockOwner(F), QStringLiteral("me"));
        QCOMPARE(fx.readWorkingCopy(F), edit);
        // With the upload accepted again, the close brings the edit in.
        QVERIFY(host.close(kProbe, Host::Close::Apply));
        QCOMPARE(fx.readRepository(F), edit);
    }

    void cleanPagesCloseWithoutAsking()
    {
        Fixture fx(Fixture::sampleTree());
        Host host(fx.options());
        zelk::prompt::Recorder *rec = host.recordPrompts();
        QVERIFY(host.loadPlugin(Host::pluginFile(QStringLiteral("zelkprobe"))));
        host.activate(kProbe);
        host.pump();
        // Close with no mode on a clean page closes it without a prompt: the recorder has no
        // entries.
        QVERIFY(host.close(kProbe));
        QVERIFY(rec->entries().isEmpty());
        // Pumped so the page's own unlock command is delivered and logged before the transcript is
        // read.
        host.pump();
        // The page gave its locks back itself.
        QVERIFY(host.transcript().filter(QStringLiteral("RELEASE ")).isEmpty());
        QVERIFY(host.transcript().contains(QStringLiteral("CMD \"Home/Test/Probe\" unlock \"config/devicetypes\"")));
    }

    void scriptWords_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QStringList>("words");
        // Words split on runs of blanks, and leading and trailing blanks give no empty words.
        QTest::newRow("plain") << "pump" << QStringList{"pump"};
        QTest::newRow("blanks") << "  close   x  discard " << QStringList{"close", "x", "discard"};
        QTest::newRow("quoted") << "activate \"Home/Test/Second Probe\"" << QStringList{"activate", "Home/Test/Second Probe"};
        QTest::newRow("escapes") << "echo \"a \\\"b\\\" \\\\ c\\nd\"" << QStringList{"echo", "a \"b\" \\ c\nd"};
        // A "#" that starts a word begins a comment; the rest of the line, quotes included, is
        // dropped.
        QTest::newRow("comment") << "pump # deliver \"x\"" << QStringList{"pump"};
        // A "#" inside a word or inside quotes is kept as text.
        QTest::newRow("hash inside a word") << "echo a#b \"#c\"" << QStringList{"echo", "a#b", "#c"};
        // Each "" gives an empty word, so setTargets gets two empty arguments and the word count
        // is kept.
        QTest::newRow("empty quoted") << "invoke p setTargets \"\" \"\"" << QStringList{"invoke", "p", "setTargets", "", ""};
    }

    void scriptWords()
    {
        QFETCH(QString, line);
        QFETCH(QStringList, words);
        bool ok = false;
        // split reports success through ok; the error rows below show a failing split as an
        // unbalanced quote.
        QCOMPARE(ScriptRunner::split(line, &ok), words);
        QVERIFY(ok);
    }

    void scriptErrorsNameTheLine_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<QString>("error");
        QTest::newRow("unknown action") << "# c\n\nfrobnicate" << "line 3: unknown or malformed action: frobnicate";
        QTest::newRow("unbalanced quote") << "activate \"Home" << "line 1: unbalanced quote";
        // An action given too few words is reported the same way as an unknown one.
        QTest::newRow("missing argument") << "open" << "line 1: unknown or malformed action: open";
        QTest::newRow("bad fault") << "fault listing x weird" << "line 1: bad fault: fault listing x weird";
        // With no plug-in loaded, the menu path has no page and activate fails on that line.
        QTest::newRow("unknown page") << "activate Home/None" << "line 1: cannot activate Home/None";
        QTest::newRow("bad edit path") << "write-work ../x y" << "line 1: bad path ../x";
        // The runner works on a host with no HostWindow, so there is nothing to take a picture of.
        QTest::newRow("no window") << "screenshot x.png" << "line 1: no window to take a picture of";
        QTest::newRow("no such action") << "load zelkprobe\nopen \"Home/Test/Probe\"\ntrigger \"Home/Test/Probe\" nothing"
                                        << "line 3: no action nothing on Home/Test/Probe";
        QTest::newRow("no editor open") << "load zelkprobe\nopen \"Home/Test/Probe\"\ntype \"Home/Test/Probe\" x"
                                        << "line 3: no open in-place editor on Home/Test/Probe";
        // No plug-in is loaded, yet the error is about the last word: the form of a type line is
        // checked before its page is looked up.
        QTest::newRow("type ends badly") << "type \"Home/Test/Probe\" x maybe"
                                         << "line 1: type ends with confirm or cancel, not maybe";
        // A bad answer line is reported with the whole line after "bad answer: ".
        QTest::newRow("dialog answer without its end") << "answer dialog field value"
                                                       << "line 1: bad answer: answer dialog field value";
        // A word that should be a number or "cancel" and is not: no answer
        // or setting is made up from it.
        QTest::newRow("choice not a number") << "answer choice two" << "line 1: bad answer: answer choice two";
        QTest::newRow("item ends badly") << "answer item North ok" << "line 1: bad answer: answer item North ok";
        QTest::newRow("text ends badly") << "answer text Quarry yes" << "line 1: bad answer: answer text Quarry yes";
        // order shuffle needs a number as its seed.
        QTest::newRow("seed not a number") << "order shuffle x" << "line 1: bad seed x";
        QTest::newRow("status not a number")
            << "fault status download config/a.cfg two" << "line 1: bad fault: fault status download config/a.cfg two";
    }

    void scriptErrorsNameTheLine()
    {
        QFETCH(QString, script);
        QFETCH(QString, error);
        Fixture fx;
        Host host(fx.options());
        ScriptRunner runner(&host);
        QString why;
        // run stops at the first failing line and returns false with the reason, prefixed with its
        // line number.
        QVERIFY(!runner.run(script, &why));
        QCOMPARE(why, error);
    }

    void scriptDrivesTheHost()
    {
        Fixture fx(Fixture::sampleTree());
        Host host(fx.options());
        ScriptRunner runner(&host);
        QString why;
        // Lines checked below: order lock-first sets the order replies arrive in, the fault makes
        // the North download fail with "no route", answer button ok answers the error prompt that
        // follows, and dirty logs the page's dirty state.
        QVERIFY2(runner.run(QStringLiteral("load zelkprobe\n"
                                           "order lock-first\n"
                                           "fault download config/alarms/North/proc_def.cfg \"no route\"\n"
                                           "answer button ok\n"
                                           "activate \"Home/Test/Probe\"\n"
                                           "pump\n"
                                           "dirty\n"
                                           "tree work config/alarms\n"),
                            &why),
                 qPrintable(why));
        const QStringList t = host.transcript();
        // The failed download's REPLY has status 1 and carries the fault's message; the prompt
        // text shows the newline escaped as \n.
        QVERIFY(t.contains(QStringLiteral("REPLY \"Home/Test/Probe\" download 1 \"config/alarms/North/proc_def.cfg\" \"no route\"")));
        QVERIFY(t.contains(QStringLiteral("PROMPT \"Home/Test/Probe\" information \"Error\" \"Error:\\nno route\"")));
        QVERIFY(t.contains(QStringLiteral("ISDIRTY \"Home/Test/Probe\" false")));
        // Lock first: the lock reply of the folder precedes its downloads.
        const int lock = t.indexOf(QStringLiteral("REPLY \"Home/Test/Probe\" lock 0 \"config/devicetypes\" \"\""));
        const int done = t.indexOf(QStringLiteral("REPLY \"Home/Test/Probe\" download 3 \"config/devicetypes\" \"\""));
        QVERIFY(lock > 0 && done > lock);
        // Nothing of the failed file reached the working copy.
        QVERIFY(t.filter(QStringLiteral("TREE work")).isEmpty());
    }

    void scriptClicksActionsAndEditsCells()
    {
        Fixture fx;
        Host host(fx.options());
        ScriptRunner runner(&host);
        QString why;
        // click triggers a named action, set makes beta current in probeCells, and cell edits
        // column 1 of row alpha.
        QVERIFY2(runner.run(QStringLiteral("load zelkprobe\n"
                                           "open \"Home/Test/Probe\"\n"
                                           "click \"Home/Test/Probe\" probeNamed\n"
                                           "set \"Home/Test/Probe\" probeCells beta\n"
                                           "cell \"Home/Test/Probe\" probeCells alpha 1 \"new text\"\n"),
                            &why),
                 qPrintable(why));
        const QStringList received = host.page(QStringLiteral("Home/Test/Probe"))->property("received").toStringList();
        const QStringList mine = received.filter(QRegularExpression(QStringLiteral("^(named|current|cell) ")));
        // The page logs "current alpha" before the cell edit: editing a cell first makes its row
        // current.
        QCOMPARE(mine, (QStringList{"named action", "current beta", "current alpha", "cell alpha 1 new text"}));
        const QStringList t = host.transcript();
        QVERIFY(t.contains(QStringLiteral("TRIGGER \"Home/Test/Probe\" \"probeNamed\"")));
        QVERIFY(t.contains(QStringLiteral("CELL \"Home/Test/Probe\" \"probeCells\" \"alpha\" 1 \"new text\"")));
        // Bad cells are refused with the line's reason.
        QVERIFY(!runner.runLine(QStringLiteral("cell \"Home/Test/Probe\" probeCells gamma 1 x"), &why));
        QCOMPARE(why, QStringLiteral("no cell probeCells[gamma,1]"));
        QVERIFY(!runner.runLine(QStringLiteral("cell \"Home/Test/Probe\" probeCells alpha 5 x"), &why));
        QCOMPARE(why, QStringLiteral("no cell probeCells[alpha,5]"));
        QVERIFY(!runner.runLine(QStringLiteral("cell \"Home/Test/Probe\" probeCells alpha one x"), &why));
        QCOMPARE(why, QStringLiteral("bad column one"));
        QVERIFY(!runner.runLine(QStringLiteral("cell \"Home/Test/Probe\" probeLog alpha 1 x"), &why));
        QCOMPARE(why, QStringLiteral("no list or table probeLog on Home/Test/Probe"));
    }

    // Names holding "%" and a digit (a file, a row, a path) reach the
    // transcript and the messages as they are: no number is put into them.
    void percentTextsKeptInLines()
    {
        Fixture fx;
        // A repository file whose name holds "%3", with five bytes of content, so its TREE line
        // must read size 5.
        QVERIFY(fx.writeRepository(QStringLiteral("config/a%3.cfg"), "12345"));
        Host host(fx.options());
        ScriptRunner runner(&host);
        QString why;
        QVERIFY2(runner.run(QStringLiteral("load zelkprobe\n"
                                           "open \"Home/Test/Probe\"\n"
                                           "tree repo config\n"), &why),
                 qPrintable(why));
        // QString::arg would replace a "%3" marker with a value; this line and the ones below show
        // such names pass through as plain text.
        QVERIFY2(host.transcript().contains(QStringLiteral("TREE repo \"config/a%3.cfg\" 5")),
                 qPrintable(host.transcript().filter(QStringLiteral("TREE")).join(QLatin1Char('\n'))));
        QVERIFY(!runner.runLine(QStringLiteral("cell \"Home/Test/Probe\" probeCells \"g%3\" 1 x"), &why));
        QCOMPARE(why, QStringLiteral("no cell probeCells[g%3,1]"));

        const QString file = QStringLiteral("config/a%3.cfg");
        // The lock reply for this file is forced to status 7; the page's send asks for the lock,
        // and the pump delivers the reply.
        host.injectFault(Fault::forceStatus(QStringLiteral("lock"), file, 7));
        QVERIFY(host.invoke(kProbe, QStringLiteral("send"), {QStringLiteral("lock"), file}));
        host.pump();
        QVERIFY2(host.transcript().contains(QStringLiteral("FAULT status lock \"config/a%3.cfg\" 7")),
                 qPrintable(host.transcript().filter(QStringLiteral("FAULT")).join(QLatin1Char('\n'))));
    }

    void scriptShowsSetsTabsAndWaits()
    {
        Fixture fx;
        Host host(fx.options());
        ScriptRunner runner(&host);
        QString why;
        // set on the tab widget picks tab Two, and the status then reads "tab 1"; wait takes a
        // timeout, here 5 and 0.1, and a wait that times out is logged as "timeout" without
        // failing the run.
        QVERIFY2(runner.run(QStringLiteral("load zelkprobe\n"
                                           "open \"Home/Test/Probe\"\n"
                                           "show \"Home/Test/Probe\" probeStatus\n"
                                           "show \"Home/Test/Probe\" probeSecret\n"
                                           "set \"Home/Test/Probe\" probeTabs Two\n"
                                           "show \"Home/Test/Probe\" probeTabs\n"
                                           "wait \"Home/Test/Probe\" probeStatus \"tab 1\" 5\n"
                                           "wait \"Home/Test/Probe\" probeStatus \"tab 7\" 0.1\n"),
                            &why),
                 qPrintable(why));
        const QStringList t = host.transcript();
        QVERIFY(t.contains(QStringLiteral("SHOW \"Home/Test/Probe\" \"probeStatus\" \"tab 0\"")));
        // The secret field is shown as "***", and its real text never reaches the transcript.
        QVERIFY(t.contains(QStringLiteral("SHOW \"Home/Test/Probe\" \"probeSecret\" \"***\"")));
        QVERIFY(t.contains(QStringLiteral("SHOW \"Home/Test/Probe\" \"probeTabs\" \"Two\"")));
        QVERIFY(t.contains(QStringLiteral("WAIT \"Home/Test/Probe\" \"probeStatus\" \"tab 1\" ok")));
        QVERIFY(t.contains(QStringLiteral("WAIT \"Home/Test/Probe\" \"probeStatus\" \"tab 7\" timeout")));
        QVERIFY(!t.join(QLatin1Char('\n')).contains(QLatin1String("hidden-pw")));
        // A tab name the widget lacks is refused with the widget's name.
        QVERIFY(!runner.runLine(QStringLiteral("set \"Home/Test/Probe\" probeTabs Three"), &why));
        QCOMPARE(why, QStringLiteral("probeTabs: no tab Three"));
        // show refuses a widget it cannot read.
        QVERIFY(!runner.runLine(QStringLiteral("show \"Home/Test/Probe\" probeLog"), &why));
        QCOMPARE(why, QStringLiteral("no widget to read probeLog on Home/Test/Probe"));
    }

    void scriptAnswersADialogStepByStep()
    {
        // A dialog with a list, a tree, a table of a check and a read-only
        // column, a button that adds a row, and an accept button.
        QDialog dialog;
        dialog.setObjectName(QStringLiteral("form"));
        auto *list = new QListWidget(&dialog);
        list->setObjectName(QStringLiteral("list"));
        list->addItems({QStringLiteral("one"), QStringLiteral("two")});
        auto *tree = new QTreeWidget(&dialog);
        tree->setObjectName(QStringLiteral("tree"));
        auto *top = new QTreeWidgetItem(tree, {QStringLiteral("top")});
        new QTreeWidgetItem(top, {QStringLiteral("leaf")});
        auto *table = new QTableWidget(2, 2, &dialog);
        table->setObjectName(QStringLiteral("table"));
        for (int r = 0; r < 2; ++r) {
            // Column 0 holds the row names "a" and "b" and is not editable; column 1 is a
            // checkable "Selected" item, so the answer can only tick it.
            auto *name = new QTableWidgetItem(r ? QStringLiteral("b") : QStringLiteral("a"));
            name->setFlags(name->flags() & ~Qt::ItemIsEditable);
            table->setItem(r, 0, name);
            auto *tick = new QTableWidgetItem(QStringLiteral("Selected"));
            tick->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
            tick->setCheckState(Qt::Unchecked);
            table->setItem(r, 1, tick);
        }
        // A table view over a model of its own: a name and a tick a row.
        QStandardItemModel ticks(0, 2);
        // The view's rows are named "x" and "y" in column 0, with a checkable tick in column 1.
        for (const char *name : {"x", "y"}) {
            auto *tickItem = new QStandardItem(QStringLiteral("Selected"));
            tickItem->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
            tickItem->setCheckState(Qt::Unchecked);
            ticks.appendRow({new QStandardItem(QLatin1String(name)), tickItem});
        }
        auto *view = new QTableView(&dialog);
        view->setObjectName(QStringLiteral("view"));
        view->setModel(&ticks);
        auto *add = new QPushButton(&dialog);
        add->setObjectName(QStringLiteral("add"));
        // Each press adds a row at the end, so the first press makes row 2, which the answer then
        // fills.
        QObject::connect(add, &QPushButton::clicked, table, [table] { table->insertRow(table->rowCount()); });
        auto *ok = new QPushButton(&dialog);
        ok->setObjectName(QStringLiteral("ok"));
        QObject::connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);

        QTemporaryDir shots;
        Fixture fx;
        Host host(fx.options());
        ScriptRunner runner(&host);
        // A screenshot step in the answer writes its file into this folder, and the runner lists
        // it.
        runner.setScreenshotDir(shots.path());
        QString why;
        // The answer is stored by runLine and used when the dialog runs below. Words go in name
        // and value pairs: list picks "two", tree picks "leaf", table picks the row named b,
        // "table[b,1]" ticks row b's column 1, "table[0,0]" is refused as read only, "view[...]"
        // ticks y and clears x, press clicks add, "table[2,1]" fills the new row, "missing" names
        // no widget, screenshot saves form.png, and ok ends the answer.
        QVERIFY2(runner.runLine(QStringLiteral(
                     "answer dialog list two tree leaf table b \"table[b,1]\" on \"table[0,0]\" x "
                     "\"view[y,1]\" on \"view[x,1]\" off "
                     "press add \"table[2,1]\" new missing 1 screenshot form.png ok"), &why),
                 qPrintable(why));
        // Run through the prompt seam, the dialog takes the stored answer, and ok accepts it.
        QCOMPARE(zelk::prompt::exec(&dialog), int(QDialog::Accepted));
        QCOMPARE(list->currentItem()->text(), QStringLiteral("two"));
        QCOMPARE(tree->currentItem()->text(0), QStringLiteral("leaf"));
        // Picking "b" by name made row 1 current.
        QCOMPARE(table->currentRow(), 1);
        QCOMPARE(table->item(1, 1)->checkState(), Qt::Checked);
        // The refused write left the read-only name unchanged.
        QCOMPARE(table->item(0, 0)->text(), QStringLiteral("a"));   // read only
        QCOMPARE(ticks.item(1, 1)->checkState(), Qt::Checked);
        QCOMPARE(ticks.item(0, 1)->checkState(), Qt::Unchecked);
        QCOMPARE(table->rowCount(), 3);
        QCOMPARE(table->item(2, 1)->text(), QStringLiteral("new"));
        QVERIFY(!QImage(shots.filePath(QStringLiteral("form.png"))).isNull());
        QCOMPARE(runner.screenshots(), QStringList{shots.filePath(QStringLiteral("form.png"))});
        const QStringList t = host.transcript();
        // Every step, refused ones included, writes a DIALOG line naming the dialog, the step and
        // its value; the end button's line has no value.
        QCOMPARE(t.filter(QStringLiteral("DIALOG")), QStringList({
            QStringLiteral("DIALOG \"form\" \"list\" \"two\""),
            QStringLiteral("DIALOG \"form\" \"tree\" \"leaf\""),
            QStringLiteral("DIALOG \"form\" \"table\" \"b\""),
            QStringLiteral("DIALOG \"form\" \"table[b,1]\" \"on\""),
            QStringLiteral("DIALOG \"form\" \"table[0,0]\" \"x\""),
            QStringLiteral("DIALOG \"form\" \"view[y,1]\" \"on\""),
            QStringLiteral("DIALOG \"form\" \"view[x,1]\" \"off\""),
            QStringLiteral("DIALOG \"form\" \"press\" \"add\""),
            QStringLiteral("DIALOG \"form\" \"table[2,1]\" \"new\""),
            QStringLiteral("DIALOG \"form\" \"missing\" \"1\""),
            QStringLiteral("DIALOG \"form\" \"screenshot\" \"form.png\""),
            QStringLiteral("DIALOG \"form\" \"ok\"")}));
        // The two refused steps give warnings, not a failed answer: the rest of the answer still
        // runs.
        QCOMPARE(t.filter(QStringLiteral("WARN")), QStringList({
            QStringLiteral("WARN \"form\" \"table[0,0] is read only\""),
            QStringLiteral("WARN \"form\" \"no widget missing\"")}));

        // A disabled end button is not pressed: the dialog is rejected.
        ok->setEnabled(false);
        QVERIFY(runner.runLine(QStringLiteral("answer dialog list one ok")));
        QCOMPARE(zelk::prompt::exec(&dialog), int(QDialog::Rejected));
        QCOMPARE(host.transcript().last(), QStringLiteral("WARN \"form\" \"ok is disabled\""));
    }

    void headlessTourTakesAPictureOfEveryPage()
    {
        QTemporaryDir temp;
        QProcess proc;
        // The pictures' folder is named with "%2": it is taken as given.
        proc.setProgram(qEnvironmentVariable("ZELK_BIN_DIR") + QStringLiteral("/zelk-config"));
        proc.setArguments({QStringLiteral("--headless"), QStringLiteral("--sample"), Fixture::sampleTree(),
                           QStringLiteral("--state"), temp.filePath(QStringLiteral("state")),
                           QStringLiteral("--screenshots"), temp.filePath(QStringLiteral("shots%2")),
                           QStringLiteral("--set"), QStringLiteral("Home/Test/Probe,probeCells,beta")});
        proc.start();
        // The whole tour gets up to 120 seconds before the test fails.
        QVERIFY(proc.waitForFinished(120000));
        const QString err = QString::fromUtf8(proc.readAllStandardError());
        QCOMPARE(proc.exitCode(), 0);
        // Pictures are numbered in load order; other plug-ins of the build
        // may come before the probe.
        const QStringList shots = QDir(temp.filePath(QStringLiteral("shots%2"))).entryList({QStringLiteral("*.png")});
        // Pictures are named by two digits, a dash and the menu path with "/" and blanks turned
        // into "_": "Home/Test/Second Probe" becomes "NN-Home_Test_Second_Probe.png".
        const QStringList probe = shots.filter(QRegularExpression(QStringLiteral("^\\d\\d-Home_Test_Probe\\.png$")));
        QVERIFY2(probe.size() == 1, qPrintable(err));
        QCOMPARE(shots.filter(QRegularExpression(QStringLiteral("^\\d\\d-Home_Test_Second_Probe\\.png$"))).size(), 1);
        // Standard error names each picture's full path, with the "%2" folder name unchanged.
        QVERIFY(err.contains(temp.filePath(QStringLiteral("shots%2/") + probe.first())));
        // The --set step ran before the pictures.
        QVERIFY(QString::fromUtf8(proc.readAllStandardOutput())
                    .contains(QStringLiteral("SET \"Home/Test/Probe\" \"probeCells\" \"beta\"")));
        QVERIFY(!QImage(temp.filePath(QStringLiteral("shots%2/") + probe.first())).isNull());
        // The working copy was filled by the pages' checkouts.
        QVERIFY(QFileInfo::exists(temp.filePath(QStringLiteral("state/work/config/alarms/North/proc_def.cfg"))));
        // The sample's ".keep" markers become empty folders.
        QVERIFY(QFileInfo(temp.filePath(QStringLiteral("state/repository/config/alarms/North/inputs"))).isDir());
        QVERIFY(!QFileInfo::exists(temp.filePath(QStringLiteral("state/repository/config/alarms/North/inputs/.keep"))));
    }

    // Two hosts on one repository would each grant the same locks: the
    // second one started is refused, by any path to the folder, while the
    // first lives, and not once it was killed.
    void oneHostPerRepository()
    {
        QTemporaryDir temp;
        QVERIFY(temp.isValid());
        const QString repository = temp.filePath(QStringLiteral("repository"));
        const QString alias = temp.filePath(QStringLiteral("alias"));
        QVERIFY(QDir().mkpath(repository));
        // A symbolic link to the same folder: a second host must be refused whichever path it is
        // given.
        QVERIFY(QFile::link(repository, alias));
        const QString script = temp.filePath(QStringLiteral("nothing.txt"));
        QFile f(script);
        // A script holding only a comment, so a host that gets the repository does nothing and
        // exits with 0.
        QVERIFY(f.open(QIODevice::WriteOnly) && f.write("# nothing to do\n") > 0);
        f.close();
        // Builds a host's arguments; each host gets its own working copy folder, so only the
        // repository is shared.
        const auto start = [&](const QString &repo, const QString &work, const QString &scriptFile) {
            return QStringList{QStringLiteral("--headless"), QStringLiteral("--repository"), repo,
                               QStringLiteral("--working-copy"), temp.filePath(work), QStringLiteral("--script"),
                               scriptFile};
        };

        // The first host waits for its script on standard input, which
        // stays open: it has claimed the repository when it names it.
        QProcess first;
        first.setProgram(qEnvironmentVariable("ZELK_BIN_DIR") + QStringLiteral("/zelk-config"));
        // The script "-" is read from standard input, which the test never closes, so this host
        // keeps running and holding its claim.
        first.setArguments(start(repository, QStringLiteral("work1"), QStringLiteral("-")));
        first.start();
        QVERIFY(first.waitForStarted());
        QByteArray said;
        // Standard error is read in slices of up to one second until the host prints "Working
        // copy:" or stops; only then has it claimed the repository.
        while (!said.contains("Working copy:") && first.state() == QProcess::Running) {
            first.waitForReadyRead(1000);
            said += first.readAllStandardError();
        }
        QVERIFY2(said.contains("Working copy:"), said.constData());

        for (const QString &path : {repository, alias}) {
            const AppRun second = runHostApplication(start(path, QStringLiteral("work2"), script));
            // The refused host exits with 1 and names the path it was given, real or alias.
            QCOMPARE(second.exitCode, 1);
            QVERIFY2(second.err.contains(QStringLiteral("the repository ") + path + QStringLiteral(" is in use")),
                     qPrintable(second.err));
        }
        RepositoryClaim claim;
        QString message;
        // A RepositoryClaim made by this test process is refused too while the first host lives,
        // and its message names the repository.
        QVERIFY(!claim.claim(repository, &message));
        QVERIFY(message.contains(repository));

        // Killed, the first host holds nothing any more.
        first.kill();
        QVERIFY(first.waitForFinished());
        const AppRun later = runHostApplication(start(alias, QStringLiteral("work2"), script));
        QVERIFY2(later.exitCode == 0, qPrintable(later.err));
        // While a claim of this process holds it, no host starts on it.
        QVERIFY(claim.claim(repository, &message));
        QCOMPARE(runHostApplication(start(repository, QStringLiteral("work2"), script)).exitCode, 1);
        claim.release();
        QCOMPARE(runHostApplication(start(repository, QStringLiteral("work2"), script)).exitCode, 0);
    }
};

// QTEST_MAIN makes the application object that the windows and dialogs need, then runs every
// private slot of TestHost.
QTEST_MAIN(TestHost)
#include "tst_core.moc"
