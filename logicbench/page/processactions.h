#pragma once
// The actions of the process page: the eleven process actions in the
// "&Process" menu and the tool bar, and the three group actions in the
// "&Groups" menu, with the design's texts, icons, shortcuts and object
// names. The page connects them to its slots and enables them.

#include <array>

class QAction;
class QMenu;
class QObject;
class QToolBar;

namespace logicbench {

inline constexpr int kProcessActionCount = 11;

struct ProcessActions
{
    // In the order of alm_process::ProcessAction; disabled.
    std::array<QAction *, kProcessActionCount> process {};
    // "&New Group", "&Rename Group", "&Delete Group".
    std::array<QAction *, 3> groups {};
};

// Makes the actions (children of `owner`) and puts them into the menus and
// the tool bar.
ProcessActions makeProcessActions(QObject *owner, QMenu *processMenu, QMenu *groupMenu, QToolBar *toolBar);

} // namespace logicbench
