#include "duplicatebase.h"

#include <QComboBox>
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
    resize(406, 149);

    textLabel1 = new QLabel(this);
    textLabel1->setObjectName(QStringLiteral("textLabel1"));
    textLabel1->setGeometry(10, 20, 127, 21);
    textLabel1->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    sbOffset = new QSpinBox(this);
    sbOffset->setObjectName(QStringLiteral("sbOffset"));
    sbOffset->setGeometry(150, 20, 100, 21);
    sbOffset->setRange(0, 4095);
    sbOffset->setValue(0);

    txtInstance = new QLabel(this);
    txtInstance->setObjectName(QStringLiteral("txtInstance"));
    txtInstance->setGeometry(30, 50, 110, 21);
    txtInstance->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    txtInstance->setEnabled(false);

    cbInstance = new QComboBox(this);
    cbInstance->setObjectName(QStringLiteral("cbInstance"));
    cbInstance->setGeometry(150, 50, 241, 20);
    cbInstance->setEditable(false);
    cbInstance->setEnabled(false);

    textLabel1_2 = new QLabel(this);
    textLabel1_2->setObjectName(QStringLiteral("textLabel1_2"));
    textLabel1_2->setGeometry(10, 80, 154, 20);

    m_qSpinNumberOfDuplications = new QSpinBox(this);
    m_qSpinNumberOfDuplications->setObjectName(QStringLiteral("m_qSpinNumberOfDuplications"));
    m_qSpinNumberOfDuplications->setGeometry(170, 80, 55, 20);
    m_qSpinNumberOfDuplications->setRange(0, 99);
    m_qSpinNumberOfDuplications->setValue(1);

    buttonOk = new QPushButton(this);
    buttonOk->setObjectName(QStringLiteral("buttonOk"));
    buttonOk->setGeometry(221, 111, 82, 26);
    buttonOk->setFixedSize(82, 26);
    buttonOk->setDefault(true);
    buttonOk->setAutoDefault(true);

    buttonCancel = new QPushButton(this);
    buttonCancel->setObjectName(QStringLiteral("buttonCancel"));
    buttonCancel->setGeometry(309, 111, 82, 26);
    buttonCancel->setFixedSize(82, 26);
    buttonCancel->setAutoDefault(true);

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
