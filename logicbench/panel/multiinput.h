#pragma once
// The multiple input picker: edits the whole input list of an AND, OR or
// TRUTH process. Left the processes that may be added, right the current
// inputs; inputs that name no offered process are shown greyed and are
// dropped when the choice is applied.

#include <QDialog>
#include <QTreeWidgetItem>

class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;

class cfg_ListView;

namespace logicbench {

class cProcess;
class ProcessRegistry;

class multiInputBase : public QDialog
{
    Q_OBJECT

public:
    explicit multiInputBase(QWidget *parent = nullptr, const char *name = nullptr,
                            bool modal = false, Qt::WindowFlags flags = {});
    ~multiInputBase() override;

    QLabel *textLabel1;
    QTreeWidget *unusedProcs;
    QPushButton *addButton;
    QPushButton *removeButton;
    QLabel *textLabel1_2;
    cfg_ListView *inputList;
    QLabel *textLabel1_3;
    QLineEdit *editFilter;
    QPushButton *buttonOk;
    QPushButton *buttonCancel;

public slots:
    virtual void languageChange();
};

// A row of the input list for an input that names no offered process.
class MultiInputInvalidListViewItem : public QTreeWidgetItem
{
public:
    enum { Type = QTreeWidgetItem::UserType + 1 };
    MultiInputInvalidListViewItem(QTreeWidget *view, const QString &name);
};

class multiInput : public multiInputBase
{
    Q_OBJECT

public:
    multiInput(const ProcessRegistry &registry, cProcess *shown, QWidget *parent = nullptr,
               const char *name = nullptr, bool modal = true, Qt::WindowFlags flags = {});
    ~multiInput() override;

    // Writes the chosen inputs into the record, in the order the list shows.
    void applyInputs(cProcess *record) const;

    // The dialog size shared by every picker of the library.
    static QSize sharedSize();
    static void setSharedSize(const QSize &size);

public slots:
    void enableRemove();
    void enableAdd();
    void removeProcesses();
    void removeProcesses(QTreeWidgetItem *);
    void addProcesses();
    void addProcesses(QTreeWidgetItem *);
    void filterChange(const QString &text);

protected:
    void resizeEvent(QResizeEvent *event) override;
};

} // namespace logicbench
