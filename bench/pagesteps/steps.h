#pragma once
// The user steps of the page-steps benchmark: each step is an untimed
// preparation and a timed action, driven through the host core as a user
// meets it, the time running from the action to the host's replies
// delivered, the event loop idle and the window painted once.

#include "platform/host/host.h"
#include "platform/host/hostwindow.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace zelk {
namespace prompt {
class Recorder;
}
namespace bench {

// What a step works on: the host, its window, the page the step belongs to
// and the round (steps that pick a row take another one each round).
struct StepContext
{
    host::Host *host = nullptr;
    host::HostWindow *window = nullptr;
    prompt::Recorder *prompts = nullptr;
    QString page;        // menu path of the page the step belongs to
    QString workingCopy; // the pages' rootDir
    int round = 0;

    // Host replies delivered, posted events run, the window painted.
    void settle();
};

// ZELK_STEPS_GRAB=<folder>: the window as shown after a step, saved as
// <folder>/<title>.png, and every widget of the window (class, object name
// path, geometry in the window, shown, enabled, text) listed in
// <folder>/<title>.txt, to compare two builds' runs. Nothing when unset.
void grabWindowState(const StepContext &c, const QString &title);

// A step returns an empty text when it could be done, else what stood in
// the way (the step is then reported as not done).
using StepFn = std::function<QString(StepContext &)>;

struct Step
{
    QString name;
    StepFn prepare;   // untimed, may be empty
    StepFn act;       // timed, with the settling after it
    // Untimed, after the action, may be empty: undoes what would leave
    // later rounds more to work on.
    StepFn cleanup = {};
};

struct PageSteps
{
    QString title;      // printed
    QString plugin;     // library name, lib<plugin>.so in the host's plug-in folder
    QString menuPath;
    QString scaleFile;  // file (relative to the working copy) whose read time is printed for scale
    std::vector<Step> steps;
};

// --- building blocks of the table ---------------------------------------------
// The page made current (host activation); the first time it opens it.
StepFn showPage();
// The page closed, its changes discarded.
StepFn closePage();
// Another page current, then this one again (the timed part is the return).
// With `touch`, the other page is taken to have applied a change to that
// file (relative): it is rewritten with a new modification time first.
StepFn leavePage(const QString &otherPage, const QString &touch = QString());
StepFn comeBack();
// The page's alarm system selector: its "buttonChange" clicked and the
// system chosen in the box.
StepFn chooseSystem(const QString &system);
// A row of a list (by object name; "dock": the first list in the page's
// docks; empty: the page's list with the most rows)
// made current and selected. `row` < 0 counts from the end; `spread` adds
// round * spread so that each round picks another row. A row whose cell under
// the heading `passHeading` reads `passText` is passed over for the next one
// (rows where the field edited next does not apply).
StepFn pickRow(const QString &list, int row, int spread = 0, const QString &passHeading = QString(),
               const QString &passText = QString());
// A row of a list chosen by its first column's text.
StepFn pickNamed(const QString &list, const QString &text);
// A field edited (zelk::testsupport::editWidget), `values` in turn per
// round: "click" or "1"/"0" for a button, a number for a spin box, a text
// for a line edit (finished as on leaving it) or a plain text edit, an entry
// of a combo box.
StepFn editField(const QString &name, const QStringList &values);
// The host's Apply on the page.
StepFn applyPage();
// The host's navigation to another page with a context.
StepFn navigate(const QString &target, const QString &context);
// Text typed into a filter line edit (`text` empty: cleared).
StepFn typeFilter(const QString &name, const QString &text);
// The clipboard set to `text`, then the button or action `name` clicked.
StepFn paste(const QString &name, const QString &text);
// Rows of a list put on the clipboard as its copy leaves them (cells
// joined by tabs, lines by CR LF): `count` rows from `first` of the list
// (by object name; empty: the page's list with the most rows), the first
// cell of each renamed `prefix` + its number, so they are new rows.
StepFn copyRows(const QString &list, int first, int count, const QString &prefix);
// The button or action `name` clicked with the clipboard as it is, the
// choice box it raises answered with `choice`.
StepFn pasteClipboard(const QString &name, int choice);
// The rows of a list whose first cell starts with `prefix` selected, then
// the button `name` clicked, the choice box it raises answered with
// `choice`.
StepFn removeRows(const QString &list, const QString &prefix, const QString &name, int choice);
// Several in turn.
StepFn sequence(std::vector<StepFn> parts);

// --- running ------------------------------------------------------------------
struct StepResult
{
    QString page;
    QString step;
    std::vector<double> ms;  // one per round
    QString problem;         // first problem met, if any
};

} // namespace bench
} // namespace zelk
