// zelk-config: the configuration host. With a display it shows the plug-ins'
// menu tree and their pages; headless it runs a script of host actions (or
// a tour of every page with screenshots) and prints the transcript.

#include "heaplimits.h"
#include "host.h"
#include "repositoryclaim.h"
#include "hostwindow.h"
#include "script.h"

#include "sdk/prompt/prompt.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QHash>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>

#include <cstdio>
#include <cstring>

using namespace zelk::host;

// Picks headless or windowed mode before QApplication exists, because the Qt platform can only be
// chosen through the environment before that point. It then parses the options into Options,
// copying a sample tree when asked, and claims the repository. It builds the Host, sends its
// transcript to a file and, headless, to stdout, and loads plug-ins unless a script is given.
// Headless runs the script or the page tour, discards open pages and returns its code. Windowed
// shows the window, queues any script and returns app.exec().
static bool hasDisplay()
{
    return !qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

// Keeps ASCII letters and digits and turns every other character into '_', so "Alarm/Zone 1"
// becomes "Alarm_Zone_1" and a non-ASCII letter such as 'é' also becomes '_'.
static QString fileNameFor(const QString &menuPath)
{
    QString s;
    for (const QChar c : menuPath)
        s += c.isLetterOrNumber() && c.unicode() < 128 ? c : QLatin1Char('_');
    return s;
}

int main(int argc, char **argv)
{
    limitHeapArenas();
    // argv is scanned by hand because QCommandLineParser needs the QApplication that the headless
    // choice must precede; only the exact string "--headless" counts here.
    bool headless = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--headless") == 0)
            headless = true;
    }
    // A platform the user set in QT_QPA_PLATFORM is kept as is: it stops the fallback to headless
    // and is not replaced by offscreen.
    const bool platformChosen = !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM");
    if (!headless && !platformChosen && !hasDisplay()) {
        std::fprintf(stderr, "zelk-config: no display ($DISPLAY and $WAYLAND_DISPLAY are unset): running headless.\n");
        headless = true;
    }
    // Headless without a chosen platform renders offscreen, so widgets and pictures still work
    // with no display.
    if (headless && !platformChosen)
        qputenv("QT_QPA_PLATFORM", "offscreen");

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("zelk-config"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("ZELK configuration host"));
    parser.addHelpOption();
    const QCommandLineOption repoOpt(QStringLiteral("repository"), QStringLiteral("The repository folder (the version-controlled tree)."), QStringLiteral("dir"));
    const QCommandLineOption workOpt(QStringLiteral("working-copy"), QStringLiteral("The working copy folder (rootDir of the pages)."), QStringLiteral("dir"));
    const QCommandLineOption sampleOpt(QStringLiteral("sample"), QStringLiteral("Copy this tree to a fresh repository folder and use an empty working copy beside it."), QStringLiteral("dir"));
    const QCommandLineOption stateOpt(QStringLiteral("state"), QStringLiteral("With --sample: where the copies go (default: a new folder in the temporary folder)."), QStringLiteral("dir"));
    const QCommandLineOption pluginsOpt(QStringLiteral("plugins"), QStringLiteral("The plug-in folder (default: the build's plugins folder)."), QStringLiteral("dir"));
    const QCommandLineOption pluginOpt(QStringLiteral("plugin"), QStringLiteral("Load only this plug-in library (repeatable)."), QStringLiteral("file"));
    const QCommandLineOption headlessOpt(QStringLiteral("headless"), QStringLiteral("No display: run the script (or a tour of every page) and print the transcript."));
    const QCommandLineOption scriptOpt(QStringLiteral("script"), QStringLiteral("Run host actions from this file (\"-\": standard input)."), QStringLiteral("file"));
    const QCommandLineOption shotsOpt(QStringLiteral("screenshots"), QStringLiteral("Headless tour: where the page pictures go; with a script, where its pictures with relative names go."), QStringLiteral("dir"));
    const QCommandLineOption transcriptOpt(QStringLiteral("transcript"), QStringLiteral("Also write the transcript to this file."), QStringLiteral("file"));
    const QCommandLineOption orderOpt(QStringLiteral("order"), QStringLiteral("Reply order: natural, lock-first or shuffle:<seed>."), QStringLiteral("order"));
    const QCommandLineOption dateOpt(QStringLiteral("listing-date"), QStringLiteral("Give every file of a listing this date (yyyy-MM-ddTHH:mm:ss)."), QStringLiteral("date"));
    const QCommandLineOption userOpt(QStringLiteral("user"), QStringLiteral("The name this session locks under (default \"me\")."), QStringLiteral("name"));
    const QCommandLineOption roOpt(QStringLiteral("read-only-copies"), QStringLiteral("Make files that come read only unwritable (0444)."));
    const QCommandLineOption systemOpt(QStringLiteral("system"), QStringLiteral("Headless tour: first choose this alarm system in the first page that offers a choice."), QStringLiteral("name"));
    const QCommandLineOption navigateOpt(QStringLiteral("navigate"), QStringLiteral("Headless tour: open this page on this item before its picture (\"<menu path>,<context>\"; one per page, repeatable)."), QStringLiteral("target"));
    const QCommandLineOption setOpt(QStringLiteral("set"), QStringLiteral("Headless tour: as the script's \"set\", give a widget of this page this value before its picture, after its --navigate (\"<menu path>,<object>,<value>\"; repeatable, in order), the replies delivered after each."), QStringLiteral("step"));
    parser.addOptions({repoOpt, workOpt, sampleOpt, stateOpt, pluginsOpt, pluginOpt, headlessOpt, scriptOpt,
                       shotsOpt, transcriptOpt, orderOpt, dateOpt, userOpt, roOpt, systemOpt, navigateOpt, setOpt});
    // Handles --help and unknown options itself by exiting.
    parser.process(app);

    QTextStream err(stderr);
    Options options;
    if (parser.isSet(sampleOpt)) {
        QString base = parser.value(stateOpt);
        if (base.isEmpty()) {
            // The folder is kept after exit (autoRemove off), so the copied repository and working
            // copy remain for inspection.
            QTemporaryDir temp(QDir::tempPath() + QStringLiteral("/zelk-config-XXXXXX"));
            temp.setAutoRemove(false);
            if (!temp.isValid()) {
                err << "zelk-config: cannot create a folder for the sample copies\n";
                return 1;
            }
            base = temp.path();
        }
        options.repository = QDir(base).absoluteFilePath(QStringLiteral("repository"));
        options.workingCopy = QDir(base).absoluteFilePath(QStringLiteral("work"));
        // A --state folder that already holds either subfolder is refused, so the sample is never
        // copied over existing data.
        if (QFileInfo::exists(options.repository) || QFileInfo::exists(options.workingCopy)) {
            err << "zelk-config: " << base << " already holds a repository or working copy; give a fresh --state folder\n";
            return 1;
        }
        QString why;
        if (!copyTree(parser.value(sampleOpt), options.repository, &why) || !QDir().mkpath(options.workingCopy)) {
            err << "zelk-config: cannot copy the sample tree: " << why << "\n";
            return 1;
        }
    } else {
        options.repository = parser.value(repoOpt);
        options.workingCopy = parser.value(workOpt);
        if (options.repository.isEmpty() || options.workingCopy.isEmpty()) {
            err << "zelk-config: give --repository and --working-copy, or --sample\n";
            // showHelp exits the process with code 2, so the checks below never see empty paths.
            parser.showHelp(2);
        }
        if (!QFileInfo(options.repository).isDir()) {
            err << "zelk-config: no repository folder " << options.repository << "\n";
            return 1;
        }
        if (!QDir().mkpath(options.workingCopy)) {
            err << "zelk-config: cannot create the working copy " << options.workingCopy << "\n";
            return 1;
        }
    }
    // Both branches end here, so the claim and every later message use one absolute form of each
    // folder.
    options.repository = QDir(options.repository).absolutePath();
    options.workingCopy = QDir(options.workingCopy).absolutePath();
    // One host per repository, for as long as this process lives.
    RepositoryClaim claim;
    QString refusal;
    if (!claim.claim(options.repository, &refusal)) {
        err << "zelk-config: " << refusal << "\n";
        err.flush();
        // The dialog only appears with a display; headless runs get only the stderr line.
        if (!headless)
            zelk::prompt::critical(nullptr, QStringLiteral("zelk-config"), refusal);
        return 1;
    }
    // Written to stderr so that headless stdout carries nothing but the transcript.
    err << "Repository:   " << options.repository << "\n"
        << "Working copy: " << options.workingCopy << "\n";
    err.flush();
    if (parser.isSet(userOpt))
        options.user = parser.value(userOpt);
    options.readOnlyCopies = parser.isSet(roOpt);
    if (parser.isSet(dateOpt)) {
        // The clock fields are parsed, then taken as UTC; a string that does not parse gives an
        // invalid date that setTimeSpec leaves invalid, caught below.
        options.listingDate = QDateTime::fromString(parser.value(dateOpt), Qt::ISODate);
        options.listingDate.setTimeSpec(Qt::UTC);
        if (!options.listingDate.isValid()) {
            err << "zelk-config: bad --listing-date\n";
            return 2;
        }
    }

    // Put in the environment before the Host is constructed.
    if (parser.isSet(pluginsOpt))
        qputenv("ZELK_PLUGIN_DIR", QFile::encodeName(QDir(parser.value(pluginsOpt)).absolutePath()));

    Host host(options);
    // Any value beginning with "shuffle" is accepted; the part after the first colon is the seed,
    // so "shuffle:42" seeds 42 and a bare "shuffle" seeds 0.
    if (parser.isSet(orderOpt)) {
        const QString o = parser.value(orderOpt);
        if (o == QLatin1String("natural"))
            host.setReplyOrder(ReplyOrder::Natural);
        else if (o == QLatin1String("lock-first"))
            host.setReplyOrder(ReplyOrder::LockFirst);
        else if (o.startsWith(QLatin1String("shuffle")))
            host.setReplyOrder(ReplyOrder::Shuffle, o.section(QLatin1Char(':'), 1).toUInt());
        else {
            err << "zelk-config: unknown --order " << o << "\n";
            return 2;
        }
    }

    QFile transcriptFile;
    if (parser.isSet(transcriptOpt)) {
        transcriptFile.setFileName(parser.value(transcriptOpt));
        if (!transcriptFile.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text)) {
            err << "zelk-config: cannot write " << transcriptFile.fileName() << "\n";
            return 1;
        }
        // Flushed after every line, so the file holds everything up to the moment the process
        // stops.
        QObject::connect(&host, &Host::transcriptLine, &host, [&transcriptFile](const QString &line) {
            transcriptFile.write(line.toUtf8() + '\n');
            transcriptFile.flush();
        });
    }
    if (headless) {
        host.recordPrompts();
        // Each line goes to stdout and is flushed at once; with --transcript the file receives the
        // same lines.
        QObject::connect(&host, &Host::transcriptLine, &host, [](const QString &line) {
            std::fputs(line.toUtf8().constData(), stdout);
            std::fputc('\n', stdout);
            std::fflush(stdout);
        });
    }

    // Plug-ins are loaded here only when no script is given.
    QString script;
    if (parser.isSet(scriptOpt)) {
        QFile f;
        const QString name = parser.value(scriptOpt);
        const bool opened = name == QLatin1String("-") ? f.open(stdin, QIODevice::ReadOnly)
                                                       : (f.setFileName(name), f.open(QIODevice::ReadOnly));
        if (!opened) {
            err << "zelk-config: cannot read the script " << name << "\n";
            return 1;
        }
        script = QString::fromUtf8(f.readAll());
    } else {
        const QStringList only = parser.values(pluginOpt);
        // Listed --plugin files replace the folder scan entirely.
        if (!only.isEmpty()) {
            for (const QString &file : only)
                host.loadPlugin(file);
        } else {
            QStringList errors;
            host.loadPluginDir(Host::pluginDir(), &errors);
            for (const QString &e : std::as_const(errors))
                err << "zelk-config: " << e << "\n";
        }
        // Only a warning: the run goes on with an empty menu tree.
        if (host.menuPaths().isEmpty())
            err << "zelk-config: no plug-ins found in " << Host::pluginDir() << "\n";
        err.flush();
    }

    // Built in both modes; headless it is still shown on the offscreen platform so screenshots
    // have a window to render.
    HostWindow window(&host);
    ScriptRunner runner(&host, &window);
    // A script's pictures with relative names go where --screenshots says.
    if (parser.isSet(shotsOpt))
        runner.setScreenshotDir(QDir(parser.value(shotsOpt)).absolutePath());

    if (headless) {
        window.show();
        int rc = 0;
        if (!script.isEmpty()) {
            QString why;
            // A failing script gives exit code 2, but the pages are still closed below.
            if (!runner.run(script, &why)) {
                err << "zelk-config: script " << why << "\n";
                rc = 2;
            }
        } else {
            QString dir = parser.value(shotsOpt);
            if (dir.isEmpty())
                dir = QDir(options.workingCopy).absoluteFilePath(QStringLiteral("../screenshots"));
            dir = QDir(dir).absolutePath();
            QDir().mkpath(dir);
            const QStringList paths = host.menuPaths();
            QStringList lines;
            if (parser.isSet(systemOpt)) {
                // As a user would: the first page with an alarm system
                // selector, its "Change" button, the system in the chooser.
                bool chosen = false;
                // The answer is queued before any click, so the chooser that "Change" opens finds
                // it waiting.
                runner.runLine(QStringLiteral("answer item ") + Host::quote(parser.value(systemOpt)));
                for (const QString &path : paths) {
                    if (!host.activate(path))
                        continue;
                    host.pump();
                    QString why;
                    // Pages that cannot be activated, or that lack buttonChange ("no widget"), are
                    // passed over; any other outcome of the click counts as chosen and ends the
                    // search.
                    if (!runner.runLine(QStringLiteral("click %1 buttonChange").arg(Host::quote(path)), &why)
                        && why.startsWith(QLatin1String("no widget")))
                        continue;
                    chosen = true;
                    break;
                }
                if (!chosen)
                    err << "zelk-config: no page offers a choice of alarm system\n";
            }
            // One target per page ("<menu path>,<context>", the last one
            // given for a page counting): each page is opened on its item
            // just before its picture.
            QHash<QString, QString> targets;
            // "Alarm/Zones,zone3" targets page "Alarm/Zones" with context "zone3"; without a comma
            // the context is empty. A later target for the same page replaces the earlier one, and
            // an unknown page is warned about but never visited.
            for (const QString &target : parser.values(navigateOpt)) {
                const int comma = target.indexOf(QLatin1Char(','));
                const QString page = comma < 0 ? target : target.left(comma);
                if (!paths.contains(page))
                    err << "zelk-config: --navigate: no plug-in has the menu path " << page << "\n";
                targets.insert(page, comma < 0 ? QString() : target.mid(comma + 1));
            }
            // The --set steps of each page, in the order given.
            QHash<QString, QList<QPair<QString, QString>>> steps;
            // Splits at the first two commas only, so the value may hold more:
            // "Alarm,spinDelay,1,5" gives object "spinDelay" and value "1,5". A malformed step or
            // unknown page sets code 2 but the tour goes on.
            for (const QString &step : parser.values(setOpt)) {
                const int first = step.indexOf(QLatin1Char(','));
                const int second = first < 0 ? -1 : step.indexOf(QLatin1Char(','), first + 1);
                if (second < 0 || !paths.contains(step.left(first))) {
                    err << "zelk-config: --set wants \"<menu path>,<object>,<value>\" of a plug-in's page, not "
                        << step << "\n";
                    rc = 2;
                    continue;
                }
                steps[step.left(first)].append({step.mid(first + 1, second - first - 1), step.mid(second + 1)});
            }
            // With no pages, one picture of the bare window is taken so the tour still yields a
            // file.
            if (paths.isEmpty()) {
                QString why;
                if (runner.runLine(QStringLiteral("screenshot ") + Host::quote(dir + QStringLiteral("/empty.png")), &why))
                    lines << dir + QStringLiteral("/empty.png");
            }
            // Counts every page, including those whose picture fails, so each number matches the
            // page's place in menuPaths().
            int n = 0;
            for (const QString &path : paths) {
                if (targets.contains(path)) {
                    host.navigate(path, targets.value(path));
                    host.pump();
                }
                if (steps.contains(path)) {
                    // A page is activated here only when it has --set steps, so the steps find its
                    // widgets.
                    host.activate(path);
                    host.pump();
                }
                for (const auto &step : steps.value(path)) {
                    QString why;
                    if (!runner.runLine(QStringLiteral("set %1 %2 %3")
                                            .arg(Host::quote(path), Host::quote(step.first), Host::quote(step.second)),
                                        &why)) {
                        err << "zelk-config: --set " << why << "\n";
                        rc = 2;
                    }
                    // Pumped after each step, so its replies are delivered before the next step
                    // and before the picture.
                    host.pump();
                }
                // Zero-padded to two digits: with dir /s/screenshots the third page "Alarm/Zones"
                // becomes /s/screenshots/03-Alarm_Zones.png.
                const QString file = QStringLiteral("%1/%2-%3.png").arg(dir, QStringLiteral("%1").arg(++n, 2, 10, QLatin1Char('0')), fileNameFor(path));
                QString why;
                if (runner.runLine(QStringLiteral("screenshot %1 %2").arg(Host::quote(file), Host::quote(path)), &why))
                    lines << file;
                else
                    err << "zelk-config: " << why << "\n";
            }
            // Changes made by --set steps are discarded, not saved.
            host.closeAll(Host::Close::Discard);
            host.pump();
            // The count is of all pages, while the list shows only the pictures that were written.
            err << "Screenshots of " << paths.size() << " page(s):\n";
            for (const QString &l : std::as_const(lines))
                err << "  " << l << "\n";
            err.flush();
        }
        // Runs for the script path as well, so a headless run never leaves pages open; after a
        // tour it finds nothing more to close.
        host.closeAll(Host::Close::Discard);
        host.pump();
        return rc;
    }

    window.show();
    if (!script.isEmpty()) {
        // Deferred to the event loop, so the script starts only once the window is shown and
        // app.exec() is running.
        QTimer::singleShot(0, &window, [&] {
            QString why;
            if (!runner.run(script, &why))
                err << "zelk-config: script " << why << "\n", err.flush();
        });
    }
    return app.exec();
}
