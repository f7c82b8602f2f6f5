#pragma once
// What the process list's editing operations do to the processes, free of
// widgets: the names they make, the update of the processes that use a
// renamed one, the delete loop, the group list and the name filter. The
// page (alm_process) turns rows into names, asks the user and redraws.

#include "logicbench/records/process.h"

#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

namespace logicbench {

// ------------------------------------------------------------------ names

// True when a new process may not take the name: a record holds it, or a
// section of the file that did not become a record does (a second section of
// that name would shadow one of them on the next read).
bool isNameTaken(const ProcessRegistry &registry, const QString &name);

// The first n = 1, 2, 3 ... for which pattern(n) is a free name.
int firstFreeNumber(const ProcessRegistry &registry, const std::function<QString(int)> &pattern);

// "New_Proc_%d" with the first free n.
QString newProcessName(const ProcessRegistry &registry);

// The longest text with which every name begins (empty for no names).
QString commonPrefix(const QStringList &names);

// The name of a gate over the selected names: prefix + "_Overall" ("_" left
// out when the prefix ends with one), then base + "_%d"; "New_Proc_%d" when
// the names share no first character.
QString gateName(const ProcessRegistry &registry, const QStringList &selected);

// "copy_%d_of_%s": the base is the text after the first "_of_" when the
// source is itself a copy ("copy_..._of_..."), else the source's name.
QString duplicateName(const ProcessRegistry &registry, const QString &source);

// ------------------------------------------------------------- new records

// Every field of `from` except the name goes into `to`.
void copyProcessFields(const cProcess &from, cProcess &to);

// A new record of the given name through the one name check of the page:
// the name must be a valid item name and not taken. Null on refusal, with
// the reason in `why`.
cProcess *addNewProcess(ProcessRegistry &registry, const QString &name, QString *why = nullptr);

// A new OR record whose inputs are the selected names in list order, under
// gateName(). Null on refusal (see addNewProcess).
cProcess *addGate(ProcessRegistry &registry, const QStringList &selected, QString *why = nullptr);

// A copy of the record `source` under duplicateName(). Null on refusal.
cProcess *addDuplicate(ProcessRegistry &registry, const QString &source, QString *why = nullptr);

// ------------------------------------------------------------------ rename

// The names of the records that use `name`: once for each AND, OR or TRUTH
// input, the first input of NOT and HOLDOFF, and the mask. Empty when no
// record uses it.
QStringList usersOf(const ProcessRegistry &registry, const QString &name);

// Renames a record and its registry key. Refused (false, nothing changed)
// when the new name is not a valid item name, is taken (the old name
// included) or the old one names no record; `why` says why.
bool renameProcess(ProcessRegistry &registry, const QString &oldName, const QString &newName,
                   QString *why = nullptr);

// Points every use of oldName at newName: AND and OR drop the first
// occurrence and append the new name; TRUTH replaces the first occurrence in
// place (the truth table keeps its rows); NOT and HOLDOFF take the single
// new name when their first input is the old one; masks follow.
void updateDependencies(ProcessRegistry &registry, const QString &oldName, const QString &newName);

// ------------------------------------------------------------------ delete

// The answers of the four-button box asked for a used process.
enum DeleteAnswer { DeleteYes = 0, DeleteYesToAll = 1, DeleteNo = 2, DeleteCancel = 3 };

// What the page does around each step of the delete loop.
struct DeleteSteps
{
    // Called before each name is looked at.
    std::function<void(const QString &)> show;
    // Asked for a used process unless "Yes to All" was answered (the page
    // shows its row); returns a DeleteAnswer.
    std::function<int(const QString &)> ask;
    // Called after a record left the registry, still alive (the page drops
    // its row and stops showing it).
    std::function<void(cProcess *)> removed;
};

// Takes the records of the names out of the registry, in order, asking for
// each one that other records use (looked at when it comes up, so a record
// used only by one deleted before is not asked for). Names the registry does
// not hold are skipped; "Cancel" ends the loop. The records taken are handed
// back, still alive, for the caller to destroy once nothing shows them.
std::vector<std::unique_ptr<cProcess>> deleteProcesses(ProcessRegistry &registry,
                                                       const QStringList &names,
                                                       const DeleteSteps &steps);

// ------------------------------------------------------------------ groups

// The group list: sorted, the empty group first. `name` is appended unless
// empty or listed; true when it was.
bool addGroup(QStringList &groups, const QString &name);
void sortGroups(QStringList &groups);

// Renames a group in the list and in every record of it; false (nothing
// changed) when the new name is listed already (the old one included), or
// either name is empty. The names of the records changed go to `changed`.
bool renameGroup(QStringList &groups, ProcessRegistry &registry, const QString &oldName,
                 const QString &newName, QStringList *changed = nullptr);

// Drops a group from the list; its records get the empty group. The names of
// the records changed go to `changed`.
void deleteGroup(QStringList &groups, ProcessRegistry &registry, const QString &name,
                 QStringList *changed = nullptr);

// Why a group may not be renamed to `newName`, as the box that tells it:
// caption "Process" with the name check's reason when `newName` is not a
// valid item name, caption "Rename Process" when the list holds it already
// (the old name included). Both empty when the rename may go ahead.
struct GroupRefusal
{
    QString caption;
    QString text;
    bool isEmpty() const { return text.isEmpty(); }
};
GroupRefusal groupRenameRefusal(const QStringList &groups, const QString &oldName,
                                const QString &newName);

// -------------------------------------------------------------- navigation

// The argument of the host's "navigate" to a module of an alarm page and a
// place in it: "tool,module;target". Empty (nothing is sent) when the tool
// is not an alarm module page or the module name holds ";" (it would split
// the module from the target).
QString moduleNavigation(const QString &configTool, const QString &moduleName,
                         const QString &target);

// ------------------------------------------------------------------ filter

// The name filter of the process list: a wildcard pattern ("*" any run,
// "/" included; "?" one character; "[...]" a set), letter case counting,
// searched anywhere in the name.
QRegularExpression nameFilter(const QString &pattern);
bool nameFilterMatches(const QRegularExpression &filter, const QString &name);
// The same filter as a test of names: a pattern without "*", "?" or "["
// is searched for as plain text (the same answer without running a
// regular expression over each of thousands of names).
std::function<bool(const QString &)> nameFilterTest(const QString &pattern);

} // namespace logicbench
