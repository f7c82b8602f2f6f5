/*
 * Implements the page-test helpers and PageSession. The free functions read host transcripts, add
 * reply-order rows and cut INI sections. PageSession builds a Host from the fixture's options,
 * sets the reply order, records prompts and loads the plug-in once, in its constructor. Every
 * look-up asks host->page() again, so it gives null once the page is closed. ReplyDuringPrompt
 * puts itself in as the prompt handler for its lifetime and hands its page one reply at the first
 * box.
 */
#include "pagesession.h"

#include "platform/host/script.h"
#include "sitepick/sitepick.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QEvent>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTest>

namespace zelk {
namespace testsupport {

using host::Host;

void setCurrentSystem(const QString &name)
{
    // The current system is one per process, held by the selector library.
    CSitepick picker;
    picker.setSystem(name);
}

bool applyHallPanelExport(host::Host &host, int infodriver, QString *error)
{
    const QString output = QStringLiteral("Home/Alarms/Outputs/Zelk Output");
    // The plug-in is loaded only when its menu path is not known yet, so a second call on the same
    // host does not load it again.
    if (!host.menuPaths().contains(output)
        && !host.loadPlugin(host::Host::pluginFile(QStringLiteral("slotcast")), error))
        return false;
    setCurrentSystem(QStringLiteral("North"));
    host.activate(output);
    host.pump();
    host.navigate(output, QStringLiteral("Hall Panel"));
    host.pump();
    // A missing page or a missing spin box both end in the same error.
    auto *number = host.page(output) ? host.page(output)->findChild<QSpinBox *>("infodriverNumber") : nullptr;
    if (!number) {
        *error = QStringLiteral("the device-output page shows no InfoDriver number");
        return false;
    }
    number->setValue(infodriver);
    host.apply(output);
    host.pump();
    return true;
}

void addReplyOrders(const QList<quint32> &shuffleSeeds)
{
    // These column names must match the ones OutputPageSession::rowOrder and rowSeed read back.
    // Seeds {7, 11} give four rows: natural, lock-first, shuffle-7 and shuffle-11.
    QTest::addColumn<int>("order");
    QTest::addColumn<quint32>("seed");
    QTest::newRow("natural") << int(ReplyOrder::Natural) << 0u;
    QTest::newRow("lock-first") << int(ReplyOrder::LockFirst) << 0u;
    for (quint32 seed : shuffleSeeds) {
        const QByteArray tag = "shuffle-" + QByteArray::number(seed);
        QTest::newRow(tag.constData()) << int(ReplyOrder::Shuffle) << seed;
    }
}

QStringList commandsIn(const QStringList &transcript, const QString &menuPath)
{
    QStringList out;
    for (const QString &line : transcript) {
        if (!line.startsWith(QLatin1String("CMD ")))
            continue;
        // Fields are "CMD", the menu path, the word and its argument. value() gives an empty
        // string for a field that is absent, so a command with no argument yields its word alone.
        const QStringList f = host::ScriptRunner::split(line);
        if (!menuPath.isEmpty() && f.value(1) != menuPath)
            continue;
        out << (f.value(3).isEmpty() ? f.value(2) : f.value(2) + QLatin1Char(' ') + f.value(3));
    }
    return out;
}

QStringList boxesOf(const QStringList &prompted)
{
    // This strips "PROMPT " and then either "-" (a box with no page) or the quoted page name, with
    // its trailing space.
    static const QRegularExpression head(QStringLiteral("^PROMPT (-|\"[^\"]*\") "));
    QStringList boxes = prompted;
    for (QString &line : boxes)
        line.remove(head);
    return boxes;
}

void deliverReply(config_plugin_base *page, const QString &op, int status, const QString &value,
                  const QString &error)
{
    config_plugin_reply reply;
    reply.op = op;
    reply.status = status;
    reply.value = value;
    reply.error = error;
    page->commandReply(&reply);
}

QByteArray iniSection(const QByteArray &file, const QString &name)
{
    const QByteArray header = '[' + name.toLatin1() + "]\n";
    const bool first = file.startsWith(header);
    // Example: in "[A]\nx=1\n[B]\ny=2\n", "B" is found by its leading line feed at 7, so at
    // becomes 8. No later "\n[" exists, so the rest of the file is returned.
    qsizetype at = first ? 0 : file.indexOf('\n' + header);
    if (at < 0)
        return QByteArray();
    if (!first)
        ++at;  // past the line feed
    // The search starts at the header's own line feed, so an empty section directly followed by a
    // header still ends there. For "A" above: at 0, search from 3, next 7, length 8, giving
    // "[A]\nx=1\n".
    const qsizetype next = file.indexOf("\n[", at + header.size() - 1);
    return file.mid(at, next < 0 ? -1 : next + 1 - at);
}

// ------------------------------------------------------------ PageSession

PageSession::PageSession(const PageSetup &setup)
    : fx(setup.tree)
    , m_menuPath(setup.menuPath)
{
    host::Options options = fx.options();
    options.autoDeliver = setup.autoDeliver;
    host = std::make_unique<Host>(options);
    // Order and seed are set, and the recorder installed, before the plug-in loads, so everything
    // the plug-in does already goes through them.
    host->setReplyOrder(setup.order, setup.seed);
    prompts = host->recordPrompts();
    loaded = host->loadPlugin(Host::pluginFile(setup.plugin), &loadError);
    // A failed load only warns; start() then returns false.
    if (!loaded)
        qWarning().noquote() << loadError;
}

PageSession::~PageSession() = default;

config_plugin_base *PageSession::open()
{
    return host->activate(m_menuPath);
}

bool PageSession::start(const QString &system)
{
    // The system is set before activation so the page finds it when it activates. pump() runs only
    // when activation succeeded.
    setCurrentSystem(system);
    if (!loaded || !open())
        return false;
    host->pump();
    return true;
}

config_plugin_base *PageSession::page() const
{
    return host->page(m_menuPath);
}

int PageSession::mark() const
{
    return host->transcriptSize();
}

QStringList PageSession::commands(int since) const
{
    return commandsIn(host->transcriptSince(since));
}

QStringList PageSession::prompted(int since) const
{
    QStringList out;
    for (const QString &line : host->transcriptSince(since)) {
        if (line.startsWith(QLatin1String("PROMPT ")))
            out << line;
    }
    return out;
}

QDockWidget *PageSession::dock(const QString &suffix) const
{
    if (!page())
        return nullptr;
    // The first dock in dockWindows() order whose name matches wins.
    for (QWidget *w : host->dockWindows(m_menuPath)) {
        auto *d = qobject_cast<QDockWidget *>(w);
        if (d && (suffix.isEmpty() || d->objectName().endsWith(suffix)))
            return d;
    }
    return nullptr;
}

QAction *PageSession::action(const char *name, Qt::FindChildOptions options) const
{
    config_plugin_base *p = page();
    return p ? p->findChild<QAction *>(QLatin1String(name), options) : nullptr;
}

QVariant PageSession::property(const char *name) const
{
    config_plugin_base *p = page();
    return p ? p->property(name) : QVariant();
}

bool PageSession::invoke(const char *method, const QStringList &args)
{
    return host->invoke(m_menuPath, QLatin1String(method), args);
}

void PageSession::pick(const QString &system)
{
    QDockWidget *d = dock();
    auto *button = d ? d->findChild<QAbstractButton *>(QStringLiteral("buttonChange")) : nullptr;
    // QVERIFY2 returns from this void function on failure, so no answer is queued.
    QVERIFY2(button, "the page's selector");
    // The answer is queued before the click, because the click opens the chooser and the recorder
    // answers it right away.
    prompts->answerItem(system);
    button->click();
}

QLineEdit *PageSession::renameEditor(QAbstractItemView *view)
{
    // Closed editors await deferred deletion. Without this flush, findChild could return one of
    // them instead of the open editor.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return view ? view->viewport()->findChild<QLineEdit *>() : nullptr;
}

bool PageSession::finishRename(QAbstractItemView *view, const QString &text)
{
    QLineEdit *editor = renameEditor(view);
    if (!editor)
        return false;
    editor->setText(text);
    QTest::keyClick(editor, Qt::Key_Return);
    // Lets the commit that Return triggered be handled before the caller checks the result.
    QCoreApplication::processEvents();
    return true;
}

// ------------------------------------------------------ ReplyDuringPrompt

ReplyDuringPrompt::ReplyDuringPrompt(config_plugin_base *page, const config_plugin_reply &reply)
    : m_page(page), m_reply(reply), m_previous(prompt::setHandler(this))
{
}

ReplyDuringPrompt::~ReplyDuringPrompt()
{
    prompt::setHandler(m_previous);
}

prompt::Answer ReplyDuringPrompt::ask(const prompt::Request &request)
{
    // Only the first box delivers the reply; later boxes are just forwarded.
    if (!m_sent) {
        m_sent = true;
        m_page->commandReply(&m_reply);
    }
    return m_previous->ask(request);
}

} // namespace testsupport
} // namespace zelk
