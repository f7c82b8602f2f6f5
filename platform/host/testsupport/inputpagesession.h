#pragma once
// The session of an input-module page test (the device-input and the
// driver-status pages, widgets/inputs/inputmodulepage.h): a PageSession
// with the views both pages' tests read (module list, the page's own
// actions, panel children, the listed modules) and the user's steps on the
// module list (open a module, rename it in place). Header only.

#include "platform/host/testsupport/pagesession.h"

#include <QAction>
#include <QLineEdit>
#include <QTreeWidget>

namespace zelk {
namespace testsupport {

// "natural", "lock-first" and, unless withShuffle is false, "shuffle-7".
inline void addOrders(bool withShuffle = true)
{
    addReplyOrders(withShuffle ? QList<quint32>{7} : QList<quint32>{});
}

struct InputPageSession : PageSession
{
    config_plugin_base *page = nullptr;  // the page open() opened

    InputPageSession(const QString &plugin, const QString &menuPath, host::ReplyOrder order, quint32 seed)
        : PageSession({plugin, menuPath, host::Fixture::sampleTree(), order, seed, false})
    {
    }

    config_plugin_base *open()
    {
        page = PageSession::open();
        return page;
    }

    QTreeWidget *fileList() const { return dockChild<QTreeWidget>(); }
    // The page's own actions (the panel has actions of the same names).
    QAction *action(const char *name) const { return PageSession::action(name, Qt::FindDirectChildrenOnly); }
    template <class W>
    W *panel(const char *name) const
    {
        return child<W>(name);
    }

    // The listed modules, "name|file", sorted.
    QStringList modules() const
    {
        QStringList m = list("modules");
        m.sort();
        return m;
    }

    // Opens the page with `system` current and every reply delivered.
    bool openOn(const QString &system)
    {
        setCurrentSystem(system);
        if (!open())
            return false;
        host->pump();
        return prop("currentSystem") == system;
    }

    // Opens a module by navigating to it, as another page would.
    void openModule(const QString &name, const QString &input = QString())
    {
        host->navigate(menuPath(), input.isEmpty() ? name : name + QLatin1Char(';') + input);
        host->pump();
    }

    // The open rename editor of the module list.
    QLineEdit *renameEditor() const { return PageSession::renameEditor(fileList()); }

    // Renames the open module as the user does: the rename action, typing
    // and Return.
    bool rename(const QString &text)
    {
        action("rename")->trigger();
        return finishRename(fileList(), text);
    }
};

} // namespace testsupport
} // namespace zelk
