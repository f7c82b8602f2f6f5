#pragma once
// The select-instances dialog: the user picks a device type, prepares for
// its parameters the inputs wanted per instance (name part, states, signal
// on "Alarm" or "OK"), ticks instances of that type and creates the inputs.
// The input editor reads deviceType(), selectedInstances() and the device
// template after an accepted run.

#include "devicetemplate.h"

#include <QDialog>

class IGetDocuments;
class QComboBox;
class QLabel;
class QPushButton;
class QTabWidget;
class QTableWidget;

namespace inwatch {

class instanceBase : public QDialog
{
    Q_OBJECT

public:
    explicit instanceBase(QWidget *parent = nullptr, const char *name = nullptr,
                          bool modal = false, Qt::WindowFlags fl = {});
    ~instanceBase() override;

    Q_DISABLE_COPY_MOVE(instanceBase)

    QLabel *textLabel1;
    QComboBox *comboDevTypes;
    QLabel *textLabel2;
    QTabWidget *tabWidgettab;
    QWidget *tab;
    QTableWidget *tableParameters;
    QLabel *textParameterLabel;
    QTableWidget *tableInputs;
    QPushButton *pushNewStates;
    QPushButton *pushDeleteRow;
    QWidget *tab_2;
    QTableWidget *tableSelectInstance;
    QPushButton *pushSelectAll;
    QPushButton *pushDeselectSelected;
    QPushButton *buttonOk;
    QPushButton *buttonCancel;

protected slots:
    virtual void languageChange();
};

class instance : public instanceBase
{
    Q_OBJECT

public:
    explicit instance(IGetDocuments *documents, QWidget *parent = nullptr,
                      const char *name = nullptr, bool modal = false, Qt::WindowFlags fl = {});
    ~instance() override;

    Q_DISABLE_COPY_MOVE(instance)

    // The device type last chosen.
    QString deviceType() const { return currentType; }
    // The ticked instances, in table order.
    void selectedInstances(QStringList &out) const;

    // The inputs prepared so far, per parameter.
    DeviceTemplate deviceTemplate;

public slots:
    void deviceTypeSelected(const QString &type);
    void parameterSelected(int row);
    void newInputFromStates();
    void deleteInputRow();
    void selectAll();
    void deselectSelected();

private:
    void showParameterLines();
    void inputCellChanged(int row, int column);

    IGetDocuments *documents;
    QString currentType;
    QString currentParam;
    bool m_filling = false;
};

} // namespace inwatch
