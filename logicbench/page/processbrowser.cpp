/*
 * Builds the "Process List" dock: a tab widget holding one page with the system selector, a filter
 * row, the filter field and the process list view over the given rows. It returns the parts the
 * page wires up. ListTabs, the tab widget used here, keeps layout passes from repainting the whole
 * page when nothing moved.
 */
#include "processbrowser.h"

#include "logicbench/constants.h"
#include "logicbench/panel/processlistview.h"

#include "sitepick/sitepick.h"
#include "widgets/control_settings.h"

#include <QDockWidget>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

namespace logicbench {

namespace {

// The tab widget around the list. A tab widget places its tab bar and pages
// again whenever something inside a page changes its size hint (a label's
// text, a scroll bar shown), and repaints itself whole each time, with
// every widget of the page. Here it repaints only when the tab bar or the
// pages moved or changed size.
class ListTabs : public QTabWidget
{
public:
    using QTabWidget::QTabWidget;

protected:
    bool event(QEvent *event) override
    {
        // Only a layout request on a shown widget whose updates are not already off takes the
        // quiet path. If something else has disabled updates, turning them back on below would
        // undo that, so such events go straight to the base class.
        if (event->type() != QEvent::LayoutRequest || !isVisible() || testAttribute(Qt::WA_UpdatesDisabled))
            return QTabWidget::event(event);
        // The page stack is found by the object name Qt gives it inside QTabWidget. If it is not
        // found, every layout request ends in a repaint.
        QWidget *pages = findChild<QWidget *>(QStringLiteral("qt_tabwidget_stackedwidget"), Qt::FindDirectChildrenOnly);
        const QRect pagesWere = pages ? pages->geometry() : QRect();
        const QRect barWas = tabBar()->geometry();
        // With updates off, the base class places the tab bar and pages without painting anything.
        setAttribute(Qt::WA_UpdatesDisabled, true);
        const bool done = QTabWidget::event(event);
        setAttribute(Qt::WA_UpdatesDisabled, false);
        // A label whose new text leaves both rectangles as they were causes no repaint, while a
        // tab bar that grows does.
        if (!pages || pages->geometry() != pagesWere || tabBar()->geometry() != barWas)
            update();
        return done;
    }
};

} // namespace

ProcessBrowser makeProcessBrowser(const QString &pageName, ProcessListModel *rows)
{
    ProcessBrowser b;
    b.dock = new QDockWidget;
    b.dock->setObjectName(pageName + docks::kBrowser);
    b.dock->setWindowTitle(QStringLiteral("Process List"));
    // Movable only: without the closable or floatable features, the user can neither close nor
    // float the dock.
    b.dock->setFeatures(QDockWidget::DockWidgetMovable);
    b.dock->setFloating(false);

    auto *tabs = new ListTabs(b.dock);
    tabs->setObjectName(QStringLiteral("procTabs"));
    auto *page = new QWidget(tabs);
    page->setObjectName(QStringLiteral("processListPage"));
    auto *box = new QVBoxLayout(page);
    box->setContentsMargins(0, 0, 0, 0);

    b.selector = new CSitepick(page, "SystemSelect");
    box->addWidget(b.selector);

    auto *row = new QHBoxLayout;
    auto *label = new QLabel(QStringLiteral("Filter"), page);
    label->setObjectName(QStringLiteral("filterLabel"));
    row->addWidget(label);
    row->addStretch(1);
    b.checkFilterButton = new QPushButton(QStringLiteral("Check Process Filter"), page);
    b.checkFilterButton->setObjectName(QStringLiteral("checkFilterButton"));
    row->addWidget(b.checkFilterButton);
    b.clearFilterButton = new QPushButton(QStringLiteral("Clear Filter"), page);
    b.clearFilterButton->setObjectName(QStringLiteral("clearFilterButton"));
    row->addWidget(b.clearFilterButton);
    box->addLayout(row);

    b.filterEdit = new QLineEdit(page);
    b.filterEdit->setObjectName(QStringLiteral("filterEdit"));
    box->addWidget(b.filterEdit);

    b.list = new ProcessListView(rows, page, "procList");
    b.list->setRootIsDecorated(false);
    b.list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    b.list->setHeaderLabels({ QStringLiteral("Name"), QStringLiteral("Group"), QStringLiteral("Rule"),
                              QStringLiteral("Valid") });
    b.list->header()->setStretchLastSection(true);
    for (int c = 0; c < 4; ++c)
        b.list->resizeColumnToContents(c);
    b.list->setAllColumnsShowFocus(true);
    b.list->header()->setSortIndicatorShown(true);
    // Rows are never edited in place; a right-click emits customContextMenuRequested for the page
    // to handle.
    b.list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    b.list->setContextMenuPolicy(Qt::CustomContextMenu);
    // The stored column state is restored before sorting is switched on, and the list is then
    // sorted by its first column, Name, ascending.
    zelk::restoreListViewState(b.list, settings::kProcessList);
    b.list->setSortingEnabled(true);
    b.list->sortByColumn(0, Qt::AscendingOrder);
    // A stretch factor of 1 gives the list all of the page's spare height.
    box->addWidget(b.list, 1);

    tabs->addTab(page, QStringLiteral("Process List"));
    b.dock->setWidget(tabs);

    return b;
}

} // namespace logicbench
