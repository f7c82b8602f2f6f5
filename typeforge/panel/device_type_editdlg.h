#pragma once
// The device type editor panel: a view over one device type's description
// as the edit state holds it (typeforge/editing/descriptionedit.h): its
// parameters in a list in the natural order, and the editors of the one
// parameter shown. Every change in an editor is written into the document
// at once and reported by dirty(); the file changes only through
// saveTypeFile. The page (the shell) decides when to load and save; the
// panel never talks to the host.

#include "device_type_editdlgbase.h"

#include "parameditors.h"
#include "paramrows.h"

#include "typeforge/editing/descriptionedit.h"

#include "config_alarm_utilities/namekey.h"

#include <QDomDocument>
#include <QDomElement>
#include <QHash>
#include <QString>

class QTreeWidgetItem;

namespace typeforge {

class StateListView;

class device_type_editDlg : public device_type_editDlgBase
{
    Q_OBJECT

    // Made before the members that name its state.
    DescriptionEdit *m_edit;

public:
    explicit device_type_editDlg(QWidget *parent = nullptr, const char *name = nullptr,
                                 Qt::WindowFlags fl = {});
    ~device_type_editDlg() override;

    Q_DISABLE_COPY_MOVE(device_type_editDlg)

    // --- the description file ---------------------------------------------------
    // Loads dir + type + ".xml" (a type without a file gets a new
    // description) and lists its parameters; no parameter is current after
    // it. False, the panel empty and disabled, when the file cannot be read,
    // is no description of this type or the type is no plain file name: the
    // reason is in loadError().
    bool loadTypeFile(QString dir, QString type);
    // Writes the current parameter back and the document, atomically, to
    // dir + type + ".xml". False, with the reason in saveError(), without a
    // loaded description of that type or when the file cannot be written;
    // the file is then as it was.
    bool saveTypeFile(QString dir, QString type);
    QString loadError() const { return m_edit->loadError(); }
    QString saveError() const { return m_edit->saveError(); }
    // Whether the description was changed since it was loaded or saved: a
    // parameter edited, made, renamed, deleted or pasted, or the driver
    // kind changed.
    bool hasChanges() const { return m_edit->hasChanges(); }
    // The edit state the panel shows.
    DescriptionEdit *edit() const { return m_edit; }
    // Reads the loaded type's file in dir again (another page wrote it)
    // and puts this panel's unsaved changes on top, parameter by
    // parameter: each parameter changed here (by name) takes this panel's
    // element, or goes when it was deleted or renamed here; every other
    // parameter, and everything else of the file, is as the file has it
    // now; the driver kind is this panel's when it was changed here. The
    // changes stay unsaved. On failure (the file does not read now) the
    // panel and its changes are as they were and loadError() says why.
    bool reloadKeepingChanges(const QString &dir);
    // Clears the panel and disables it while the description of type is on
    // its way: nothing is shown, and nothing is saved under any name.
    void showPending(const QString &type);
    // The type whose description is loaded; empty when none is.
    QString loadedType() const { return m_edit->loadedType(); }

    // --- one parameter between the document and the editors ----------------------
    bool readParam(QDomElement element);
    bool writeParam(QDomElement *element);
    void writeCurrentParam();
    bool readEnumStates(QDomElement element);
    bool readRange(QDomElement element);
    bool readString(QDomElement element);
    bool writeEnumStates(QDomElement element);
    bool writeRange(QDomElement element);
    bool writeString(QDomElement element);
    bool removeClassChildren(QDomElement element, const QString &oldClass);

    // --- the parameter list -------------------------------------------------------
    void clearForm();
    void clearParamEditors();
    void updateParamItem(const QString &name, const QDomElement &element);
    void showParam(QTreeWidgetItem *row);

    // --- copied parameters -----------------------------------------------------
    // The clipboard text of the selected rows' parameters (every element of
    // each row's name, rows in list order), after the current parameter was
    // written back; empty without a loaded description.
    QString selectedParamsClipboardText();
    // Whether text is copied parameters (a device description document);
    // params (when given) gets its named `param` elements, held by holder.
    static bool parseParamClipboard(const QString &text, QDomDocument &holder,
                                    QList<QDomElement> *params = nullptr);

    // --- the parameter and state operations ------------------------------------
    // Asks a parameter name no `param` of the type has (exact comparison;
    // not trimmed); empty on Cancel.
    QString askParamName(const QString &proposal);
    // Removes the current parameter's first state of value; false, with a
    // warning, when it has none (or no parameter is current).
    bool removeState(const QString &value);
    // Removes the state element of a state row (the first of its value for
    // a row that has no element yet); false, with the same warning, when
    // that element is no longer the current parameter's.
    bool removeStateOfRow(const QTreeWidgetItem *row);
    // Commits a state cell editor that is open, so what the user typed is
    // written before a save, a copy or a change of parameter.
    void commitStateEdit();

    // The loaded description's document is still being read: nothing has
    // waited for it yet (tests and benchmarks).
    bool documentPending() const { return m_edit->documentPending(); }

    // The state the design names (the last three held by the edit state).
    bool filling = false;
    // Null before the first load. A load may leave it being parsed on
    // another thread; every use through it waits for it.
    zelk::SettledDocument &typeDocument;
    QString &currentName;
    // Null when no parameter is current. Right after a load it may be the
    // parameter parsed alone while the document is on its way; edits of it
    // go into it until the document is taken, which then holds the edited
    // element in the place of its own.
    QDomElement &currentParam;

public slots:
    void loadTemplates(QString dir);
    // The parameter and state operations.
    void paramDelete();
    void checkParamClipboard();
    void paramPaste();
    void paramCopy();
    void paramRename();
    void paramNew();
    void enumPaste();
    void enumDeleteState();
    void enumNewState();
    void enumDblClick(QTreeWidgetItem *item, int column);
    void markDirty(const QString &);
    void markDirty();
    void markDirty(int);
    void markDirty(QTreeWidgetItem *, int);
    void selectParam();
    void devTypeChange(int index);

signals:
    void dirty();

private:
    // Enables or disables the parameter editors (groupParam).
    EditorsEnabling m_enabling;

    // The views of the edit state's signals.
    void showLoaded();
    void showRefused();
    void moveStateRows(const QList<QDomElement> &from, const QList<QDomElement> &to);
    void settleDocument() { m_edit->settle(); }
    void forgetCurrentParam();
    // The editors' values, and the editors set from them.
    ParamFields editorFields() const;
    void showFields(const ParamFields &fields);
    void setTypeHeading(const QString &type);
    StateListView *stateList() const;
    QDomElement appendState(const QTreeWidgetItem *row);
    // The "Saving Enums" warning for a state no row stands for.
    void warnStateKept(const QString &value);
    // The "Deleting Enum value" warning for a state not in the element.
    void stateNotFound(const QString &value);
    void setParamHeading(const QString &text);
    void fillStateRows(const QList<StateRow> &states);

    // The parameter rows, by name, in the list's order.
    ParamRows m_rows;
    // The row updateParamItem is adding, selected before it has a name.
    QTreeWidgetItem *m_addingRow = nullptr;
};

} // namespace typeforge
