#pragma once
// The contributor check of the process list: the dialog "Contribution
// Diagnostics" with its two modes, the choices as kept in the settings
// store, and which processes each mode leaves in the list.

#include "logicbench/records/process.h"

#include <QDialog>
#include <QRegularExpression>
#include <QString>

class QCheckBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QSpinBox;

namespace zelk {
class ButtonGroupBox;
}

namespace logicbench {

// The eight choices of the check, in their stored order.
struct CheckChoices
{
    bool inputDiag = true;      // input diagnostics chosen
    bool emptyInputs = false;   // processes with an empty input list
    bool unknownInputs = false; // processes naming an unknown process
    bool contribDiag = false;   // contribution filter chosen
    bool inputRule = false;     // include INPUT processes
    bool otherRules = false;    // include every other process
    int min = 1;
    int max = 2;

    // The settings key, under the store's own root.
    static QString settingsKey();
    // "%1,...,%8": six "true"/"false", then Min and Max in decimal.
    QString toStored() const;
    // The stored form read back: pieces split at "," (empty ones dropped); a
    // bool counts only when it is exactly "true"; a number that is no number
    // reads as 0. An empty text gives the defaults, and so do the pieces a
    // shorter text lacks.
    static CheckChoices fromStored(const QString &text);
    static CheckChoices read();
    void store() const;

    // What OK refuses, in the order it checks; empty when the choices are
    // complete.
    QString problem() const;

    bool operator==(const CheckChoices &o) const;
};

// Whether a process passes the check. Input diagnostics: an AND, OR or
// TRUTH process with an empty input list or an unknown input (as chosen).
// Contribution filter: its contributor count (after rebuildContributors) in
// [min, max], its rule chosen, and its name matching the filter.
bool passesInputDiagnostics(const cProcess &process, const CheckChoices &choices,
                            const ProcessRegistry &registry);
bool passesContributionFilter(const cProcess &process, const CheckChoices &choices,
                              const QRegularExpression &nameFilter);

// The note the check leaves in the filter field; empty when neither mode
// is chosen.
QString checkNote(const CheckChoices &choices);

class CheckContDialogBase : public QDialog
{
    Q_OBJECT

public:
    explicit CheckContDialogBase(QWidget *parent = nullptr, const char *name = nullptr,
                                 bool modal = false, Qt::WindowFlags flags = {});
    ~CheckContDialogBase() override;

    zelk::ButtonGroupBox *buttonGroup1;
    QRadioButton *rbInputDiag;
    QCheckBox *cbEmpty;
    QCheckBox *cbInvalid;
    QRadioButton *rbContribDiag;
    QLabel *lbDescription;
    QCheckBox *cbInput;
    QLabel *lbMin;
    QSpinBox *spMin;
    QCheckBox *cbOr;
    QLabel *lbMax;
    QSpinBox *spMax;
    QPushButton *buttonOk;
    QPushButton *buttonCancel;

public slots:
    virtual void rbInputDiag_clicked();
    virtual void rbContribDiag_clicked();

protected slots:
    virtual void languageChange();
};

class CheckContDialog : public CheckContDialogBase
{
    Q_OBJECT

public:
    explicit CheckContDialog(QWidget *parent = nullptr, const char *name = nullptr,
                             bool modal = false, Qt::WindowFlags flags = {});

    // Sets the eight widgets (and the enabled options of the chosen mode).
    void setChoices(const CheckChoices &choices);
    CheckChoices choices() const;

public slots:
    void accept() override;
    void rbInputDiag_clicked() override;
    void rbContribDiag_clicked() override;
};

} // namespace logicbench
