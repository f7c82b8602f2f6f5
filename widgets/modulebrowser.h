#pragma once
// The module browser of a module page (the input and the output pages):
// the dock holding the system selector above the module file list, the
// page's menu and tool bar, and the module actions on both. Each page gives
// its own names and words; what the pieces are and how they hang together
// is written here once.

#include <QString>

class CSitepick;
class QAction;
class QDockWidget;
class QIcon;
class QKeySequence;
class QMenu;
class QObject;
class QToolBar;

namespace zelk {

class ModuleListView;

struct ModuleBrowser
{
    QDockWidget *dock = nullptr;
    CSitepick *sitepick = nullptr;
    ModuleListView *fileList = nullptr;
};

// The browser dock `objectName` (no parent: the host places and owns it
// once it has it; movable and floatable, floating when `floating`) titled
// `title`, whose one tab `tabText` holds the selector above the file list
// (columns "Name" and "Config File", the last taking the spare width,
// sorted on the name). The dock's widget is the tab widget.
ModuleBrowser makeModuleBrowser(const QString &objectName, const QString &title, const QString &tabText,
                                bool floating);

struct ModuleBars
{
    QMenu *menu = nullptr;
    QToolBar *toolBar = nullptr;
};

// The page's menu (object name and title `menuTitle`) and its tool bar
// (`toolBarName`, window title `toolBarTitle`), both without parent.
ModuleBars makeModuleBars(const QString &menuTitle, const QString &toolBarName, const QString &toolBarTitle);

// How a module action shows its short text.
enum class ShortText {
    Tips,            // tool tip and status tip; the icon text follows the menu text
    TipsAndIconText, // the icon text too
};

// A module action of `owner` added to the menu and then the tool bar:
// `menuText` its text, `text` its tips (and icon text, as `shortText`
// says). The page connects its slot and sets the enabling it starts with.
QAction *addModuleAction(QObject *owner, const ModuleBars &bars, const QIcon &icon, const QString &text,
                         const QString &menuText, const QKeySequence &key, const char *objectName,
                         ShortText shortText);

} // namespace zelk
