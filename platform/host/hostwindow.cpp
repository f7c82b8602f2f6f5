/*
 * Shows the host's pages in one main window: a tree of the loaded plug-ins' menu paths on the
 * left, the current page in a stacked central area, and that page's docks, tool bars and menus
 * placed around it. Choosing a tree item only asks the host to activate the page; the window
 * reacts to the host's signals. On currentChanged it places or re-shows the page, on pageClosing
 * it takes the page's widgets out of the layout, and on pageClosed it deletes what it made and
 * prunes the history. Back and forward walk a history list by position, and m_travelling keeps
 * that walk from rewriting the list.
 */
#include "hostwindow.h"
#include "heaplimits.h"

#include "sdk/config_plugin_base.h"
#include "platform/glyphbank/glyph_icon.h"
#include "sdk/prompt/prompt.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDockWidget>
#include <QHash>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPaintEvent>
#include <QTimer>
#include <QStackedWidget>
#include <QStatusBar>
#include <QToolBar>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

namespace zelk {
namespace host {

// A widget that is shown posts a repaint of its whole self for later. The
// docks and tool bars of a page are shown by the window's layout from the
// event queue; when the window's paint is already waiting there, it paints
// them first and their repaints arrive after it, so each of them would be
// painted a second time with nothing changed. This filter drops such a
// repaint when the widget was painted whole since it was shown; any other
// repaint (one asked for while painting, a change) goes through.
class ShownRepaints : public QObject
{
public:
    using QObject::QObject;

    // Watches `root` and the widgets inside it now.
    void watch(QWidget *root)
    {
        // The root is prepended so it is watched with its children; a widget already in m_state is
        // skipped, so repeated calls never install the filter twice.
        QList<QWidget *> widgets = root->findChildren<QWidget *>();
        widgets.prepend(root);
        for (QWidget *w : std::as_const(widgets)) {
            if (m_state.contains(w))
                continue;
            m_state.insert(w, State {});
            w->installEventFilter(this);
            // Dropping the entry on destruction keeps a later object at the same address from
            // inheriting a stale state.
            connect(w, &QObject::destroyed, this, [this](QObject *gone) { m_state.remove(gone); });
        }
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
        // Each show starts a new cycle: shown, and not yet painted whole.
        case QEvent::Show: {
            auto it = m_state.find(watched);
            if (it != m_state.end())
                *it = State {true, false};
            break;
        }
        case QEvent::Paint: {
            auto it = m_state.find(watched);
            // The paint is measured only between a show and its own repaint, and only until one
            // paint has covered the widget.
            if (it != m_state.end() && it->shown && !it->paintedWhole)
                it->paintedWhole = paintedWhole(static_cast<QWidget *>(watched), *static_cast<QPaintEvent *>(event));
            break;
        }
        case QEvent::UpdateLater: {
            auto it = m_state.find(watched);
            // A widget not in such a cycle lets every UpdateLater through. The first one after a
            // show ends the cycle either way, so later repaints pass.
            if (it != m_state.end() && it->shown) {
                // The first repaint posted after a show is the show's own.
                const bool painted = it->paintedWhole;
                *it = State {};
                if (painted)
                    return true;
            }
            break;
        }
        default:
            break;
        }
        return false;
    }

private:
    // The widget's paint covers it whole but for its children in sight:
    // a child shown with it has its own repaint (also one that paints what
    // lies beneath it), and a widget is not given the parts of its paint
    // that its opaque children cover.
    static bool paintedWhole(const QWidget *widget, const QPaintEvent &paint)
    {
        // Example: a 200x100 widget whose paint region is its top 200x60 rows, with a visible
        // child at (0,60,200,40), leaves nothing and counts as whole. If that child were hidden,
        // the lower strip would remain and the repaint would pass.
        QRegion left = QRegion(widget->rect()) - paint.region();
        for (const QObject *o : widget->children()) {
            if (left.isEmpty())
                break;
            // Only visible widget children count; the loop stops early once nothing is left.
            if (o->isWidgetType() && static_cast<const QWidget *>(o)->isVisible())
                left -= static_cast<const QWidget *>(o)->geometry();
        }
        return left.isEmpty();
    }

    struct State
    {
        // Set by Show, cleared by the first UpdateLater after it.
        bool shown = false;          // shown, its own repaint not delivered yet
        bool paintedWhole = false;   // painted whole since
    };
    // Keyed by QObject so the destroyed signal's argument can remove the entry directly.
    QHash<QObject *, State> m_state;
};

HostWindow::HostWindow(Host *host, QWidget *parent)
    : QMainWindow(parent), m_host(host), m_shownRepaints(new ShownRepaints(this))
{
    setObjectName(QStringLiteral("zelkConfigWindow"));
    resize(1600, 1000);   // room for the editor forms beside the menu tree

    m_stack = new QStackedWidget(this);
    m_welcome = new QLabel(tr("Choose a page in the plug-in tree."), m_stack);
    m_welcome->setAlignment(Qt::AlignCenter);
    m_stack->addWidget(m_welcome);
    setCentralWidget(m_stack);

    auto *treeDock = new QDockWidget(tr("Plug-ins"), this);
    treeDock->setObjectName(QStringLiteral("zelkConfigPlugins"));
    treeDock->setFeatures(QDockWidget::DockWidgetMovable);
    m_tree = new QTreeWidget(treeDock);
    m_tree->setHeaderHidden(true);
    m_tree->setColumnCount(1);
    treeDock->setWidget(m_tree);
    addDockWidget(Qt::LeftDockWidgetArea, treeDock);
    // Both signals lead to itemChosen; the host does nothing when the page is already current, so
    // one item firing both is harmless.
    connect(m_tree, &QTreeWidget::itemActivated, this, [this](QTreeWidgetItem *item) { itemChosen(item); });
    connect(m_tree, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *item) { itemChosen(item); });

    m_apply = new QAction(tr("&Apply"), this);
    m_apply->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    m_apply->setToolTip(tr("Save and upload the page's changes"));
    connect(m_apply, &QAction::triggered, this, &HostWindow::applyPage);
    m_close = new QAction(tr("&Close Page"), this);
    m_close->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_W));
    connect(m_close, &QAction::triggered, this, &HostWindow::closePage);
    m_about = new QAction(tr("&About Page"), this);
    m_about->setShortcut(QKeySequence(Qt::Key_F1));
    connect(m_about, &QAction::triggered, this, &HostWindow::aboutPage);
    m_back = new QAction(zelk::glyphIcon("back"), tr("&Back"), this);
    m_back->setShortcut(QKeySequence(Qt::ALT | Qt::Key_Left));
    connect(m_back, &QAction::triggered, this, &HostWindow::back);
    m_forward = new QAction(zelk::glyphIcon("forward"), tr("&Forward"), this);
    m_forward->setShortcut(QKeySequence(Qt::ALT | Qt::Key_Right));
    connect(m_forward, &QAction::triggered, this, &HostWindow::forward);
    auto *quit = new QAction(tr("&Quit"), this);
    quit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    // Quitting goes through QWidget::close, so closeEvent asks each open page first.
    connect(quit, &QAction::triggered, this, &QWidget::close);

    QMenu *file = menuBar()->addMenu(tr("&File"));
    file->addAction(m_apply);
    file->addAction(m_close);
    file->addSeparator();
    file->addAction(quit);
    QMenu *go = menuBar()->addMenu(tr("&Go"));
    go->addAction(m_back);
    go->addAction(m_forward);
    m_helpMenu = menuBar()->addMenu(tr("&Help"));
    m_helpMenu->addAction(m_about);

    QToolBar *bar = addToolBar(tr("Host"));
    bar->setObjectName(QStringLiteral("zelkConfigHostBar"));
    bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    bar->addAction(m_back);
    bar->addAction(m_forward);
    bar->addSeparator();
    bar->addAction(m_apply);
    bar->addAction(m_about);

    statusBar()->showMessage(tr("Repository: %1    Working copy: %2")
                                 .arg(host->options().repository, host->options().workingCopy));

    connect(host, &Host::currentChanged, this, &HostWindow::showPage);
    // Runs while the page still exists, so unplace can hand wrapped widgets back to it.
    connect(host, &Host::pageClosing, this, [this](const QString &key, config_plugin_base *) { unplace(key); });
    connect(host, &Host::pageClosed, this, [this](const QString &key) {
        dropPlaced(key);
        // Every entry of the closed page goes and the position moves to the end: history [A,B,A]
        // at 0, closing A, gives [B] at 0.
        m_history.removeAll(key);
        m_historyPos = int(m_history.size()) - 1;
        if (m_shown == key) {
            m_shown.clear();
            m_stack->setCurrentWidget(m_welcome);
        }
        updateTitle();
        updateActions();
    });
    connect(host, &Host::dirtyChanged, this, [this] { updateTitle(); });

    rebuildTree();
    updateTitle();
    updateActions();
}

// Closing with Discard never prompts and never applies, so unsaved changes are lost.
HostWindow::~HostWindow()
{
    // Pages go before the window that holds their docks and menus.
    const QStringList keys = m_host->openPages();
    for (const QString &key : keys)
        m_host->close(key, Host::Close::Discard);
}

void HostWindow::rebuildTree()
{
    m_tree->clear();
    const QStringList paths = m_host->menuPaths();
    for (const QString &path : paths) {
        const QStringList parts = path.split(QLatin1Char('/'));
        QTreeWidgetItem *parent = nullptr;
        // Segments before the last reuse an existing folder item of the same text. The inner loop
        // never runs for the last segment, so each menu path gets its own leaf.
        for (int i = 0; i < parts.size(); ++i) {
            QTreeWidgetItem *found = nullptr;
            const int n = parent ? parent->childCount() : m_tree->topLevelItemCount();
            for (int c = 0; c < n && i < parts.size() - 1; ++c) {
                QTreeWidgetItem *it = parent ? parent->child(c) : m_tree->topLevelItem(c);
                // An item carrying a path is a page, never a folder. With pages "Net" and
                // "Net/DNS", "DNS" goes under a separate folder item "Net".
                if (it->text(0) == parts.at(i) && it->data(0, Qt::UserRole).toString().isEmpty()) {
                    found = it;
                    break;
                }
            }
            if (!found) {
                found = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(m_tree);
                found->setText(0, parts.at(i));
                // Only the leaf stores its full path in UserRole; folder items keep it empty,
                // which itemChosen relies on.
                if (i == parts.size() - 1) {
                    found->setData(0, Qt::UserRole, path);
                    found->setIcon(0, QIcon(m_host->icon(path)));
                    found->setToolTip(0, path);
                }
            }
            parent = found;
        }
    }
    m_tree->expandAll();
}

void HostWindow::itemChosen(QTreeWidgetItem *item)
{
    // Folder items hold no path, so choosing one does nothing.
    const QString path = item ? item->data(0, Qt::UserRole).toString() : QString();
    if (!path.isEmpty())
        m_host->activate(path);
}

void HostWindow::setPlacedVisible(Placed &p, bool visible)
{
    // QPointer entries go null when the page deletes a widget itself; those are skipped.
    for (const QPointer<QWidget> &w : std::as_const(p.docks))
        if (w)
            w->setVisible(visible);
    for (const QPointer<QWidget> &w : std::as_const(p.wrappers))
        if (w)
            w->setVisible(visible);
    for (const QPointer<QMenu> &m : std::as_const(p.menus))
        if (m)
            m->menuAction()->setVisible(visible);
}

void HostWindow::showPage(const QString &key, config_plugin_base *page)
{
    if (!page)
        return;
    // Only the previous page's extras are hidden; its widget stays in the stack, behind the new
    // current one.
    if (!m_shown.isEmpty() && m_shown != key)
        setPlacedVisible(m_placed[m_shown], false);
    Placed &p = m_placed[key];
    // Placement happens once per page. Later activations only re-show what was placed, and a page
    // not yet placed has no entry in m_placed until here.
    if (!p.done) {
        p.done = true;
        m_stack->addWidget(page);
        const QList<QWidget *> docks = m_host->dockWindows(key);
        for (QWidget *w : docks) {
            // A dock or tool bar the page made is added as is. Any other widget gets a host-made
            // wrapper dock, titled by its window title or else its object name, and tracked apart
            // so dropPlaced deletes it.
            if (auto *dock = qobject_cast<QDockWidget *>(w)) {
                addDockWidget(Qt::LeftDockWidgetArea, dock);
                p.docks << dock;
            } else if (auto *bar = qobject_cast<QToolBar *>(w)) {
                addToolBar(Qt::TopToolBarArea, bar);
                p.docks << bar;
            } else {
                auto *wrapper = new QDockWidget(w->windowTitle().isEmpty() ? w->objectName() : w->windowTitle(), this);
                wrapper->setObjectName(key + QStringLiteral("/host dock"));
                wrapper->setWidget(w);
                addDockWidget(Qt::LeftDockWidgetArea, wrapper);
                p.wrappers << wrapper;
            }
        }
        // The layout shows them from the event queue, maybe after the
        // window's paint already waiting there.
        for (const QList<QPointer<QWidget>> *placed : {&p.docks, &p.wrappers})
            for (const QPointer<QWidget> &w : *placed)
                if (w)
                    m_shownRepaints->watch(w);
        const QList<QMenu *> menus = m_host->popupMenus(key);
        for (QMenu *m : menus) {
            if (m->title().isEmpty())
                m->menuAction()->setText(m->objectName());
            // Page menus go before Help, keeping Help last in the bar.
            menuBar()->insertMenu(m_helpMenu->menuAction(), m);
            p.menus << m;
        }
    } else {
        setPlacedVisible(p, true);
    }
    m_stack->setCurrentWidget(page);
    m_shown = key;
    if (!m_travelling) {
        // A new visit drops the forward entries and appends: [A,B,C] at 1, then showing D, gives
        // [A,B,D] at 2.
        while (m_history.size() > m_historyPos + 1)
            m_history.removeLast();
        m_history << key;
        m_historyPos = int(m_history.size()) - 1;
    }
    // Select the page's tree item without choosing it again.
    for (QTreeWidgetItemIterator it(m_tree); *it; ++it) {
        if ((*it)->data(0, Qt::UserRole).toString() == key) {
            QSignalBlocker block(m_tree);
            m_tree->setCurrentItem(*it);
            break;
        }
    }
    updateTitle();
    updateActions();
}

void HostWindow::unplace(const QString &key)
{
    auto it = m_placed.find(key);
    if (it == m_placed.end())
        return;
    // Widgets are only taken out of the layout here; deleting them is left to dropPlaced after the
    // page is gone.
    for (const QPointer<QWidget> &w : std::as_const(it->docks)) {
        if (auto *dock = qobject_cast<QDockWidget *>(w.data()))
            removeDockWidget(dock);
        else if (auto *bar = qobject_cast<QToolBar *>(w.data()))
            removeToolBar(bar);
    }
    for (const QPointer<QWidget> &w : std::as_const(it->wrappers)) {
        if (auto *dock = qobject_cast<QDockWidget *>(w.data())) {
            removeDockWidget(dock);
            // The wrapped widget belongs to the page: hand it back.
            if (QWidget *inner = dock->widget()) {
                // Hidden before re-parenting, so the widget does not appear as a window while it
                // has no parent in the layout.
                inner->hide();
                inner->setParent(m_host->page(key));
            }
        }
    }
    for (const QPointer<QMenu> &m : std::as_const(it->menus))
        if (m)
            menuBar()->removeAction(m->menuAction());
}

void HostWindow::dropPlaced(const QString &key)
{
    // take() removes the entry, so a page opened again under the same key is placed afresh.
    const Placed p = m_placed.take(key);
    // What the page left behind in the window goes with the page.
    for (const QPointer<QWidget> &w : p.docks)
        if (w && w->parentWidget() == this)
            delete w.data();
    // Wrappers are always the window's own; their inner widgets went back to the page in unplace.
    for (const QPointer<QWidget> &w : p.wrappers)
        delete w.data();
}

void HostWindow::updateTitle()
{
    QString title = QStringLiteral("ZELK Configuration");
    if (!m_shown.isEmpty()) {
        title += QStringLiteral(" - ") + m_shown;
        // Uses the state the page last sent, so no call into the page is made. Example: "ZELK
        // Configuration - Net/DNS *".
        if (m_host->markedDirty(m_shown))
            title += QStringLiteral(" *");
    }
    setWindowTitle(title);
}

void HostWindow::updateActions()
{
    const bool any = !m_shown.isEmpty();
    m_apply->setEnabled(any);
    m_about->setEnabled(any);
    m_close->setEnabled(any);
    // With an empty history the position is -1, so both Back and Forward are disabled.
    m_back->setEnabled(m_historyPos > 0);
    m_forward->setEnabled(m_historyPos >= 0 && m_historyPos < m_history.size() - 1);
}

void HostWindow::applyPage()
{
    if (!m_shown.isEmpty())
        m_host->apply(m_shown);
}

void HostWindow::aboutPage()
{
    if (m_shown.isEmpty())
        return;
    const QString text = m_host->about(m_shown);
    QMessageBox box(QMessageBox::Information, tr("About %1").arg(m_shown), QString(), QMessageBox::Ok, this);
    box.setObjectName(QStringLiteral("aboutBox"));
    // The page's about text is shown as rich text.
    box.setTextFormat(Qt::RichText);
    box.setText(text);
    // The box runs through prompt::exec rather than its own exec.
    prompt::exec(&box);
}

void HostWindow::closePage()
{
    if (!m_shown.isEmpty())
        m_host->close(m_shown, Host::Close::Ask);
}

void HostWindow::back()
{
    if (m_historyPos <= 0)
        return;
    // activate reaches showPage through currentChanged during this call; the flag keeps showPage
    // from truncating and appending, so only the position moves.
    m_travelling = true;
    --m_historyPos;
    m_host->activate(m_history.at(m_historyPos));
    m_travelling = false;
    updateActions();
}

void HostWindow::forward()
{
    if (m_historyPos < 0 || m_historyPos >= m_history.size() - 1)
        return;
    m_travelling = true;
    ++m_historyPos;
    // Same pattern as back, one step the other way.
    m_host->activate(m_history.at(m_historyPos));
    m_travelling = false;
    updateActions();
}

bool HostWindow::event(QEvent *event)
{
    const bool done = QMainWindow::event(event);
    // Painted for the first time: the heap the pages build on is made
    // resident on a thread (heaplimits.h), started from the event queue,
    // after this paint is flushed.
    if (event->type() == QEvent::Paint && !m_heapAsked) {
        // Set before scheduling, so later paints do not queue the request again.
        m_heapAsked = true;
        QTimer::singleShot(0, this, [] { holdHeapAhead(); });
    }
    return done;
}

void HostWindow::closeEvent(QCloseEvent *event)
{
    const QStringList keys = m_host->openPages();
    for (const QString &key : keys) {
        // The first page that is cancelled or refuses keeps the window open. Pages closed before
        // it in the loop stay closed.
        if (!m_host->close(key, Host::Close::Ask)) {
            event->ignore();
            return;
        }
    }
    event->accept();
}

bool HostWindow::saveScreenshot(const QString &file)
{
    // A hidden window is shown first, since grab renders the widget as laid out.
    if (!isVisible())
        QMainWindow::show();
    // Lets the layout and the posted show and paint events run before the grab.
    QApplication::processEvents();
    // Returns whether the PNG was written.
    return grab().save(file, "PNG");
}

} // namespace host
} // namespace zelk
