#pragma once
// The session of an output page test (the device-output and the
// database-output pages, widgets/outputs/outputmodulepage.h): a PageSession
// with the views both pages' tests read (the page's own actions, the editor
// page and its heading, the listed modules, what the actions and the editor
// enable) and opening an output as another page does. Header only; each
// page's session adds its fixture and its own views.

#include "platform/host/testsupport/pagesession.h"

#include <QAction>
#include <QFile>
#include <QKeySequence>
#include <QLabel>
#include <QStringList>
#include <QTreeWidget>

namespace zelk {
namespace testsupport {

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
};

struct OutputPageSession : PageSession
{
    config_plugin_base *page = nullptr;  // the page open() or start() opened

    OutputPageSession(const QString &plugin, const QString &menuPath, host::ReplyOrder order, quint32 seed)
        : PageSession({plugin, menuPath, host::Fixture::sampleTree(), order, seed, false})
    {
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

    // Opens an output (and a process: "name;process") as another page
    // would.
    void openOutput(const QString &context)
    {
        host->navigate(menuPath(), context);
        host->pump();
    }
};

} // namespace testsupport
} // namespace zelk
