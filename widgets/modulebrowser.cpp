/*
 * Builds the parentless widgets a module page hangs together: a browser dock whose single tab
 * stacks a site picker above a sorted list view, a menu with a tool bar, and actions placed on
 * both. The returned structs hold raw pointers, and the caller takes ownership. addModuleAction
 * relies on a ModuleBars from makeModuleBars, because it adds to both the menu and the tool bar
 * without checking either.
 */
#include "widgets/modulebrowser.h"

#include "sitepick/sitepick.h"
#include "widgets/modulelistview.h"

#include <QAction>
#include <QDockWidget>
#include <QHeaderView>
#include <QMenu>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>

namespace zelk {

ModuleBrowser makeModuleBrowser(const QString &objectName, const QString &title, const QString &tabText,
                                bool floating)
{
    ModuleBrowser b;
    // The dock gets no parent here, so it leaks unless the caller adopts it.
    b.dock = new QDockWidget();
    b.dock->setObjectName(objectName);
    b.dock->setWindowTitle(title);
    b.dock->setFeatures(QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable);
    if (floating)
        b.dock->setFloating(true);
    // The tab widget and the tab are parented to the dock, so they are deleted with it.
    auto *tabs = new QTabWidget(b.dock);
    b.dock->setWidget(tabs);
    auto *tab = new QWidget(b.dock);
    tabs->addTab(tab, tabText);
    auto *box = new QVBoxLayout(tab);
    box->setContentsMargins(0, 0, 0, 0);
    b.sitepick = new CSitepick(tab);
    box->addWidget(b.sitepick);
    b.fileList = new ModuleListView(tab);
    box->addWidget(b.fileList);
    b.fileList->setHeaderLabels({QStringLiteral("Name"), QStringLiteral("Config File")});
    b.fileList->header()->setStretchLastSection(true);
    // Sorted on the name, as the older list views were by default.
    b.fileList->setSortingEnabled(true);
    // Sorting is switched on first, so the list is sorted on the name column at once.
    b.fileList->sortByColumn(0, Qt::AscendingOrder);
    return b;
}

ModuleBars makeModuleBars(const QString &menuTitle, const QString &toolBarName, const QString &toolBarTitle)
{
    ModuleBars bars;
    bars.menu = new QMenu();
    bars.menu->setObjectName(menuTitle);
    bars.menu->setTitle(menuTitle);
    bars.toolBar = new QToolBar();
    bars.toolBar->setObjectName(toolBarName);
    bars.toolBar->setWindowTitle(toolBarTitle);
    return bars;
}

QAction *addModuleAction(QObject *owner, const ModuleBars &bars, const QIcon &icon, const QString &text,
                         const QString &menuText, const QKeySequence &key, const char *objectName,
                         ShortText shortText)
{
    // The owner deletes the action, and the menu text becomes the action's own text.
    auto *action = new QAction(icon, menuText, owner);
    action->setObjectName(QLatin1String(objectName));
    // Without TipsAndIconText, QAction derives the icon text from the menu text.
    if (shortText == ShortText::TipsAndIconText)
        action->setIconText(text);
    action->setToolTip(text);
    action->setStatusTip(text);
    action->setShortcut(key);
    bars.menu->addAction(action);
    bars.toolBar->addAction(action);
    return action;
}

} // namespace zelk
