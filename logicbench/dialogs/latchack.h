#pragma once
// The dialog that sets the Latch and Ack Once options of the selected
// processes. "Ack Once Only" can be changed only while "Latch" is checked.

#include <QDialog>

class QCheckBox;
class QLabel;
class QPushButton;

namespace logicbench {

class LatchAckDialogBase : public QDialog
{
    Q_OBJECT

public:
    explicit LatchAckDialogBase(QWidget *parent = nullptr, const char *name = nullptr,
                                bool modal = false, Qt::WindowFlags flags = {});
    ~LatchAckDialogBase() override;

    QLabel *textLabel1;
    QCheckBox *cbLatch;
    QCheckBox *cbAckOnce;
    QPushButton *buttonOk;
    QPushButton *buttonCancel;

public slots:
    virtual void languageChange();
};

class LatchAckDialog : public LatchAckDialogBase
{
    Q_OBJECT

public:
    using LatchAckDialogBase::LatchAckDialogBase;
};

} // namespace logicbench
