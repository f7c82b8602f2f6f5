#pragma once
#include "host.h"

class QAbstractItemView;
class QAction;
class QDialog;
class QLineEdit;
class QWidget;

namespace zelk {
namespace host {

class HostWindow;

// Runs host actions from a script, one per line (see docs/platform-host.md):
//   load <library|name|all>      open <menu>          activate <menu>
//   pump                         apply [<menu>]       about [<menu>]
//   dirty [<menu>]               navigate <menu> [<context>]
//   close [<menu>] [ask|apply|discard]
//   invoke <menu> <method> [<string>...]
//   order natural|lock-first|shuffle [<seed>]
//   seed-lock <path> [<user>]    unseed-lock <path>
//   fault download|lock|upload <path> [<text>]
//   fault status <op> <path> <n> fault case <path>
//   fault listing <path> fail|empty|garbage
//   answer button <name>         answer choice <n>
//   answer item <text> [cancel]  answer text <text> [cancel]
//   tree repo|work [<dir>]       screenshot <file.png> [<menu>]
//   write-work <path> <text>     remove-work <path>   (edits in the working copy)
//   click <menu> <object>        set <menu> <object> <value>
//                                (a button, or a spin box, line edit, combo
//                                box or check box of the page or its docks;
//                                of a list, tree or table the row whose first
//                                column reads the value is chosen)
//                                (click also triggers an action of the
//                                page's menus and tool bars by object name)
//   cell <menu> <object> <row> <column> <text>
//                                (a user's edit of one cell of a list or
//                                table of the page or its docks, the row
//                                whose first column reads <row>: made
//                                current and committed through the view's
//                                model, so its edit signals fire)
//   trigger <menu> <action>      (an action of the page, its docks or menus)
//   type <menu> <text> [confirm|cancel]
//                                (types into the open in-place editor of a
//                                list of the page or its docks, then Return
//                                or Escape)
//   answer dialog [<step> <value>]... accept|reject|<button>
//                                (the next modal dialog, step by step: a
//                                widget set as "set" does; "<table>[<row>,<column>]"
//                                a table cell ticked on/off or given a text
//                                (<row> a number or the text of column 0);
//                                "press <button>"; "screenshot <file.png>";
//                                then accepted, rejected or the button of
//                                that object name pressed)
//   show <menu> <object>         (SHOW line with what the widget shows: a
//                                label's plain text, a line edit's text or
//                                "***" for a password, a combo's current
//                                text, a spin box's value, a tab widget's
//                                current tab, a button's text)
//   wait <menu> <object> <text> [<seconds>]
//                                (runs the event loop until the widget shows
//                                the text or the time, 10 s by default, is
//                                over: WAIT ... ok|timeout)
//                                (set on a tab widget shows the tab of that
//                                label)
//   echo <text>
// Words are separated by blanks; "..." quotes a word (\" and \\ inside).
// A word starting with "#" starts a comment. Every action's effect shows in the transcript.
class ZELK_HOST_EXPORT ScriptRunner
{
public:
    ScriptRunner(Host *host, HostWindow *window = nullptr);

    // Relative library and screenshot paths are taken from here.
    void setBaseDir(const QString &dir) { m_baseDir = dir; }
    // Relative screenshot paths only (the base folder when not set).
    void setScreenshotDir(const QString &dir) { m_shotDir = dir; }
    // Runs every line; stops at the first bad line (false, with `error`
    // naming the line).
    bool run(const QString &script, QString *error = nullptr);
    bool runLine(const QString &line, QString *error = nullptr);
    QStringList screenshots() const { return m_screenshots; }

    static QStringList split(const QString &line, bool *ok = nullptr);

private:
    QString resolve(const QString &path) const;
    QString resolveScreenshot(const QString &path) const;
    // Sets a spin box, line edit, combo box (by text) or check box as a user
    // would, or chooses the row of a list, tree or table whose first column
    // reads the value; false with `why` for another widget or a bad value.
    static bool setWidgetValue(QWidget *widget, const QString &value, QString *why);
    // The value as the transcript shows it: "***" for a line edit in
    // password echo mode, so no password reaches a transcript.
    static QString recordedValue(const QWidget *widget, const QString &value);
    // Edits one cell of a table or tree as a user's finished edit does,
    // through the view's own in-place editor and its commit (a table's check
    // box cell is ticked): a table's row by number or column-0 text, a
    // tree's by column-0 text. A cell the view opens no editor for is read
    // only.
    static bool setCellValue(QAbstractItemView *view, const QString &rowText, int column,
                             const QString &value, QString *why);
    // What `show` and `wait` read of a widget; false for a widget they
    // do not read.
    static bool widgetText(QWidget *widget, QString *text);
    // One step of "answer dialog" run on the dialog; false with `why`.
    bool dialogStep(QDialog *dialog, const QString &step, const QString &value, QString *why);
    // The open in-place editor of an item view of the page or its docks.
    QLineEdit *inPlaceEditor(const QString &page) const;
    QAction *findAction(const QString &page, const QString &name) const;
    // A widget of the page (or of its dock windows) by object name.
    QWidget *findPageWidget(const QString &page, const QString &name) const;
    Host *m_host;
    HostWindow *m_window;
    QString m_baseDir;
    QString m_shotDir;
    QStringList m_screenshots;
};

} // namespace host
} // namespace zelk
