#pragma once
// The "Duplicate Options" dialog: a slot offset for the copies, optionally
// another instance for them, and how many copies of each selected input.
// The input editor fills the instance choice, runs the dialog and reads the
// three values.

#include <QDialog>

class QComboBox;
class QLabel;
class QPushButton;
class QSpinBox;

namespace inwatch {

class duplicateBase : public QDialog
{
    Q_OBJECT

public:
    explicit duplicateBase(QWidget *parent = nullptr, const char *name = nullptr,
                           bool modal = false, Qt::WindowFlags fl = {});
    ~duplicateBase() override;

    Q_DISABLE_COPY_MOVE(duplicateBase)

    QLabel *textLabel1;
    QSpinBox *sbOffset;
    QLabel *txtInstance;
    QComboBox *cbInstance;
    QLabel *textLabel1_2;
    QSpinBox *m_qSpinNumberOfDuplications;
    QPushButton *buttonOk;
    QPushButton *buttonCancel;

protected slots:
    virtual void languageChange();
};

} // namespace inwatch
