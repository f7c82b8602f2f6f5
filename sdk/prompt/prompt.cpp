/*
 * Routes every user prompt through one process-wide handler pointer. Each convenience call builds
 * a Request that sets only its own kind's fields, passes it to the current handler and returns the
 * Answer field for that kind. DefaultHandler turns each request into a modal Qt dialog. Recorder
 * installs itself when constructed, logs each request and answers from its queues, with a fallback
 * for each kind. setHandler swaps the pointer without taking ownership, so an installed handler
 * must stay alive until it is replaced.
 */
#include "prompt.h"

#include <QInputDialog>
#include <QPushButton>

namespace zelk {
namespace prompt {

// Gives the lowercase word that starts each Recorder log line. "?" is only reached for a value
// outside the enum.
const char *kindName(Kind kind)
{
    switch (kind) {
    case Kind::Information: return "information";
    case Kind::Warning: return "warning";
    case Kind::Critical: return "critical";
    case Kind::Question: return "question";
    case Kind::Choice: return "choice";
    case Kind::Item: return "item";
    case Kind::Text: return "text";
    case Kind::Dialog: return "dialog";
    }
    return "?";
}

Handler::~Handler() = default;

namespace {
// The default handler lives for the whole process. g_handler starts at it and setHandler never
// stores null, so g_handler is never null.
DefaultHandler g_default;
Handler *g_handler = &g_default;
} // namespace

Handler *setHandler(Handler *h)
{
    Handler *previous = g_handler;
    // Null maps back to the default. The returned pointer lets a caller reinstate the handler it
    // displaced.
    g_handler = h ? h : &g_default;
    return previous;
}

Handler *handler() { return g_handler; }

Answer DefaultHandler::ask(const Request &r)
{
    Answer a;
    switch (r.kind) {
    case Kind::Information:
    case Kind::Warning:
    case Kind::Critical:
    case Kind::Question: {
        const QMessageBox::Icon icon = r.kind == Kind::Information ? QMessageBox::Information
            : r.kind == Kind::Warning                              ? QMessageBox::Warning
            : r.kind == Kind::Critical                             ? QMessageBox::Critical
                                                                   : QMessageBox::Question;
        QMessageBox box(icon, r.caption, r.text, r.buttons, r.parent);
        // Plain text, so host-supplied text containing markup is shown literally.
        box.setTextFormat(Qt::PlainText);
        // NoButton leaves the choice of default button to QMessageBox.
        if (r.defaultButton != QMessageBox::NoButton)
            box.setDefaultButton(r.defaultButton);
        a.button = static_cast<QMessageBox::StandardButton>(box.exec());
        break;
    }
    case Kind::Choice: {
        QMessageBox box(QMessageBox::Question, r.caption, r.text, QMessageBox::NoButton, r.parent);
        box.setTextFormat(Qt::PlainText);
        QList<QAbstractButton *> buttons;
        for (int i = 0; i < r.choices.size(); ++i) {
            // ActionRole buttons carry no result code, so the pressed button is found afterwards
            // by its position in this list.
            QPushButton *b = box.addButton(r.choices.at(i), QMessageBox::ActionRole);
            buttons << b;
            if (i == r.defaultIndex)
                box.setDefaultButton(b);
        }
        // An out-of-range escapeIndex, such as the default -1, sets no escape button.
        if (r.escapeIndex >= 0 && r.escapeIndex < buttons.size())
            box.setEscapeButton(buttons.at(r.escapeIndex));
        box.exec();
        const int pressed = buttons.indexOf(box.clickedButton());
        // A close that hits none of the listed buttons yields escapeIndex, which is -1 by default.
        a.index = pressed >= 0 ? pressed : r.escapeIndex;
        break;
    }
    case Kind::Item:
        a.text = QInputDialog::getItem(r.parent, r.caption, r.text, r.choices, r.defaultIndex,
                                       r.editable, &a.ok);
        break;
    case Kind::Text:
        a.text = QInputDialog::getText(r.parent, r.caption, r.text, QLineEdit::Normal,
                                       r.initialText, &a.ok);
        break;
    case Kind::Dialog:
        // A null dialog is answered as rejected and nothing is shown.
        a.result = r.dialog ? r.dialog->exec() : QDialog::Rejected;
        break;
    }
    return a;
}

// Fills only the fields common to every kind. The callers then set the fields their kind needs.
static Request make(Kind kind, QWidget *parent, const QString &caption, const QString &text)
{
    Request r;
    r.kind = kind;
    r.parent = parent;
    r.caption = caption;
    r.text = text;
    return r;
}

void information(QWidget *parent, const QString &caption, const QString &text)
{
    // The answer is discarded, since these boxes report nothing back to the caller.
    g_handler->ask(make(Kind::Information, parent, caption, text));
}

void warning(QWidget *parent, const QString &caption, const QString &text)
{
    g_handler->ask(make(Kind::Warning, parent, caption, text));
}

void critical(QWidget *parent, const QString &caption, const QString &text)
{
    g_handler->ask(make(Kind::Critical, parent, caption, text));
}

QMessageBox::StandardButton question(QWidget *parent, const QString &caption, const QString &text,
                                     QMessageBox::StandardButtons buttons,
                                     QMessageBox::StandardButton defaultButton)
{
    Request r = make(Kind::Question, parent, caption, text);
    r.buttons = buttons;
    r.defaultButton = defaultButton;
    return g_handler->ask(r).button;
}

int choice(QWidget *parent, const QString &caption, const QString &text, const QStringList &buttons,
           int defaultIndex, int escapeIndex)
{
    Request r = make(Kind::Choice, parent, caption, text);
    r.choices = buttons;
    r.defaultIndex = defaultIndex;
    r.escapeIndex = escapeIndex;
    return g_handler->ask(r).index;
}

QString getItem(QWidget *parent, const QString &caption, const QString &label,
                const QStringList &items, int current, bool editable, bool *ok)
{
    Request r = make(Kind::Item, parent, caption, label);
    r.choices = items;
    r.defaultIndex = current;
    r.editable = editable;
    const Answer a = g_handler->ask(r);
    if (ok)
        *ok = a.ok;
    return a.text;
}

QString getText(QWidget *parent, const QString &caption, const QString &label,
                const QString &initial, bool *ok)
{
    Request r = make(Kind::Text, parent, caption, label);
    r.initialText = initial;
    const Answer a = g_handler->ask(r);
    if (ok)
        *ok = a.ok;
    return a.text;
}

int exec(QDialog *dialog)
{
    // Parent and caption come from the dialog itself, so a recorder's log line names the dialog by
    // its window title.
    Request r = make(Kind::Dialog, dialog ? dialog->parentWidget() : nullptr,
                     dialog ? dialog->windowTitle() : QString(), QString());
    r.dialog = dialog;
    return g_handler->ask(r).result;
}

// --- Recorder ---------------------------------------------------------------

Recorder::Recorder() { m_previous = setHandler(this); }

Recorder::~Recorder()
{
    // Restores the previous handler only if this recorder is still installed; a handler installed
    // after it stays. A previous value equal to this maps to null, which means the default.
    if (g_handler == this)
        setHandler(m_previous == this ? nullptr : m_previous);
}

// True while any queue still holds a scripted answer that no request consumed.
bool Recorder::hasPendingAnswers() const
{
    return !m_buttons.isEmpty() || !m_choices.isEmpty() || !m_items.isEmpty() || !m_texts.isEmpty()
        || !m_dialogs.isEmpty();
}

Answer Recorder::ask(const Request &r)
{
    // The request is recorded before any answer is chosen, so requests that have no scripted
    // answer still appear in the log and the transcript.
    Entry e{r.kind, r.caption, r.text, r.dialog ? r.dialog->objectName() : QString()};
    m_entries << e;
    if (onRecord)
        onRecord(line(e));

    Answer a;
    switch (r.kind) {
    case Kind::Information:
    case Kind::Warning:
    case Kind::Critical:
    case Kind::Question:
        // Fallback order is the queued button, then the request's default, then Ok, then Yes. With
        // question()'s defaults (Yes|No, no default button) and an empty queue, the answer is Yes.
        if (!m_buttons.isEmpty())
            a.button = m_buttons.takeFirst();
        else if (r.defaultButton != QMessageBox::NoButton)
            a.button = r.defaultButton;
        else if (r.buttons & QMessageBox::Ok)
            a.button = QMessageBox::Ok;
        else if (r.buttons & QMessageBox::Yes)
            a.button = QMessageBox::Yes;
        else
            a.button = QMessageBox::NoButton;
        break;
    case Kind::Choice:
        // Each queue is consumed only by requests of its own kind, so prompts of other kinds in
        // between do not take its answers.
        a.index = !m_choices.isEmpty() ? m_choices.takeFirst() : r.defaultIndex;
        break;
    case Kind::Item:
        if (!m_items.isEmpty()) {
            const auto p = m_items.takeFirst();
            a.text = p.first;
            a.ok = p.second;
        } else {
            // QStringList::value gives an empty string when defaultIndex is out of range, yet ok
            // is still true.
            a.text = r.choices.value(r.defaultIndex);
            a.ok = true;
        }
        break;
    case Kind::Text:
        if (!m_texts.isEmpty()) {
            const auto p = m_texts.takeFirst();
            a.text = p.first;
            a.ok = p.second;
        } else {
            a.text = r.initialText;
            a.ok = true;
        }
        break;
    case Kind::Dialog:
        // The script runs in place of exec(), and its return value becomes the result.
        a.result = !m_dialogs.isEmpty() ? m_dialogs.takeFirst()(r.dialog) : int(QDialog::Rejected);
        break;
    }
    return a;
}

QString Recorder::line(const Entry &e)
{
    // A Warning captioned "Error" with text "a\nb" becomes "warning Error: a\\nb". Newlines are
    // escaped, so each entry stays on one line.
    QString line = QString::fromLatin1(kindName(e.kind)) + QLatin1Char(' ') + e.caption;
    if (e.kind == Kind::Dialog && !e.dialogName.isEmpty())
        line += QStringLiteral(" [") + e.dialogName + QLatin1Char(']');
    if (!e.text.isEmpty())
        line += QStringLiteral(": ") + QString(e.text).replace(QLatin1Char('\n'), QStringLiteral("\\n"));
    return line;
}

QStringList Recorder::log() const
{
    QStringList lines;
    for (const Entry &e : m_entries)
        lines << line(e);
    return lines;
}

int Recorder::count(Kind kind) const
{
    int n = 0;
    for (const Entry &e : m_entries)
        n += e.kind == kind;
    return n;
}

} // namespace prompt
} // namespace zelk
