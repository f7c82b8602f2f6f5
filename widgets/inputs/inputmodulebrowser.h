#pragma once
// The views of an input-module page around its editor panel: the browser
// dock (the system selector above the module list), the menu and tool bar
// with the four module actions ("new", "delete", "duplicate", "rename").
// The module list is a view over the page's list model
// (inputmodulelistmodel.h): its rows are the model's (modulelistrows.h).
// The page connects the views' signals to its slots and says what the
// actions may do; the views decide nothing.

#include "sdk/config_plugin_base.h"

#include <QPointer>

class CSitepick;
class QAbstractItemModel;
class QAction;
class QDockWidget;
class QMenu;
class QObject;
class QToolBar;
class QTreeWidgetItem;

namespace zelk {

class ModuleListRows;
class ModuleListView;
struct InputPageSetup;

class InputModuleBrowser
{
public:
    // The views of the page `page` named `name` (the actions are the
    // page's children: the host and tests find them there), the list
    // showing the rows of `rows` (a path in ModuleListView::PathRole), its
    // layout restored from the setup's settings key.
    InputModuleBrowser(QObject *page, const QString &name, const InputPageSetup &setup,
                       QAbstractItemModel *rows);
    // Saves the list's layout; the dock, the menu and the tool bar go,
    // whether the host placed them or not.
    ~InputModuleBrowser();

    InputModuleBrowser(const InputModuleBrowser &) = delete;
    InputModuleBrowser &operator=(const InputModuleBrowser &) = delete;

    QDockWindowList dockWindows() const;
    QPopupMenuList popupMenus() const;
    QMenu *menu() const;
    ModuleListView *list() const;
    CSitepick *sitepick() const;

    // The list's row of the model's row (null when none), the first row
    // named `name` in the list's order.
    QTreeWidgetItem *rowAt(int modelRow) const;
    QTreeWidgetItem *rowNamed(const QString &name) const;
    // Makes row the one selected and current row, telling nobody.
    void selectQuietly(QTreeWidgetItem *row) const;

    // Duplicate and rename (the open module may be changed), delete (it may
    // go).
    void enableModuleActions(bool change, bool remove) const;

    QAction *newAction = nullptr;
    QAction *deleteAction = nullptr;
    QAction *duplicateAction = nullptr;
    QAction *renameAction = nullptr;

private:
    QObject *const m_page;
    const QString m_listKey;
    QPointer<QDockWidget> m_dock;
    QPointer<CSitepick> m_sitepick;
    QPointer<ModuleListView> m_list;
    QPointer<ModuleListRows> m_rows;
    QPointer<QMenu> m_menu;
    QPointer<QToolBar> m_toolBar;
};

} // namespace zelk
