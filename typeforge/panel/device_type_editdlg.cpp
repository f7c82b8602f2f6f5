/*
 * Edits one device type description through a form, while a DescriptionEdit object created in the
 * constructor holds the document and its current parameter. Its signals (loaded, refused,
 * settleFailed, statesMoved, flushRequested, paramWritten) drive the view: headings, the parameter
 * rows in m_rows and the state list. User changes to any editor go through markDirty, which notes
 * the change, emits dirty() and writes the form back into the current parameter at once. The
 * filling flag is held true while the code itself fills editors, so those programmatic changes
 * never count as edits. m_enabling turns the parameter editors on only when exactly one row is
 * selected and a current parameter exists.
 */
#include "device_type_editdlg.h"

#include "listitems.h"
#include "parameditors.h"
#include "paramrows.h"

#include "typeforge/logging.h"

#include "sdk/prompt/prompt.h"

#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QPushButton>
#include <QComboBox>
#include <QGroupBox>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QScopedValueRollback>
#include <QSignalBlocker>
#include <QTreeWidget>


namespace typeforge {

// Members are initialized in declaration order, so typeDocument, currentName and currentParam,
// taken from m_edit, rely on m_edit being declared before them.
device_type_editDlg::device_type_editDlg(QWidget *parent, const char *name, Qt::WindowFlags fl)
    : device_type_editDlgBase(parent, name, fl), m_edit(new DescriptionEdit(this)),
      typeDocument(m_edit->typeDocument), currentName(m_edit->currentName),
      currentParam(m_edit->currentParam), m_enabling(groupParam), m_rows(lvParams)
{
    connect(m_edit, &DescriptionEdit::loaded, this, &device_type_editDlg::showLoaded);
    connect(m_edit, &DescriptionEdit::refused, this, &device_type_editDlg::showRefused);
    // A failed settle leaves the parameter editors and the whole dialog disabled.
    connect(m_edit, &DescriptionEdit::settleFailed, this, [this] {
        m_enabling.setEnabled(false);
        setEnabled(false);
    });
    connect(m_edit, &DescriptionEdit::statesMoved, this, &device_type_editDlg::moveStateRows);
    connect(m_edit, &DescriptionEdit::flushRequested, this, &device_type_editDlg::writeCurrentParam);
    connect(m_edit, &DescriptionEdit::paramWritten, this, &device_type_editDlg::updateParamItem);
    setUpLists(*this);

    connect(lvParams, &QTreeWidget::itemSelectionChanged, this, &device_type_editDlg::selectParam);
    connect(comboDevType, &QComboBox::activated, this, &device_type_editDlg::devTypeChange);

    // Every editor change reaches markDirty; changes made while filling is set are ignored there.
    connectEditors(*this, this, [this] { markDirty(); });

    connect(btnNewParam, &QPushButton::clicked, this, &device_type_editDlg::paramNew);
    connect(btnRenameParam, &QPushButton::clicked, this, &device_type_editDlg::paramRename);
    connect(btnCopyParam, &QPushButton::clicked, this, &device_type_editDlg::paramCopy);
    connect(btnDelParam, &QPushButton::clicked, this, &device_type_editDlg::paramDelete);
    connect(btnPasteParam, &QPushButton::clicked, this, &device_type_editDlg::paramPaste);
    connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, this,
            &device_type_editDlg::checkParamClipboard);
    // The clipboard signal only covers later changes, so the current clipboard content is checked
    // once here.
    checkParamClipboard();
    connect(lvStates, &QTreeWidget::itemDoubleClicked, this, &device_type_editDlg::enumDblClick);
    connect(btnEnumNew, &QPushButton::clicked, this, &device_type_editDlg::enumNewState);
    connect(btnEnumDelete, &QPushButton::clicked, this, &device_type_editDlg::enumDeleteState);
    connect(btnEnumCopy, &QPushButton::clicked, lvStates, &cfg_ListView::copyToClipboard);
    connect(btnEnumPaste, &QPushButton::clicked, this, &device_type_editDlg::enumPaste);
    // After this, the state list decides when its paste button is enabled; until then, any text on
    // the clipboard enables it.
    connect(lvStates, &cfg_ListView::clipboardDataValid, btnEnumPaste, &QWidget::setEnabled);
    const QMimeData *mime = QGuiApplication::clipboard()->mimeData();
    btnEnumPaste->setEnabled(mime && mime->hasText());

    // No parameter is current: nothing to edit.
    groupParam->setEnabled(false);
}

device_type_editDlg::~device_type_editDlg() = default;


// Loading, reloading and saving are done entirely by the edit object; the view follows through its
// loaded and refused signals.
bool device_type_editDlg::loadTypeFile(QString dir, QString type)
{
    return m_edit->load(dir, type);
}

bool device_type_editDlg::reloadKeepingChanges(const QString &dir)
{
    return m_edit->reloadKeepingChanges(dir);
}

// A refused type keeps its name in the heading but shows an empty, disabled form.
void device_type_editDlg::showRefused()
{
    setTypeHeading(m_edit->shownType());
    forgetCurrentParam();
    clearForm();
    m_enabling.setEnabled(false);
    setEnabled(false);
}

void device_type_editDlg::showLoaded()
{
    const QString type = m_edit->shownType();
    setTypeHeading(type);
    forgetCurrentParam();
    clearForm();
    comboDevType->setCurrentIndex(m_edit->driverShown());
    // One row per name, made without selecting each: a load shows no
    // parameter, and the list is sorted once.
    m_rows.fill(m_edit->listedRows());
    // NoUpdate makes the first row current without selecting it, so selection stays empty and
    // selectParam does not run; an empty list skips this.
    if (QTreeWidgetItem *first = lvParams->topLevelItem(0))
        lvParams->setCurrentItem(first, 0, QItemSelectionModel::NoUpdate);
}

// After the rows move, the editors stay off if there is no current parameter.
void device_type_editDlg::moveStateRows(const QList<QDomElement> &from, const QList<QDomElement> &to)
{
    stateList()->moveElements(from, to);
    if (currentParam.isNull())
        m_enabling.setEnabled(false);
}

// The open state cell editor is committed first so its text is not lost, then the pending data is
// dropped and the dialog shows the pending type disabled.
void device_type_editDlg::showPending(const QString &type)
{
    commitStateEdit();
    m_edit->clearPending();
    forgetCurrentParam();
    clearForm();
    setTypeHeading(type);
    setEnabled(false);
}

bool device_type_editDlg::saveTypeFile(QString dir, QString type)
{
    return m_edit->save(dir, type);
}


ParamFields device_type_editDlg::editorFields() const
{
    return typeforge::editorFields(*this);
}

void device_type_editDlg::showFields(const ParamFields &f)
{
    // The rollback restores the previous value of filling on exit, so a nested fill does not end
    // an outer one early.
    const QScopedValueRollback<bool> filling(this->filling, true);
    showEditorFields(*this, f);
}

// The read methods fill the form from the element and always return true.
bool device_type_editDlg::readParam(QDomElement element)
{
    showFields(readParamFields(element));
    return true;
}

bool device_type_editDlg::readEnumStates(QDomElement element)
{
    fillStateRows(readStateRows(element));
    return true;
}

bool device_type_editDlg::readRange(QDomElement element)
{
    const QScopedValueRollback<bool> filling(this->filling, true);
    showRangeFields(*this, readRangeFields(element));
    return true;
}

bool device_type_editDlg::readString(QDomElement element)
{
    const QScopedValueRollback<bool> filling(this->filling, true);
    showStringFields(*this, readStringFields(element));
    return true;
}

void device_type_editDlg::fillStateRows(const QList<StateRow> &states)
{
    const QScopedValueRollback<bool> filling(this->filling, true);
    stateList()->setStateRows(states);
}

// Returns false only for a missing or null element. When the write rewrote the state rows, the
// list is reloaded from the element; each value kept in the file but absent on the panel gets a
// warning.
bool device_type_editDlg::writeParam(QDomElement *element)
{
    if (!element || element->isNull())
        return false;
    bool refilled = false;
    const QStringList missing = writeParamFields(*element, editorFields(), &refilled);
    if (refilled)
        fillStateRows(readStateRows(*element));
    for (const QString &value : missing)
        warnStateKept(value);
    updateParamItem(currentName, *element);
    return true;
}

// Committing the cell editor first puts its text into editorFields; without a current parameter,
// nothing is written.
void device_type_editDlg::writeCurrentParam()
{
    commitStateEdit();
    if (currentParam.isNull())
        return;
    bool refilled = false;
    const QStringList missing = m_edit->writeCurrent(editorFields(), &refilled);
    if (refilled)
        fillStateRows(readStateRows(currentParam));
    for (const QString &value : missing)
        warnStateKept(value);
}

void device_type_editDlg::warnStateKept(const QString &value)
{
    zelk::prompt::warning(this, QStringLiteral("Saving Enums"),
                          value + QLatin1String(" exists in the file, but does not on the panel.\n")
                              + QLatin1String("Entry will be left as it was"));
}

// Warns once for each state value the element keeps that the panel lacks.
bool device_type_editDlg::writeEnumStates(QDomElement element)
{
    for (const QString &value : writeStateRows(element, editorFields().states))
        warnStateKept(value);
    return true;
}

bool device_type_editDlg::writeRange(QDomElement element)
{
    writeRangeFields(element, editorFields().range);
    return true;
}

bool device_type_editDlg::writeString(QDomElement element)
{
    writeStringFields(element, editorFields().string);
    return true;
}

bool device_type_editDlg::removeClassChildren(QDomElement element, const QString &oldClass)
{
    return typeforge::removeClassChildren(element, oldClass);
}


// Resets the driver combo to index 0, empties the parameter rows and clears the editors.
void device_type_editDlg::clearForm()
{
    comboDevType->setCurrentIndex(0);
    m_rows.clear();
    clearParamEditors();
}

void device_type_editDlg::clearParamEditors()
{
    const QScopedValueRollback<bool> filling(this->filling, true);
    clearParamFields(*this);
    setParamHeading(QStringLiteral("<h1>No parameter selected</h1>"));
    // The blocker keeps clearing the state list from emitting item signals.
    const QSignalBlocker blocker(lvStates);
    lvStates->clear();
}

void device_type_editDlg::setParamHeading(const QString &text)
{
    lblParam->setText(text);
}

void device_type_editDlg::setTypeHeading(const QString &type)
{
    // An empty type gives the generic heading; otherwise the name is HTML-escaped, so "A<B" shows
    // as "Type - A&lt;B".
    lblType->setText(type.isEmpty() ? QStringLiteral("<h1>Device Type</h1>")
                                    : QLatin1String("<h1>Type - ") + type.toHtmlEscaped()
                                        + QLatin1String("</h1>"));
}

void device_type_editDlg::forgetCurrentParam()
{
    m_edit->forgetCurrent();
    m_enabling.setEnabled(false);
}

void device_type_editDlg::updateParamItem(const QString &name, const QDomElement &element)
{
    // A null element leaves the rows unchanged.
    if (element.isNull())
        return;
    QTreeWidgetItem *row = m_rows.rowOfName(name);
    if (!row && m_addingRow) {
        // Writing back while a row is being added: the current parameter
        // whose row is missing gets none here (a second new row would
        // start this again).
        return;
    }
    if (!row) {
        // A new row, selected alone before it has a name: it shows no
        // parameter until the user picks it.
        row = m_rows.insertNew(element);
        // While this row is being selected, selectParam reaches showParam, which takes m_addingRow
        // to mean a row that is being added, not a lookup by its name.
        m_addingRow = row;
        lvParams->clearSelection();
        row->setSelected(true);
        m_addingRow = nullptr;
    }
    m_rows.setCells(row, name, element);
}

// Exactly one selected row shows that parameter. Any other count, 0 or 3 for example, only updates
// the heading with the number. The editors are enabled only for a single selection with a current
// parameter.
void device_type_editDlg::selectParam()
{
    QList<QTreeWidgetItem *> selected;
    const qsizetype count = m_rows.selectedCount(&selected);
    if (count == 1) {
        showParam(selected.first());
    } else {
        setParamHeading(QStringLiteral("<h1>Parameter - %1 parameters selected</h1>")
                            .arg(count));
    }
    m_enabling.setEnabled(count == 1 && !currentParam.isNull());
}

void device_type_editDlg::showParam(QTreeWidgetItem *row)
{
    // A null row or the row being added gives an empty name and no lookup by name.
    const bool adding = row == m_addingRow || !row;
    const QString name = adding ? QString() : row->text(0);
    const QDomElement found = m_edit->showParam(name, !adding);
    // The editors are disabled and cleared before reading, so a parameter that is not found leaves
    // only its heading.
    m_enabling.setEnabled(false);
    clearParamEditors();
    setParamHeading(QLatin1String("<h1>Parameter - ") + name.toHtmlEscaped()
                    + QLatin1String("</h1>"));
    if (found.isNull())
        return;
    readParam(found);
    m_enabling.setEnabled(true);
}


QString device_type_editDlg::selectedParamsClipboardText()
{
    return m_edit->clipboardText(m_rows.selectedNames());
}

bool device_type_editDlg::parseParamClipboard(const QString &text, QDomDocument &holder,
                                              QList<QDomElement> *params)
{
    return parseParameterClipboard(text, holder, params);
}


// Filling is held so that setting the template choices does not mark the document dirty.
void device_type_editDlg::loadTemplates(QString dir)
{
    const QStringList names = templateNames(dir);
    const QScopedValueRollback<bool> filling(this->filling, true);
    fillTemplates(*this, names);
}

// Changes made while filling are dropped. Otherwise the change is noted before dirty() is emitted
// and the form is written back.
void device_type_editDlg::markDirty()
{
    if (filling)
        return;
    m_edit->noteCurrentChanged();
    emit dirty();
    writeCurrentParam();
}

// These overloads adapt the different signal signatures of the editors to markDirty().
void device_type_editDlg::markDirty(const QString &)
{
    markDirty();
}

void device_type_editDlg::markDirty(int)
{
    markDirty();
}

void device_type_editDlg::markDirty(QTreeWidgetItem *, int)
{
    markDirty();
}

void device_type_editDlg::devTypeChange(int index)
{
    // The document counts as changed only when setDriver reports a change.
    if (m_edit->setDriver(index))
        markDirty();
}


QString device_type_editDlg::askParamName(const QString &proposal)
{
    // Settling first makes isNameUsed check the current document; callers treat an empty result as
    // cancel.
    settleDocument();
    return typeforge::askParamName(this, proposal,
                                   [this](const QString &name) { return m_edit->isNameUsed(name); });
}

void device_type_editDlg::paramNew()
{
    if (!m_edit->readyToEdit())
        return;
    // The current parameter is written before the dialog, so its edits survive when it is
    // forgotten below.
    writeCurrentParam();
    const QString name = askParamName(QString());
    if (name.isEmpty())
        return;
    const EditorsEnabling::Hold hold(m_enabling);
    forgetCurrentParam();
    m_edit->newParam(name);
    markDirty();
    // When no row carries the name, showParam gets null and takes the adding path.
    showParam(m_rows.rowOfName(name));
}

void device_type_editDlg::paramRename()
{
    if (!m_edit->readyToEdit())
        return;
    writeCurrentParam();
    // Renaming needs a current parameter after the write-back; the heading changes only if the
    // rename succeeded.
    if (currentParam.isNull())
        return;
    const QString newName = askParamName(currentName);
    if (newName.isEmpty() || !m_edit->renameCurrent(newName))
        return;
    setParamHeading(QLatin1String("<h1>Parameter - ") + newName.toHtmlEscaped()
                    + QLatin1String("</h1>"));
    markDirty();
}

void device_type_editDlg::paramDelete()
{
    if (!m_edit->readyToEdit())
        return;
    writeCurrentParam();
    const QList<QTreeWidgetItem *> rows = m_rows.selected();
    if (rows.isEmpty())
        return;
    // next holds, for each name the file repeats, the element that follows the deleted one.
    const QList<QDomElement> next = m_edit->deleteParams(m_rows.selectedNames());
    if (currentParam.isNull())
        m_enabling.setEnabled(false);
    // A name the file repeats keeps its row for its next element, which can
    // then be seen, edited and deleted in turn; one selection update for
    // all of them, below.
    m_rows.removeOrShowNext(rows, next);
    // One selection update refreshes the heading and the enabling after all rows change.
    selectParam();
    markDirty();
}

void device_type_editDlg::paramCopy()
{
    if (!m_edit->readyToEdit())
        return;
    QGuiApplication::clipboard()->setText(selectedParamsClipboardText());
}

void device_type_editDlg::checkParamClipboard()
{
    // The button stays disabled unless the clipboard text parses; the parsed holder is thrown
    // away.
    btnPasteParam->setEnabled(false);
    QDomDocument holder;
    btnPasteParam->setEnabled(parseParamClipboard(QGuiApplication::clipboard()->text(), holder));
}

void device_type_editDlg::paramPaste()
{
    if (!m_edit->readyToEdit())
        return;
    QDomDocument holder;
    QList<QDomElement> pasted;
    // Parsing comes before the write-back, so an invalid clipboard changes nothing; holder keeps
    // the parsed elements alive for the loop.
    if (!parseParamClipboard(QGuiApplication::clipboard()->text(), holder, &pasted))
        return;
    writeCurrentParam();
    for (const QDomElement &p : std::as_const(pasted)) {
        bool current = false;
        const QDomElement copy = m_edit->pasteParam(p, &current);
        updateParamItem(p.attribute(QStringLiteral("name")), copy);
        // When the paste replaced the current parameter, the editors reread it from the copy.
        if (current)
            readParam(copy);
    }
    markDirty();
}


StateListView *device_type_editDlg::stateList() const
{
    // The cast is unchecked; lvStates must really be a StateListView.
    return static_cast<StateListView *>(lvStates);
}

void device_type_editDlg::commitStateEdit()
{
    stateList()->commitEditor();
}

QDomElement device_type_editDlg::appendState(const QTreeWidgetItem *row)
{
    // The new state takes the row's first four columns; its fifth field is left empty.
    return m_edit->appendState({row->text(0), row->text(1), row->text(2), row->text(3), {}});
}

void device_type_editDlg::enumNewState()
{
    settleDocument();
    if (currentParam.isNull() || !typeDocument)
        return;
    commitStateEdit();
    QString value;
    if (!askStateValue(this, lvStates, &value))
        return;
    // The row is built and bound to its appended element under a signal blocker; markDirty then
    // runs once, and editing starts at column 1.
    auto *row = new StateItem;
    {
        const QSignalBlocker blocker(lvStates);
        row->setText(0, value);
        row->setFlags(row->flags() | Qt::ItemIsEditable);
        lvStates->addTopLevelItem(row);
        StateItem::setElement(row, appendState(row));
        lvStates->clearSelection();
        lvStates->setCurrentItem(row);
    }
    markDirty();
    lvStates->editItem(row, 1);
}

bool device_type_editDlg::removeState(const QString &value)
{
    settleDocument();
    if (currentParam.isNull())
        return false;
    // When no state with the value is found, a warning is shown and false is returned.
    if (m_edit->removeState(value)) {
        markDirty();
        return true;
    }
    stateNotFound(value);
    return false;
}

void device_type_editDlg::stateNotFound(const QString &value)
{
    zelk::prompt::warning(this, QStringLiteral("Deleting Enum value"),
                          QLatin1String("Can't find ") + value
                              + QLatin1String(" in file, so not removed!"));
}

bool device_type_editDlg::removeStateOfRow(const QTreeWidgetItem *row)
{
    settleDocument();
    if (currentParam.isNull())
        return false;
    // A value may stand in several states, one row each: the row's own
    // element goes, not the first of its value.
    if (m_edit->removeStateOf(row->text(0), StateItem::element(row))) {
        markDirty();
        return true;
    }
    stateNotFound(row->text(0));
    return false;
}

void device_type_editDlg::enumDeleteState()
{
    settleDocument();
    if (currentParam.isNull())
        return;
    commitStateEdit();
    QTreeWidgetItem *row = lvStates->currentItem();
    if (!row)
        return;
    // The row is deleted only after its state left the document, and under a blocker so the
    // deletion emits no item signals.
    if (removeStateOfRow(row)) {
        const QSignalBlocker blocker(lvStates);
        delete row;
    }
}

void device_type_editDlg::enumDblClick(QTreeWidgetItem *item, int column)
{
    // Only columns 1 to 3 open by double-click; column 0, the value, does not.
    if (!item || currentParam.isNull() || column < 1 || column > 3)
        return;
    if (!(item->flags() & Qt::ItemIsEditable)) {
        // Opening a cell editor is no edit: the flag change tells no one.
        const QSignalBlocker blocker(lvStates);
        item->setFlags(item->flags() | Qt::ItemIsEditable);
    }
    lvStates->editItem(item, column);
}

void device_type_editDlg::enumPaste()
{
    settleDocument();
    if (currentParam.isNull() || !typeDocument)
        return;
    const QString text = QGuiApplication::clipboard()->text();
    // Only a null clipboard text stops here; empty text goes on to pasteStates.
    if (text.isNull())
        return;
    commitStateEdit();
    QStringList notFound;
    bool pasted = false;
    const QList<StateRow> rows = m_edit->pasteStates(text, editorFields().states, &notFound, &pasted);
    // Values that were not found are warned about even when nothing was pasted; the rows are
    // refilled and marked dirty only after a paste.
    for (const QString &value : std::as_const(notFound))
        stateNotFound(value);
    if (!pasted)
        return;
    fillStateRows(rows);
    markDirty();
}

} // namespace typeforge
