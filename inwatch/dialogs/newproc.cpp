#include "newproc.h"

#include "widgets/buttongroupbox.h"
#include "widgets/formparts.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace inwatch {

namespace {

using zelk::formparts::named;

// One overall box: a titled frame holding the check box and a frameless
// inner box with the name and group rows, enabled by the check box.
zelk::ButtonGroupBox *overallBox(QWidget *parent, const char *frameName, const char *checkName,
                                 const char *innerName, const char *nameLabel,
                                 const char *groupLabel, const char *nameEdit,
                                 const char *groupEdit, QCheckBox *&check,
                                 zelk::ButtonGroupBox *&inner, QLabel *&label1, QLabel *&label2,
                      QLineEdit *&edit1, QLineEdit *&edit2)
{
    auto *frame = new zelk::ButtonGroupBox(parent, frameName);
    auto *layout = zelk::formparts::groupLayout<QVBoxLayout>(frame, "frameLayout");
    check = named(new QCheckBox(frame), checkName);
    frame->insert(check);
    layout->addWidget(check);
    // The inner box has no frame and no title.
    inner = new zelk::ButtonGroupBox(frame, innerName);
    inner->setFlat(true);
    inner->setStyleSheet(QStringLiteral("QGroupBox { border: none; margin-top: 0px; }"));
    inner->setEnabled(false);
    auto *grid = zelk::formparts::groupLayout<QGridLayout>(inner, "innerLayout", 0);
    label1 = named(new QLabel(inner), nameLabel);
    label2 = named(new QLabel(inner), groupLabel);
    edit1 = named(new QLineEdit(inner), nameEdit);
    edit2 = named(new QLineEdit(inner), groupEdit);
    grid->addWidget(label1, 0, 0);
    grid->addWidget(edit1, 0, 1);
    grid->addWidget(label2, 1, 0);
    grid->addWidget(edit2, 1, 1);
    layout->addWidget(inner);
    QObject::connect(check, &QCheckBox::toggled, inner, &QWidget::setEnabled);
    return frame;
}

// What the last dialog held, for the life of the plug-in library.
struct Remembered
{
    bool valid = false;
    QString prefix;
    QString group;
    bool instanceOverall = false;
    QString instanceName;
    QString instanceGroup;
    bool globalOverall = false;
    QString globalName;
    QString globalGroup;
};

Remembered &remembered()
{
    static Remembered values;
    return values;
}

} // namespace

newProcBase::newProcBase(QWidget *parent, const char *name, bool modal, Qt::WindowFlags fl)
    : QDialog(parent, fl)
{
    setObjectName(QLatin1String(name ? name : "newProcBase"));
    setModal(modal);
    setSizeGripEnabled(true);

    auto *top = zelk::formparts::pageLayout<QVBoxLayout>(this, "newProcBaseLayout");

    // The two choices of inputs side by side, one of them checked.
    buttonGroup2 = new zelk::ButtonGroupBox(this, "buttonGroup2");
    buttonGroup2->setExclusive(true);
    {
        auto *row = zelk::formparts::groupLayout<QHBoxLayout>(buttonGroup2, "buttonGroup2Layout");
        radioAll = named(new QRadioButton(buttonGroup2), "radioAll");
        radioSelected = named(new QRadioButton(buttonGroup2), "radioSelected");
        buttonGroup2->insert(radioAll);
        buttonGroup2->insert(radioSelected);
        row->addWidget(radioAll);
        row->addWidget(radioSelected);
    }
    top->addWidget(buttonGroup2);

    buttonGroup1 = new zelk::ButtonGroupBox(this, "buttonGroup1");
    {
        auto *grid = zelk::formparts::groupLayout<QGridLayout>(buttonGroup1, "buttonGroup1Layout");
        textLabel2 = named(new QLabel(buttonGroup1), "textLabel2");
        textLabel1 = named(new QLabel(buttonGroup1), "textLabel1");
        m_pqEditProcessPrefix = named(new QLineEdit(buttonGroup1), "m_pqEditProcessPrefix");
        textLabel3 = named(new QLabel(buttonGroup1), "textLabel3");
        textLabel1_2 = named(new QLabel(buttonGroup1), "textLabel1_2");
        m_pqEditProcessGroup = named(new QLineEdit(buttonGroup1), "m_pqEditProcessGroup");
        grid->addWidget(textLabel2, 0, 0, 1, 2);
        grid->addWidget(textLabel1, 1, 0);
        grid->addWidget(m_pqEditProcessPrefix, 1, 1);
        grid->addWidget(textLabel3, 2, 0, 1, 2);
        grid->addWidget(textLabel1_2, 3, 0);
        grid->addWidget(m_pqEditProcessGroup, 3, 1);
    }
    top->addWidget(buttonGroup1);

    textLabel3_2 = named(new QLabel(this), "textLabel3_2");
    textLabel4 = named(new QLabel(this), "textLabel4");
    textLabel4->setWordWrap(true);
    top->addWidget(textLabel3_2);
    top->addWidget(textLabel4);

    buttonGroup3 = overallBox(this, "buttonGroup3", "m_pqCheckAddInstanceOverall",
                              "m_pqGroupInstanceOverall", "textLabel5", "textLabel1_3",
                              "m_pqEditInstanceProcessName", "m_pqEditInstanceGroupName",
                              m_pqCheckAddInstanceOverall, m_pqGroupInstanceOverall, textLabel5,
                              textLabel1_3, m_pqEditInstanceProcessName,
                              m_pqEditInstanceGroupName);
    buttonGroup19 = overallBox(this, "buttonGroup19", "m_pqCheckAddGroupOverall",
                               "m_pqGroupGroupOverall", "textLabel1_4", "textLabel2_3",
                               "m_pqEditGroupProcessName", "m_pqEditGroupGroupName",
                               m_pqCheckAddGroupOverall, m_pqGroupGroupOverall, textLabel1_4,
                               textLabel2_3, m_pqEditGroupProcessName, m_pqEditGroupGroupName);
    buttonGroup4 = overallBox(this, "buttonGroup4", "m_pqCheckAddGlobalOverall",
                              "m_pqGroupGlobalOverall", "textLabel6", "textLabel2_2",
                              "m_pqEditGlobalProcessName", "m_pqEditGlobalGroupName",
                              m_pqCheckAddGlobalOverall, m_pqGroupGlobalOverall, textLabel6,
                              textLabel2_2, m_pqEditGlobalProcessName, m_pqEditGlobalGroupName);
    top->addWidget(buttonGroup3);
    top->addWidget(buttonGroup19);
    top->addWidget(buttonGroup4);
    top->addStretch(1);

    zelk::formparts::addOkCancel(this, top, buttonOk, buttonCancel);

    languageChange();
    resize(QSize(453, 641).expandedTo(minimumSizeHint()));
}

newProcBase::~newProcBase() = default;

void newProcBase::languageChange()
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
    textLabel4->setText(tr("In group and process names, use '%1' for Instance name, '%2' for "
                           "Device type. \n'%3' for Group name."));
    buttonGroup3->setTitle(tr("Per-Instance Overall"));
    m_pqCheckAddInstanceOverall->setText(tr("Add (or add to) per-instance overall"));
    textLabel5->setText(tr("Process Name"));
    textLabel1_3->setText(tr("Group Name"));
    m_pqEditInstanceProcessName->setText(QStringLiteral("%1 Overall"));
    m_pqEditInstanceGroupName->setText(QStringLiteral("%2 Overall"));
    buttonGroup19->setTitle(tr("Per-Group Overall"));
    m_pqCheckAddGroupOverall->setText(tr("Add (or add to) per-group overall"));
    textLabel1_4->setText(tr("Process Name"));
    textLabel2_3->setText(tr("Group Name"));
    m_pqEditGroupProcessName->setText(QStringLiteral("%3 Overall"));
    m_pqEditGroupGroupName->setText(QStringLiteral("Group"));
    buttonGroup4->setTitle(tr("Global Overall"));
    m_pqCheckAddGlobalOverall->setText(tr("Add (or add to) global overall"));
    textLabel6->setText(tr("Process Name"));
    textLabel2_2->setText(tr("Group Name"));
    m_pqEditGlobalProcessName->setText(QStringLiteral("Overall"));
    m_pqEditGlobalGroupName->setText(QStringLiteral("Global"));
    buttonOk->setText(tr("&OK"));
    buttonOk->setShortcut(QKeySequence(tr("Alt+O")));
    buttonCancel->setText(tr("&Cancel"));
    buttonCancel->setShortcut(QKeySequence(tr("Alt+C")));
}

newProc::newProc(QWidget *parent, const char *name, bool modal, Qt::WindowFlags fl)
    : newProcBase(parent, name ? name : "newProc", modal, fl)
{
    setWindowTitle(tr("Create Process for Selected Inputs"));
    radioSelected->setChecked(true);
    const Remembered &r = remembered();
    if (r.valid) {
        m_pqEditProcessPrefix->setText(r.prefix);
        m_pqEditProcessGroup->setText(r.group);
        m_pqCheckAddInstanceOverall->setChecked(r.instanceOverall);
        m_pqEditInstanceProcessName->setText(r.instanceName);
        m_pqEditInstanceGroupName->setText(r.instanceGroup);
        m_pqCheckAddGlobalOverall->setChecked(r.globalOverall);
        m_pqEditGlobalProcessName->setText(r.globalName);
        m_pqEditGlobalGroupName->setText(r.globalGroup);
    }
}

newProc::~newProc()
{
    Remembered &r = remembered();
    r.valid = true;
    r.prefix = m_pqEditProcessPrefix->text();
    r.group = m_pqEditProcessGroup->text();
    r.instanceOverall = m_pqCheckAddInstanceOverall->isChecked();
    r.instanceName = m_pqEditInstanceProcessName->text();
    r.instanceGroup = m_pqEditInstanceGroupName->text();
    r.globalOverall = m_pqCheckAddGlobalOverall->isChecked();
    r.globalName = m_pqEditGlobalProcessName->text();
    r.globalGroup = m_pqEditGlobalGroupName->text();
}

void newProc::forgetRemembered()
{
    remembered() = Remembered();
}

} // namespace inwatch
