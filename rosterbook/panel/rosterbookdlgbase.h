#pragma once
// The instances editor's form: the heading, the tabs "Devices" (the device
// table) and "Views" (the views table, the current view's name and its
// groups), and the copy and paste buttons beside them.

#include <QWidget>

class QHBoxLayout;
class QLabel;
class QPushButton;
class QTabWidget;
class QVBoxLayout;

namespace rosterbook {

class instancesCustomTable;

class rosterbookDlgBase : public QWidget
{
    Q_OBJECT

public:
    explicit rosterbookDlgBase(QWidget *parent = nullptr, const char *name = nullptr,
                               Qt::WindowFlags flags = {});
    ~rosterbookDlgBase() override;

    QLabel *textLabel1_4;
    QTabWidget *tabWidget2;
    QWidget *tab;
    instancesCustomTable *tableDevices;
    QWidget *tab_2;
    instancesCustomTable *tableViewTop;
    QLabel *labelViewName;
    QLabel *textLabel1;
    instancesCustomTable *tableViewBottom;
    QPushButton *pushButtonCopy;
    QPushButton *pushButtonPaste;

protected:
    QVBoxLayout *rosterbookDlgBaseLayout;
    QVBoxLayout *layout5;
    QHBoxLayout *layout4;
    QVBoxLayout *tabLayout;
    QVBoxLayout *tabLayout_2;
    QVBoxLayout *layout3;

    void changeEvent(QEvent *event) override;

protected slots:
    virtual void languageChange();
};

} // namespace rosterbook
