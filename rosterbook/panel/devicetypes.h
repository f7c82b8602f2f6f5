#pragma once
// The device type picker: a list of the known device types (after one
// empty entry) to choose a device's type from. devicetypesBase is the form,
// devicetypes the dialog the panel opens.

#include <QDialog>

class QHBoxLayout;
class QLabel;
class QListWidget;
class QPushButton;
class QVBoxLayout;

namespace rosterbook {

class devicetypesBase : public QDialog
{
    Q_OBJECT

public:
    explicit devicetypesBase(QWidget *parent = nullptr, const char *name = nullptr,
                             bool modal = false, Qt::WindowFlags flags = {});
    ~devicetypesBase() override;

    QLabel *textLabel1;
    QListWidget *lbDevtypes;
    QPushButton *buttonOk;
    QPushButton *buttonCancel;

protected:
    QVBoxLayout *devicetypesBaseLayout;
    QHBoxLayout *Layout1;

protected slots:
    virtual void languageChange();
};

class devicetypes : public devicetypesBase
{
    Q_OBJECT

public:
    explicit devicetypes(QWidget *parent = nullptr, const char *name = nullptr, bool modal = false,
                         Qt::WindowFlags flags = {});
    ~devicetypes() override;
};

} // namespace rosterbook
