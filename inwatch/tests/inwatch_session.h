/*
 * Builds a test session for the device-input page. The constructor writes two alarm systems, "A"
 * and "B", into the sample tree, builds a host whose replies wait for `pump()`, records its
 * prompts and loads the inwatch plug-in. Call `open()` or `openA()` first: the dock, action,
 * panel, property and rename helpers all dereference `page`. The transcript helpers read only the
 * lines after a `mark()` value, so a test can check just what one step sent or prompted.
 */
#pragma once
// A device-input page driven through the host core against a fixture tree:
// the sample tree plus two alarm systems "A" and "B" made for these tests.

#include "config_plugin_base.h"
#include "host.h"
#include "prompt/prompt.h"
#include "script.h"
#include "sitepick.h"

#include <QAbstractButton>
#include <QAction>
#include <QDockWidget>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QSpinBox>
#include <QTest>
#include <QTreeWidget>

#include <memory>

namespace inwatchtest {

using namespace zelk::host;

// The page's menu path is also the `ConfigTool` written into its module files. `kTool` equals it,
// so modules written with `kTool` belong to this page, while the one written with `kDriverTool`
// belongs to the driver-status page.
inline const QString kPage = QStringLiteral("Home/Alarms/Inputs/cZELK acquisition");
inline const QString kTool = kPage;
inline const QString kDriverTool = QStringLiteral("Home/Alarms/Inputs/ZELK Driver Status");

// Builds a `[System]` section naming the module, its name and its tool, then appends the given
// input sections unchanged. The name and tool go through `toLatin1`, so characters outside Latin-1
// do not survive.
inline QByteArray moduleText(const QString &name, const QString &tool, const QByteArray &inputs = {})
{
    return "[System]\nModule=inwatch\nName=" + name.toLatin1() + "\nConfigTool=" + tool.toLatin1() + "\n"
        + inputs;
}

// Two discrete inputs on group G, points 3,1 and 3,2; only the first carries a `Holdoff`.
inline const QByteArray kBoilerInputs =
    "[Input_0001]\nName=Pump1\nSource=G,3,1\nSourceType=Discrete\nAlarm=1\nHoldoff=2.0\n"
    "[Input_0002]\nName=Pump2\nSource=G,3,2\nSourceType=Discrete\nAlarm=1\n";

// `P_Pump1` reads group G input 3,1, the same source as `Pump1` above, and the latched `Pumps` ORs
// it.
inline const QByteArray kProcA =
    "[P_Pump1]\nRule=INPUT\nGroup=G\nInputs=3,1\n"
    "[Pumps]\nRule=OR\nGroup=G\nLatch=1\nInputs=P_Pump1\n";

// System A gets one driver-status module (0001) and one page module with inputs (0003). It also
// gets files whose names differ from `al_acq_NNNN.cfg` in case or digit count, plus one file under
// `inputsOld`. System B gets one module and a `proc_def` whose only rule has an empty group and no
// inputs.
inline void writeFixture(const Fixture &fx)
{
    const QString a = QStringLiteral("config/alarms/A/");
    fx.writeRepository(a + QStringLiteral("proc_def.cfg"), kProcA);
    fx.writeRepository(a + QStringLiteral("inputs/al_acq_0001.cfg"), moduleText(QStringLiteral("Drivers"), kDriverTool));
    fx.writeRepository(a + QStringLiteral("inputs/al_acq_0003.cfg"),
                       moduleText(QStringLiteral("Boiler"), kTool, kBoilerInputs));
    fx.writeRepository(a + QStringLiteral("inputs/AL_ACQ_0007.CFG"), moduleText(QStringLiteral("Upper"), kTool));
    fx.writeRepository(a + QStringLiteral("inputs/al_acq_7.cfg"), moduleText(QStringLiteral("Short"), kTool));
    fx.writeRepository(a + QStringLiteral("inputs/al_acq_00007.cfg"), moduleText(QStringLiteral("Long"), kTool));
    fx.writeRepository(a + QStringLiteral("inputsOld/al_acq_0009.cfg"), moduleText(QStringLiteral("Old"), kTool));
    const QString b = QStringLiteral("config/alarms/B/");
    fx.writeRepository(b + QStringLiteral("proc_def.cfg"), "[Beta_All]\nRule=OR\nGroup=\nInputs=\n");
    fx.writeRepository(b + QStringLiteral("inputs/al_acq_0001.cfg"), moduleText(QStringLiteral("Beta"), kTool));
}

// The orders a test runs under; "shuffle" with a fixed seed where cheap.
inline void addOrders(bool withShuffle = true)
{
    // Rows carry the order as an int in the column "order". The shuffle row holds no seed, and its
    // name matches `Session`'s default seed of 7.
    QTest::addColumn<int>("order");
    QTest::newRow("natural") << int(ReplyOrder::Natural);
    QTest::newRow("lock-first") << int(ReplyOrder::LockFirst);
    if (withShuffle)
        QTest::newRow("shuffle-7") << int(ReplyOrder::Shuffle);
}

// Makes the process-wide current alarm system null or the given name.
inline void setCurrentSystem(const QString &name)
{
    // The system is set through a temporary picker, which is destroyed when this returns.
    CSitepick picker;
    picker.setSystem(name);
}

struct Session
{
    Fixture fx;
    std::unique_ptr<Host> host;
    zelk::prompt::Recorder *prompts = nullptr;
    config_plugin_base *page = nullptr;
    bool loaded = false;

    // The fixture files are written before the host is built from the fixture's options.
    // `autoDeliver` is off, so replies queue until `pump()`. A failed load only warns and leaves
    // `loaded` false, so each test must check it.
    explicit Session(ReplyOrder order = ReplyOrder::Natural, quint32 seed = 7)
        : fx(Fixture::sampleTree())
    {
        writeFixture(fx);
        Options options = fx.options();
        options.autoDeliver = false;
        host = std::make_unique<Host>(options);
        host->setReplyOrder(order, seed);
        prompts = host->recordPrompts();
        QString why;
        loaded = host->loadPlugin(Host::pluginFile(QStringLiteral("inwatch")), &why);
        if (!loaded)
            qWarning().noquote() << why;
    }

    // Returns null when activation fails, and stores the result for the widget helpers.
    config_plugin_base *open()
    {
        page = host->activate(kPage);
        return page;
    }

    // "word arg" for every command the page sent since transcript line `since`.
    QStringList commands(int since = 0) const
    {
        QStringList out;
        // Splits each transcript line into fields and keeps only the "CMD" lines, using field 2 as
        // the word and field 3 as the argument. For example, fields "CMD", x, "save", "" give
        // "save", while an argument "Boiler" gives "save Boiler".
        for (const QString &line : host->transcriptSince(since)) {
            const QStringList f = ScriptRunner::split(line);
            if (f.value(0) == QLatin1String("CMD"))
                out << (f.value(3).isEmpty() ? f.value(2) : f.value(2) + QLatin1Char(' ') + f.value(3));
        }
        return out;
    }
    QStringList prompted(int since = 0) const
    {
        QStringList out;
        for (const QString &line : host->transcriptSince(since)) {
            if (line.startsWith(QLatin1String("PROMPT ")))
                out << line;
        }
        return out;
    }
    // Pass the value returned here later as `since`, to see only what followed.
    int mark() const { return host->transcriptSize(); }

    QDockWidget *dock() const
    {
        // Returns the first dock window that is a `QDockWidget`, or null. `fileList` is then the
        // first tree widget inside that dock.
        for (QWidget *w : page->dockWindows()) {
            if (auto *d = qobject_cast<QDockWidget *>(w))
                return d;
        }
        return nullptr;
    }
    QTreeWidget *fileList() const { return dock() ? dock()->findChild<QTreeWidget *>() : nullptr; }
    QAction *action(const char *name) const
    {
        // Only direct children of the page match, so actions owned by nested widgets are not
        // found.
        return page->findChild<QAction *>(QLatin1String(name), Qt::FindDirectChildrenOnly);
    }
    template <class W>
    W *panel(const char *name) const
    {
        return page->findChild<W *>(QLatin1String(name));
    }

    // Picks a system as the user does: the selector's button and its chooser.
    void pick(const QString &system)
    {
        // The answer is queued before the click so that the chooser prompt the click raises finds
        // it. A failed `QVERIFY` returns from this function early.
        auto *button = dock()->findChild<QAbstractButton *>(QStringLiteral("buttonChange"));
        QVERIFY(button);
        prompts->answerItem(system);
        button->click();
    }

    QString prop(const char *name) const { return page->property(name).toString(); }
    QStringList list(const char *name) const { return page->property(name).toStringList(); }
    QStringList modules() const
    {
        // Sorted so that comparisons do not depend on the order the page lists modules in.
        QStringList m = list("modules");
        m.sort();
        return m;
    }

    // Opens the page with system A current and every reply delivered.
    bool openA()
    {
        // The current system is set before opening so the page starts on A. Pumping delivers every
        // queued reply, and the result is true only if the page then reports A.
        setCurrentSystem(QStringLiteral("A"));
        if (!open())
            return false;
        host->pump();
        return prop("currentSystem") == QLatin1String("A");
    }

    // Opens a module by navigating to it, as another page would.
    void openModule(const QString &name, const QString &input = QString())
    {
        // The navigation target is "name;input" when an input is given, otherwise just the module
        // name.
        host->navigate(kPage, input.isEmpty() ? name : name + QLatin1Char(';') + input);
        host->pump();
    }

    // Renames the open module as the user does: the rename action, typing
    // and Return.
    // The open rename editor of the module list (closed ones go first).
    QLineEdit *renameEditor() const
    {
        // Editors from earlier renames that were deleted later are destroyed first, so `findChild`
        // can only return the open one.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return fileList()->viewport()->findChild<QLineEdit *>();
    }

    bool rename(const QString &text)
    {
        // Returns false when the action opened no editor. Return commits the text, and
        // `processEvents` lets the queued handling of the commit run before the caller checks.
        action("rename")->trigger();
        auto *editor = renameEditor();
        if (!editor)
            return false;
        editor->setText(text);
        QTest::keyClick(editor, Qt::Key_Return);
        QCoreApplication::processEvents();
        return true;
    }
};

} // namespace inwatchtest
