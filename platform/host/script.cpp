/*
 * ScriptRunner plays a line-based script against the host as a user would. Each line is cut into
 * words by split and dispatched by runLine to host calls, widget and action lookups on a page and
 * its dock windows, cell edits, and answers for later prompts. Most user-like steps are recorded
 * through m_host->record, in upper-case form with quoted arguments, before they act. run stops at
 * the first failing line. Relative paths resolve against the directory current at construction,
 * and pictures against m_shotDir when it is set. Each saved picture is appended to m_screenshots.
 * A dialog answer is queued on the prompt recorder as a closure that replays its steps through
 * dialogStep when the dialog appears.
 */
#include "script.h"

#include "hostwindow.h"
#include "sdk/config_plugin_base.h"
#include "sdk/prompt/prompt.h"

#include <QAbstractButton>
#include <QAbstractItemDelegate>
#include <QAbstractItemView>
#include <QAction>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMetaProperty>
#include <QPointer>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QDir>
#include <QEventLoop>
#include <QDoubleSpinBox>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QTextDocumentFragment>
#include <QTimer>
#include <QTreeWidget>

namespace zelk {
namespace host {

// m_baseDir is taken once here, so a later change of the process's current directory does not move
// where resolve points.
ScriptRunner::ScriptRunner(Host *host, HostWindow *window)
    : m_host(host), m_window(window), m_baseDir(QDir::currentPath())
{
}

// Cuts a line into words at unquoted white space. A double-quoted run joins the word it touches:
// a"b c"d gives the one word "ab cd", and "" gives an empty word. An unquoted # that starts a word
// ends the line, while one inside a word is kept, so ab#c stays one word. ok turns false when the
// line ends inside quotes, and the partial word is still returned.
QStringList ScriptRunner::split(const QString &line, bool *ok)
{
    QStringList words;
    QString cur;
    bool inWord = false, quoted = false;
    if (ok)
        *ok = true;
    for (int i = 0; i < line.size(); ++i) {
        const QChar c = line.at(i);
        if (quoted) {
            if (c == QLatin1Char('\\') && i + 1 < line.size()) {
                // The escapes Host::quote writes.
                const QChar n = line.at(++i);
                bool hex = false;
                // Example: \x41 reads the two characters after x as hex 0x41 and adds 'A'. If
                // those two characters are not hex, hex stays false and the x itself is added by
                // the last branch; the characters after it are read as usual.
                const uint code = n == QLatin1Char('x') && i + 2 < line.size() ? line.mid(i + 1, 2).toUInt(&hex, 16) : 0;
                if (hex) {
                    cur += QChar(char16_t(code));
                    i += 2;
                } else if (n == QLatin1Char('n')) {
                    cur += QLatin1Char('\n');
                } else if (n == QLatin1Char('t')) {
                    cur += QLatin1Char('\t');
                } else if (n == QLatin1Char('r')) {
                    cur += QLatin1Char('\r');
                } else {
                    // Any other escaped character, such as a quote or a backslash, is taken as it
                    // stands.
                    cur += n;
                }
            } else if (c == QLatin1Char('"')) {
                quoted = false;
            } else {
                cur += c;
            }
        } else if (c == QLatin1Char('#') && !inWord) {
            break;   // a comment to the end of the line
        } else if (c == QLatin1Char('"')) {
            quoted = true;
            inWord = true;
        } else if (c.isSpace()) {
            // Runs of spaces collapse: a space outside a word only clears cur.
            if (inWord)
                words << cur;
            cur.clear();
            inWord = false;
        } else {
            cur += c;
            inWord = true;
        }
    }
    if (quoted && ok)
        *ok = false;
    if (inWord)
        words << cur;
    return words;
}

// Looks in the named page, or the current page when page is empty, then in the dock windows
// m_host->dockWindows returns for the page word as given. The first root that has the name itself,
// or has a descendant with it at any depth, wins. Returns null when nothing matches.
QWidget *ScriptRunner::findPageWidget(const QString &page, const QString &name) const
{
    QList<QWidget *> roots;
    if (QWidget *p = m_host->page(page.isEmpty() ? m_host->currentPage() : page))
        roots << p;
    roots << m_host->dockWindows(page);
    for (QWidget *root : std::as_const(roots)) {
        if (root->objectName() == name)
            return root;
        if (auto *found = root->findChild<QWidget *>(name))
            return found;
    }
    return nullptr;
}

// A table's row: its number, or the first whose column 0 reads `text`.
static int tableRow(const QTableWidget *table, const QString &text)
{
    // A matching text beats a number: a row whose column 0 reads "3" is chosen over row index 3.
    // Only when no row matches is the text read as an index, and -1 is returned if that index is
    // out of range.
    for (int r = 0; r < table->rowCount(); ++r) {
        if (const QTableWidgetItem *item = table->item(r, 0); item && item->text() == text)
            return r;
    }
    bool number = false;
    const int row = text.toInt(&number);
    return number && row >= 0 && row < table->rowCount() ? row : -1;
}

// The first row of a model (at any depth) whose column 0 reads `text`.
static QModelIndex modelRow(const QAbstractItemModel *model, const QString &text)
{
    // index(0, 0) of an empty model is invalid, so the search cannot start; the function returns
    // an invalid index. It also returns one when match finds nothing, because value(0) of an empty
    // list is a default QModelIndex.
    if (model->rowCount() == 0)
        return QModelIndex();
    return model->match(model->index(0, 0), Qt::DisplayRole, text, 1, Qt::MatchExactly | Qt::MatchRecursive).value(0);
}

// Types `value` into the view's own in-place editor of `cell` and commits
// it the way the editor's Return does: the delegate's commitData (the view
// then calls the delegate's setModelData) and closeEditor. A page that
// listens to the commit, and a delegate that checks or converts the text,
// see a scripted edit exactly as a typed one. False when the view opens no
// editor there (a user could not edit the cell either).
static bool commitThroughEditor(QAbstractItemView *view, const QModelIndex &cell, const QString &value)
{
    QAbstractItemDelegate *delegate = view->itemDelegateForIndex(cell);
    // No delegate or no editable flag means a user could not start an edit here either.
    if (!delegate || !(cell.flags() & Qt::ItemIsEditable))
        return false;
    view->scrollTo(cell);
    view->edit(cell);
    // A QPointer, because the commit or close below can delete the editor and this pointer must
    // then read null.
    QPointer<QWidget> editor = view->indexWidget(cell);
    if (!editor)
        return false;
    // The editor's user property (a QLineEdit's text, a spin box's value) takes the value as a
    // user's typing would. If it cannot be written, the edit is reverted so no half-open editor
    // stays behind.
    const QMetaProperty user = editor->metaObject()->userProperty();
    if (!user.isValid() || !user.write(editor, value)) {
        emit delegate->closeEditor(editor, QAbstractItemDelegate::RevertModelCache);
        return false;
    }
    emit delegate->commitData(editor);
    // The commit may have let the editor go (a box it showed let a reply
    // fill the view again).
    if (editor && view->indexWidget(cell) == editor)
        emit delegate->closeEditor(editor, QAbstractItemDelegate::SubmitModelCache);
    return true;
}

// Picks the row and column and either sets a tick box directly or types through the cell's editor.
// It handles a QTableWidget, a QTreeWidget, and any other view with a model, in that order. step
// names the cell in messages: a view "grid", row "alpha" and column 2 give "grid[alpha,2]". why is
// written only on failure.
bool ScriptRunner::setCellValue(QAbstractItemView *view, const QString &rowText, int column,
                                const QString &value, QString *why)
{
    auto fail = [why](const QString &text) {
        if (why)
            *why = text;
        return false;
    };
    const QString step = QStringLiteral("%1[%2,%3]").arg(view->objectName(), rowText, QString::number(column));
    // A cell with a tick box takes "on" (or "true", "1") and anything else
    // for off.
    const Qt::CheckState tick = value == QLatin1String("on") || value == QLatin1String("true") || value == QLatin1String("1")
                                    ? Qt::Checked
                                    : Qt::Unchecked;
    // The row comes from tableRow, so rowText may be a column-0 text or a row number.
    if (auto *table = qobject_cast<QTableWidget *>(view)) {
        const int row = tableRow(table, rowText);
        if (row < 0 || column < 0 || column >= table->columnCount())
            return fail(QStringLiteral("no cell ") + step);
        QTableWidgetItem *item = table->item(row, column);
        // A cell counts as a tick box when its check-state role holds data; the value's on/off
        // then decides the tick. An empty cell (no item) skips both checks and goes to the editor,
        // which refuses it if the cell is not editable.
        if (item && item->data(Qt::CheckStateRole).isValid()) {
            if (!(item->flags() & Qt::ItemIsUserCheckable) || !(item->flags() & Qt::ItemIsEnabled))
                return fail(step + QStringLiteral(" cannot be ticked"));
            item->setCheckState(tick);
            return true;
        }
        if (item && !(item->flags() & Qt::ItemIsEditable))
            return fail(step + QStringLiteral(" is read only"));
        const QModelIndex cell = table->model()->index(row, column);
        if (!commitThroughEditor(table, cell, value))
            return fail(step + QStringLiteral(" is read only"));
        return true;
    }
    if (auto *tree = qobject_cast<QTreeWidget *>(view)) {
        // Only column 0 is searched, at any depth, and the first match is used even when several
        // rows read the same text.
        const QList<QTreeWidgetItem *> found = tree->findItems(rowText, Qt::MatchExactly | Qt::MatchRecursive, 0);
        if (found.isEmpty() || column < 0 || column >= tree->columnCount())
            return fail(QStringLiteral("no cell ") + step);
        QTreeWidgetItem *item = found.first();
        if (!(item->flags() & Qt::ItemIsEditable))
            return fail(step + QStringLiteral(" is read only"));
        // Making the item current at the column lets currentIndex below name the exact cell.
        tree->setCurrentItem(item, column);
        if (!commitThroughEditor(tree, tree->currentIndex(), value))
            return fail(step + QStringLiteral(" is read only"));
        return true;
    }
    if (QAbstractItemModel *model = view->model()) {
        // A view over a model of its own: the cell of the row whose column
        // 0 reads rowText.
        const QModelIndex first = modelRow(model, rowText);
        // The column is checked against the column count at the found row's own level, so a nested
        // row is judged by its parent's columns.
        if (!first.isValid() || column < 0 || column >= model->columnCount(first.parent()))
            return fail(QStringLiteral("no cell ") + step);
        const QModelIndex cell = first.siblingAtColumn(column);
        if (cell.data(Qt::CheckStateRole).isValid()) {
            if (!(model->flags(cell) & Qt::ItemIsUserCheckable) || !(model->flags(cell) & Qt::ItemIsEnabled))
                return fail(step + QStringLiteral(" cannot be ticked"));
            model->setData(cell, tick, Qt::CheckStateRole);
            return true;
        }
        if (!(model->flags(cell) & Qt::ItemIsEditable))
            return fail(step + QStringLiteral(" is read only"));
        view->setCurrentIndex(cell);
        if (!commitThroughEditor(view, cell, value))
            return fail(step + QStringLiteral(" is read only"));
        return true;
    }
    // Reached by a view with no model at all.
    return fail(view->objectName() + QStringLiteral(" has no cells to edit"));
}

// Reads what a widget shows. The branch order matters: QSpinBox comes before QAbstractSpinBox, so
// an integer spin box gives its bare value, while a double or date box gives its displayed text. A
// rich-text label is reduced to plain text, a masked line edit reads "***", and a tab widget gives
// its current tab's text without '&'. Returns false, and leaves text untouched, for any other
// widget.
bool ScriptRunner::widgetText(QWidget *widget, QString *text)
{
    if (auto *label = qobject_cast<QLabel *>(widget)) {
        const bool rich = label->textFormat() == Qt::RichText
                          || (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(label->text()));
        *text = rich ? QTextDocumentFragment::fromHtml(label->text()).toPlainText() : label->text();
    } else if (auto *line = qobject_cast<QLineEdit *>(widget)) {
        *text = recordedValue(line, line->text());
    } else if (auto *combo = qobject_cast<QComboBox *>(widget)) {
        *text = combo->currentText();
    } else if (auto *spin = qobject_cast<QSpinBox *>(widget)) {
        *text = QString::number(spin->value());
    } else if (auto *anySpin = qobject_cast<QAbstractSpinBox *>(widget)) {
        *text = anySpin->text();
    } else if (auto *tabs = qobject_cast<QTabWidget *>(widget)) {
        *text = QString(tabs->tabText(tabs->currentIndex())).remove(QLatin1Char('&'));
    } else if (auto *button = qobject_cast<QAbstractButton *>(widget)) {
        *text = button->text();
    } else {
        return false;
    }
    return true;
}

// Any echo mode other than Normal (Password, NoEcho, PasswordEchoOnEdit) hides the value. Anything
// that is not a line edit, including a null widget, gets the value back unchanged. Both recording
// and reading pass through here, so a password field never shows its text in the record.
QString ScriptRunner::recordedValue(const QWidget *widget, const QString &value)
{
    const auto *line = qobject_cast<const QLineEdit *>(widget);
    if (line && line->echoMode() != QLineEdit::Normal)
        return QStringLiteral("***");
    return value;
}

// Sets a widget from a script value and raises the signals a user's action would. A tab is matched
// by its text with '&' removed, and a number is parsed for spin boxes. A checkable button is
// clicked only when its state must change. A row of a list, tree, table or model view is made
// current unless it already is. A plain button that cannot be checked matches no branch and fails
// with "takes no value".
bool ScriptRunner::setWidgetValue(QWidget *widget, const QString &value, QString *why)
{
    auto fail = [why](const QString &text) {
        if (why)
            *why = text;
        return false;
    };
    bool number = false;
    if (auto *tabs = qobject_cast<QTabWidget *>(widget)) {
        int index = -1;
        for (int i = 0; i < tabs->count() && index < 0; ++i) {
            if (QString(tabs->tabText(i)).remove(QLatin1Char('&')) == value)
                index = i;
        }
        if (index < 0)
            return fail(QStringLiteral("no tab ") + value);
        tabs->setCurrentIndex(index);
    } else if (auto *spin = qobject_cast<QSpinBox *>(widget)) {
        const int v = value.toInt(&number);
        if (!number)
            return fail(QStringLiteral("not a number: ") + value);
        spin->setValue(v);
    } else if (auto *dspin = qobject_cast<QDoubleSpinBox *>(widget)) {
        const double v = value.toDouble(&number);
        if (!number)
            return fail(QStringLiteral("not a number: ") + value);
        dspin->setValue(v);
    } else if (auto *line = qobject_cast<QLineEdit *>(widget)) {
        line->setText(value);
        // setText alone does not emit textEdited, which Qt emits only for user edits, so it is
        // emitted by hand for pages that listen to it.
        emit line->textEdited(value);
    } else if (auto *combo = qobject_cast<QComboBox *>(widget)) {
        const int index = combo->findText(value);
        if (index < 0)
            return fail(QStringLiteral("no choice ") + value);
        combo->setCurrentIndex(index);
        // setCurrentIndex emits currentIndexChanged, but activated and textActivated come only
        // from user interaction, so both are emitted here. findText matches the whole text,
        // case-sensitively.
        emit combo->activated(index);
        emit combo->textActivated(value);
    } else if (auto *button = qobject_cast<QAbstractButton *>(widget); button && button->isCheckable()) {
        const bool on = value == QLatin1String("on") || value == QLatin1String("true") || value == QLatin1String("1");
        if (button->isChecked() != on)
            button->click();
    } else if (auto *list = qobject_cast<QListWidget *>(widget)) {
        // The row whose text reads the value, chosen unless it is already.
        const QList<QListWidgetItem *> found = list->findItems(value, Qt::MatchExactly);
        if (found.isEmpty())
            return fail(QStringLiteral("no row ") + value);
        if (list->currentItem() != found.first() || !found.first()->isSelected())
            list->setCurrentItem(found.first());
    } else if (auto *tree = qobject_cast<QTreeWidget *>(widget)) {
        const QList<QTreeWidgetItem *> found = tree->findItems(value, Qt::MatchExactly | Qt::MatchRecursive, 0);
        if (found.isEmpty())
            return fail(QStringLiteral("no row ") + value);
        if (tree->currentItem() != found.first() || !found.first()->isSelected())
            tree->setCurrentItem(found.first());
    } else if (auto *table = qobject_cast<QTableWidget *>(widget)) {
        const int row = tableRow(table, value);
        if (row < 0)
            return fail(QStringLiteral("no row ") + value);
        // Only the row is compared, so a row already current at another column is left as it is.
        if (table->currentRow() != row)
            table->setCurrentCell(row, 0);
    } else if (auto *view = qobject_cast<QAbstractItemView *>(widget); view && view->model()) {
        // A view over a model of the page's own: the same, by the model.
        const QModelIndex found = modelRow(view->model(), value);
        if (!found.isValid())
            return fail(QStringLiteral("no row ") + value);
        // The current index is compared at column 0, so a row that is current at any column and
        // selected counts as already chosen.
        if (view->currentIndex().siblingAtColumn(0) != found || !view->selectionModel()->isSelected(found))
            view->setCurrentIndex(found);
    } else {
        return fail(QStringLiteral("takes no value"));
    }
    return true;
}

// Plays one step of a scripted dialog. A "press" step clicks the button named by value, and a
// "screenshot" step saves a picture of the dialog. A step of the form name[row,column] edits a
// cell of the named view. Any other step names a widget that setWidgetValue gives the value.
// Widgets are found by object name at any depth in the dialog. why is written only on failure.
bool ScriptRunner::dialogStep(QDialog *dialog, const QString &step, const QString &value, QString *why)
{
    auto fail = [why](const QString &text) {
        if (why)
            *why = text;
        return false;
    };
    if (step == QLatin1String("press")) {
        auto *button = dialog->findChild<QAbstractButton *>(value);
        if (!button)
            return fail(QStringLiteral("no button ") + value);
        button->click();
        return true;
    }
    if (step == QLatin1String("screenshot")) {
        // The dialog as the user would see it at this point.
        const bool shown = dialog->isVisible();
        if (!shown) {
            // A dialog not yet shown is shown, and events are processed so it is laid out and
            // painted before grab. It is hidden again afterwards, so the step leaves its
            // visibility as it was.
            dialog->show();
            QCoreApplication::processEvents();
        }
        const QString file = resolveScreenshot(value);
        QDir().mkpath(QFileInfo(file).absolutePath());
        const bool saved = dialog->grab().save(file);
        if (!shown)
            dialog->hide();
        if (!saved)
            return fail(QStringLiteral("cannot save ") + file);
        m_screenshots << file;
        return true;
    }
    // The name part is greedy but must end at a '[': for "t[a,b,3]" the view is t, the row text is
    // "a,b" and the column is 3. The column takes digits only, so "t[a,-1]" does not match and is
    // looked up as a whole widget name.
    static const QRegularExpression cellPattern(QStringLiteral("^(.+)\\[(.*),(\\d+)\\]$"));
    const QRegularExpressionMatch cell = cellPattern.match(step);
    if (cell.hasMatch()) {
        auto *view = dialog->findChild<QAbstractItemView *>(cell.captured(1));
        if (!view)
            return fail(QStringLiteral("no table ") + cell.captured(1));
        return setCellValue(view, cell.captured(2), cell.captured(3).toInt(), value, why);
    }
    QWidget *widget = dialog->findChild<QWidget *>(step);
    if (!widget)
        return fail(QStringLiteral("no widget ") + step);
    QString reason;
    if (!setWidgetValue(widget, value, &reason))
        return fail(step + QStringLiteral(": ") + reason);
    return true;
}

// Finds the first visible QLineEdit living, at any depth, in an item view's viewport on the page
// or its docks: the editor a rename opens. Deferred deletes are flushed first, so an editor closed
// with deleteLater is really gone and is not found again.
QLineEdit *ScriptRunner::inPlaceEditor(const QString &page) const
{
    // Editors closed before are deleted first.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QList<QWidget *> roots;
    if (QWidget *p = m_host->page(page.isEmpty() ? m_host->currentPage() : page))
        roots << p;
    roots << m_host->dockWindows(page);
    for (QWidget *root : std::as_const(roots)) {
        for (QAbstractItemView *view : root->findChildren<QAbstractItemView *>()) {
            if (auto *editor = view->viewport()->findChild<QLineEdit *>(); editor && editor->isVisible())
                return editor;
        }
    }
    return nullptr;
}

// Searches the page, its dock windows and its popup menus. The first pass looks at actions owned
// directly by each root, across all roots. The second pass looks, root by root, at actions added
// to the widget (which another object may own) and then at owned actions at any depth. Returns
// null when nothing has the name.
QAction *ScriptRunner::findAction(const QString &page, const QString &name) const
{
    QList<QWidget *> roots;
    if (QWidget *p = m_host->page(page.isEmpty() ? m_host->currentPage() : page))
        roots << p;
    roots << m_host->dockWindows(page);
    for (QMenu *menu : m_host->popupMenus(page))
        roots << menu;
    // The page's own actions first, then those deeper down.
    for (QWidget *root : std::as_const(roots)) {
        if (auto *found = root->findChild<QAction *>(name, Qt::FindDirectChildrenOnly))
            return found;
    }
    for (QWidget *root : std::as_const(roots)) {
        for (QAction *a : root->actions()) {
            if (a->objectName() == name)
                return a;
        }
        if (auto *found = root->findChild<QAction *>(name))
            return found;
    }
    return nullptr;
}

QString ScriptRunner::resolve(const QString &path) const
{
    // A relative path is joined to the base directory taken at construction.
    return QFileInfo(path).isAbsolute() ? path : QDir(m_baseDir).filePath(path);
}

QString ScriptRunner::resolveScreenshot(const QString &path) const
{
    // Without a picture directory, a screenshot path resolves as any other path.
    if (QFileInfo(path).isAbsolute() || m_shotDir.isEmpty())
        return resolve(path);
    return QDir(m_shotDir).filePath(path);
}

bool ScriptRunner::run(const QString &script, QString *error)
{
    const QStringList lines = script.split(QLatin1Char('\n'));
    for (int i = 0; i < lines.size(); ++i) {
        QString why;
        if (!runLine(lines.at(i), &why)) {
            if (error)
                *error = QStringLiteral("line %1: %2").arg(i + 1).arg(why);
            return false;
        }
    }
    return true;
}

// Whether a script word is a whole number (a choice, a status).
static bool isNumber(const QString &word)
{
    bool number = false;
    word.toInt(&number);
    return number;
}

// The lookup ignores case, so "Yes" and "YES" work. An unknown name gives NoButton, which the
// caller reports as an unknown button.
static QMessageBox::StandardButton buttonNamed(const QString &name)
{
    static const QMap<QString, QMessageBox::StandardButton> buttons = {
        {QStringLiteral("ok"), QMessageBox::Ok},         {QStringLiteral("cancel"), QMessageBox::Cancel},
        {QStringLiteral("yes"), QMessageBox::Yes},       {QStringLiteral("no"), QMessageBox::No},
        {QStringLiteral("apply"), QMessageBox::Apply},   {QStringLiteral("discard"), QMessageBox::Discard},
        {QStringLiteral("save"), QMessageBox::Save},     {QStringLiteral("close"), QMessageBox::Close},
        {QStringLiteral("abort"), QMessageBox::Abort},   {QStringLiteral("retry"), QMessageBox::Retry},
        {QStringLiteral("ignore"), QMessageBox::Ignore}, {QStringLiteral("yestoall"), QMessageBox::YesToAll},
        {QStringLiteral("notoall"), QMessageBox::NoToAll},
    };
    return buttons.value(name.toLower(), QMessageBox::NoButton);
}

// Runs one script line. n counts the words after the action, and need checks it against the
// action's allowed range. An action given the wrong number of words matches no branch and ends in
// the final "unknown or malformed" error. Blank and comment lines succeed without doing anything.
// error is written only on failure.
bool ScriptRunner::runLine(const QString &line, QString *error)
{
    auto fail = [error](const QString &why) {
        if (error)
            *error = why;
        return false;
    };
    const QString trimmed = line.trimmed();
    if (trimmed.isEmpty() || trimmed.startsWith(QLatin1Char('#')))
        return true;
    bool ok = true;
    const QStringList w = split(trimmed, &ok);
    if (!ok)
        return fail(QStringLiteral("unbalanced quote"));
    const QString action = w.value(0);
    const int n = int(w.size()) - 1;
    auto need = [&](int min, int max) { return n >= min && n <= max; };

    // "all" loads every plugin of the plugin folder, and that branch fails no line. A word
    // containing '/' or ending in ".so" is a file path resolved against the base directory; any
    // other word is a plugin name mapped by Host::pluginFile. The window's tree is rebuilt after
    // either kind of load.
    if (action == QLatin1String("load") && need(1, 1)) {
        const QString what = w.at(1);
        if (what == QLatin1String("all")) {
            QStringList errors;
            m_host->loadPluginDir(Host::pluginDir(), &errors);
        } else {
            const QString file = what.contains(QLatin1Char('/')) || what.endsWith(QLatin1String(".so"))
                ? resolve(what)
                : Host::pluginFile(what);
            QString why;
            if (!m_host->loadPlugin(file, &why))
                return fail(QStringLiteral("cannot load ") + what + QStringLiteral(": ") + why);
        }
        if (m_window)
            m_window->rebuildTree();
        return true;
    }
    if (action == QLatin1String("open") && need(1, 1))
        return m_host->open(w.at(1)) ? true : fail(QStringLiteral("cannot open ") + w.at(1));
    if (action == QLatin1String("activate") && need(1, 1))
        return m_host->activate(w.at(1)) ? true : fail(QStringLiteral("cannot activate ") + w.at(1));
    if (action == QLatin1String("pump") && need(0, 0)) {
        m_host->pump();
        return true;
    }
    if (action == QLatin1String("apply") && need(0, 1)) {
        m_host->apply(w.value(1));
        return true;
    }
    if (action == QLatin1String("about") && need(0, 1)) {
        m_host->about(w.value(1));
        return true;
    }
    // Without a word this asks about the current page. It only records ISDIRTY with true or false
    // and never fails.
    if (action == QLatin1String("dirty") && need(0, 1)) {
        const QString key = n ? w.at(1) : m_host->currentPage();
        const bool dirty = m_host->isDirty(key);
        m_host->record(QStringLiteral("ISDIRTY %1 %2").arg(Host::quote(key), dirty ? QStringLiteral("true") : QStringLiteral("false")));
        return true;
    }
    if (action == QLatin1String("navigate") && need(1, 2))
        return m_host->navigate(w.at(1), w.value(2)) ? true : fail(QStringLiteral("cannot navigate to ") + w.at(1));
    // Up to two words, in any order. ask, apply and discard set the mode, and any other word is
    // the page key. For example, "close apply" closes the current page with Apply, and "close p
    // discard" closes p with Discard.
    if (action == QLatin1String("close") && need(0, 2)) {
        QString key = m_host->currentPage();
        Host::Close how = Host::Close::Ask;
        for (int i = 1; i <= n; ++i) {
            if (w.at(i) == QLatin1String("ask"))
                how = Host::Close::Ask;
            else if (w.at(i) == QLatin1String("apply"))
                how = Host::Close::Apply;
            else if (w.at(i) == QLatin1String("discard"))
                how = Host::Close::Discard;
            else
                key = w.at(i);
        }
        m_host->close(key, how);
        return true;
    }
    // A target and a method, then at most four arguments, which are passed on as a list.
    if (action == QLatin1String("invoke") && n >= 2 && n <= 6) {
        m_host->invoke(w.at(1), w.at(2), w.mid(3));
        return true;
    }
    if ((action == QLatin1String("click") && need(2, 2)) || (action == QLatin1String("set") && need(3, 3))) {
        // Stands for the user pressing a button or typing into a field of a
        // page or of one of its dock windows, found by object name.
        QWidget *widget = findPageWidget(w.at(1), w.at(2));
        // A page word of "" means the current page. When no widget has the name, a click falls
        // back to an action of that name. The fallback runs as a trigger line, so the record reads
        // TRIGGER, not CLICK.
        if (!widget && action == QLatin1String("click")) {
            // An action of the page's menus and tool bars, as "trigger".
            if (findAction(w.at(1), w.at(2)))
                return runLine(QStringLiteral("trigger %1 %2").arg(Host::quote(w.at(1)), Host::quote(w.at(2))), error);
        }
        if (!widget)
            return fail(QStringLiteral("no widget ") + w.at(2) + QStringLiteral(" on ") + w.at(1));
        // The value of a set goes through recordedValue, so a password field is recorded as "***".
        m_host->record(QStringLiteral("%1 %2 %3%4").arg(action.toUpper(), Host::quote(w.at(1)), Host::quote(w.at(2)),
                                                        n > 2 ? QLatin1Char(' ') + Host::quote(recordedValue(widget, w.at(3)))
                                                              : QString()));
        if (action == QLatin1String("click")) {
            auto *button = qobject_cast<QAbstractButton *>(widget);
            if (!button)
                return fail(w.at(2) + QStringLiteral(" is not a button"));
            button->click();
            return true;
        }
        QString why;
        if (!setWidgetValue(widget, w.at(3), &why))
            return fail(w.at(2) + QStringLiteral(": ") + why);
        return true;
    }
    // The line fails at the first row text it cannot find. Rows before that one stay selected.
    if (action == QLatin1String("select") && n >= 3) {
        // The user choosing several rows of a list of a page or its docks:
        // a click on the first, Ctrl+clicks on the others (the rows whose
        // first column reads the texts).
        auto *view = qobject_cast<QAbstractItemView *>(findPageWidget(w.at(1), w.at(2)));
        if (!view || !view->model())
            return fail(QStringLiteral("no list ") + w.at(2) + QStringLiteral(" on ") + w.at(1));
        QStringList rows;
        for (const QString &text : w.mid(3))
            rows << Host::quote(text);
        m_host->record(QStringLiteral("SELECT %1 %2 %3").arg(Host::quote(w.at(1)), Host::quote(w.at(2)),
                                                              rows.join(QLatin1Char(' '))));
        bool first = true;
        for (const QString &text : w.mid(3)) {
            const QModelIndex found = modelRow(view->model(), text);
            if (!found.isValid())
                return fail(QStringLiteral("no row ") + text);
            view->selectionModel()->setCurrentIndex(
                found, first ? QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows
                             : QItemSelectionModel::Select | QItemSelectionModel::Rows);
            first = false;
        }
        return true;
    }
    if ((action == QLatin1String("show") && need(2, 2)) || (action == QLatin1String("wait") && need(3, 4))) {
        // A QPointer, because the widget may be deleted while the wait below runs the event loop.
        QPointer<QWidget> widget = findPageWidget(w.at(1), w.at(2));
        QString text;
        if (!widget || !widgetText(widget, &text))
            return fail(QStringLiteral("no widget to read ") + w.at(2) + QStringLiteral(" on ") + w.at(1));
        const QString head = QStringLiteral("%1 %2 %3").arg(action.toUpper(), Host::quote(w.at(1)), Host::quote(w.at(2)));
        if (action == QLatin1String("show")) {
            m_host->record(head + QLatin1Char(' ') + Host::quote(text));
            return true;
        }
        bool number = true;
        // The default wait is 10 seconds. Fractions work: "2.5" gives a 2500 ms deadline, and 0
        // allows a single check.
        const double seconds = n > 3 ? w.at(4).toDouble(&number) : 10.0;
        if (!number || seconds < 0)
            return fail(QStringLiteral("bad seconds ") + w.at(4));
        // The page's own threads and timers go on meanwhile; no sleep.
        const QDeadlineTimer deadline(qint64(seconds * 1000));
        // Each turn runs a nested event loop for 20 ms, so queued replies and timers are delivered
        // between checks. The loop ends when the text matches, the deadline passes, the widget is
        // deleted, or it can no longer be read.
        while (widget && widgetText(widget, &text) && text != w.at(3) && !deadline.hasExpired()) {
            QEventLoop loop;
            QTimer::singleShot(20, &loop, &QEventLoop::quit);
            loop.exec();
        }
        const bool ok = widget && text == w.at(3);
        // A timeout is recorded as "timeout" but does not fail the line.
        m_host->record(head + QLatin1Char(' ') + Host::quote(w.at(3)) + (ok ? QStringLiteral(" ok") : QStringLiteral(" timeout")));
        return true;
    }
    if (action == QLatin1String("cell") && need(5, 5)) {
        // A user's edit of one cell of a list or table of the page or its
        // docks: the row whose first column reads <row text>.
        auto *view = qobject_cast<QAbstractItemView *>(findPageWidget(w.at(1), w.at(2)));
        if (!view)
            return fail(QStringLiteral("no list or table ") + w.at(2) + QStringLiteral(" on ") + w.at(1));
        bool number = false;
        // A negative column passes this parse and is then refused by setCellValue as "no cell".
        const int column = w.at(4).toInt(&number);
        if (!number)
            return fail(QStringLiteral("bad column ") + w.at(4));
        m_host->record(QStringLiteral("CELL %1 %2 %3 %4 %5")
                           .arg(Host::quote(w.at(1)), Host::quote(w.at(2)), Host::quote(w.at(3)), w.at(4),
                                Host::quote(w.at(5))));
        QString why;
        if (!setCellValue(view, w.at(3), column, w.at(5), &why))
            return fail(why);
        return true;
    }
    if (action == QLatin1String("trigger") && need(2, 2)) {
        QAction *found = findAction(w.at(1), w.at(2));
        if (!found)
            return fail(QStringLiteral("no action ") + w.at(2) + QStringLiteral(" on ") + w.at(1));
        m_host->record(QStringLiteral("TRIGGER %1 %2").arg(Host::quote(w.at(1)), Host::quote(w.at(2))));
        if (!found->isEnabled()) {
            m_host->record(QStringLiteral("WARN %1 %2").arg(Host::quote(w.at(1)),
                                                            Host::quote(w.at(2) + QStringLiteral(" is disabled"))));
            return true;   // as a user's click on a disabled action: nothing
        }
        found->trigger();
        return true;
    }
    if (action == QLatin1String("type") && need(2, 3)) {
        // Stands for the user typing into the in-place editor a rename
        // opened, then Return (confirm) or Escape (cancel).
        const QString how = n > 2 ? w.at(3) : QStringLiteral("confirm");
        if (how != QLatin1String("confirm") && how != QLatin1String("cancel"))
            return fail(QStringLiteral("type ends with confirm or cancel, not ") + how);
        QLineEdit *editor = inPlaceEditor(w.at(1));
        if (!editor)
            return fail(QStringLiteral("no open in-place editor on ") + w.at(1));
        m_host->record(QStringLiteral("TYPE %1 %2 %3").arg(Host::quote(w.at(1)), Host::quote(w.at(2)), how));
        editor->setText(w.at(2));
        const int key = how == QLatin1String("confirm") ? Qt::Key_Return : Qt::Key_Escape;
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
        // The Return or Escape press can close and delete the editor, so the release is sent only
        // if it still exists.
        QPointer<QLineEdit> guard(editor);
        QCoreApplication::sendEvent(editor, &press);
        if (guard)
            QCoreApplication::sendEvent(editor, &release);
        // The view commits and closes the editor from its event loop.
        QCoreApplication::processEvents();
        // Flushing deferred deletes here lets a following type line find a newly opened editor
        // rather than this closed one.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return true;
    }
    if (action == QLatin1String("order") && need(1, 2)) {
        const QString o = w.at(1);
        bool number = true;
        // The seed is parsed for every order, before the order name is checked, so "order natural
        // x" fails with "bad seed". Only shuffle uses it, and it defaults to 0.
        const quint32 seed = n > 1 ? w.at(2).toUInt(&number) : 0;
        if (!number)
            return fail(QStringLiteral("bad seed ") + w.at(2));
        if (o == QLatin1String("natural"))
            m_host->setReplyOrder(ReplyOrder::Natural);
        else if (o == QLatin1String("lock-first"))
            m_host->setReplyOrder(ReplyOrder::LockFirst);
        else if (o == QLatin1String("shuffle"))
            m_host->setReplyOrder(ReplyOrder::Shuffle, seed);
        else
            return fail(QStringLiteral("unknown order ") + o);
        return true;
    }
    if (action == QLatin1String("seed-lock") && need(1, 2)) {
        // Without a second word the lock is seeded with the owner "other".
        m_host->seedLock(w.at(1), n > 1 ? w.at(2) : QStringLiteral("other"));
        return true;
    }
    if (action == QLatin1String("unseed-lock") && need(1, 1)) {
        m_host->removeSeededLock(w.at(1));
        return true;
    }
    // Each kind has its own word count. download, lock and upload take a path and an optional
    // extra word. status takes two words and a whole number. case takes a path only. listing takes
    // a path and one of fail, empty or garbage. Any other shape fails the whole line as a bad
    // fault.
    if (action == QLatin1String("fault") && n >= 2) {
        const QString kind = w.at(1);
        const QString path = w.at(2);
        if (kind == QLatin1String("download") && need(2, 3))
            m_host->injectFault(n > 2 ? Fault::failDownload(path, w.at(3)) : Fault::failDownload(path));
        else if (kind == QLatin1String("lock") && need(2, 3))
            m_host->injectFault(n > 2 ? Fault::refuseLock(path, w.at(3)) : Fault::refuseLock(path));
        else if (kind == QLatin1String("upload") && need(2, 3))
            m_host->injectFault(n > 2 ? Fault::failUpload(path, w.at(3)) : Fault::failUpload(path));
        else if (kind == QLatin1String("status") && need(4, 4) && isNumber(w.at(4)))
            m_host->injectFault(Fault::forceStatus(w.at(2), w.at(3), w.at(4).toInt()));
        else if (kind == QLatin1String("case") && need(2, 2))
            m_host->injectFault(Fault::alterCase(path));
        else if (kind == QLatin1String("listing") && need(3, 3)
                 && (w.at(3) == QLatin1String("fail") || w.at(3) == QLatin1String("empty") || w.at(3) == QLatin1String("garbage")))
            m_host->injectFault(Fault::badListing(path, w.at(3)));
        else
            return fail(QStringLiteral("bad fault: ") + trimmed);
        return true;
    }
    if (action == QLatin1String("answer") && n >= 2) {
        prompt::Recorder *r = m_host->recordPrompts();
        const QString kind = w.at(1);
        // For item and text, a third word may only be "cancel": "answer text abc cancel" gives
        // answerText("abc", false).
        const bool cancel = n > 2 && w.at(3) == QLatin1String("cancel");
        // "answer item|text <text> [cancel]": any other last word is a typo,
        // not an answer.
        const bool endsWell = n < 3 || cancel;
        if (kind == QLatin1String("button") && need(2, 2)) {
            const auto b = buttonNamed(w.at(2));
            if (b == QMessageBox::NoButton)
                return fail(QStringLiteral("unknown button ") + w.at(2));
            r->answerButton(b);
        } else if (kind == QLatin1String("choice") && need(2, 2) && isNumber(w.at(2))) {
            r->answerChoice(w.at(2).toInt());
        } else if (kind == QLatin1String("item") && need(2, 3) && endsWell) {
            r->answerItem(w.at(2), !cancel);
        } else if (kind == QLatin1String("text") && need(2, 3) && endsWell) {
            r->answerText(w.at(2), !cancel);
        } else if (kind == QLatin1String("dialog") && n % 2 == 0) {
            // Steps (a widget and its value, a cell, a button pressed, a
            // picture), then how the dialog ends; each step is a line.
            QList<QPair<QString, QString>> steps;
            for (int i = 2; i + 1 <= n - 1; i += 2)
                steps << qMakePair(w.at(i), w.at(i + 1));
            const QString end = w.at(n);
            Host *host = m_host;
            // The closure runs later, when the dialog appears, and captures this for dialogStep,
            // so the runner must still exist then. A failing step records a WARN and the remaining
            // steps still run.
            r->answerDialog([this, host, steps, end](QDialog *dialog) {
                const QString name = Host::quote(dialog->objectName());
                auto warn = [host, name](const QString &text) {
                    host->record(QStringLiteral("WARN %1 %2").arg(name, Host::quote(text)));
                };
                for (const auto &step : steps) {
                    host->record(QStringLiteral("DIALOG %1 %2 %3")
                                     .arg(name, Host::quote(step.first),
                                          Host::quote(recordedValue(dialog->findChild<QWidget *>(step.first),
                                                                    step.second))));
                    QString why;
                    if (!dialogStep(dialog, step.first, step.second, &why))
                        warn(why);
                }
                host->record(QStringLiteral("DIALOG %1 %2").arg(name, Host::quote(end)));
                // accept and reject return their result without clicking anything.
                if (end == QLatin1String("accept"))
                    return int(QDialog::Accepted);
                if (end == QLatin1String("reject"))
                    return int(QDialog::Rejected);
                auto *button = dialog->findChild<QAbstractButton *>(end);
                if (!button) {
                    warn(QStringLiteral("no button ") + end);
                    return int(QDialog::Rejected);
                }
                if (!button->isEnabled()) {
                    warn(end + QStringLiteral(" is disabled"));
                    return int(QDialog::Rejected);
                }
                // The result is preset to Rejected, so a button whose handler sets no result ends
                // the dialog as rejected. Otherwise the result the click left is returned.
                dialog->setResult(QDialog::Rejected);
                button->click();
                return dialog->result();
            });
        } else {
            return fail(QStringLiteral("bad answer: ") + trimmed);
        }
        return true;
    }
    // Lists the repository or the working copy, optionally below a checked relative folder. Each
    // returned path is taken relative to that root, and its size is read there for the TREE
    // record.
    if (action == QLatin1String("tree") && need(1, 2)
        && (w.at(1) == QLatin1String("repo") || w.at(1) == QLatin1String("work"))) {
        const bool repo = w.at(1) == QLatin1String("repo");
        const QString root = repo ? m_host->options().repository : m_host->options().workingCopy;
        const QString dir = w.value(2);
        if (!dir.isEmpty() && !Host::isValidRelativePath(dir))
            return fail(QStringLiteral("bad folder ") + dir);
        for (const QString &file : listFiles(root, dir)) {
            const qint64 size = QFileInfo(root + QLatin1Char('/') + file).size();
            m_host->record(QStringLiteral("TREE %1 %2 %3").arg(w.at(1), Host::quote(file), QString::number(size)));
        }
        return true;
    }
    if (action == QLatin1String("screenshot") && need(1, 2)) {
        if (!m_window)
            return fail(QStringLiteral("no window to take a picture of"));
        // An optional second word names a page, which is activated first. The pump lets the page's
        // pending work show before the window is captured.
        if (n > 1 && !m_host->activate(w.at(2)))
            return fail(QStringLiteral("cannot activate ") + w.at(2));
        m_host->pump();
        const QString file = resolveScreenshot(w.at(1));
        QDir().mkpath(QFileInfo(file).absolutePath());
        if (!m_window->saveScreenshot(file))
            return fail(QStringLiteral("cannot save ") + file);
        m_screenshots << file;
        m_host->record(QStringLiteral("SCREENSHOT %1 %2").arg(Host::quote(m_host->currentPage()), Host::quote(w.at(1))));
        return true;
    }
    // Both forms refuse a path that Host::isValidRelativePath rejects. write-work creates missing
    // folders, replaces the whole file with the UTF-8 text, and fails when opening or writing
    // fails. remove-work fails when the file cannot be removed, including when it does not exist.
    if ((action == QLatin1String("write-work") && need(2, 2)) || (action == QLatin1String("remove-work") && need(1, 1))) {
        // Stands for an edit the user makes in the working copy.
        const QString path = w.at(1);
        if (!Host::isValidRelativePath(path))
            return fail(QStringLiteral("bad path ") + path);
        const QString file = m_host->options().workingCopy + QLatin1Char('/') + path;
        if (action == QLatin1String("remove-work")) {
            if (!QFile::remove(file))
                return fail(QStringLiteral("cannot remove ") + path);
        } else {
            QDir().mkpath(QFileInfo(file).absolutePath());
            QFile f(file);
            if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(w.at(2).toUtf8()) < 0)
                return fail(QStringLiteral("cannot write ") + path);
        }
        m_host->record(QStringLiteral("EDIT %1 %2").arg(action == QLatin1String("remove-work") ? QStringLiteral("remove") : QStringLiteral("write"), Host::quote(path)));
        return true;
    }
    if (action == QLatin1String("echo")) {
        // Any number of words is allowed. They are joined with single spaces, so the line's own
        // spacing and quotes are not kept.
        m_host->note(w.mid(1).join(QLatin1Char(' ')));
        return true;
    }
    // Reached by an unknown action and by a known action with the wrong number of words.
    return fail(QStringLiteral("unknown or malformed action: ") + trimmed);
}

} // namespace host
} // namespace zelk
