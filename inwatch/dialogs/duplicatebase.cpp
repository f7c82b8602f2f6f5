#include "duplicatebase.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>

namespace inwatch {

duplicateBase::duplicateBase(QWidget *parent, const char *name, bool, Qt::WindowFlags fl)
    : QDialog(parent, fl)
{
    setObjectName(QLatin1String(name ? name : "duplicateBase"));
    setModal(true);
    setSizeGripEnabled(false);
    setMinimumSize(406, 149);

    textLabel1 = new QLabel(this);
    textLabel1->setObjectName(QStringLiteral("textLabel1"));
    textLabel1->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    sbOffset = new QSpinBox(this);
    sbOffset->setObjectName(QStringLiteral("sbOffset"));
    sbOffset->setRange(0, 4095);
    sbOffset->setValue(0);

    txtInstance = new QLabel(this);
    txtInstance->setObjectName(QStringLiteral("txtInstance"));
    txtInstance->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    txtInstance->setEnabled(false);

    cbInstance = new QComboBox(this);
    cbInstance->setObjectName(QStringLiteral("cbInstance"));
    cbInstance->setEditable(false);
    cbInstance->setEnabled(false);

    textLabel1_2 = new QLabel(this);
    textLabel1_2->setObjectName(QStringLiteral("textLabel1_2"));

    m_qSpinNumberOfDuplications = new QSpinBox(this);
    m_qSpinNumberOfDuplications->setObjectName(QStringLiteral("m_qSpinNumberOfDuplications"));
    m_qSpinNumberOfDuplications->setRange(0, 99);
    m_qSpinNumberOfDuplications->setValue(1);

    buttonOk = new QPushButton(this);
    buttonOk->setObjectName(QStringLiteral("buttonOk"));
    buttonOk->setDefault(true);
    buttonOk->setAutoDefault(true);

    buttonCancel = new QPushButton(this);
    buttonCancel->setObjectName(QStringLiteral("buttonCancel"));
    buttonCancel->setAutoDefault(true);

    // A grid rather than fixed places, so the labels fit any font.
    auto *grid = new QGridLayout(this);
    grid->addWidget(textLabel1, 0, 0);
    grid->addWidget(sbOffset, 0, 1);
    grid->addWidget(txtInstance, 1, 0);
    grid->addWidget(cbInstance, 1, 1, 1, 2);
    grid->addWidget(textLabel1_2, 2, 0);
    grid->addWidget(m_qSpinNumberOfDuplications, 2, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(buttonOk);
    buttons->addWidget(buttonCancel);
    grid->addLayout(buttons, 3, 0, 1, 3);
    grid->setColumnStretch(2, 1);

    languageChange();

    connect(buttonOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(buttonCancel, &QPushButton::clicked, this, &QDialog::reject);
}

duplicateBase::~duplicateBase() = default;

void duplicateBase::languageChange()
{
    setWindowTitle(tr("Duplicate Options"));
    textLabel1->setText(tr("Enter slot offset if required:"));
    txtInstance->setText(tr("or select an instance:"));
    textLabel1_2->setText(tr("Number of duplications required:"));
    buttonOk->setText(tr("&OK"));
    buttonOk->setShortcut(QKeySequence(tr("Alt+O")));
    buttonCancel->setText(tr("&Cancel"));
    buttonCancel->setShortcut(QKeySequence(tr("Alt+C")));
}

} // namespace inwatch
