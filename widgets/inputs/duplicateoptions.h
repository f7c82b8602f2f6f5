#pragma once
// The "Duplicate Options" form of both input editors: a slot offset for the
// copies, another instance for them when the caller offers one, and, in the
// device-input editor, how many copies of each selected input. Widgets sit
// at fixed places (no layout); the form is always modal. The caller fills
// and enables the instance choice, runs the form and reads the values.

#include <QDialog>

class QComboBox;
class QLabel;
class QPushButton;
class QSpinBox;

namespace zelk {

class DuplicateOptionsForm : public QDialog
{
    Q_OBJECT

public:
    // Which rows the form has: with the count row (textLabel1_2,
    // m_qSpinNumberOfDuplications) the buttons sit lower and the form is
    // taller; without it those two members are null.
    enum class CountRow { With, Without };

    DuplicateOptionsForm(CountRow countRow, QWidget *parent, const char *name,
                         Qt::WindowFlags fl);
    ~DuplicateOptionsForm() override;

    Q_DISABLE_COPY_MOVE(DuplicateOptionsForm)

    QLabel *textLabel1;
    QSpinBox *sbOffset;
    QLabel *txtInstance;
    QComboBox *cbInstance;
    QLabel *textLabel1_2 = nullptr;
    QSpinBox *m_qSpinNumberOfDuplications = nullptr;
    QPushButton *buttonOk;
    QPushButton *buttonCancel;

    // How many copies of each input: the count row's value, 1 without it.
    int copiesWanted() const;

protected slots:
    virtual void languageChange();
};

// The form with its rows fixed, under the constructor every form of the
// editors has: each input editor's duplicateBase is one of these (with the
// count row in the device-input editor, without it in the driver-status
// editor). Always modal, whatever `modal` asks.
template <DuplicateOptionsForm::CountRow Row>
class DuplicateOptionsOf : public DuplicateOptionsForm
{
public:
    explicit DuplicateOptionsOf(QWidget *parent = nullptr, const char *name = nullptr,
                                bool /*modal*/ = false, Qt::WindowFlags fl = {})
        : DuplicateOptionsForm(Row, parent, name, fl)
    {
    }
};

} // namespace zelk
