#pragma once
// The numeric-or-instance choice of an input bulk editor's source group,
// shared by both input editors' "Edit Selected Inputs": two radio buttons
// ("Numeric" and "Instance") choose which of two groups of controls can be
// used while the group's "Change" box is ticked. The plug-ins' entry-mode
// managers derive from it and read the mode from their own rows.

#include <QObject>

class QAbstractButton;
class QWidget;

namespace zelk {

class EntryModeSwitch : public QObject
{
    Q_OBJECT

public:
    struct Widgets
    {
        QAbstractButton *numeric;    // "Numeric" radio button
        QAbstractButton *instance;   // "Instance" radio button
        QWidget *choice;             // the group of the two buttons
        QWidget *numericGroup;       // controls of a numeric source
        QWidget *instanceGroup;      // controls of an instance source
        QAbstractButton *change;     // the group's "Change" box
    };

    explicit EntryModeSwitch(const Widgets &widgets);

    bool isInstanceMode() const { return m_instance; }
    // Checks the radio button of the mode held.
    void showMode();

public slots:
    // The mode follows the "Instance" button; choosing "Numeric" makes it
    // numeric too, also when neither button was chosen before.
    void sourceisInstanceUpdate(bool b);
    // The choice is usable while on; each group only while its button is
    // checked.
    void dialogEnable(bool on);

protected:
    bool m_instance = false;

private:
    Widgets w;
};

} // namespace zelk
