/*
 * Builds the device type picker in code: a label above a list, and under them a row in which a
 * spacer pushes OK and Cancel to the right. The constructor creates every widget first and then
 * calls languageChange, which sets the texts and resets the list to a single empty entry, so
 * callers add the device types only after construction. devicetypes adds nothing but a default
 * object name passed to the base.
 */
#include "devicetypes.h"

#include "widgets/formparts.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace rosterbook {

using zelk::formparts::hSpacer;
using zelk::formparts::make;
using zelk::formparts::makeOkCancel;
using zelk::formparts::pageLayout;

devicetypesBase::devicetypesBase(QWidget *parent, const char *name, bool modal,
                                 Qt::WindowFlags flags)
    : QDialog(parent, flags)
{
    // A null name falls back to the class name as the object name.
    setObjectName(QLatin1String(name ? name : "devicetypesBase"));
    setModal(modal);
    setSizeGripEnabled(true);
    devicetypesBaseLayout = pageLayout<QVBoxLayout>(this, "devicetypesBaseLayout");

    textLabel1 = make<QLabel>(this, "textLabel1");
    devicetypesBaseLayout->addWidget(textLabel1);
    lbDevtypes = make<QListWidget>(this, "lbDevtypes");
    devicetypesBaseLayout->addWidget(lbDevtypes);

    Layout1 = new QHBoxLayout;
    Layout1->setObjectName(QStringLiteral("Layout1"));
    Layout1->setSpacing(zelk::formparts::kSpacing);
    Layout1->setContentsMargins(0, 0, 0, 0);
    Layout1->addItem(hSpacer(20, 20));
    makeOkCancel(this, buttonOk, buttonCancel);
    Layout1->addWidget(buttonOk);
    Layout1->addWidget(buttonCancel);
    devicetypesBaseLayout->addLayout(Layout1);

    // Must run after every widget above exists, since it dereferences each of them; the resize
    // comes after it so the minimum size hint already counts the translated texts.
    languageChange();
    // Opens at 363 by 437, grown in either dimension to the minimum size hint where that is
    // larger.
    resize(QSize(363, 437).expandedTo(minimumSizeHint()));
}

devicetypesBase::~devicetypesBase() = default;

void devicetypesBase::languageChange()
{
    const auto tr = [](const char *text) {
        return QCoreApplication::translate("devicetypesBase", text);
    };
    setWindowTitle(tr("devicetypes"));
    textLabel1->setText(tr("Select Device Type from list"));
    // Clearing and then adding one empty item drops any types added before, so a retranslation
    // leaves only that empty entry.
    lbDevtypes->clear();
    lbDevtypes->addItem(QString());
    buttonOk->setText(tr("&OK"));
    buttonCancel->setText(tr("&Cancel"));
}

devicetypes::devicetypes(QWidget *parent, const char *name, bool modal, Qt::WindowFlags flags)
    : devicetypesBase(parent, name ? name : "devicetypes", modal, flags)
{
}

devicetypes::~devicetypes() = default;

} // namespace rosterbook
