#pragma once
// A page of a built plug-in, driven through the host core the way the
// configuration host drives it, for the page tests of every plug-in.
//
//   zelk::testsupport::PageSession s({"logicbench", kMenuPath,
//                                     QFINDTESTDATA("fixtures/site")});
//   QVERIFY(s.start("North"));          // current system, activate, replies
//   const int m = s.mark();
//   s.action("newProc")->trigger();
//   QCOMPARE(s.commands(m), ...);
//
// Test data lies beside the test and is found with QFINDTESTDATA; only the
// sample tree comes from the source tree (Fixture::sampleTree()).

#include "sdk/config_plugin_base.h"
#include "platform/host/host.h"
#include "sdk/prompt/prompt.h"

#include <QAbstractItemView>
#include <QAction>
#include <QDockWidget>
#include <QLineEdit>
#include <QStringList>
#include <QVariant>

#include <memory>

namespace zelk {
namespace testsupport {

using host::ReplyOrder;

// Makes the process-wide current alarm system `name` (null: none chosen).
void setCurrentSystem(const QString &name);

// The device-output page of the sample tree applies an export, as a user
// of it does: the plug-in loaded into host (once), the system North
// chosen, its output "Hall Panel" opened, its InfoDriver number set to
// `infodriver` and the page applied, so the export writes the output's
// type "North_Hall Panel" and its instances into the device-model lists.
// False, with the reason, when a step cannot be taken.
bool applyHallPanelExport(host::Host &host, int infodriver, QString *error);

// The reply-order rows of a data-driven test: columns "order" (int, a
// ReplyOrder) and "seed" (quint32); rows "natural", "lock-first" and
// "shuffle-<seed>" for each seed given.
void addReplyOrders(const QList<quint32> &shuffleSeeds = {7});

// The reply order of an "order" column of addReplyOrders.
inline ReplyOrder orderOf(int order)
{
    return static_cast<ReplyOrder>(order);
}

// "word arg" ("word" alone with no argument) of each command line of a
// host transcript, of the page `menuPath` only when one is given.
QStringList commandsIn(const QStringList &transcript, const QString &menuPath = QString());

// The line commandsIn and PageSession::commands give for `word` sent with
// `arg`.
inline QString cmd(const char *word, const QString &arg = QString())
{
    return arg.isEmpty() ? QLatin1String(word) : QLatin1String(word) + QLatin1Char(' ') + arg;
}

// The box lines of a transcript ("PROMPT <page> kind ..."), without the
// page that showed each (a box of a reply or action a test hands a page
// directly names none): "kind \"caption\" \"text\"".
QStringList boxesOf(const QStringList &prompted);

// Hands `page` a reply as the host would.
void deliverReply(config_plugin_base *page, const QString &op, int status, const QString &value,
                  const QString &error = QString());

// The lines of section `name` of an INI-style file, header included and up
// to the next header; empty when there is no such section.
QByteArray iniSection(const QByteArray &file, const QString &name);

struct PageSetup
{
    QString plugin;     // library name: <plug-in folder>/lib<plugin>.so
    QString menuPath;   // the page to drive
    QString tree;       // copied into the repository; empty: an empty one
    ReplyOrder order = ReplyOrder::Natural;
    quint32 seed = 0;
    bool autoDeliver = true;  // false: replies wait for pump()
};

class PageSession
{
public:
    explicit PageSession(const PageSetup &setup);
    virtual ~PageSession();
    PageSession(const PageSession &) = delete;
    PageSession &operator=(const PageSession &) = delete;

    host::Fixture fx;
    std::unique_ptr<host::Host> host;
    prompt::Recorder *prompts = nullptr;  // answers and records every box
    bool loaded = false;                  // the plug-in library loaded
    QString loadError;

    QString menuPath() const { return m_menuPath; }

    // Opens and activates the page (replies stay queued until pump()).
    config_plugin_base *open();
    // The current system set, the page activated and every reply delivered.
    bool start(const QString &system);
    // The page as the host has it now; null before open() and after close.
    config_plugin_base *page() const;

    // --- transcript ---------------------------------------------------------
    int mark() const;
    // "word arg" ("word" alone with no argument) of each command the page
    // sent since transcript line `since`.
    QStringList commands(int since = 0) const;
    // The PROMPT lines since `since`.
    QStringList prompted(int since = 0) const;

    // --- look-ups -----------------------------------------------------------
    // The page's first dock widget, or the one whose object name ends in
    // `suffix`.
    QDockWidget *dock(const QString &suffix = QString()) const;
    template <class W>
    W *dockChild(const char *name = nullptr) const
    {
        QDockWidget *d = dock();
        if (!d)
            return nullptr;
        return name ? d->findChild<W *>(QLatin1String(name)) : d->findChild<W *>();
    }
    QAction *action(const char *name,
                    Qt::FindChildOptions options = Qt::FindChildrenRecursively) const;
    template <class W>
    W *child(const char *name) const
    {
        config_plugin_base *p = page();
        return p ? p->findChild<W *>(QLatin1String(name)) : nullptr;
    }
    QVariant property(const char *name) const;
    QString prop(const char *name) const { return property(name).toString(); }
    QStringList list(const char *name) const { return property(name).toStringList(); }
    // A slot or invokable of the page, through the host.
    bool invoke(const char *method, const QStringList &args = {});

    // --- as the user does ----------------------------------------------------
    // Chooses a system in the page's selector: its button and the chooser.
    void pick(const QString &system);
    // The open in-place editor of `view` (editors closed before go first).
    static QLineEdit *renameEditor(QAbstractItemView *view);
    // Types `text` into the open in-place editor of `view` and presses Return.
    static bool finishRename(QAbstractItemView *view, const QString &text);

private:
    QString m_menuPath;
};

// Answers boxes through the handler installed before it, and hands `page`
// one host reply while the first box is open, as a host does when its
// answer arrives during a modal box.
class ReplyDuringPrompt : public prompt::Handler
{
public:
    ReplyDuringPrompt(config_plugin_base *page, const config_plugin_reply &reply);
    ~ReplyDuringPrompt() override;
    prompt::Answer ask(const prompt::Request &request) override;

private:
    config_plugin_base *m_page;
    config_plugin_reply m_reply;
    prompt::Handler *m_previous;
    bool m_sent = false;
};

} // namespace testsupport
} // namespace zelk
