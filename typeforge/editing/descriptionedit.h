#pragma once
// What the device type editor edits of one type, without a widget: the
// type's description file held as a document, its parameters by name, the
// parameter shown (current) and the operations on them (New, Rename,
// Delete, Copy, Paste, the driver kind, the enum states). Every change is
// written into the document at once; the file changes only through save.
// The panel (typeforge/panel/device_type_editdlg.h) is a view over it: it
// lists the parameters, moves one parameter's values between its editors
// and ParamFields, and asks the user.
//
// Loading at once: a file the shared line editor takes is listed from its
// pass and its document parsed on a thread, taken at its first use
// (settle()); a parameter shown before then is read from its own text
// alone, and its edits go into that copy until the document is taken, which
// then holds the edited element in the place of its own (docs/typeforge.md).

#include "typeforge/records/description.h"

#include "config_alarm_utilities/listread.h"
#include "config_alarm_utilities/namekey.h"
#include "config_alarm_utilities/xmlwriter.h"

#include <QDomDocument>
#include <QDomElement>
#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>

#include <memory>

namespace typeforge {

// The values of one parameter as its editors show them: a class's fields
// are its own (the defaults for the fields of the other classes).
struct ParamFields
{
    int slot = 0;
    QString style;
    int access = 0;
    QString templateName;
    int cls = kNotSet;
    RangeFields range;
    StringFields string;
    QList<StateRow> states;
};

// What an element shows in the editors.
ParamFields readParamFields(const QDomElement &param);
// Writes the fields into a parameter: its attributes, and the children of
// the fields' class (a change of class first removes the old class's
// children; "[Not Set]" and "list" leave class and children alone).
// refilled tells that its states went with its old class (the fields'
// states are not written then: the element keeps its own). The values of
// states no row stands for come back (left as they were).
QStringList writeParamFields(QDomElement param, const ParamFields &fields, bool *refilled = nullptr);

class DescriptionEdit : public QObject
{
    Q_OBJECT

public:
    explicit DescriptionEdit(QObject *parent = nullptr);
    ~DescriptionEdit() override;
    Q_DISABLE_COPY_MOVE(DescriptionEdit)

    // --- the file ---------------------------------------------------------------
    // Loads dir + type + ".xml" (a type without a file gets a new
    // description); no parameter is current after it, and loaded() says
    // which rows to list. False when the file cannot be read, is no
    // description of this type or the type is no plain file name: the reason
    // is in loadError(), nothing is held (nothing is saved), and refused()
    // is emitted.
    bool load(const QString &dir, const QString &type);
    // Writes the document, atomically, to dir + type + ".xml" (the views
    // flushed first). False, with the reason in saveError(), without a
    // loaded description of that type or when the file cannot be written.
    bool save(const QString &dir, const QString &type);
    // Reads the loaded type's file in dir again and puts the changes made
    // here on top, parameter by parameter (docs/typeforge.md). On failure
    // nothing changes and loadError() says why.
    bool reloadKeepingChanges(const QString &dir);
    // Nothing is held while type's description is on its way.
    void clearPending();
    // The views write what they hold into the document (flushRequested).
    void flush() { emit flushRequested(); }
    QString loadError() const { return m_loadError; }
    QString saveError() const { return m_saveError; }
    bool hasChanges() const { return !m_changedNames.isEmpty() || m_driverChanged; }
    bool isLoaded() const { return m_loaded; }
    QString loadedType() const { return m_loaded ? m_loadedType : QString(); }
    // The type asked for by the last load or clearPending.
    QString shownType() const { return m_loadedType; }
    // The load's rows, one per name (the first parameter of each), in
    // document order, and the driver kind shown (0 InfoDriver, 1 Router,
    // 2 GPI).
    const QList<RowCells> &listedRows() const { return m_listed; }
    int driverShown() const { return m_shownDriver; }
    // The document is still being read: nothing has waited for it yet.
    bool documentPending() const { return m_read->isStarted(); }
    // Takes the document a load left to its thread, once it is there.
    void settle();
    // The operations on the parameters may run: the document taken (settle)
    // and a description loaded.
    bool readyToEdit();

    // --- the parameter shown ------------------------------------------------------
    // Makes the first parameter of name current (the views flushed first);
    // null, and none current, when there is none or find is false (a row
    // being added, which has no name yet).
    QDomElement showParam(const QString &name, bool find = true);
    void forgetCurrent();
    // Writes the fields into the current parameter (nothing without one).
    // refilled tells that its states went with its old class (the fields'
    // states are not written then; the view shows the element's own);
    // the values of states no row stands for come back (left as they were).
    QStringList writeCurrent(const ParamFields &fields, bool *refilled = nullptr);
    // The current parameter was edited.
    void noteCurrentChanged();

    // --- operations ------------------------------------------------------------
    bool isNameUsed(const QString &name);
    // Appends a parameter of name (a name no parameter has) and makes it
    // current.
    QDomElement newParam(const QString &name);
    // Renames the current parameter (to a name no parameter has).
    bool renameCurrent(const QString &newName);
    // Removes the first parameter of each name; for each name the next
    // parameter of it the loaded file repeated (null: none; its row goes).
    QList<QDomElement> deleteParams(const QStringList &names);
    // The clipboard text of every parameter of the names, in order.
    QString clipboardText(const QStringList &names);
    // Puts a copied parameter in (replacing the first of its name, or
    // appended); the element put in. currentReplaced tells that it was the
    // current parameter (the new element is current now).
    QDomElement pasteParam(const QDomElement &param, bool *currentReplaced);
    // Sets the driver kind; false when it is the one shown or nothing is
    // loaded.
    bool setDriver(int index);
    // The enum states of the current parameter: a state appended, the first
    // of a value removed, an element of it removed (false: not there).
    QDomElement appendState(const StateRow &row);
    bool removeState(const QString &value);
    bool removeStateElement(const QDomElement &state);
    // The state a row of `value` stands for: its own element when it has
    // one (a value may stand in several states, one row each), else the
    // first state of the value.
    bool removeStateOf(const QString &value, const QDomElement &own);
    // Pastes state lines (value, caption, style and msg split at tabs,
    // carriage returns dropped, empty lines skipped) into the current
    // parameter, whose states rows shows: a value holding "," is skipped
    // (the input modules join values with it); a value a row has replaces
    // that row's state (its element goes, by the row's own element, else
    // the first state of the value; notFound gets the value when there is
    // none), and the new state is appended. The rows afterwards; pasted
    // tells whether any line was.
    QList<StateRow> pasteStates(const QString &text, QList<StateRow> rows, QStringList *notFound,
                                bool *pasted);

    // The design's state of the panel, kept here. Null before the first
    // load; a load may leave it being parsed (every use through it waits).
    zelk::SettledDocument typeDocument{[this] { settle(); }};
    QString currentName;
    // Null when no parameter is current; right after a load it may be the
    // parameter parsed alone while the document is on its way.
    QDomElement currentParam;

signals:
    // A load succeeded: list listedRows(), none current.
    void loaded();
    // A load failed: nothing is held.
    void refused();
    // The document taken at settle() was refused after all (not expected:
    // the parser and the line editor take the same files): nothing is
    // edited or saved, none current.
    void settleFailed();
    // The views write what they hold into the document (an open cell
    // editor, the current parameter) before it is read whole.
    void flushRequested();
    // The current parameter parsed alone became the document's: each state
    // element of it in from is the element at the same place in to (the
    // current parameter is null when the document has none of its name).
    void statesMoved(const QList<QDomElement> &from, const QList<QDomElement> &to);
    // A parameter's row cells may have changed (name: its name before).
    void paramWritten(const QString &name, const QDomElement &element);

private:
    bool loadDescription(const QString &dir, const QString &type, zelk::XmlDocument *given);
    void noteChanged(const QString &name) { m_changedNames.insert(name); }
    void takeParamNames();
    void findFirstParam(const QString &name);
    void reset(const QString &type);

    std::unique_ptr<DescriptionRead> m_read;
    QDomDocument m_shownAlone;
    bool m_aloneEdited = false;
    bool m_loaded = false;
    QString m_loadedType;
    QString m_loadError;
    QString m_saveError;
    int m_shownDriver = 0;
    QList<RowCells> m_listed;
    QSet<QString> m_changedNames;
    bool m_driverChanged = false;
    // The first `param` element of each name, in document order, complete
    // after every change of the document's parameters.
    QHash<zelk::NameKey, QDomElement> m_paramOfName;
    // The loaded file names a parameter twice.
    bool m_repeatedNames = false;
};

} // namespace typeforge
