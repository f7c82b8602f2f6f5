#include "widgets/inputs/inputmodulebrowser.h"

#include "platform/glyphbank/glyph_icon.h"
#include "sitepick/sitepick.h"
#include "widgets/control_settings.h"
#include "widgets/inputs/inputpagesetup.h"
#include "widgets/modulebrowser.h"
#include "widgets/modulelistrows.h"
#include "widgets/modulelistview.h"

#include <QAction>
#include <QDockWidget>
#include <QKeySequence>
#include <QMenu>
#include <QToolBar>

namespace zelk {

InputModuleBrowser::InputModuleBrowser(QObject *page, const QString &name, const InputPageSetup &setup,
                                       QAbstractItemModel *rows)
    : m_page(page), m_listKey(setup.fileListKey)
{
    // The browser dock: one tab holding the selector above the module list.
    // The host places and owns it once it has it; until then the page does.
    // The dock's widget stays the tab widget: the list lives on its tab.
    const ModuleBrowser browser =
        makeModuleBrowser(name + QStringLiteral("/browser"), setup.dockTitle, setup.tabText, false);
    m_dock = browser.dock;
    m_sitepick = browser.sitepick;
    m_list = browser.fileList;
    restoreListViewState(m_list, m_listKey);
    m_rows = new ModuleListRows(m_list, rows, ModuleListView::PathRole);

    const ModuleBars bars = makeModuleBars(setup.menuName, name + setup.toolBarSuffix, setup.toolBarTitle);
    m_toolBar = bars.toolBar;
    m_menu = bars.menu;
    const auto makeAction = [page, &bars](const InputPageSetup::ActionWords &words, const char *icon,
                                          const QKeySequence &key, const char *objectName) {
        QAction *action = addModuleAction(page, bars, glyphIcon(icon), words.text, words.menuText, key,
                                          objectName, ShortText::Tips);
        action->setEnabled(false);
        return action;
    };
    newAction = makeAction(setup.newAction, "filenew", QKeySequence(Qt::CTRL | Qt::Key_N), "new");
    deleteAction = makeAction(setup.deleteAction, "filedelete", QKeySequence(Qt::CTRL | Qt::Key_X), "delete");
    duplicateAction =
        makeAction(setup.duplicateAction, "duplicate", QKeySequence(Qt::CTRL | Qt::Key_D), "duplicate");
    renameAction = makeAction(setup.renameAction, "filenew", QKeySequence(Qt::CTRL | Qt::Key_R), "rename");
    // Ctrl+X cuts text everywhere else: deleting a module by it works only
    // while the module list has the focus.
    deleteAction->setShortcutContext(Qt::WidgetShortcut);
    m_list->addAction(deleteAction);
}

InputModuleBrowser::~InputModuleBrowser()
{
    if (m_list) {
        saveListViewState(m_list, m_listKey);
        // The list lives in the dock: nothing may reach the page from it
        // while it goes.
        m_list->disconnect(m_page);
    }
    if (m_sitepick)
        m_sitepick->disconnect(m_page);
    delete m_menu.data();
    delete m_toolBar.data();
    delete m_dock.data();
}

QDockWindowList InputModuleBrowser::dockWindows() const
{
    QDockWindowList list;
    list << m_toolBar.data() << m_dock.data();
    list.removeAll(nullptr);
    return list;
}

QPopupMenuList InputModuleBrowser::popupMenus() const
{
    QPopupMenuList list;
    if (m_menu)
        list << m_menu.data();
    return list;
}

QMenu *InputModuleBrowser::menu() const
{
    return m_menu;
}

ModuleListView *InputModuleBrowser::list() const
{
    return m_list;
}

CSitepick *InputModuleBrowser::sitepick() const
{
    return m_sitepick;
}

QTreeWidgetItem *InputModuleBrowser::rowAt(int modelRow) const
{
    return m_rows ? m_rows->rowAt(modelRow) : nullptr;
}

QTreeWidgetItem *InputModuleBrowser::rowNamed(const QString &name) const
{
    if (!m_list)
        return nullptr;
    for (int i = 0; i < m_list->topLevelItemCount(); ++i) {
        QTreeWidgetItem *row = m_list->topLevelItem(i);
        if (row->text(0) == name)
            return row;
    }
    return nullptr;
}

void InputModuleBrowser::selectQuietly(QTreeWidgetItem *row) const
{
    if (!m_list)
        return;
    const QSignalBlocker blocker(m_list);
    m_list->clearSelection();
    m_list->setCurrentItem(row);
    if (row)
        row->setSelected(true);
}

void InputModuleBrowser::enableModuleActions(bool change, bool remove) const
{
    duplicateAction->setEnabled(change);
    deleteAction->setEnabled(remove);
    renameAction->setEnabled(change);
}

} // namespace zelk
