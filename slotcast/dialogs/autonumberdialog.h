#pragma once
// The dialog of the slot editor page's "Auto Number" button: which rows to
// number (all, the selected ones, or one group), the first slot and the
// step between groups. The page reads its widgets after the dialog was
// accepted.

#include "widgets/formclass.h"

#include <QDialog>

class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QSpinBox;

namespace zelk {
class ButtonGroupBox;
}

namespace slotcast {

class autoNumberDialogBase : public QDialog
{
    Q_OBJECT
    ZELK_MODAL_FORM_CLASS(autoNumberDialogBase)

    zelk::ButtonGroupBox *selectGroup;
    QRadioButton *radioAll;        // id 0
    QRadioButton *radioSelected;   // id 1
    QRadioButton *radioGroup;      // id 2
    QComboBox *comboGroup;
    QGroupBox *groupBox2;
    QLabel *textLabel1;
    QSpinBox *spinBase;
    QLabel *textLabel1_2;
    QSpinBox *spinOffset;
    QPushButton *buttonOk;
    QPushButton *buttonCancel;

public slots:
    virtual void languageChange();
};

class autoNumberDialog : public autoNumberDialogBase
{
    Q_OBJECT
    ZELK_MODAL_FORM_CLASS(autoNumberDialog)
};

} // namespace slotcast
