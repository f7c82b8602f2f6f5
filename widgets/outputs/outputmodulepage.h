#pragma once
// What the main widgets of the two output plug-ins (device output and
// database output) share: the browser dock with the alarm system selector
// above the module file list, the menu and tool bar that carry the four
// module actions, the rename of the open module through its row, and the
// boxes for a module file that cannot be removed and an outputs folder
// that cannot be made. Each page keeps its own texts, slots and the steps
// that follow (titles, locks, exports).

#include "config_alarm_utilities/modules/modulelist.h"

#include <QString>

#include <functional>

class CSitepick;
class QAction;
class QDockWidget;
class QIcon;
class QKeySequence;
class QMenu;
class QToolBar;
class QTreeWidgetItem;
class QWidget;

namespace zelk {

class ModuleListView;

namespace outputpage {

struct Browser
{
    QDockWidget *dock = nullptr;
    CSitepick *sitepick = nullptr;
    ModuleListView *fileList = nullptr;
};

// The floating browser dock `objectName` (no parent: the host places and
// owns it once it has it; movable and floatable) titled `title`, whose one
// tab "Alarm Outputs modules" holds the selector above the file list
// (columns "Name" and "Config File", the last taking the spare width,
// sorted on the name).
Browser makeBrowser(const QString &objectName, const QString &title);

struct Bars
{
    QMenu *menu = nullptr;
    QToolBar *toolBar = nullptr;
};

// The page's menu (object name and title `menuTitle`) and its tool bar
// (`toolBarName`, window title `toolBarTitle`), both without parent.
Bars makeBars(const QString &menuTitle, const QString &toolBarName, const QString &toolBarTitle);

// A module action of `owner` added to the menu and then the tool bar:
// `menuText` its text, `text` its icon text, tool tip and status tip.
QAction *addModuleAction(QObject *owner, const Bars &bars, const QIcon &icon, const QString &text,
                         const QString &menuText, const QKeySequence &key, const char *objectName);

// A confirmed in-place edit of the file list's row `item` (column 0) to
// `text`, `current` being the open module. Only the open module's row is
// renamed (another row shows its own name again), and its own name again
// changes nothing. A name `nameProblem` refuses, one another module bears
// ("New name already exist."), or one `laterProblem` refuses puts the old
// name back, shows the critical box `caption` with the reason and opens
// the row for editing again; while `allowed` is false the old name comes
// back too. True when `current` took the name (its row shows it).
bool renameOpenModule(QWidget *parent, ModuleListView *list, OutputModuleList &modules, cOutputFile *current,
                      QTreeWidgetItem *item, int column, const QString &text, bool allowed, const QString &caption,
                      const std::function<QString(const QString &)> &nameProblem,
                      const std::function<QString(const QString &)> &laterProblem = {});

// A module file delivered into the working copy at `path` (relative),
// taken into `modules` (for the plug-in `owner`) and the file list: a new
// module gets its row; one delivered again keeps one record and one row
// that follow the file, the open module `current` keeping the name it
// shows (a rename not yet written); one that passed to another plug-in is
// handed to `dropRecord` (the page's own removal).
void takeDelivery(ModuleListView *list, OutputModuleList &modules, const QString &rootDir, const QString &path,
                  const QString &owner, cOutputFile *current, const std::function<void(cOutputFile *)> &dropRecord);

// Removes the module's file from the working copy; false after an "Error"
// box when it cannot be removed.
bool removeModuleFile(QWidget *parent, const QString &rootDir, cOutputFile *file);

// Makes the outputs folder `dir` (relative to rootDir) exist, level by
// level; false after the "Alarms/Processes" box when a level cannot be
// made.
bool makeOutputsDir(QWidget *parent, const QString &rootDir, const QString &dir);

} // namespace outputpage
} // namespace zelk
