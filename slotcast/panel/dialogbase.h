#pragma once
// The form of the slot editor page: the process list with the slot column,
// the infodriver number, the check's status line and the page's buttons.
// The page (dialog) builds on it; other code reaches the widgets by name.

#include "widgets/formclass.h"

#include <QWidget>

class QLabel;
class QPushButton;
class QSpinBox;

namespace slotcast {

class SlotListView;

class dialogBase : public QWidget
{
    Q_OBJECT
    ZELK_FORM_CLASS(dialogBase)

    QLabel *topLabel;
    SlotListView *procList;
    QLabel *textLabel1;
    QSpinBox *infodriverNumber;
    QLabel *statusLabel;
    QPushButton *upButton;
    QPushButton *downButton;
    QPushButton *manTemp;
    QPushButton *autoNum;
    QPushButton *clearSlotsButton;
    QPushButton *copy;
    QPushButton *paste;
    QPushButton *navToProc;

    // The heading the form starts with: the page shows it while no output
    // is open.
    QString formTitle() const { return tr("<h1>Alarm ZELK Output</h1>"); }

public slots:
    virtual void languageChange();
};

} // namespace slotcast
