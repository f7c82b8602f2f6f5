#pragma once
// The process editor panel: shows one process of the registry with the
// fields its rule needs, writes the edits back into the record and tells
// the main widget of every edit and every navigation request.

#include "proc_config.h"
#include "logicbench/records/modules.h"
#include "logicbench/records/process.h"

#include <QListWidgetItem>
#include <QStringList>

class QTime;

namespace logicbench {

class cAcqFileData;

// One row of the AND and OR input lists: a process name and whether it
// names a known process. An unknown name is drawn red on yellow (white on
// dark red when selected).
class ContributorListBoxItem : public QListWidgetItem
{
public:
    ContributorListBoxItem(QListWidget *list, const QString &text, int valid);
    int valid() const { return m_valid; }

private:
    int m_valid;
};

class cProc_dialog : public proc_config
{
    Q_OBJECT

public:
    // `groups` is the main widget's group list (first entry: the empty
    // group); it is not owned and must outlive the panel.
    explicit cProc_dialog(QStringList *groups, QWidget *parent = nullptr,
                          const char *name = nullptr, Qt::WindowFlags flags = {});
    ~cProc_dialog() override;

    // Shows a process. The process shown so far is stored first when
    // storeFirst is true or when it is another process. Null keeps the panel
    // as it is (after the store).
    void showProcess(cProcess *process, bool storeFirst);
    // Shows that no process (true) or several (false) are selected. The
    // shown process is stored first unless storeFirst is false (for a record
    // that is being destroyed).
    void clearPanel(bool noneSelected, bool storeFirst = true);
    // Writes the fields into the shown record; false when none is shown.
    bool storeProcess();
    bool isChanged() const { return m_changed; }
    cProcess *shownProcess() const { return m_process; }
    // Redraws the inputs of the shown process after a picker replaced them.
    void showInputs();
    void setReadOnly(bool readOnly);
    void setProcessCount(int count);
    // Refills the group box from the group list.
    void refillGroups();
    // For list operations that changed the shown record: the group box and
    // the Latch and Ack Once boxes show the new values, without reporting a
    // change. A store then keeps them.
    void showGroup(const QString &group);
    void showLatchAck(bool latchOn, bool ackOnceOn);

    // Rescan a system's inputs and outputs folder (full local paths).
    // `listed`: the folder as listed beforehand (see InputModuleCache::scan).
    bool loadInputModules(const QString &dir, InputFolderListing *listed = nullptr);
    bool loadOutputModules(const QString &dir);
    // Another system is chosen: the modules of the folders scanned so far
    // are no longer offered or looked up until the next scan.
    void forgetModules();

public slots:
    void editAcqSlot();
    void setMask();
    void setMask(const QString &name);
    void changeHoldoff(const QString &text);
    void inputSlotChange(const QString &name);
    void inputBlockChange(const QString &name);
    void enableTruthDeleteCol(int row, int col);
    void navOutputModule();
    void navContributesTo();
    void enableNavigate();
    void deleteTruthColumn();
    void changeFunction(const QString &text);
    void changeGroup(const QString &text);
    void startTimeChanged(const QTime &time);
    void endTimeChanged(const QTime &time);
    void itemChanged();
    void itemChanged(int);
    // The notes changed: characters the file cannot hold are taken out.
    void notesChanged();
    void itemChanged(int, int);
    void addTruthColumn();

signals:
    void updateProc(cProcess *process);
    void itemsChanged();
    void navToProc(QString name);
    void navToOutput(QString module, QString sEditor);
    void navToAck(QString slot, QString sModule, QString sEditor);

private:
    void clearFields(bool noneSelected, bool keepContributors);
    void showPage();
    void showInputPage();
    void showInputList(QListWidget *list);
    void fillTruthTable();
    void reconcileTruthTable();
    void markChanged();
    void showName(QLabel *label, const QString &name, bool redText);
    // The module of the last scanned inputs folder with that display name
    // and the lowest number; null when none (or numbered 0).
    const cAcqFileData *moduleNamed(const QString &displayName) const;

    QStringList *m_groups;
    QString m_inputsDir;   // the inputs folder scanned last
    cProcess *m_process = nullptr;
    bool m_changed = false;
    bool m_readOnly = false;   // setReadOnly: nothing of the record can be edited
    // The shown record's start (end) text is no valid time and the editor
    // has not been changed since: storing keeps the record's text.
    bool m_startUnset = false;
    bool m_endUnset = false;
};

} // namespace logicbench
