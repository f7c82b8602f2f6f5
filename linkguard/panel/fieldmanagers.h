#pragma once
// The field managers of the driver-status input editor: five objects that
// bind the detail widgets of the form to the list's current row and to the
// inputs. Each shows an input in its widgets (ShowInput) and writes them
// back (ApplyInput); its update slots follow the user's edits into the
// current row's cells, revalidate the row and emit itemChanged() (the
// shared zelk::InputFieldManager).
//
// Showing an input never changes it: a manager notes which of its values
// the user edited (not what showing an input set) and ApplyInput writes only
// those, so a driver number of -1 or 1000..4096, or a resilience count of 0
// or above 10, stays while an input is merely viewed.

#include "widgets/inputs/inputfieldmanager.h"

#include "linkguard/editing/workstation_list.h"

#include <QHash>
#include <QStringList>

class IGetDocuments;
class QTreeWidgetItem;

namespace linkguard {

class Calm_ListView;
class cInput;
class dialogBase;

class DialogFieldManager : public zelk::InputFieldManager
{
    Q_OBJECT

public:
    DialogFieldManager(dialogBase *form, IGetDocuments *documents);
    ~DialogFieldManager() override;

    // Does nothing in all five.
    virtual void ClearFields() {}
    virtual void ShowInput(const cInput &input) = 0;
    virtual void ApplyInput(cInput &input) = 0;

    // While set, widget changes are the panel showing an input, not edits.
    void setShowing(bool showing) { m_showing = showing; }
    // Whether the user edited this manager's values since the last
    // ShowInput.
    bool isEdited() const { return m_edited; }

protected:
    // Notes an edit of the user (not while an input is being shown).
    void noteEdit()
    {
        if (!m_showing)
            m_edited = true;
    }
    // Called by ShowInput: nothing edited yet.
    void resetEdits() { m_edited = false; }
    bool isShowing() const { return m_showing; }

    Calm_ListView *lv_paste;
    dialogBase *m_form;

private:
    bool m_showing = false;
    bool m_edited = false;
};

// Numeric or instance driver: the two sub-groups follow the radio buttons.
class DialogFieldManager_EntryMode : public DialogFieldManager
{
    Q_OBJECT

public:
    DialogFieldManager_EntryMode(dialogBase *form, IGetDocuments *documents);
    void ShowInput(const cInput &input) override;
    void ApplyInput(cInput &input) override;

public slots:
    void numericInstanceUpdate(int id);
};

// Resilience "No", "Yes" or "N:<count>", and "Treat RxBroken As RxOnly",
// which shows as "(b)" after a count.
class DialogFieldManager_ResilienceMode : public DialogFieldManager
{
    Q_OBJECT

public:
    DialogFieldManager_ResilienceMode(dialogBase *form, IGetDocuments *documents);
    void ShowInput(const cInput &input) override;
    void ApplyInput(cInput &input) override;

public slots:
    void dummy() {}
    void resilienceGroupUpdate(int id);
    void resilienceNumUpdate(int value);
    // A tick is an edit: column 3 follows with "(b)", the row is
    // revalidated and the module changed.
    void treatRxBrokenUpdate(bool ticked);

private:
    // Column 3's text for the checked radio button and the count.
    QString resilienceCellText(int count) const;
};

class DialogFieldManager_WorkstationIDs;

// The driver: its number, or its instance (typed or chosen) with the
// instance's device type and number.
class DialogFieldManager_DriverID : public DialogFieldManager
{
    Q_OBJECT

public:
    DialogFieldManager_DriverID(dialogBase *form, IGetDocuments *documents,
                                int statusDeviceNumber);
    void setWorkstationManager(DialogFieldManager_WorkstationIDs *manager)
    {
        m_workstations = manager;
    }
    void ShowInput(const cInput &input) override;
    void ApplyInput(cInput &input) override;
    // The label text with the status device number given at construction.
    QString statusDeviceLabel() const;

public slots:
    void dummy() {}
    void driverNumUpdate(int value);
    void driverEditInstanceUpdate(const QString &text);
    void driverComboInstanceUpdate(const QString &text);

private:
    // Refills the instance choice and makes wanted (or an empty entry)
    // current.
    void refillInstances(const QString &wanted);

    int m_statusDeviceNumber;
    DialogFieldManager_WorkstationIDs *m_workstations = nullptr;
    // The instance choice holds every instance of the site: it is filled
    // again only when the instance list changed. What it was filled with,
    // the first entry of each text, and whether an empty entry follows.
    QStringList m_instancesShown;
    QHash<QString, int> m_instanceEntry;
    bool m_instancesFilled = false;
    bool m_emptyEntryAdded = false;
};

// The workstations: the working list under the numbers rule, or from the
// launch list by driver name and number.
class DialogFieldManager_WorkstationIDs : public DialogFieldManager
{
    Q_OBJECT

public:
    DialogFieldManager_WorkstationIDs(dialogBase *form, IGetDocuments *documents);
    void ShowInput(const cInput &input) override;
    void ApplyInput(cInput &input) override;
    // Columns 4 and 5 of row from the driver-name field, the working list
    // and the driver number.
    void writeRowTexts(QTreeWidgetItem *row);
    const WorkstationWorkingList &workingList() const { return m_list; }

public slots:
    void dummy() {}
    void workstationNum1Update(int value);
    void workstationNum2Update(int value);
    void workstationDriverNameUpdate(const QString &text);
    void driverNumUpdate(int value);
    void workstationHigherIndexUpdate(int index);
    void workstationHigherNumUpdate(int value);
    void wsEntryModeUpdate(int id);

private:
    void applyRule(WorkstationWorkingList::Rule rule);
    void launchRefresh();
    // The boxes show the working list (signals blocked).
    void showEntries();

    WorkstationWorkingList m_list;
};

// The four alarm flags; "All" ticks them all.
class DialogFieldManager_AlarmType : public DialogFieldManager
{
    Q_OBJECT

public:
    DialogFieldManager_AlarmType(dialogBase *form, IGetDocuments *documents);
    void ShowInput(const cInput &input) override;
    void ApplyInput(cInput &input) override;

public slots:
    void dummy() {}
    void alarmTypeGroupUpdate(bool on);
    void alarmTypeAllClicked();
};

} // namespace linkguard
