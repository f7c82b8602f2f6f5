#pragma once
// The device type list window's form: one tab "Device Types" with the
// button row (New Type, Delete) above the list of types (Name, Family).
// The hand-written window derives from it; every widget is a public member
// under its object name.

#include <QWidget>

class QPushButton;
class QTabWidget;
class QTreeWidget;

namespace typeforge {

class toolWindowBase : public QWidget
{
    Q_OBJECT

public:
    explicit toolWindowBase(QWidget *parent = nullptr, const char *name = nullptr,
                            Qt::WindowFlags fl = {});
    ~toolWindowBase() override;

    Q_DISABLE_COPY_MOVE(toolWindowBase)

    QTabWidget *tabWidget2;
    QWidget *tab;
    QPushButton *btnNewType;
    QPushButton *btnDeleteType;
    QTreeWidget *lvTypes;

protected:
    void changeEvent(QEvent *event) override;

protected slots:
    virtual void languageChange();
};

} // namespace typeforge
