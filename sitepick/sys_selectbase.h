#pragma once
// The selector's form: the current system in large type and the button
// that opens the chooser.

#include <QWidget>

class QLabel;
class QPushButton;

namespace sitepick {

class sys_selectBase : public QWidget
{
    Q_OBJECT

public:
    explicit sys_selectBase(QWidget *parent = nullptr, const char *name = nullptr,
                            Qt::WindowFlags flags = {});
    ~sys_selectBase() override;

    QLabel *textLabel1;
    QLabel *labelSystem;
    QPushButton *buttonChange;

protected slots:
    virtual void languageChange();
};

} // namespace sitepick
