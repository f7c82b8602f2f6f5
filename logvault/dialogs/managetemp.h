#pragma once
// "Manage Templates": the form (manage_tempBase) and the dialog
// (manage_temp) that the process list's "templateButton" runs. Processes
// named device + "_" + parameter: the processes whose names begin with the
// template prefix give one parameter row each; the devices that have a
// process for every parameter are listed as instances. The user edits the
// rows, ticks instances and presses "Create &Outputs"; the page then copies
// the rows into the instances' records (applyTemplate). The dialog only
// reads the records, and reads the editor page's Text Defaults anew each
// time it builds a default text (through the function it is given: the
// dialog layer does not know the editor page). A page builds the dialog
// once and starts each use with start(), which shows what a new dialog
// would show.

#include "logvault/editing/bulkedit.h"
#include "logvault/records/textdefaults.h"
#include "widgets/formclass.h"
#include "widgets/ticked_names_tab.h"

#include <QDialog>

#include <functional>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSplitter;
class QTabWidget;
class QTableView;
class QTreeWidget;
class QTreeWidgetItem;

namespace zelk {
class TickedNamesModel;
}

namespace logvault {

class manage_tempBase : public QDialog
{
    Q_OBJECT
    ZELK_MODAL_FORM_CLASS(manage_tempBase)

    QTabWidget *tabWidget;
    QWidget *tab;
    QSplitter *splManage;
    QLabel *textLabelPrefix;
    QLineEdit *editPrefix;
    QTreeWidget *listSlots;
    QGroupBox *deviceGroup;
    QPushButton *setAllParamsDefault, *clearAllParams;
    QGroupBox *logTextGroup;
    QLabel *textLabelDevice, *textLabelGroup, *textLabelLevel, *textLabelOk, *textLabelFail, *textLabelAck,
        *textLabelIgnore, *textLabelUnknown, *textLabelLatched;
    QLineEdit *deviceText, *groupText;
    QComboBox *levelCombo;
    QLineEdit *okText, *failText, *ackText, *ignoreText, *unknownText, *latchedText;
    QPushButton *setDeviceDefault, *setGroupDefault, *setLevelDefault, *setOkDefault, *setFailDefault,
        *setAckDefault, *setIgnoreDefault, *setUnknownDefault, *setLatchedDefault;
    QPushButton *setAllDefault, *clearAll;
    QWidget *tab_2;
    QTableView *tableInstance;
    // The device table's rows: each device's name (typed over as the
    // user likes) and tick.
    zelk::TickedNamesModel *instanceRows;
    QPushButton *btnNoneSelected, *btnAllSelected, *btnNone, *btnAll;
    // The devices tab the members above it are the widgets of.
    zelk::TickedNamesTab instanceTab;
    QPushButton *buttonOk, *buttonCancel;

protected slots:
    virtual void languageChange();
};

class manage_temp : public manage_tempBase
{
    Q_OBJECT

public:
    // processes: the page's records (read only, not owned); textDefaults:
    // the editor page's Text Defaults as they are now.
    manage_temp(const ProcessMap *processes, std::function<TextDefaults()> textDefaults,
                QWidget *parent = nullptr);
    ~manage_temp() override;

    Q_DISABLE_COPY_MOVE(manage_temp)

    // The group the Group row's "Default" button offers.
    void setGroup(const QString &group);
    // Starts a use of the dialog as a new one starts: the first tab, the
    // prefix editable and set to `prefix` with its rows and devices (none
    // ticked), the editors showing the first row (empty without one), the
    // list sorted on the parameter, and `group` offered.
    void start(const QString &prefix, const QString &group);
    // Keeps the layout (place and size, column widths, splitter) in the
    // settings, as the destructor does; a page that keeps the dialog calls
    // it when a use ends.
    void saveLayout();

    // What the page reads after an accepted exec.
    QString prefixText() const;
    QList<TemplateRow> rows() const;             // in list order
    QStringList tickedInstances() const;         // column 0 of the ticked rows, top to bottom
    // The default text of a kind (TextKind) for the current row; empty
    // without one.
    QString defaultText(int kind) const;

public slots:
    void dummy();
    void prefixChanged(const QString &prefix);
    void selectProcess(QTreeWidgetItem *row);
    void levelChanged(int level);
    void setAllParamsDefaultText();
    void clearAllParamsText();
    void setAllDefaultText();
    void clearAllText();
    void setDeviceDefaultText();
    void setGroupDefaultText();
    void setOkDefaultText();
    void setFailDefaultText();
    void setAckDefaultText();
    void setIgnoreDefaultText();
    void setUnknownDefaultText();
    void setLatchedDefaultText();
    void setLevelDefaultText();
    void itemChanged();
    void selectAllInstances();
    void deselectAllInstances();
    void selectSelectedInstances();
    void deselectSelectedInstances();

private:
    // Fills a parameter row from its template process.
    void setProcess(QTreeWidgetItem *row);
    void setTicks(bool onlySelected, bool on);
    void setKindDefault(int kind, QLineEdit *field);
    void editorChanged();

    QString m_prefix;
    QString m_group;
    const ProcessMap *m_processes;
    std::function<TextDefaults()> m_textDefaults;
    bool m_loading = false;     // a row is being put into the editors
    bool m_following = false;   // the editors write into the current row
};

} // namespace logvault
