/*
 * Builds the steps a bench run performs on a page: each factory returns a StepFn closure that
 * takes a StepContext and returns an empty string on success or a short problem message. Steps
 * find widgets in the page's widget and its docks, pick rows in lists, edit fields, fill the
 * clipboard and click buttons after queuing the answer to the prompt the click opens.
 * StepContext::settle drains the host's and Qt's pending events between steps, and sequence runs
 * parts in order, settling after each and stopping at the first problem. grabWindowState saves a
 * screenshot and a widget listing only when ZELK_STEPS_GRAB names a folder.
 */
#include "steps.h"

#include "sdk/config_plugin_base.h"
#include "sdk/prompt/prompt.h"
#include "platform/host/testsupport/widget_steps.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QDateTime>
#include <QDockWidget>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QTextStream>
#include <QPixmap>
#include <QScreen>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QListWidget>
#include <QTableWidget>
#include <QTreeView>
#include <QTreeWidget>

#include <cstdio>

namespace zelk {
namespace bench {

void StepContext::settle()
{
    // At most 20 rounds of host pumping, posted events, deferred deletes and event processing,
    // stopping early once the host reports nothing pending, so a host that keeps posting cannot
    // hold the step forever.
    for (int i = 0; i < 20; ++i) {
        host->pump();
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
        if (host->pendingEvents() == 0)
            break;
    }
    // Painted once: the event loop has painted what changed; what is still
    // to paint (some widgets' updates wait for a timer of the window) is
    // painted now by delivering the window's update at once.
    // ZELK_STEPS_PAINT=whole paints the whole window again instead (every
    // widget a second time: the measure of earlier passes); =check paints
    // what is pending, then the whole window, and says on stderr when the
    // window then shows anything else.
    static const QByteArray paint = qgetenv("ZELK_STEPS_PAINT");
    // The variable is read once per process, so changing it during a run has no effect.
    if (paint == "whole") {
        window->repaint();
        return;
    }
    // sendEvent delivers the update request synchronously, so pending paints are done before
    // settle returns.
    QEvent update(QEvent::UpdateRequest);
    QCoreApplication::sendEvent(window, &update);
    if (paint == "check") {
        QScreen *screen = window->screen();
        // The grab is taken before the whole repaint, so the two images compare the pending paint
        // alone with the full paint.
        const QImage pending = screen->grabWindow(window->winId()).toImage();
        window->repaint();
        if (screen->grabWindow(window->winId()).toImage() != pending)
            std::fprintf(stderr, "the window painted whole differs from the window with its pending paint\n");
    }
}

void grabWindowState(const StepContext &c, const QString &title)
{
    // Read once per process; unset or empty turns grabbing off.
    static const QString folder = qEnvironmentVariable("ZELK_STEPS_GRAB");
    if (folder.isEmpty())
        return;
    QString base = title;
    // Slashes and spaces become underscores so the title is one file name: "Page A/Apply" gives
    // "Page_A_Apply".
    base.replace(QLatin1Char('/'), QLatin1Char('_')).replace(QLatin1Char(' '), QLatin1Char('_'));
    base = folder + QLatin1Char('/') + base;
    // The PNG and the TXT share the base name; a failed save is not reported, and a TXT that
    // cannot be opened is skipped silently.
    c.window->screen()->grabWindow(c.window->winId()).save(base + QStringLiteral(".png"));
    QFile list(base + QStringLiteral(".txt"));
    if (!list.open(QIODevice::WriteOnly | QIODevice::Text))
        return;
    QTextStream out(&list);
    // Object names from the widget up to, but not including, the window, joined by '/'; unnamed
    // ancestors leave empty segments, as in "panel//edit".
    const auto pathOf = [&](const QWidget *w) {
        QStringList names;
        for (; w && w != c.window; w = w->parentWidget())
            names.prepend(w->objectName());
        return names.join(QLatin1Char('/'));
    };
    // findChildren is recursive, so every descendant is listed, hidden ones too.
    for (const QWidget *w : c.window->findChildren<QWidget *>()) {
        // Position in window coordinates, so rows from nested widgets compare directly.
        const QRect r(w->mapTo(c.window, QPoint(0, 0)), w->size());
        QString text;
        if (auto *label = qobject_cast<const QLabel *>(w))
            text = label->text();
        else if (auto *button = qobject_cast<const QAbstractButton *>(w))
            text = button->text() + (button->isChecked() ? QStringLiteral(" [x]") : QString());
        else if (auto *edit = qobject_cast<const QLineEdit *>(w))
            text = edit->text();
        // One line per widget: class, path, x,y, widthxheight, shown or hidden, " disabled" when
        // disabled, then the quoted text.
        out << w->metaObject()->className() << ' ' << pathOf(w) << ' ' << r.x() << ',' << r.y() << ' '
            << r.width() << 'x' << r.height() << (w->isVisible() ? " shown" : " hidden")
            << (w->isEnabled() ? "" : " disabled") << " \"" << text << "\"\n";
    }
}

namespace {

// The page's widget and its docks (the roots a step looks in).
QList<QWidget *> roots(StepContext &c)
{
    QList<QWidget *> out;
    // A page that is not open gives no widget, so only its docks are searched.
    if (config_plugin_base *p = c.host->page(c.page))
        out << p;
    out << c.host->dockWindows(c.page);
    return out;
}

template <class T>
QList<T *> findAll(StepContext &c, const QString &name)
{
    QList<T *> out;
    for (QWidget *root : roots(c)) {
        // The root itself is checked because findChildren searches only descendants; results run
        // root first, then its children, page before docks, which is the order findOne relies on.
        if (auto *self = qobject_cast<T *>(root); self && (name.isEmpty() || root->objectName() == name))
            out << self;
        // An empty name matches any object name.
        const QList<T *> found = name.isEmpty() ? root->findChildren<T *>()
                                                : root->findChildren<T *>(name);
        out << found;
    }
    return out;
}

template <class T>
T *findOne(StepContext &c, const QString &name)
{
    const QList<T *> all = findAll<T>(c, name);
    return all.isEmpty() ? nullptr : all.first();
}

int rowsOf(QAbstractItemView *v)
{
    if (auto *t = qobject_cast<QTreeWidget *>(v))
        return t->topLevelItemCount();
    if (auto *t = qobject_cast<QTableWidget *>(v))
        return t->rowCount();
    if (auto *l = qobject_cast<QListWidget *>(v))
        return l->count();
    // Other views count the model's top-level rows; with no model the view counts as empty.
    return v->model() ? v->model()->rowCount() : 0;
}

// The list named `name`, the first list of the page's docks ("dock"), or
// the page's list with the most rows (empty).
QAbstractItemView *listOf(StepContext &c, const QString &name)
{
    // "dock" takes the first QTreeView found in the page's docks, in dock order, or null when none
    // has one.
    if (name == QLatin1String("dock")) {
        for (QWidget *d : c.host->dockWindows(c.page)) {
            if (auto *t = d->findChild<QTreeView *>())
                return t;
        }
        return nullptr;
    }
    QAbstractItemView *best = nullptr;
    for (QAbstractItemView *v : findAll<QAbstractItemView>(c, name)) {
        // Only tree views, table views and list widgets qualify; QTreeWidget and QTableWidget pass
        // as subclasses, while a plain QListView is skipped.
        if (!qobject_cast<QTreeView *>(v) && !qobject_cast<QTableView *>(v)
            && !qobject_cast<QListWidget *>(v))
            continue;
        // A named list returns the first match; unnamed, the one with most rows wins, ties going
        // to the one found first.
        if (!name.isEmpty())
            return v;
        if (!best || rowsOf(v) > rowsOf(best))
            best = v;
    }
    return best;
}

QString textAt(QAbstractItemView *v, int row)
{
    if (auto *t = qobject_cast<QTreeWidget *>(v))
        return t->topLevelItem(row)->text(0);
    if (auto *t = qobject_cast<QTableWidget *>(v))
        return t->item(row, 0) ? t->item(row, 0)->text() : QString();
    if (auto *l = qobject_cast<QListWidget *>(v))
        return l->item(row)->text();
    // Model views read column 0 of the row through the display role.
    return v->model() ? v->model()->index(row, 0).data().toString() : QString();
}

// The column of a tree widget whose heading reads `heading`; -1 when none.
int columnHeaded(QAbstractItemView *v, const QString &heading)
{
    if (auto *t = qobject_cast<QTreeWidget *>(v)) {
        for (int col = 0; col < t->columnCount(); ++col) {
            if (t->headerItem()->text(col) == heading)
                return col;
        }
    }
    return -1;
}

// Only tree widgets have cells here; any other view gives an empty string.
QString cellAt(QAbstractItemView *v, int row, int column)
{
    auto *t = qobject_cast<QTreeWidget *>(v);
    return t ? t->topLevelItem(row)->text(column) : QString();
}

void makeCurrent(QAbstractItemView *v, int row)
{
    // Each branch clears the selection first, so the chosen row ends up current and the only
    // selected one.
    if (auto *t = qobject_cast<QTreeWidget *>(v)) {
        t->clearSelection();
        t->setCurrentItem(t->topLevelItem(row));
        t->topLevelItem(row)->setSelected(true);
    } else if (auto *t = qobject_cast<QTableWidget *>(v)) {
        t->clearSelection();
        t->setCurrentCell(row, 0);
        t->selectRow(row);
    } else if (auto *l = qobject_cast<QListWidget *>(v)) {
        l->clearSelection();
        l->setCurrentRow(row);
    } else if (v->model()) {
        // A view over a model of our own: the row chosen as a click does.
        v->clearSelection();
        v->setCurrentIndex(v->model()->index(row, 0));
    }
}

QString noList(const QString &name)
{
    return QStringLiteral("no list ") + (name.isEmpty() ? QStringLiteral("(any)") : name);
}

} // namespace

StepFn showPage()
{
    return [](StepContext &c) {
        // Success only when the host reports the page activated.
        return c.host->activate(c.page) ? QString() : QStringLiteral("the page did not open");
    };
}

StepFn leavePage(const QString &otherPage, const QString &touch)
{
    return [otherPage, touch](StepContext &c) {
        // The other page must open; the step then settles before touching the file, so the page
        // switch has finished first.
        if (!c.host->activate(otherPage))
            return QStringLiteral("no page ") + otherPage;
        c.settle();
        if (!touch.isEmpty()) {
            // What another page's Apply leaves: the file written again.
            const QString path = c.workingCopy + QLatin1Char('/') + touch;
            QFile f(path);
            if (!f.open(QIODevice::ReadWrite))
                return QStringLiteral("cannot rewrite ") + touch;
            // The bytes are read, the file truncated and the same bytes written back, then its
            // modification time is set to now plus round+1 seconds: round 0 gives now+1s, round 2
            // gives now+3s.
            const QByteArray bytes = f.readAll();
            f.resize(0);
            f.seek(0);
            f.write(bytes);
            f.setFileTime(QDateTime::currentDateTime().addSecs(c.round + 1), QFileDevice::FileModificationTime);
        }
        return QString();
    };
}

StepFn comeBack()
{
    // Coming back is just opening the step's page again.
    return showPage();
}

StepFn chooseSystem(const QString &system)
{
    return [system](StepContext &c) {
        // Only the first button named buttonChange is used: its prompt answer is queued before the
        // click; with no such button the page's selectSystem is invoked instead.
        for (QAbstractButton *b : findAll<QAbstractButton>(c, QStringLiteral("buttonChange"))) {
            c.prompts->answerItem(system);
            b->click();
            return QString();
        }
        return c.host->invoke(c.page, QStringLiteral("selectSystem"), {system})
                   ? QString()
                   : QStringLiteral("no system selector");
    };
}

StepFn pickRow(const QString &list, int row, int spread, const QString &passHeading, const QString &passText)
{
    return [list, row, spread, passHeading, passText](StepContext &c) {
        QAbstractItemView *v = listOf(c, list);
        if (!v)
            return noList(list);
        const int n = rowsOf(v);
        if (n == 0)
            return QStringLiteral("the list is empty");
        // Negative rows count from the end and ignore the round: n=5, row=-1 gives 4; otherwise
        // row+round*spread: row=1, spread=2, round=3 gives 7.
        int r = row < 0 ? n + row : row + c.round * spread;
        // Wraps into [0,n) for either sign: 7 with n=5 gives 2, and -7 gives 3.
        r = ((r % n) + n) % n;
        if (!passHeading.isEmpty()) {
            const int column = columnHeaded(v, passHeading);
            if (column < 0)
                return QStringLiteral("no column ") + passHeading;
            int tries = 0;
            // Steps forward, wrapping, past rows whose cell under the heading equals passText;
            // tries reaching n means every row matched.
            for (; tries < n && cellAt(v, r, column) == passText; ++tries)
                r = (r + 1) % n;
            if (tries == n)
                return QStringLiteral("every row reads ") + passText;
        }
        makeCurrent(v, r);
        return QString();
    };
}

StepFn pickNamed(const QString &list, const QString &text)
{
    return [list, text](StepContext &c) {
        QAbstractItemView *v = listOf(c, list);
        if (!v)
            return noList(list);
        const int n = rowsOf(v);
        int found = -1;
        // An exact match is tried across all rows before any substring match; the earliest row
        // wins in each pass.
        for (int r = 0; r < n && found < 0; ++r) {
            if (textAt(v, r) == text)
                found = r;
        }
        for (int r = 0; r < n && found < 0; ++r) {
            if (textAt(v, r).contains(text))
                found = r;
        }
        if (found < 0)
            return QStringLiteral("no row ") + text;
        makeCurrent(v, found);
        return QString();
    };
}

StepFn editField(const QString &name, const QStringList &values)
{
    return [name, values](StepContext &c) {
        for (QWidget *root : roots(c)) {
            // The first root holding a widget of that name is used; editWidget is given that root
            // and the name.
            QWidget *w = root->findChild<QWidget *>(name);
            if (!w)
                continue;
            // The value cycles by round: with values a,b, round 3 uses b; values must hold at
            // least one entry, since the index is the round modulo its size.
            const QString problem = testsupport::editWidget(root, name, values.at(c.round % values.size()));
            // Typing ends when the field loses the focus.
            if (auto *l = qobject_cast<QLineEdit *>(w); l && problem.isEmpty())
                emit l->editingFinished();
            return problem;
        }
        return QStringLiteral("no field ") + name;
    };
}

StepFn closePage()
{
    return [](StepContext &c) {
        // A page that is not open counts as closed; an open one is closed discarding its changes.
        if (c.host->page(c.page) && !c.host->close(c.page, host::Host::Close::Discard))
            return QStringLiteral("the page did not close");
        return QString();
    };
}

StepFn applyPage()
{
    return [](StepContext &c) {
        // The host's apply result is not checked, so this step always succeeds.
        c.host->apply(c.page);
        return QString();
    };
}

StepFn navigate(const QString &target, const QString &context)
{
    return [target, context](StepContext &c) {
        return c.host->navigate(target, context) ? QString() : QStringLiteral("navigation refused");
    };
}

StepFn typeFilter(const QString &name, const QString &text)
{
    return [name, text](StepContext &c) {
        auto *edit = findOne<QLineEdit>(c, name);
        if (!edit)
            return QStringLiteral("no filter ") + name;
        // setText emits textChanged, which is what a filter reacts to.
        edit->setText(text);
        return QString();
    };
}

StepFn paste(const QString &name, const QString &text)
{
    return [name, text](StepContext &c) {
        QGuiApplication::clipboard()->setText(text);
        // Events are processed after filling the clipboard so controls that follow the clipboard
        // update their enabled state before it is checked.
        QCoreApplication::processEvents();
        if (auto *b = findOne<QAbstractButton>(c, name)) {
            if (!b->isEnabled())
                return name + QStringLiteral(" is not usable");
            b->click();
            return QString();
        }
        // An action is tried only when no button has the name.
        if (auto *a = findOne<QAction>(c, name)) {
            if (!a->isEnabled())
                return name + QStringLiteral(" is not usable");
            a->trigger();
            return QString();
        }
        return QStringLiteral("no paste ") + name;
    };
}

namespace {

QAbstractButton *clickable(StepContext &c, const QString &name, QString *problem)
{
    auto *b = findOne<QAbstractButton>(c, name);
    if (!b)
        *problem = QStringLiteral("no button ") + name;
    else if (!b->isEnabled())
        *problem = name + QStringLiteral(" is not usable");
    // The caller must pass an empty problem; the button is returned only if no problem was
    // written.
    return problem->isEmpty() ? b : nullptr;
}

} // namespace

StepFn copyRows(const QString &list, int first, int count, const QString &prefix)
{
    return [list, first, count, prefix](StepContext &c) {
        auto *v = qobject_cast<QTreeWidget *>(listOf(c, list));
        if (!v)
            return noList(list);
        // first is 0-based, so rows first through first+count-1 must exist.
        if (v->topLevelItemCount() < first + count)
            return QStringLiteral("the list has fewer rows");
        QStringList lines;
        for (int r = first; r < first + count; ++r) {
            const QTreeWidgetItem *row = v->topLevelItem(r);
            // The first column becomes the prefix plus a 1-based number: prefix "new", first 3,
            // count 2 give "new1" and "new2"; other columns are copied, cells joined by tabs and
            // rows by CRLF.
            QStringList cells{prefix + QString::number(r - first + 1)};
            for (int col = 1; col < v->columnCount(); ++col)
                cells << row->text(col);
            lines << cells.join(QLatin1Char('\t'));
        }
        QGuiApplication::clipboard()->setText(lines.join(QLatin1String("\r\n")));
        return QString();
    };
}

StepFn pasteClipboard(const QString &name, int choice)
{
    return [name, choice](StepContext &c) {
        QString problem;
        if (QAbstractButton *b = clickable(c, name, &problem)) {
            // The answer is queued before the click so the prompt the click opens finds it.
            c.prompts->answerChoice(choice);
            b->click();
        }
        return problem;
    };
}

StepFn removeRows(const QString &list, const QString &prefix, const QString &name, int choice)
{
    return [list, prefix, name, choice](StepContext &c) {
        auto *v = qobject_cast<QTreeWidget *>(listOf(c, list));
        if (!v)
            return noList(list);
        {
            // Signals stay blocked while rows are selected, until the closing brace; the single
            // itemSelectionChanged afterwards stands for the whole change.
            const QSignalBlocker quiet(v);
            v->clearSelection();
            for (int r = 0; r < v->topLevelItemCount(); ++r) {
                QTreeWidgetItem *row = v->topLevelItem(r);
                if (row->text(0).startsWith(prefix))
                    row->setSelected(true);
            }
        }
        emit v->itemSelectionChanged();
        // Settling lets the page react to the new selection, such as enabling the button, before
        // clickable checks it.
        c.settle();
        QString problem;
        if (QAbstractButton *b = clickable(c, name, &problem)) {
            c.prompts->answerChoice(choice);
            b->click();
        }
        return problem;
    };
}

StepFn sequence(std::vector<StepFn> parts)
{
    // The parts are held by the closure; an empty list succeeds at once.
    return [parts](StepContext &c) {
        for (const StepFn &f : parts) {
            const QString problem = f(c);
            if (!problem.isEmpty())
                return problem;
            c.settle();
        }
        return QString();
    };
}

} // namespace bench
} // namespace zelk
