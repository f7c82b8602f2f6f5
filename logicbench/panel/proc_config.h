#pragma once
// The generated form of the process editor panel: every widget of the panel
// as a public member, laid out, with its texts set by languageChange().
// Behaviour lives in cProc_dialog.

#include <QWidget>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QSplitter;
class QStackedWidget;
class QTimeEdit;

class cfg_Table;

class cfg_ListView;

namespace logicbench {

class proc_config : public QWidget
{
    Q_OBJECT

public:
    explicit proc_config(QWidget *parent = nullptr, const char *name = nullptr,
                         Qt::WindowFlags flags = {});
    ~proc_config() override;

    // Header
    QLabel *labelProc;
    QLabel *textLabel3_6;
    QLabel *labelNumberProcesses;

    QSplitter *splitter1;

    // Left pane: the fields common to every rule
    QCheckBox *ackOnce;
    QGroupBox *actionFrame;
    QComboBox *comboRule;
    QGroupBox *maskFrame;
    QLabel *m_pqLabelMask;
    QPushButton *maskClear;
    QPushButton *maskChangeInput;
    QGroupBox *groupFrame;
    QComboBox *comboGroup;
    QCheckBox *latch;

    // The page stack, indexed by rule number
    QStackedWidget *stack;
    QWidget *BLANK;
    QWidget *INPUT;
    QGroupBox *groupBox4;
    QLabel *textLabel1;
    QComboBox *inBlock;
    QLabel *textLabel1_2;
    QComboBox *inSlot;
    QPushButton *editInput;
    QWidget *AND;
    QGroupBox *groupBox8;
    QListWidget *andInputs;
    QPushButton *andAddInput;
    QWidget *OR;
    QGroupBox *groupBox7;
    QListWidget *orInputs;
    QCheckBox *RetriggerOr;
    QCheckBox *IgnoreIntermediate;
    QPushButton *orAddInput;
    QWidget *NOT;
    QGroupBox *groupBox6;
    QLabel *notInput;
    QPushButton *notChangeInput;
    QWidget *TRUTH;
    QGroupBox *groupBox10;
    cfg_Table *truth;
    QPushButton *truthAddInput;
    QPushButton *truthAddCol;
    QPushButton *truthDeleteCol;
    QWidget *TIME;
    QGroupBox *groupBox9;
    QGroupBox *dayGroup;
    QButtonGroup *dayButtons;   // ids 0..6 = day number, as the object names
    QCheckBox *day1;
    QCheckBox *day2;
    QCheckBox *day3;
    QCheckBox *day4;
    QCheckBox *day5;
    QCheckBox *day6;
    QCheckBox *day0;
    QGroupBox *groupBox2_3;
    QTimeEdit *timeStart;
    QTimeEdit *timeEnd;
    QLabel *textLabel2;
    QLabel *textLabel3;
    QWidget *holdoff;
    QGroupBox *groupBox6_2;
    QLabel *holdoffInput;
    QPushButton *holdoffChangeInput;
    QGroupBox *buttonGroup1_2_2;
    QLineEdit *holdoffDelay;

    QLabel *textLabel1_3;
    QPlainTextEdit *textNotes;

    // Right pane: navigation
    QGroupBox *groupBox2;
    cfg_ListView *listOutputs;
    QPushButton *editContributesTo;
    QGroupBox *groupBox2_2;
    cfg_ListView *listOutputModules;
    QPushButton *editOutputs;

public slots:
    virtual void languageChange();
};

} // namespace logicbench
