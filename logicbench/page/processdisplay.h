#pragma once
// What the process list and the panel show: the rows of a read of the
// process file (or none, for a system left), which rows the name filter
// and the contributor check leave, and which process the panel shows (the
// row selected, a process asked for by name: navigation waits until its
// system's file is read), with the record changes that keep the panel in
// step (the panel's edits stored first, the records shown again after).
// The page (alm_process) wires it to its list, its panel and its slots;
// the list-editing operations (processlistedits.h, processfieldedits.h)
// show rows through it.

#include "logicbench/records/procfile.h"

#include <QString>

#include <functional>

class QLineEdit;
class QWidget;

template <typename T> class QList;

namespace logicbench {

class cProc_dialog;
class cProcess;
class ProcessDocument;
class ProcessListView;
class ProcessListViewItem;

// The parts of the process page its helpers work on (not owned).
struct ProcessPageParts
{
    QWidget *page = nullptr;   // the parent of the boxes asked
    ProcessDocument *doc = nullptr;
    cProc_dialog *panel = nullptr;
    ProcessListView *list = nullptr;
    QLineEdit *filterEdit = nullptr;
    // The page's markDirty (a change only counts while the page is
    // editable).
    std::function<void()> markDirty;
    // Enables the actions and the panel after the editable state.
    std::function<void()> updateEditing;

    // The current system's file is held and its processes are shown.
    bool isEditable() const;
};

class ProcessDisplay
{
public:
    explicit ProcessDisplay(ProcessPageParts parts);

    // The process shown last (its row selected alone); null when none.
    cProcess *current() const { return m_current; }
    void forgetCurrent() { m_current = nullptr; }
    // A name navigation asked for before its system's file was read.
    QString pending() const { return m_pending; }

    // The process file read (relative path; its stamp `now`) is shown:
    // the rows kept in place when it lists the processes they show, the
    // groups, the process count, then the process navigation waits for or
    // the one shown before. The panel's edits go on top of the file read.
    // What the merge of the page's changes refused is handed back.
    MergeOutcome showRead(const QString &relPath, const FileStamp &now);
    // The list, the registry and the panel emptied (the process shown is
    // stored first when `storeFirst`), the modules forgotten.
    void clear(bool storeFirst);

    // The selection changed: the one row selected is shown, else nothing.
    void showSelected();
    // Shows the process of a row in the panel (it becomes current).
    void show(ProcessListViewItem *row);
    // Shows the process of that name, its row selected alone and current
    // (a row the filter hides shows every row again first); waits while
    // the system's file is not read, and warns of a name not listed. The
    // name is taken by value: it may be the pending name, which it clears.
    void showNamed(QString name);

    // The record is about to be destroyed: the panel stops showing it and
    // it stops being current.
    void letGo(cProcess *record);

    // Changes the records of the rows (each one's record and row given to
    // `change`), stores the panel once before and shows the last row's
    // process after.
    void changeRecords(const QList<ProcessListViewItem *> &rows,
                       const std::function<void(cProcess &, ProcessListViewItem *)> &change);
    // Every row's validity from its record, and the list drawn again.
    void updateValidity();

    // The name filter typed; the filter cleared (rows a contributor check
    // hid come back too); the contributor check's dialog run and its rows
    // shown, its note put into the filter field without filtering again.
    void filterChange(const QString &text);
    void clearFilter();
    void checkContributors();

private:
    void fillContributesTo(const QString &name);

    ProcessPageParts m_parts;
    cProcess *m_current = nullptr;
    QString m_pending;
    // Off while the contributor check writes its note into the field.
    bool m_filtering = true;
};

} // namespace logicbench
