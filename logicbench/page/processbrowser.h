#pragma once
// The dock window of the process page, "Process List": the alarm system
// selector, the filter row ("Filter", "Check Process Filter", "Clear
// Filter", the filter field) and the process list's view over the rows of
// the page's document, sorted by name, its columns as the user left them.
// The page connects its parts to its slots.

#include <QString>

class CSitepick;
class QDockWidget;
class QLineEdit;
class QPushButton;

namespace logicbench {

class ProcessListModel;
class ProcessListView;

struct ProcessBrowser
{
    QDockWidget *dock = nullptr;
    CSitepick *selector = nullptr;
    QPushButton *checkFilterButton = nullptr;
    QPushButton *clearFilterButton = nullptr;
    QLineEdit *filterEdit = nullptr;
    ProcessListView *list = nullptr;
};

// The dock (no parent; named after the page) over `rows`.
ProcessBrowser makeProcessBrowser(const QString &pageName, ProcessListModel *rows);

} // namespace logicbench
