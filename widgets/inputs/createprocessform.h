#pragma once
// The "Create Process for Selected Inputs" form of both input editors:
// "Select Inputs" (All / Selected), the prefix and group of the INPUT
// processes, two notes, three overall boxes (each a titled frame whose
// check box enables an untitled grid of process and group name templates),
// a spacer and the OK / Cancel row `layout3_2`. Each plug-in's form names
// its first two boxes and words their templates; the third, the global
// overall, is the same in both and built here. Its dialog class remembers
// what the user entered through remember().

#include "widgets/formparts.h"

#include <QDialog>

#include <array>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace zelk {
class ButtonGroupBox;

class CreateProcessForm : public QDialog
{
    Q_OBJECT

public:
    ~CreateProcessForm() override;

    Q_DISABLE_COPY_MOVE(CreateProcessForm)

    // The overall boxes, top to bottom (the plug-in's two, the global one).
    const std::array<formparts::OverallBox, 3> &overallBoxes() const { return m_overall; }

    ButtonGroupBox *buttonGroup2;
    QRadioButton *radioAll;
    QRadioButton *radioSelected;
    ButtonGroupBox *buttonGroup1;
    QLabel *textLabel2;
    QLabel *textLabel1;
    QLineEdit *m_pqEditProcessPrefix;
    QLabel *textLabel3;
    QLabel *textLabel1_2;
    QLineEdit *m_pqEditProcessGroup;
    QLabel *textLabel3_2;
    QLabel *textLabel4;
    // The global overall box, the last of the three.
    ButtonGroupBox *buttonGroup4;
    QCheckBox *m_pqCheckAddGlobalOverall;
    ButtonGroupBox *m_pqGroupGlobalOverall;
    QLabel *textLabel6;
    QLabel *textLabel2_2;
    QLineEdit *m_pqEditGlobalProcessName;
    QLineEdit *m_pqEditGlobalGroupName;
    QPushButton *buttonOk;
    QPushButton *buttonCancel;

protected:
    // The widgets, layout `newProcBaseLayout` (margin 11, spacing 6) and
    // connections; `overallNames` name the first two overall boxes top to
    // bottom (the global one follows them). The derived form sets its
    // texts and size with finishForm().
    CreateProcessForm(const std::array<formparts::OverallBoxNames, 2> &overallNames,
                      QWidget *parent, const char *name, bool modal, Qt::WindowFlags fl);

    // Sets the texts every form shares, the global box's included (not the
    // note on templates, the first two boxes' titles, check box texts and
    // templates).
    void setSharedTexts();
    // languageChange(), then `size`, or the minimum size hint where larger
    // once the form is shown.
    void finishForm(QSize size);

    // The dialog class's start: "Selected" checked, then `widgets` put back
    // from `store` when a dialog has stored them; they are stored again
    // when this dialog goes, whatever its result.
    void remember(formparts::RememberedValues *store, QList<QWidget *> widgets);

protected slots:
    virtual void languageChange() = 0;

private:
    std::array<formparts::OverallBox, 3> m_overall;
    formparts::RememberedValues *m_store = nullptr;
    QList<QWidget *> m_remembered;
};

// The dialog class over a plug-in's form (each input editor's newProc): the
// title, and what the user entered put back from the last dialog of the
// same form, remembered again when this one goes, whatever its result (in
// memory only, for the life of the plug-in). The form names the widgets
// remembered (rememberedWidgets()) and the object name a dialog gets when
// the caller gives none (kDialogName; null: the form's own).
template <class Form>
class CreateProcessDialogOf : public Form
{
public:
    explicit CreateProcessDialogOf(QWidget *parent = nullptr, const char *name = nullptr,
                                   bool modal = false, Qt::WindowFlags fl = {})
        : Form(parent, name ? name : Form::kDialogName, modal, fl)
    {
        this->setWindowTitle(CreateProcessForm::tr("Create Process for Selected Inputs"));
        this->remember(&s_remembered, this->rememberedWidgets());
    }

    // Forgets the remembered values (the next dialog opens with defaults).
    static void forgetRemembered() { s_remembered.forget(); }

private:
    static inline formparts::RememberedValues s_remembered;
};

} // namespace zelk
