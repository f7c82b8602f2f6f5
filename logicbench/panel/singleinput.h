#pragma once
// The single process picker: the one input of a NOT or HOLDOFF process
// (input mode) or the mask of a process (mask mode).

#include <QDialog>

class QLabel;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace logicbench {

class cProc_dialog;
class cProcess;
class ProcessRegistry;

class singleInputBase : public QDialog
{
    Q_OBJECT

public:
    explicit singleInputBase(QWidget *parent = nullptr, const char *name = nullptr,
                             bool modal = false, Qt::WindowFlags flags = {});
    ~singleInputBase() override;

    QLabel *textLabel1;
    QTreeWidget *unusedProcs;
    QPushButton *buttonOk;
    QPushButton *buttonCancel;

public slots:
    virtual void languageChange();
};

class singleInput : public singleInputBase
{
    Q_OBJECT

public:
    enum Mode { InputMode = 0, MaskMode = 1 };

    singleInput(const ProcessRegistry &registry, cProcess *shown, int mode,
                QWidget *parent = nullptr, const char *name = nullptr, bool modal = true,
                Qt::WindowFlags flags = {});
    ~singleInput() override;

    // The chosen process becomes the record's one input; false when none
    // is chosen.
    bool applyInput(cProcess *record) const;
    // The chosen process becomes the mask of the panel's shown process;
    // false when none is chosen.
    bool applyMask(cProc_dialog *panel) const;

public slots:
    void selectinChanged(QTreeWidgetItem *);

private:
    QString chosen() const;
};

} // namespace logicbench
