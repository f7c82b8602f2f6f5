/*
 * Declares one member per control of the form, grouped under five page widgets (system, procs,
 * TabPage, dbTools, dbEdit), each followed by that tab's labels, inputs and buttons. The Qt widget
 * classes are only forward-declared. ProcessListView comes in complete through processlistview.h.
 * polish() and languageChange() are virtual slots, so a derived page can replace them. The five
 * private build methods are each named after one of the tabs.
 */
#pragma once
// The form of the database output editor page: the title above five tabs
// (System, Processes, Defaults, Database Tools, Database Edit) with their
// named widgets. The page (dialog) builds on it; other code reaches the
// widgets by name. Texts are set in languageChange() under the translation
// context "dialogBase".

#include "processlistview.h"

#include "widgets/formclass.h"

#include <QWidget>

class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QSplitter;
class QTabWidget;
class QTableView;

namespace zelk {
class ButtonGroupBox;
}

namespace logvault {

class ProcessRowModel;

class dialogBase : public QWidget
{
    Q_OBJECT
    ZELK_FORM_CLASS(dialogBase)

    // The rows of procListBox (its model).
    ProcessRowModel *processRows() const;

    QLabel *topLabel;
    QTabWidget *tabWidget;

    // System
    QWidget *system;
    QGroupBox *groupMain;
    QLabel *textDriver;
    QComboBox *driver;
    QLabel *textHost;
    QLineEdit *hostName;
    QLabel *textDatabase;
    QLineEdit *database;
    QLabel *textUser;
    QLineEdit *username;
    QLabel *textPassword;
    QLineEdit *password;
    // The reserve connection: each widget is named like its groupMain counterpart with a _reserve
    // suffix (driver_reserve, hostName_reserve and so on).
    QGroupBox *groupReserve;
    QLabel *textDriver_reserve;
    QComboBox *driver_reserve;
    QLabel *textHost_reserve;
    QLineEdit *hostName_reserve;
    QLabel *textDatabase_reserve;
    QLineEdit *database_reserve;
    QLabel *textUser_reserve;
    QLineEdit *username_reserve;
    QLabel *textPassword_reserve;
    QLineEdit *password_reserve;
    QLabel *reserveNote;
    QGroupBox *groupZelk;
    QLabel *textLogDriver;
    // A spin box, so the log driver is picked by number, not from a list.
    QSpinBox *zelkDriver;

    // Processes
    QWidget *procs;
    QSplitter *splProcesses;
    QLabel *textFilter;
    QLineEdit *editFilter;
    QLabel *textLevelFilter;
    QComboBox *cbLevelFilter;
    // The one list on the Processes tab; processRows() is declared as its model.
    ProcessListView *procListBox;
    QGroupBox *deviceGroup;
    QLabel *textDevice;
    QLineEdit *deviceEdit;
    QLabel *textGroup;
    QLineEdit *groupEdit;
    // Each log-text line edit below (okText to latchedText) has its own set...Default button
    // beside it, and groupEdit has this one.
    QPushButton *setGroupDefault;
    QLabel *textLevel;
    QComboBox *levelCombo;
    QGroupBox *logTextGroup;
    QLabel *textOk;
    QLineEdit *okText;
    QPushButton *setOkDefault;
    QLabel *textFail;
    QLineEdit *failText;
    QPushButton *setFailDefault;
    QLabel *textAck;
    QLineEdit *ackText;
    QPushButton *setAckDefault;
    QLabel *textIgnore;
    QLineEdit *ignoreText;
    QPushButton *setIgnoreDefault;
    QLabel *textUnknown;
    QLineEdit *unknownText;
    QPushButton *setUnknownDefault;
    QLabel *textLatched;
    QLineEdit *latchedText;
    QPushButton *setLatchedDefault;
    // Act on all the log fields of the shown process at once rather than on one line edit.
    QPushButton *setAllDefault;
    QPushButton *clearAll;
    QPushButton *templateButton;
    QPushButton *setManyButton;
    QPushButton *copyButton;
    QPushButton *pasteAllButton;
    QPushButton *pasteSelectionButton;
    QPushButton *navToProc;

    // Defaults
    QWidget *TabPage;
    QGroupBox *groupDefaults;
    QLabel *textLevelDefault;
    // The Defaults tab repeats the level and the six log texts, each name ending in Default.
    QComboBox *levelComboDefault;
    QLabel *textOkDefault;
    QLineEdit *okDefault;
    QLabel *textFailDefault;
    QLineEdit *failDefault;
    QLabel *textAckDefault;
    QLineEdit *ackDefault;
    QLabel *textIgnoreDefault;
    QLineEdit *ignoreDefault;
    QLabel *textUnknownDefault;
    QLineEdit *unknownDefault;
    QLabel *textLatchedDefault;
    QLineEdit *latchedDefault;
    QPushButton *btnReset;
    // Holds the two radio buttons with their separator combos: separator0 and separator1 follow
    // radioAltId, and separator2 follows radioNotAltId.
    zelk::ButtonGroupBox *buttonGroup2;
    QRadioButton *radioAltId;
    QComboBox *separator0;
    QLabel *textParameter;
    QComboBox *separator1;
    QLabel *textState1;
    QRadioButton *radioNotAltId;
    QComboBox *separator2;
    QLabel *textState2;

    // Database Tools
    QWidget *dbTools;
    QLabel *textLabel4;
    QLabel *textLabel5;
    QGroupBox *groupStatus;
    QLabel *dbStatus;
    // dbStatus and dbReason on this tab have copies ending in 2 on the Database Edit tab, so both
    // tabs show the database status.
    QLabel *dbReason;     // why the status is a failure (plain text)
    QGroupBox *dbProc;
    QLabel *procCount;
    QPushButton *createProcTable;
    QPushButton *clearProcAll;
    QPushButton *clearProcBefore;
    // The date for clearProcBefore; logDate below plays the same part for clearLogBefore.
    QDateEdit *procDate;
    QGroupBox *dbLog;
    QLabel *logCount;
    QPushButton *createLogTable;
    QPushButton *clearLogAll;
    QPushButton *clearLogBefore;
    QDateEdit *logDate;

    // Database Edit
    QWidget *dbEdit;
    QLabel *textLabel4_3;
    QLabel *textLabel4_2;
    QGroupBox *groupStatus2;
    QLabel *dbStatus2;
    QLabel *dbReason2;
    QGroupBox *groupDatabase;
    QComboBox *tableCombo;
    // Shows the table picked in tableCombo.
    QTableView *dataTable;

    // The level items, index = level: "Not set", "1 - Information" ...
    // "5 - Major Alarm".
    static QStringList levelItems();

public slots:
    virtual void polish();
    virtual void languageChange();

private:
    void buildSystem();
    void buildProcesses();
    void buildDefaults();
    void buildTools();
    void buildEdit();
};

} // namespace logvault
