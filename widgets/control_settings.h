#pragma once
// The control-settings store: how the user left lists, tables, splitters and
// windows, kept from one run of the host to the next in the settings store
// (QSettings, INI form) under "VX_ConfigEdit/Controls/" + the caller's key.
// By convention the key is the plug-in's menu path, "/", and a widget name,
// for example "Home/Alarms/Inputs/cZELK acquisition/FileList".
//
// Value forms (decimal, no blanks):
//   list view, table: "<own width>,<column 0 width>,<column 1 width>,..."
//   splitter:         "<pane 0>,<pane 1>,...," (each size followed by a comma)
//   window:           "<x>,<y>,<width>,<height>,true|false"
// Each call opens and closes its own settings object; nothing is kept in
// memory between calls. Restoring a key that was never written changes
// nothing.

#include <QPoint>
#include <QSize>
#include <QString>

class QSplitter;
class QWidget;
class QTableView;
class QTreeView;

namespace zelk {

// The INI file behind the store (the toolkit's user-scope location for the
// organisation "ZELK" and the application "zelk-config").
QString controlSettingsFile();

void writeControlSetting(const QString &value, const QString &key);
// The value under the key; a null string when there is none. A value that
// the store hands back as a list (commas typed into the file by hand) is
// joined with "," again.
QString readControlSetting(const QString &key);

void saveListViewState(QTreeView *view, const QString &key);
void restoreListViewState(QTreeView *view, const QString &key);
void saveTableState(QTableView *table, const QString &key);
void restoreTableState(QTableView *table, const QString &key);
void saveSplitterState(QSplitter *splitter, const QString &key);
void restoreSplitterState(QSplitter *splitter, const QString &key);
void saveWindowState(const QPoint &pos, const QSize &size, const bool &maximized, const QString &key);
// The window's place and size as saveWindowState stores them; a maximised
// window keeps the place and size it has when not maximised (it is not
// shown again to find them).
void saveWindowState(const QWidget *window, const QString &key);
// Fills the three out-arguments from a stored value of five fields; leaves
// them as they are when there is no value or it has fewer fields.
void restoreWindowState(QPoint &pos, QSize &size, bool &maximized, const QString &key);

} // namespace zelk
