#pragma once
// The field managers of "Edit Selected Inputs": each binds one group of the
// dialog to the inputs. It takes its value from the row that was current
// when the dialog opened (readRow), shows it (showValue), follows the
// user's edits through its slots, and writes the value it holds into each
// selected input and its row when the group's "Change" box is ticked
// (applyToRow). Rows are read through the input list's own row parser, so
// a cell means here what it means everywhere else.

#include "editselectedbase.h"

#include "widgets/inputs/edit_selected_frame.h"
#include "widgets/inputs/entry_mode.h"

#include <QObject>
#include <QString>

class IGetDocuments;
class QTreeWidgetItem;

namespace inwatch {

class cInput;

// The manager interface of the input editors' bulk editor, over this
// plug-in's input: the documents, and parse(row), the input the row's
// cells read as (null for a null row).
using EditFieldManager = zelk::EditFieldManagerOf<cInput>;

// Enables "Apply" while one of the five top "Change" boxes is ticked.
class EditFieldManager_MainTabDialog : public QObject, public EditFieldManager
{
    Q_OBJECT
public:
    EditFieldManager_MainTabDialog(editSelectedBase *dialog, IGetDocuments *documents);
    void readRow(QTreeWidgetItem *) override {}
    void showValue() override {}
    bool applyToRow(cInput &, QTreeWidgetItem *) override { return true; }

public slots:
    void enableApply(bool on);

private:
    editSelectedBase *d;
};

// Numerical or instance source; read by the two source managers. The
// switching is the input editors' shared one (zelk::EntryModeSwitch:
// sourceisInstanceUpdate, dialogEnable).
class EditFieldManager_EntryMode : public zelk::EntryModeSwitch, public EditFieldManager
{
    Q_OBJECT
public:
    EditFieldManager_EntryMode(editSelectedBase *dialog, IGetDocuments *documents);
    void readRow(QTreeWidgetItem *row) override;
    void showValue() override { showMode(); }
    bool applyToRow(cInput &, QTreeWidgetItem *) override { return true; }

    bool isInstanceSource() const { return isInstanceMode(); }
};

// Driver type, device number and slot of a numeric source.
class EditFieldManager_NumericInput : public QObject, public EditFieldManager
{
    Q_OBJECT
public:
    EditFieldManager_NumericInput(editSelectedBase *dialog, IGetDocuments *documents,
                                  const EditFieldManager_EntryMode *entryMode);
    void readRow(QTreeWidgetItem *row) override;
    void showValue() override;
    bool applyToRow(cInput &input, QTreeWidgetItem *row) override;

    // The letter a driver type's text stands for; null for "NULL" and any
    // text that names no driver.
    static QChar letterOf(const QString &text);
    // The driver type's text for a letter of column 13.
    static QString textOf(QChar letter);

public slots:
    void deviceNumberUpdate(int v);
    void SlotNumberUpdate(int v);
    void drivertypeUpdate(const QString &t);

private:
    editSelectedBase *d;
    const EditFieldManager_EntryMode *m_entryMode;
    QString m_driverType;
    int m_device = 0;
    int m_slot = 0;
};

// Instance, parameter and device type of an instance source.
class EditFieldManager_InstanceInput : public QObject, public EditFieldManager
{
    Q_OBJECT
public:
    EditFieldManager_InstanceInput(editSelectedBase *dialog, IGetDocuments *documents,
                                   const EditFieldManager_EntryMode *entryMode);
    void readRow(QTreeWidgetItem *row) override;
    void showValue() override;
    // False, leaving the input's source as it was, when the input would be
    // left without an instance or a parameter.
    bool applyToRow(cInput &input, QTreeWidgetItem *row) override;

    QString parameter() const { return m_parameter; }

public slots:
    void paramUpdate(const QString &t);
    void instanceUpdate(const QString &t);

private:
    QString typeOfInstance(const QString &instance) const;
    void fillParameters(const QString &deviceType);

    editSelectedBase *d;
    const EditFieldManager_EntryMode *m_entryMode;
    QString m_instance;
    QString m_parameter;
    QString m_deviceType;
};

class EditFieldManager_InputType : public QObject, public EditFieldManager
{
    Q_OBJECT
public:
    EditFieldManager_InputType(editSelectedBase *dialog, IGetDocuments *documents);
    void readRow(QTreeWidgetItem *row) override;
    void showValue() override;
    bool applyToRow(cInput &input, QTreeWidgetItem *row) override;

    // Column 4's text of an input type.
    static QString textOf(int type);

public slots:
    void inputTypeUpdate(int);
    void checkEnable(bool b);

private:
    editSelectedBase *d;
    int m_type = 1;
};

class EditFieldManager_SignalOn : public QObject, public EditFieldManager
{
    Q_OBJECT
public:
    EditFieldManager_SignalOn(editSelectedBase *dialog, IGetDocuments *documents);
    void readRow(QTreeWidgetItem *row) override;
    void showValue() override;
    bool applyToRow(cInput &input, QTreeWidgetItem *row) override;

public slots:
    void signalOnUpdate(bool b);
    void checkEnable(bool b);

private:
    editSelectedBase *d;
    bool m_alarm = true;
};

class EditFieldManager_States : public QObject, public EditFieldManager
{
    Q_OBJECT
public:
    EditFieldManager_States(editSelectedBase *dialog, IGetDocuments *documents);
    void readRow(QTreeWidgetItem *row) override;
    void showValue() override;
    bool applyToRow(cInput &input, QTreeWidgetItem *row) override;

public slots:
    void lineStateUpdate(const QString &t);
    void checkEnable(bool b);

private:
    editSelectedBase *d;
    QString m_states;
};

class EditFieldManager_Holdoff : public QObject, public EditFieldManager
{
    Q_OBJECT
public:
    EditFieldManager_Holdoff(editSelectedBase *dialog, IGetDocuments *documents);
    void readRow(QTreeWidgetItem *row) override;
    void showValue() override;
    bool applyToRow(cInput &input, QTreeWidgetItem *row) override;

public slots:
    void holdoffStateUpdate(bool on);
    void holdoffValueUpdate(int v);

private:
    editSelectedBase *d;
    bool m_on = false;
    float m_seconds = 0.0f;
};

class EditFieldManager_Chatter : public QObject, public EditFieldManager
{
    Q_OBJECT
public:
    EditFieldManager_Chatter(editSelectedBase *dialog, IGetDocuments *documents);
    void readRow(QTreeWidgetItem *row) override;
    void showValue() override;
    bool applyToRow(cInput &input, QTreeWidgetItem *row) override;

public slots:
    void chatterStateUpdate(bool on);
    void chatPeriodValueUpdate(int v);
    void chatThresholdValueUpdate(int v);

private:
    editSelectedBase *d;
    bool m_on = false;
    float m_period = 0.0f;
    int m_threshold = 0;
};

class EditFieldManager_PulseStretch : public QObject, public EditFieldManager
{
    Q_OBJECT
public:
    EditFieldManager_PulseStretch(editSelectedBase *dialog, IGetDocuments *documents);
    void readRow(QTreeWidgetItem *row) override;
    void showValue() override;
    bool applyToRow(cInput &input, QTreeWidgetItem *row) override;

public slots:
    void pulseStateUpdate(bool on);
    void pulsePeriodValueUpdate(int v);
    void pulseEdgeUpdate(int index);

private:
    editSelectedBase *d;
    bool m_on = false;
    float m_period = 0.0f;
    bool m_positive = true;
};

} // namespace inwatch
