#pragma once
// The one way the system asks the user anything: message boxes, choosers,
// text input and modal dialogs. A process holds one handler; the default one
// shows real Qt dialogs, tests and the headless host install a recorder that
// answers from a script. Plug-ins never call QMessageBox or exec() directly.

#include <QDialog>
#include <QMessageBox>
#include <QStringList>

#include <functional>

#include "sdk/prompt/prompt_export.h"

namespace zelk {
namespace prompt {

enum class Kind { Information, Warning, Critical, Question, Choice, Item, Text, Dialog };

ZELK_PROMPT_EXPORT const char *kindName(Kind kind);

// What a handler is asked. Only the fields of the request's kind are set.
struct Request
{
    Kind kind = Kind::Information;
    QWidget *parent = nullptr;
    QString caption;
    QString text;                   // message or label
    QMessageBox::StandardButtons buttons = QMessageBox::Ok;
    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
    QStringList choices;            // Choice: button texts; Item: the items
    int defaultIndex = 0;           // Choice: default button; Item: current item
    int escapeIndex = -1;           // Choice: what Escape or closing returns
    bool editable = false;          // Item
    QString initialText;            // Text
    QDialog *dialog = nullptr;      // Dialog
};

// The answer. Message boxes answer `button`; Choice answers `index`
// (escapeIndex when closed); Item and Text answer `text` and `ok`; Dialog
// answers `result` (QDialog::Accepted or Rejected).
struct Answer
{
    QMessageBox::StandardButton button = QMessageBox::NoButton;
    int index = -1;
    QString text;
    bool ok = false;
    int result = QDialog::Rejected;
};

class ZELK_PROMPT_EXPORT Handler
{
public:
    virtual ~Handler();
    virtual Answer ask(const Request &request) = 0;
};

// The handler that shows real dialogs.
class ZELK_PROMPT_EXPORT DefaultHandler : public Handler
{
public:
    Answer ask(const Request &request) override;
};

// Installs a handler for the process (not owned); null restores the default.
// Returns the previous one.
ZELK_PROMPT_EXPORT Handler *setHandler(Handler *handler);
ZELK_PROMPT_EXPORT Handler *handler();

// Convenience calls, all through the current handler.
ZELK_PROMPT_EXPORT void information(QWidget *parent, const QString &caption, const QString &text);
ZELK_PROMPT_EXPORT void warning(QWidget *parent, const QString &caption, const QString &text);
ZELK_PROMPT_EXPORT void critical(QWidget *parent, const QString &caption, const QString &text);
ZELK_PROMPT_EXPORT QMessageBox::StandardButton
question(QWidget *parent, const QString &caption, const QString &text,
         QMessageBox::StandardButtons buttons = QMessageBox::Yes | QMessageBox::No,
         QMessageBox::StandardButton defaultButton = QMessageBox::NoButton);
// A box with buttons of the given texts; returns the index pressed, or
// escapeIndex when the box is closed or Escape is pressed.
ZELK_PROMPT_EXPORT int choice(QWidget *parent, const QString &caption, const QString &text,
                              const QStringList &buttons, int defaultIndex = 0, int escapeIndex = -1);
ZELK_PROMPT_EXPORT QString getItem(QWidget *parent, const QString &caption, const QString &label,
                                   const QStringList &items, int current, bool editable, bool *ok);
ZELK_PROMPT_EXPORT QString getText(QWidget *parent, const QString &caption, const QString &label,
                                   const QString &initial, bool *ok);
// Runs a modal dialog; the recorder may fill its widgets and accept it.
ZELK_PROMPT_EXPORT int exec(QDialog *dialog);

// A handler for tests and the headless host: records every request as
// "<kind> <caption>: <text>" and answers from scripted queues, or with the
// defaults below when a queue is empty (first choice, Ok/the default button,
// current item, rejected dialog).
class ZELK_PROMPT_EXPORT Recorder : public Handler
{
public:
    Recorder();
    ~Recorder() override;   // restores the handler it replaced

    Answer ask(const Request &request) override;

    // Scripted answers, taken in order of the requests that need them.
    void answerButton(QMessageBox::StandardButton button) { m_buttons << button; }
    void answerChoice(int index) { m_choices << index; }
    void answerItem(const QString &text, bool ok = true) { m_items << qMakePair(text, ok); }
    void answerText(const QString &text, bool ok = true) { m_texts << qMakePair(text, ok); }
    // Runs on the dialog in place of exec(); returns the exec() result.
    void answerDialog(std::function<int(QDialog *)> script) { m_dialogs << std::move(script); }

    struct Entry
    {
        Kind kind;
        QString caption;
        QString text;
        QString dialogName;   // Dialog: the dialog's object name
    };
    const QList<Entry> &entries() const { return m_entries; }
    QStringList log() const;         // one line per request
    static QString line(const Entry &entry);
    int count(Kind kind) const;
    void clear() { m_entries.clear(); }
    bool hasPendingAnswers() const;

    // Called with each entry's line as it is recorded (the host transcript).
    std::function<void(const QString &)> onRecord;

private:
    Handler *m_previous = nullptr;
    QList<Entry> m_entries;
    QList<QMessageBox::StandardButton> m_buttons;
    QList<int> m_choices;
    QList<QPair<QString, bool>> m_items;
    QList<QPair<QString, bool>> m_texts;
    QList<std::function<int(QDialog *)>> m_dialogs;
};

} // namespace prompt
} // namespace zelk
