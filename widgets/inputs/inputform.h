#pragma once
// What the editor forms of both input plug-ins have alike: the heading with
// the module name and the number of inputs, the filter line and the input
// list with its column of buttons, and the lower group with the current
// input's heading and the status line above the place for the plug-in's
// detail widgets and the processes that depend on the selected inputs. Each
// plug-in's dialogBase derives from it, makes its own list (through the
// function it hands over) and adds its detail widgets into layout11 at the
// front (and any button of its own into layout12); every widget is a public
// member under its object name.

#include "processlistbox.h"

#include <QWidget>

#include <functional>

class QBoxLayout;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

namespace zelk {

class ButtonGroupBox;
class InputListView;

class InputForm : public QWidget
{
    Q_OBJECT

public:
    // Makes the input list "lv_paste" as a child of its parent argument.
    using ListMaker = std::function<InputListView *(QWidget *parent)>;

    InputForm(QWidget *parent, const char *name, Qt::WindowFlags fl, const ListMaker &makeList);
    ~InputForm() override;

    Q_DISABLE_COPY_MOVE(InputForm)

    // Heading.
    QLabel *labelFile;
    QLabel *textLabel3_6_3_2_2_2;
    QLabel *labelNumberInputs;
    // Input list, filter and buttons.
    QLabel *lbFilter;
    QLineEdit *edFilter;
    QPushButton *pushEditSelected;
    QPushButton *m_qPushNewNumericInput;
    QPushButton *m_qPushDuplicate;
    QPushButton *m_qPushRename;
    QPushButton *m_qPushDelete;
    QPushButton *m_qPushCopyToClipboard;
    QPushButton *m_qPushPasteFromClipboard;
    // Lower group.
    ButtonGroupBox *m_qGroupMain;
    // Processes that depend on the selected inputs.
    ButtonGroupBox *m_qGroupDependantInputProcesses;
    ProcessListBox *procsListBox;
    QPushButton *m_qPushCreateSelectedInputProcs;
    QPushButton *m_qPushDeleteProc;
    QPushButton *m_qPushEditProc;
    // Current input and status line.
    QLabel *m_qLabelInput;
    QLabel *textLabel2_4;
    QLabel *labelErrors;

    // The input list ("lv_paste"), as the plug-in made it.
    InputListView *inputList() const { return m_list; }

protected:
    QVBoxLayout *dialogBaseLayout;
    QHBoxLayout *layout24;
    QHBoxLayout *layout7;
    QVBoxLayout *layout5;
    // The column of buttons: a spacer, "Edit Selected", then the rest.
    QVBoxLayout *layout12;
    QGridLayout *m_qGroupMainLayout;
    QHBoxLayout *layout16;
    // The lower group's second row: the detail widgets go in front of the
    // process group (stretch 3 to its 1).
    QHBoxLayout *layout11;
    QVBoxLayout *m_qGroupDependantInputProcessesLayout;

    void changeEvent(QEvent *event) override;

protected slots:
    // The texts of the widgets above; a plug-in's form adds its own after
    // calling this.
    virtual void languageChange();

private:
    InputListView *m_list;
};

} // namespace zelk
