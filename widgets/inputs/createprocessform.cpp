/*
 * Builds the body shared by both input editors' create-process forms and keeps what the user typed
 * from one dialog to the next. The constructor lays out the input choice, the prefix and group
 * box, two notes, three overall boxes and the OK / Cancel row under one page layout. The derived
 * form then calls finishForm, whose languageChange uses setSharedTexts for the common texts.
 * remember(), called after construction, restores a store's values into the listed widgets at
 * once, and the destructor writes them back.
 */
#include "createprocessform.h"

#include "widgets/buttongroupbox.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace zelk {

using formparts::named;

CreateProcessForm::CreateProcessForm(
    const std::array<formparts::OverallBoxNames, 2> &overallNames, QWidget *parent,
    const char *name, bool modal, Qt::WindowFlags fl)
    : QDialog(parent, fl)
{
    setObjectName(QLatin1String(name ? name : "newProcBase"));
    setModal(modal);
    setSizeGripEnabled(true);

    auto *top = formparts::pageLayout<QVBoxLayout>(this, "newProcBaseLayout");

    // The two choices of inputs side by side.
    buttonGroup2 = new ButtonGroupBox(this, "buttonGroup2");
    // Exclusive, so checking one radio button unchecks the other; All and Selected are its only
    // two members.
    buttonGroup2->setExclusive(true);
    {
        auto *row = formparts::groupLayout<QHBoxLayout>(buttonGroup2, "buttonGroup2Layout");
        radioAll = named(new QRadioButton(buttonGroup2), "radioAll");
        radioSelected = named(new QRadioButton(buttonGroup2), "radioSelected");
        buttonGroup2->insert(radioAll);
        buttonGroup2->insert(radioSelected);
        row->addWidget(radioAll);
        row->addWidget(radioSelected);
        row->addStretch(1);
    }
    top->addWidget(buttonGroup2);

    // The prefix and the group, each under its note.
    buttonGroup1 = new ButtonGroupBox(this, "buttonGroup1");
    {
        auto *column = formparts::groupLayout<QVBoxLayout>(buttonGroup1, "buttonGroup1Layout");
        textLabel2 = named(new QLabel(buttonGroup1), "textLabel2");
        column->addWidget(textLabel2);
        auto *layout3 = formparts::boxLayout<QHBoxLayout>("layout3");
        textLabel1 = named(new QLabel(buttonGroup1), "textLabel1");
        m_pqEditProcessPrefix = named(new QLineEdit(buttonGroup1), "m_pqEditProcessPrefix");
        layout3->addWidget(textLabel1);
        layout3->addWidget(m_pqEditProcessPrefix);
        column->addLayout(layout3);
        textLabel3 = named(new QLabel(buttonGroup1), "textLabel3");
        column->addWidget(textLabel3);
        auto *layout2 = formparts::boxLayout<QHBoxLayout>("layout2");
        textLabel1_2 = named(new QLabel(buttonGroup1), "textLabel1_2");
        m_pqEditProcessGroup = named(new QLineEdit(buttonGroup1), "m_pqEditProcessGroup");
        layout2->addWidget(textLabel1_2);
        layout2->addWidget(m_pqEditProcessGroup);
        column->addLayout(layout2);
    }
    top->addWidget(buttonGroup1);

    textLabel3_2 = named(new QLabel(this), "textLabel3_2");
    textLabel4 = named(new QLabel(this), "textLabel4");
    textLabel4->setWordWrap(true);
    top->addWidget(textLabel3_2);
    top->addWidget(textLabel4);

    const formparts::OverallBoxNames global{"buttonGroup4", "m_pqCheckAddGlobalOverall",
                                            "m_pqGroupGlobalOverall", "textLabel6",
                                            "m_pqEditGlobalProcessName", "textLabel2_2",
                                            "m_pqEditGlobalGroupName"};
    // m_overall has three slots and overallNames two, so i = 0 and 1 take the plug-in's names and
    // i = 2 falls to the global names above.
    for (std::size_t i = 0; i < m_overall.size(); ++i) {
        m_overall[i] = formparts::overallBox(this, i < overallNames.size() ? overallNames[i] : global);
        top->addWidget(m_overall[i].frame);
    }
    // The third box is handed to the public members so the shared texts and the plug-in can reach
    // the global box by name.
    formparts::bindOverallBox(m_overall[2], buttonGroup4, m_pqCheckAddGlobalOverall, m_pqGroupGlobalOverall,
                              textLabel6, m_pqEditGlobalProcessName, textLabel2_2, m_pqEditGlobalGroupName);
    top->addItem(formparts::vSpacer(20, 16));

    // okCancelRow already makes OK the default button connected to accept and connects Cancel to
    // reject; only the row's name and spacing are set here.
    QHBoxLayout *buttons = formparts::okCancelRow(this, buttonOk, buttonCancel);
    buttons->setObjectName(QStringLiteral("layout3_2"));
    buttons->setSpacing(formparts::kSpacing);
    top->addLayout(buttons);
}

// Stores whatever the listed widgets show when the dialog goes, accepted or cancelled, but only if
// remember() was given a non-null store.
CreateProcessForm::~CreateProcessForm()
{
    // The children are still there: they go with the QWidget part.
    if (m_store)
        m_store->store(m_remembered);
}

// Each overall box's two labels get the same words; the global box's name and group templates are
// set untranslated to Overall and Global.
void CreateProcessForm::setSharedTexts()
{
    setWindowTitle(tr("newProc"));
    buttonGroup2->setTitle(tr("Select Inputs"));
    radioAll->setText(tr("All"));
    radioSelected->setText(tr("Selected"));
    textLabel2->setText(tr("Enter Prefix for Process Name if required."));
    textLabel1->setText(tr("Process Name Prefix"));
    textLabel3->setText(tr("Enter a group if required."));
    textLabel1_2->setText(tr("Group Name"));
    textLabel3_2->setText(tr("Group name will not be set if group already exists."));
    for (const formparts::OverallBox &box : m_overall) {
        box.nameLabel->setText(tr("Process Name"));
        box.groupLabel->setText(tr("Group Name"));
    }
    buttonGroup4->setTitle(tr("Global Overall"));
    m_pqCheckAddGlobalOverall->setText(tr("Add (or add to) global overall"));
    m_pqEditGlobalProcessName->setText(QStringLiteral("Overall"));
    m_pqEditGlobalGroupName->setText(QStringLiteral("Global"));
    buttonOk->setText(tr("&OK"));
    buttonOk->setShortcut(QKeySequence(tr("Alt+O")));
    buttonCancel->setText(tr("&Cancel"));
    buttonCancel->setShortcut(QKeySequence(tr("Alt+C")));
}

void CreateProcessForm::finishForm(QSize size)
{
    // languageChange is pure virtual here, so it runs from finishForm, which the derived form
    // calls once it is built, not from this base constructor.
    languageChange();
    // A shown window is held at its layout's minimum size, so the form
    // grows to its minimum size hint when it is shown: a dialog answered
    // without being shown is neither polished nor laid out.
    resize(size);
}

void CreateProcessForm::remember(formparts::RememberedValues *store, QList<QWidget *> widgets)
{
    // Selected is checked first so it is the default, and a stored state for the radio buttons, if
    // they are listed, then overrides it.
    radioSelected->setChecked(true);
    m_store = store;
    m_remembered = std::move(widgets);
    // With a null store nothing is restored now and the destructor stores nothing.
    if (m_store)
        m_store->restore(m_remembered);
}

} // namespace zelk
