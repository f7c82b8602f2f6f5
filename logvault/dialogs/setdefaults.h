#pragma once
// "Set Selected Processes": the form (setDefaultsBase) and the dialog
// (setDefaults) that the process list's "setManyButton" runs. For each of
// the nine log settings a "Set" box gives every selected process one value
// (a log text as the text before + the process name + the text after) and a
// "Clear" box empties it. The dialog changes no record: the page reads its
// widgets after an accepted exec (settings()) and applies them.

#include "logvault/editing/bulkedit.h"
#include "widgets/formclass.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace logvault {

class setDefaultsBase : public QDialog
{
    Q_OBJECT
    ZELK_MODAL_FORM_CLASS(setDefaultsBase)

    QGroupBox *deviceGroup;
    QLabel *textLabelDevice, *textLabelGroup, *textLabelLevel;
    QCheckBox *checkSetDevice, *checkClearDevice;
    QCheckBox *checkSetGroup, *checkClearGroup;
    QCheckBox *checkSetLevel, *checkClearLevel;
    QLineEdit *deviceEdit;
    QLineEdit *groupEdit;
    QComboBox *levelCombo;

    QGroupBox *logTextGroup;
    QCheckBox *checkAltId;
    QLabel *textLabelName;
    QLabel *textLabelOk, *textLabelFail, *textLabelAck, *textLabelIgnore, *textLabelUnknown, *textLabelLatched;
    QCheckBox *checkSetOk, *checkClearOk, *checkSetFail, *checkClearFail, *checkSetAck, *checkClearAck;
    QCheckBox *checkSetIgnore, *checkClearIgnore, *checkSetUnknown, *checkClearUnknown;
    QCheckBox *checkSetLatch, *checkClearLatch;
    QLineEdit *okText2, *okText, *failText2, *failText, *ackText2, *ackText;
    QLineEdit *ignoreText2, *ignoreText, *unknownText2, *unknownText, *latchedText2, *latchedText;

    QPushButton *buttonOk;
    QPushButton *buttonCancel;

protected slots:
    virtual void languageChange();
};

class setDefaults : public setDefaultsBase
{
    Q_OBJECT
    ZELK_MODAL_FORM_CLASS(setDefaults)

    // The device, group and level fields start from the shown process's
    // record (a level outside 1 to 5 as "Not set"); nothing for none.
    void startFrom(const cProcess *shown);
    // What the widgets say: a box counts as ticked in its third state and
    // whether it is enabled or not.
    BulkSettings settings() const;
};

} // namespace logvault
