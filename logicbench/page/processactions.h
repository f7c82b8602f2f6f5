#pragma once
// The actions of the process page: the eleven process actions in the
// "&Process" menu and the tool bar, and the three group actions in the
// "&Groups" menu, with the design's texts, icons, shortcuts and object
// names; the menus and the tool bar too. The page connects the actions to
// its slots and enables them.

#include <array>

class QString;

class QAction;
class QMenu;
class QObject;
class QToolBar;

namespace logicbench {

inline constexpr int kProcessActionCount = 11;

struct ProcessActions
{
    // Without a parent (the host places them): the menus named "&Process"
    // and "&Groups", the tool bar named after the page.
    QMenu *processMenu = nullptr;
    QMenu *groupMenu = nullptr;
    QToolBar *toolBar = nullptr;
    // In the order of alm_process::ProcessAction; disabled.
    std::array<QAction *, kProcessActionCount> process {};
    // "&New Group", "&Rename Group", "&Delete Group".
    std::array<QAction *, 3> groups {};
};

// Makes the menus, the tool bar and the actions (children of `owner`) in
// them.
ProcessActions makeProcessActions(QObject *owner, const QString &pageName);

} // namespace logicbench
