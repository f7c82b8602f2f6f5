#pragma once
// The device type editor form's parameter editors as one set of values:
// the lists' settings, the editors' values read into ParamFields and set
// from them, and every editor's change signal in one place. The panel
// (device_type_editdlg.h) moves the values between these and its edit
// state.

#include "device_type_editdlgbase.h"

#include "typeforge/editing/descriptionedit.h"

#include <functional>

namespace typeforge {

// The parameter list and the state list as flat, sorted lists; the
// parameter rows are kept in order by the panel (ParamRows), a header
// click sorts them once; state cells open for editing only where the
// state operations start it.
void setUpLists(device_type_editDlgBase &form);

// The editors' values (the state rows included).
ParamFields editorFields(const device_type_editDlgBase &form);
// Sets every editor (nothing of the parameter shown before stays in the
// class fields); the caller holds the signals' meaning (filling).
void showEditorFields(device_type_editDlgBase &form, const ParamFields &fields);

// Sets the range editors, or the string editors, alone.
void showRangeFields(device_type_editDlgBase &form, const RangeFields &range);
void showStringFields(device_type_editDlgBase &form, const StringFields &string);

// Asks a parameter name until it is not empty and not used ("New
// Parameter Name", the "Invalid Parameter Name" warnings; exact, not
// trimmed); empty on Cancel.
QString askParamName(QWidget *parent, const QString &proposal,
                     const std::function<bool(const QString &)> &used);
// Asks a new state value until it holds no "," (the input modules join
// values with it) and no row of states has it ("New Enum Value"); false
// on Cancel.
bool askStateValue(QWidget *parent, const QTreeWidget *states, QString *value);

// Empties the parameter editors (the caller holds the signals' meaning).
void clearParamFields(device_type_editDlgBase &form);
// The template names offered (an empty one first); the text typed stays.
void fillTemplates(device_type_editDlgBase &form, const QStringList &names);

// The enabling of the parameter editors (the form's groupParam): set at
// once, or, while a Hold lives, once at its end to the last state asked
// for. An operation that forgets the shown parameter and shows another
// (New) would otherwise disable and enable every editor of the group in
// between, which costs more than the rest of the operation.
class EditorsEnabling
{
public:
    explicit EditorsEnabling(QWidget *editors) : m_editors(editors) {}
    void setEnabled(bool enabled);

    class Hold
    {
    public:
        explicit Hold(EditorsEnabling &enabling);
        ~Hold();
        Q_DISABLE_COPY_MOVE(Hold)

    private:
        EditorsEnabling &m_enabling;
    };

private:
    QWidget *m_editors;
    int m_holds = 0;
    bool m_wanted = false;
};

// Calls edited on every change of an editor's value: the slot, style,
// access, template, class, the range and string fields, "Calculate" and an
// edited state cell.
void connectEditors(device_type_editDlgBase &form, QObject *context,
                    const std::function<void()> &edited);

} // namespace typeforge
