#pragma once
// The session of an output page test (the device-output and the
// database-output pages, widgets/outputs/outputmodulepage.h): a PageSession
// on the sample tree and the page's fixture, with the views both pages'
// tests read (the page's own actions, the editor page and its heading, the
// listed modules, what the actions and the editor enable, the end state)
// and opening an output as another page does. Header only; each page's
// session adds its own views.

#include "platform/host/testsupport/pagesession.h"

#include <QAction>
#include <QFile>
#include <QKeySequence>
#include <QLabel>
#include <QStringList>
#include <QTest>
#include <QTreeWidget>

namespace zelk {
namespace testsupport {

// The system "B" both output pages' fixtures add to the sample tree, and
// the sample's system "North".
inline const QString kOutputsB = QStringLiteral("config/alarms/B/outputs");
inline const QString kProcDefB = QStringLiteral("config/alarms/B/proc_def.cfg");
inline const QString kOutputsNorth = QStringLiteral("config/alarms/North/outputs");

// What the shared output-page suite (widgets/outputs/tests/
// tst_output_page.cpp) needs to know of a page: its words, windows and
// texts, and how its fixture's module files read.
struct OutputPageWords
{
    QString plugin;          // the library, "slotcast"
    QString page;            // the menu path
    QString className;       // the main widget's class
    QString toolBarTitle;    // the tool bar's title (its name: page + "/" + it)
    bool toolBarFirst = false;   // dockWindows() lists the tool bar first
    QString menuTitle;       // the menu's object name and title
    QString noun;            // the module actions' noun, "New " + noun
    QKeySequence deleteKey;
    QString about;           // the whole About text
    QString editorCaption;   // the caption of the page's editor boxes
    // A module file of system "B" named `name` owned by the page, with a
    // field a process has; the context that opens it on that process; its
    // copy's name prefix ("Copy 1 of "), the longest name a copy can take
    // and the line end of the page's files.
    QByteArray (*moduleText)(const QString &name) = nullptr;
    QString (*openContext)(const QString &name) = nullptr;
    QString copyPrefix;
    int longestCopied = 0;
    QByteArray lineEnd;

    // Writes the page's fixture (system "B") into the repository.
    void (*writeFixture)(const host::Fixture &fx) = nullptr;
    // The fixture's modules of B: the one the tests open and another, and
    // three processes of B in the list's order.
    QString mainName;
    QString mainFile;        // its path below the root
    QString otherName;
    QString otherFile;
    QStringList processes;
    // An output of North the tests open, "name;process", and North's
    // modules as listed.
    QString northOpen;
    QStringList northModules;
    // What each activation asks after the system's files (whatever the
    // system), and the end state (OutputPageSession::endState) once all of
    // B arrived.
    QStringList alwaysAsked;
    QString endStateB;
    // The file list's names once a module "Five" was added to B.
    QStringList rowsWithFive;
    // A module of the page without a Name line.
    QByteArray namelessText;
    // What Apply sends after an edit of the main module, a path whose
    // upload may fail, and what close gives back with B's main module open.
    QStringList applied;
    QString failingUpload;
    QStringList unlocksB;
    // The box of a failed download of B's process file ("gone"), as the
    // transcript ends it.
    QString failedDownloadBox;
    // The heading of the editor page with an output open, before its
    // escaped name.
    QString heading;
    // The output's name makes a file's path (its device description).
    bool nameMakesPath = false;
};

struct OutputPageSession : PageSession
{
    config_plugin_base *page = nullptr;  // the page open() or start() opened

    // The reply order and seed of the running test's row (the columns
    // addReplyOrders adds), for a session made per row.
    static host::ReplyOrder rowOrder() { return orderOf(*static_cast<int *>(QTest::qData("order", QMetaType::Int))); }
    static quint32 rowSeed() { return *static_cast<quint32 *>(QTest::qData("seed", QMetaType::UInt)); }

    OutputPageSession(const OutputPageWords &words, host::ReplyOrder order, quint32 seed)
        : PageSession({words.plugin, words.page, host::Fixture::sampleTree(), order, seed, false})
    {
        words.writeFixture(fx);
    }

    config_plugin_base *open()
    {
        page = PageSession::open();
        return page;
    }
    bool start(const QString &system)
    {
        const bool ok = PageSession::start(system);
        page = PageSession::page();
        return ok;
    }

    // The module file list of the browser dock.
    QTreeWidget *fileList() const { return dockChild<QTreeWidget>(); }
    QLabel *topLabel() const { return child<QLabel>("topLabel"); }
    // The editor page that covers the widget.
    QWidget *editor() const { return child<QWidget>("dialog"); }
    // The page's own actions (the editor page may have actions of the same
    // names).
    QAction *action(const char *name) const { return PageSession::action(name, Qt::FindDirectChildrenOnly); }
    // The listed modules, "name|file", sorted.
    QStringList modules() const
    {
        QStringList m = list("modules");
        m.sort();
        return m;
    }
    // "new copy delete rename page": 1 enabled, 0 disabled.
    QString gates() const
    {
        QString g;
        for (const char *n : {"new", "duplicate", "delete", "rename"})
            g += action(n)->isEnabled() ? QLatin1Char('1') : QLatin1Char('0');
        g += editor()->isEnabled() ? QLatin1Char('1') : QLatin1Char('0');
        return g;
    }
    // The bytes the page holds for a module file (path relative to the
    // root): its own copy of a module it saved and did not apply yet, else
    // the working copy's; empty when it deleted it.
    QByteArray held(const QString &path) const
    {
        QString file;
        QMetaObject::invokeMethod(page, "heldModuleFile", Qt::DirectConnection, Q_RETURN_ARG(QString, file),
                                  Q_ARG(QString, path));
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    bool heldDeleted(const QString &path) const
    {
        QString file;
        QMetaObject::invokeMethod(page, "heldModuleFile", Qt::DirectConnection, Q_RETURN_ARG(QString, file),
                                  Q_ARG(QString, path));
        return file == QLatin1String("deleted");
    }

    // What the page holds of its system: "system|modules|locked
    // folders|loaded folders|processes|gates", the loaded folders sorted.
    QString endState() const
    {
        QStringList loaded = list("completedDirs");
        loaded.sort();
        return QStringList{prop("currentSystem"), modules().join(QLatin1Char(',')),
                           list("lockedDirs").join(QLatin1Char(',')), loaded.join(QLatin1Char(',')),
                           list("processNames").join(QLatin1Char(',')), gates()}
            .join(QLatin1Char('|'));
    }
    // The names of the file list's rows, in its order.
    QStringList rows() const
    {
        QStringList out;
        for (int i = 0; i < fileList()->topLevelItemCount(); ++i)
            out << fileList()->topLevelItem(i)->text(0);
        return out;
    }

    // Opens an output (and a process: "name;process") as another page
    // would.
    void openOutput(const QString &context)
    {
        host->navigate(menuPath(), context);
        host->pump();
    }
    // start(system), then openOutput(context).
    bool startOn(const QString &system, const QString &context)
    {
        const bool ok = start(system);
        openOutput(context);
        return ok;
    }
};

// The session of the page whose words are `Words`, as each page's tests
// make it: "Session s;" or "Session s(order, seed);".
template <const OutputPageWords &Words>
struct OutputPageSessionFor : OutputPageSession
{
    explicit OutputPageSessionFor(host::ReplyOrder order = host::ReplyOrder::Natural, quint32 seed = 7)
        : OutputPageSession(Words, order, seed)
    {
    }
};

// What an output page's test namespace takes in with one
// "using namespace zelk::testsupport::outputtest;".
namespace outputtest {
using namespace zelk::host;
using zelk::testsupport::iniSection;
using zelk::testsupport::kOutputsB;
using zelk::testsupport::kOutputsNorth;
using zelk::testsupport::kProcDefB;
using zelk::testsupport::setCurrentSystem;
} // namespace outputtest

} // namespace testsupport
} // namespace zelk
