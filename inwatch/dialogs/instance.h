#pragma once
// The select-instances dialog: the user picks a device type, prepares for
// its parameters the inputs wanted per instance (name part, states, signal
// on "Alarm" or "OK"), ticks instances of that type and presses "&Create
// Inputs". The input editor then reads deviceType(), selectedInstances()
// and the public deviceTemplate. The dialog writes no file; it keeps its
// window and two tables' column widths in the control settings.

#include "widgets/formclass.h"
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
    ZELK_MODAL_FORM_CLASS(instanceBase)

    QLabel *textLabel1;
    QComboBox *comboDevTypes;
    QLabel *textLabel2;
    QTabWidget *tabWidgettab;
    QWidget *tab;
    QTableWidget *tableParameters;
    QLabel *textLabel3;
    QLabel *textParameterLabel;
    QTableWidget *tableStates;
    QTableWidget *tableInputs;
    QPushButton *pushNewStates;
    QPushButton *pushDeleteRow;
    QWidget *tab_2;
    QTableWidget *tableSelectInstance;
    QPushButton *pushSelectAll;
    QPushButton *pushDeselectSelected;
    QPushButton *pushSelectSelected;
    QPushButton *pushDeselectAll;
    QPushButton *buttonOk;
    QPushButton *buttonCancel;

protected slots:
    virtual void languageChange();
};

class instance : public instanceBase
{
    Q_OBJECT

public:
    // documents: the plug-in's loaded device model (not owned; a null
    // pointer or a null document reads as empty).
    explicit instance(IGetDocuments *documents, QWidget *parent = nullptr,
                      const char *name = nullptr, bool modal = false, Qt::WindowFlags fl = {});
    // Saves the window and the column widths, empties the template.
    ~instance() override;

    Q_DISABLE_COPY_MOVE(instance)

    // The device type last chosen.
    QString deviceType() const { return currentType; }
    // Writes the Inputs table back into the template, then gives the ticked
    // instances in table order.
    void selectedInstances(QStringList &out);

    // The lines prepared so far, per parameter; read by the input editor
    // after selectedInstances().
    DeviceTemplate deviceTemplate;
    IGetDocuments *documents;
    // The device type last chosen; null until the first choice.
    QString currentType;
    // The parameter whose lines the Inputs table shows; null until chosen.
    QString currentParam;

    // Where an Inputs row keeps the key of its line.
    static constexpr int kLineKeyRole = Qt::UserRole + 1;

public slots:
    void dummy();
    void enableCreateInputs(int row, int column);
    void deleteRow();
    void newInputFromStates();
    void selectParam(int row, int column);
    void selectInput(int row, int column);
    void selectAllInstances();
    void deselectAllInstances();
    void selectSelectedInstances();
    void deselectSelectedInstances();
    void selectDeviceType(const QString &type);
    void saveTemplate();
    void selectTemplate(const QString &name);
    void createDeviceTemplate();
    void createDerivedTemplate();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void fillParameters(const QString &type);
    void fillInstances(const QString &type);
    void showLines(const QString &param);
    void writeBackLines(const QString &param);
    // Ticks or unticks the instances of rows (all when null).
    void setTicks(const QList<int> *rows, bool ticked);
    QList<int> selectedInstanceRows() const;

    bool m_focusing = false;
    bool m_typeChosen = false;
};

} // namespace inwatch
