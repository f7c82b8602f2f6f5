#pragma once
// The overview page's form: the alarm system selector, the "System" group
// with the "New" button, and the inputs and outputs of the chosen system
// with the buttons that open their editors and the process page.

#include <QWidget>

class CSitepick;
class QLabel;
class QPushButton;
class QTreeWidget;

namespace zelk {
class ButtonGroupBox;
}

namespace hubpanel {

class dialogBase : public QWidget
{
    Q_OBJECT

public:
    explicit dialogBase(QWidget *parent = nullptr, const char *name = nullptr);
    ~dialogBase() override;

    Q_DISABLE_COPY_MOVE(dialogBase)

    CSitepick *sSystemSelect;
    zelk::ButtonGroupBox *buttonGroup18;
    QPushButton *newSystemPush;
    zelk::ButtonGroupBox *buttonGroup1;
    QLabel *inputsLabel;
    QLabel *processLabel;
    QLabel *outputsLabel;
    QTreeWidget *inputsListView;
    QTreeWidget *outputsListView;
    QPushButton *inputPush;
    QPushButton *processPush;
    QPushButton *outputPush;

public slots:
    virtual void languageChange();
};

} // namespace hubpanel
