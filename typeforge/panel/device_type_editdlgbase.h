#pragma once
// The device type editor form: the type heading and driver kind, the
// parameter list with its column of buttons, and the group of the selected
// parameter's editors with one page per parameter class. The hand-written
// panel derives from it and adds the behaviour; every widget is a public
// member under its object name.

#include <QWidget>

class QCheckBox;
class QComboBox;
class QGridLayout;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QStackedWidget;
class QTreeWidget;
class QVBoxLayout;
class cfg_ListView;

namespace typeforge {

class device_type_editDlgBase : public QWidget
{
    Q_OBJECT

public:
    explicit device_type_editDlgBase(QWidget *parent = nullptr, const char *name = nullptr,
                                     Qt::WindowFlags fl = {});
    ~device_type_editDlgBase() override;

    Q_DISABLE_COPY_MOVE(device_type_editDlgBase)

    // Heading and driver kind.
    QLabel *lblType;
    QLabel *textLabel1_3;
    QComboBox *comboDevType;
    // Parameter list and its buttons.
    QTreeWidget *lvParams;
    QPushButton *btnNewParam;
    QPushButton *btnDelParam;
    QPushButton *btnCopyParam;
    QPushButton *btnPasteParam;
    QPushButton *btnRenameParam;
    // The selected parameter.
    QGroupBox *groupParam;
    QLabel *lblParam;
    QLabel *textLabel2;
    QSpinBox *spinSlot;
    QLabel *textLabel2_2;
    QComboBox *comboType;
    QLabel *textLabel2_2_2;
    QLineEdit *txtStyle;
    QLabel *textLabel2_2_3;
    QComboBox *comboAccess;
    QLabel *textLabel2_2_3_2;
    QComboBox *comboTemplate;
    QStackedWidget *stackType;
    // Page 0: no class.
    QWidget *Not_Set;
    QLabel *textLabel1_2;
    // Page 1: enum.
    QWidget *Enum;
    cfg_ListView *lvStates;
    QPushButton *btnEnumNew;
    QPushButton *btnEnumDelete;
    QPushButton *btnEnumCopy;
    QPushButton *btnEnumPaste;
    // Page 2: list.
    QWidget *list;
    QLabel *textLabel1_2_3;
    // Page 3: range.
    QWidget *range;
    QLabel *textLabel5;
    QLineEdit *txtRangeMin;
    QLabel *textLabel5_2;
    QLineEdit *txtRangeMax;
    QLabel *textLabel5_2_2;
    QLineEdit *txtRangeStep;
    QLabel *textLabel5_2_3;
    QLineEdit *txtRangeJump;
    QLabel *textLabel5_2_3_2;
    QLineEdit *txtRangeDefault;
    QLabel *textLabel5_2_3_2_2;
    QLineEdit *txtRangeUnits;
    QGroupBox *groupCalcDisplay;
    QCheckBox *checkRangeCalc;
    QLabel *textLabel5_3;
    QLineEdit *txtRangeMulti;
    QLabel *textLabel5_3_2;
    QLineEdit *txtRangeOffsetA;
    QLabel *textLabel5_3_2_2;
    QLineEdit *txtRangeOffsetB;
    QLabel *textLabel6;
    QLabel *textLabel1;
    QSpinBox *spinRangeDec;
    // Page 4: string.
    QWidget *string;
    QLabel *textLabel2_3;
    QSpinBox *spinStrLength;
    QLabel *textLabel2_2_4;
    QComboBox *comboStrCase;

protected:
    void changeEvent(QEvent *event) override;

protected slots:
    virtual void languageChange();
};

} // namespace typeforge
