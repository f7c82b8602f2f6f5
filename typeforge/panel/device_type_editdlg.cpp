#include "device_type_editdlg.h"

#include "listitems.h"

#include "typeforge/constants.h"
#include "typeforge/logging.h"
#include "typeforge/records/description.h"

#include "sdk/prompt/prompt.h"

#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QPushButton>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTreeWidget>

#include <algorithm>
#include <utility>

namespace typeforge {

namespace {

const QString kParamTag = QStringLiteral("param");
const QString kName = QStringLiteral("name");

// The flat, sorted list settings both lists share.
void setUpList(QTreeWidget *view)
{
    view->setRootIsDecorated(false);
    view->setAllColumnsShowFocus(true);
    view->header()->setStretchLastSection(true);
    view->header()->setSortIndicatorShown(true);
    view->header()->setSortIndicator(0, Qt::AscendingOrder);
    view->setSortingEnabled(true);
}

} // namespace

class device_type_editDlg::Filling
{
public:
    explicit Filling(device_type_editDlg *panel) : m_panel(panel), m_old(panel->filling)
    {
        panel->filling = true;
    }
    ~Filling() { m_panel->filling = m_old; }
    Q_DISABLE_COPY_MOVE(Filling)

private:
    device_type_editDlg *m_panel;
    bool m_old;
};

// Holds the enabling of the parameter editors for its lifetime and sets the
// last state asked for at its end: an operation that forgets the shown
// parameter and shows another (New) would otherwise disable and enable
// every editor of the group in between, which costs more than the rest of
// the operation.
class device_type_editDlg::HoldEditors
{
public:
    explicit HoldEditors(device_type_editDlg *panel) : m_panel(panel)
    {
        if (panel->m_holdEditors++ == 0)
            panel->m_editorsWanted = !panel->groupParam->testAttribute(Qt::WA_ForceDisabled);
    }
    ~HoldEditors()
    {
        if (--m_panel->m_holdEditors == 0)
            m_panel->groupParam->setEnabled(m_panel->m_editorsWanted);
    }
    Q_DISABLE_COPY_MOVE(HoldEditors)

private:
    device_type_editDlg *m_panel;
};

void device_type_editDlg::setParamEditorsEnabled(bool enabled)
{
    if (m_holdEditors > 0)
        m_editorsWanted = enabled;
    else
        groupParam->setEnabled(enabled);
}

device_type_editDlg::device_type_editDlg(QWidget *parent, const char *name, Qt::WindowFlags fl)
    : device_type_editDlgBase(parent, name, fl), m_edit(new DescriptionEdit(this)),
      typeDocument(m_edit->typeDocument), currentName(m_edit->currentName),
      currentParam(m_edit->currentParam)
{
    connect(m_edit, &DescriptionEdit::loaded, this, &device_type_editDlg::showLoaded);
    connect(m_edit, &DescriptionEdit::refused, this, &device_type_editDlg::showRefused);
    connect(m_edit, &DescriptionEdit::settleFailed, this, [this] {
        setParamEditorsEnabled(false);
        setEnabled(false);
    });
    connect(m_edit, &DescriptionEdit::statesMoved, this, &device_type_editDlg::moveStateRows);
    connect(m_edit, &DescriptionEdit::flushRequested, this, &device_type_editDlg::writeCurrentParam);
    connect(m_edit, &DescriptionEdit::paramWritten, this, &device_type_editDlg::updateParamItem);
    setUpList(lvParams);
    // The parameter rows are kept in order here (placeParamRow), not by the
    // view: a sorted view sorts all rows again after every row it gains,
    // which makes New and Paste of many parameters quadratic.
    lvParams->setSortingEnabled(false);
    lvParams->header()->setSectionsClickable(true);
    lvParams->header()->setSortIndicatorShown(true);
    connect(lvParams->header(), &QHeaderView::sortIndicatorChanged, lvParams,
            [this](int column, Qt::SortOrder order) { lvParams->sortItems(column, order); });
    setUpList(lvStates);
    lvStates->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Cells are edited in place only where the state operations start it.
    lvStates->setEditTriggers(QAbstractItemView::NoEditTriggers);

    connect(lvParams, &QTreeWidget::itemSelectionChanged, this, &device_type_editDlg::selectParam);
    connect(comboDevType, &QComboBox::activated, this, &device_type_editDlg::devTypeChange);

    const auto dirtyInt = qOverload<int>(&device_type_editDlg::markDirty);
    const auto dirtyText = qOverload<const QString &>(&device_type_editDlg::markDirty);
    connect(spinSlot, &QSpinBox::valueChanged, this, dirtyInt);
    for (QComboBox *c : {comboType, comboAccess, comboTemplate})
        connect(c, &QComboBox::activated, this, dirtyInt);
    connect(txtStyle, &QLineEdit::textChanged, this, dirtyText);
    connect(comboTemplate, &QComboBox::editTextChanged, this, dirtyText);
    for (QLineEdit *e : {txtRangeMin, txtRangeMax, txtRangeStep, txtRangeJump, txtRangeDefault,
                         txtRangeUnits, txtRangeMulti, txtRangeOffsetA, txtRangeOffsetB})
        connect(e, &QLineEdit::textChanged, this, dirtyText);
    connect(spinRangeDec, &QSpinBox::valueChanged, this, dirtyInt);
    // Ticking "Calculate" changes what is written for the display.
    connect(checkRangeCalc, &QCheckBox::toggled, this,
            qOverload<>(&device_type_editDlg::markDirty));
    connect(lvStates, &QTreeWidget::itemChanged, this,
            qOverload<QTreeWidgetItem *, int>(&device_type_editDlg::markDirty));
    connect(comboStrCase, &QComboBox::activated, this, dirtyInt);
    connect(spinStrLength, &QSpinBox::valueChanged, this, dirtyInt);

    connect(btnNewParam, &QPushButton::clicked, this, &device_type_editDlg::paramNew);
    connect(btnRenameParam, &QPushButton::clicked, this, &device_type_editDlg::paramRename);
    connect(btnCopyParam, &QPushButton::clicked, this, &device_type_editDlg::paramCopy);
    connect(btnDelParam, &QPushButton::clicked, this, &device_type_editDlg::paramDelete);
    connect(btnPasteParam, &QPushButton::clicked, this, &device_type_editDlg::paramPaste);
    connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, this,
            &device_type_editDlg::checkParamClipboard);
    checkParamClipboard();
    connect(lvStates, &QTreeWidget::itemDoubleClicked, this, &device_type_editDlg::enumDblClick);
    connect(btnEnumNew, &QPushButton::clicked, this, &device_type_editDlg::enumNewState);
    connect(btnEnumDelete, &QPushButton::clicked, this, &device_type_editDlg::enumDeleteState);
    connect(btnEnumCopy, &QPushButton::clicked, lvStates, &cfg_ListView::copyToClipboard);
    connect(btnEnumPaste, &QPushButton::clicked, this, &device_type_editDlg::enumPaste);
    connect(lvStates, &cfg_ListView::clipboardDataValid, btnEnumPaste, &QWidget::setEnabled);
    const QMimeData *mime = QGuiApplication::clipboard()->mimeData();
    btnEnumPaste->setEnabled(mime && mime->hasText());

    // No parameter is current: nothing to edit.
    groupParam->setEnabled(false);
}

device_type_editDlg::~device_type_editDlg() = default;

// --- the description file ----------------------------------------------------

bool device_type_editDlg::loadTypeFile(QString dir, QString type)
{
    return m_edit->load(dir, type);
}

bool device_type_editDlg::reloadKeepingChanges(const QString &dir)
{
    return m_edit->reloadKeepingChanges(dir);
}

void device_type_editDlg::showRefused()
{
    setTypeHeading(m_edit->shownType());
    forgetCurrentParam();
    clearForm();
    setParamEditorsEnabled(false);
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
    // parameter, and the list is sorted once at the end.
    const QList<RowCells> &cells = m_edit->listedRows();
    QList<QTreeWidgetItem *> rows;
    rows.reserve(cells.size());
    for (const RowCells &c : cells) {
        auto *row = new paramLVI;
        for (size_t i = 0; i < c.size(); ++i)
            row->setText(int(i), c[i]);
        m_rowOfName.insert(c[0], row);
        rows.append(row);
    }
    {
        // Sorted here on the cells' texts, as the list's own stable sort by
        // paramLVI::operator< would sort them, so the list takes them in
        // order (its sort reads every cell through a QVariant per compare).
        const int column = lvParams->header()->sortIndicatorSection();
        if (column >= 0 && column < lvParams->columnCount()) {
            const bool descending = lvParams->header()->sortIndicatorOrder() == Qt::DescendingOrder;
            QList<std::pair<QString, QTreeWidgetItem *>> keyed;
            keyed.reserve(rows.size());
            for (QTreeWidgetItem *row : std::as_const(rows))
                keyed.append({row->text(column), row});
            std::stable_sort(keyed.begin(), keyed.end(), [descending](const auto &a, const auto &b) {
                return descending ? naturalCompare(b.first, a.first) < 0
                                  : naturalCompare(a.first, b.first) < 0;
            });
            for (qsizetype i = 0; i < keyed.size(); ++i)
                rows[i] = keyed.at(i).second;
        }
        const QSignalBlocker blocker(lvParams);
        lvParams->addTopLevelItems(rows);
    }
    if (QTreeWidgetItem *first = lvParams->topLevelItem(0))
        lvParams->setCurrentItem(first, 0, QItemSelectionModel::NoUpdate);
}

void device_type_editDlg::moveStateRows(const QList<QDomElement> &from, const QList<QDomElement> &to)
{
    const QSignalBlocker blocker(lvStates);
    for (int i = 0; i < lvStates->topLevelItemCount(); ++i) {
        QTreeWidgetItem *item = lvStates->topLevelItem(i);
        const qsizetype at = from.indexOf(StateItem::element(item));
        StateItem::setElement(item, at >= 0 ? to.value(at) : QDomElement());
    }
    if (currentParam.isNull())
        setParamEditorsEnabled(false);
}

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

// --- one parameter -------------------------------------------------------------

ParamFields device_type_editDlg::editorFields() const
{
    ParamFields f;
    f.slot = spinSlot->value();
    f.style = txtStyle->text();
    f.access = comboAccess->currentIndex();
    f.templateName = comboTemplate->currentText();
    f.cls = comboType->currentIndex();
    RangeFields &r = f.range;
    r.min = txtRangeMin->text();
    r.max = txtRangeMax->text();
    r.step = txtRangeStep->text();
    r.bigstep = txtRangeJump->text();
    r.defaultValue = txtRangeDefault->text();
    r.units = txtRangeUnits->text();
    r.multiplier = txtRangeMulti->text();
    r.inOffset = txtRangeOffsetA->text();
    r.outOffset = txtRangeOffsetB->text();
    r.calculate = checkRangeCalc->isChecked();
    r.decimals = spinRangeDec->value();
    f.string = {comboStrCase->currentIndex(), spinStrLength->value()};
    const int count = lvStates->topLevelItemCount();
    f.states.reserve(count);
    for (int i = 0; i < count; ++i) {
        const QTreeWidgetItem *item = lvStates->topLevelItem(i);
        f.states.append({item->text(0), item->text(1), item->text(2), item->text(3),
                         StateItem::element(item)});
    }
    return f;
}

void device_type_editDlg::showFields(const ParamFields &f)
{
    const Filling filling(this);
    spinSlot->setValue(f.slot);
    txtStyle->setText(f.style);
    comboAccess->setCurrentIndex(f.access);
    const int entry = comboTemplate->findText(f.templateName, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (entry >= 0)
        comboTemplate->setCurrentIndex(entry);
    comboTemplate->setEditText(f.templateName);
    stackType->setCurrentIndex(f.cls);
    comboType->setCurrentIndex(f.cls);
    // Nothing of the parameter shown before stays in the class fields.
    const RangeFields &r = f.range;
    checkRangeCalc->setChecked(false);
    txtRangeMin->setText(r.min);
    txtRangeMax->setText(r.max);
    txtRangeStep->setText(r.step);
    txtRangeJump->setText(r.bigstep);
    txtRangeDefault->setText(r.defaultValue);
    txtRangeUnits->setText(r.units);
    txtRangeMulti->setText(r.multiplier);
    txtRangeOffsetA->setText(r.inOffset);
    txtRangeOffsetB->setText(r.outOffset);
    spinRangeDec->setValue(r.decimals);
    checkRangeCalc->setChecked(r.calculate);
    spinStrLength->setValue(f.string.maxLength);
    comboStrCase->setCurrentIndex(f.string.caseIndex);
    fillStateRows(f.states);
}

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
    ParamFields f = editorFields();
    f.range = readRangeFields(element);
    showFields(f);
    return true;
}

bool device_type_editDlg::readString(QDomElement element)
{
    ParamFields f = editorFields();
    f.string = readStringFields(element);
    showFields(f);
    return true;
}

void device_type_editDlg::fillStateRows(const QList<StateRow> &states)
{
    const Filling filling(this);
    const QSignalBlocker blocker(lvStates);
    lvStates->clear();
    QList<QTreeWidgetItem *> rows;
    rows.reserve(states.size());
    for (const StateRow &s : states) {
        auto *item = new StateItem;
        item->setText(0, s.value);
        item->setText(1, s.caption);
        item->setText(2, s.style);
        item->setText(3, s.msg);
        item->setFlags(item->flags() | Qt::ItemIsEditable);
        StateItem::setElement(item, s.element);
        rows.append(item);
    }
    if (rows.isEmpty() && lvStates->isSortingEnabled())
        return;   // nothing to add or sort
    lvStates->setSortingEnabled(false);
    lvStates->addTopLevelItems(rows);
    lvStates->setSortingEnabled(true);
}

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

// --- the parameter list ------------------------------------------------------

void device_type_editDlg::clearForm()
{
    comboDevType->setCurrentIndex(0);
    {
        const QSignalBlocker blocker(lvParams);
        m_rowOfName.clear();
        lvParams->clear();
    }
    clearParamEditors();
}

void device_type_editDlg::clearParamEditors()
{
    const Filling filling(this);
    checkRangeCalc->setChecked(false);
    comboAccess->setCurrentIndex(0);
    txtStyle->clear();
    comboType->setCurrentIndex(0);
    setParamHeading(QStringLiteral("<h1>No parameter selected</h1>"));
    const QSignalBlocker blocker(lvStates);
    lvStates->clear();
}

void device_type_editDlg::setParamHeading(const QString &text)
{
    lblParam->setText(text);
}

void device_type_editDlg::setTypeHeading(const QString &type)
{
    lblType->setText(type.isEmpty() ? QStringLiteral("<h1>Device Type</h1>")
                                    : QLatin1String("<h1>Type - ") + type.toHtmlEscaped()
                                        + QLatin1String("</h1>"));
}

void device_type_editDlg::forgetCurrentParam()
{
    m_edit->forgetCurrent();
    setParamEditorsEnabled(false);
}

paramLVI *device_type_editDlg::rowOfName(const QString &name) const
{
    paramLVI *row = m_rowOfName.value(name);
    return row && row->text(0) == name ? row : nullptr;
}

void device_type_editDlg::setRowCells(QTreeWidgetItem *row, const QDomElement &element)
{
    for (size_t c = 0; c < kRowAttributes.size(); ++c)
        row->setText(int(c), element.attribute(QLatin1String(kRowAttributes[c])));
}

void device_type_editDlg::updateParamItem(const QString &name, const QDomElement &element)
{
    if (element.isNull())
        return;
    paramLVI *row = rowOfName(name);
    if (!row && m_addingRow) {
        // Writing back while a row is being added: the current parameter
        // whose row is missing gets none here (a second new row would
        // start this again).
        return;
    }
    if (!row) {
        // A new row, selected alone before it has a name: it shows no
        // parameter until the user picks it.
        row = new paramLVI;
        // Put where its cells will sort, so it need not move once it has
        // them (moving a row costs a removal and an insertion).
        lvParams->insertTopLevelItem(newParamRowPlace(element), row);
        m_addingRow = row;
        lvParams->clearSelection();
        row->setSelected(true);
        m_addingRow = nullptr;
    } else {
        m_rowOfName.remove(name);
    }
    setRowCells(row, element);
    m_rowOfName.insert(row->text(0), row);
    placeParamRow(row);
}

namespace {

// Whether a goes before b in the order the list's header shows (column,
// direction); column is a valid column.
bool rowBefore(const QTreeWidgetItem *a, const QTreeWidgetItem *b, int column, bool descending)
{
    const int c = naturalCompare(a->text(column), b->text(column));
    return descending ? c > 0 : c < 0;
}

} // namespace

int device_type_editDlg::paramRowPlace(const QTreeWidgetItem *row) const
{
    const QHeaderView *header = lvParams->header();
    const int column = header->sortIndicatorSection();
    int hi = lvParams->topLevelItemCount();
    if (column < 0 || column >= lvParams->columnCount())
        return hi;
    const bool descending = header->sortIndicatorOrder() == Qt::DescendingOrder;
    int lo = 0;
    while (lo < hi) {   // the first row it goes before
        const int mid = (lo + hi) / 2;
        if (rowBefore(row, lvParams->topLevelItem(mid), column, descending))
            hi = mid;
        else
            lo = mid + 1;
    }
    return lo;
}

int device_type_editDlg::newParamRowPlace(const QDomElement &element) const
{
    const QHeaderView *header = lvParams->header();
    const int column = header->sortIndicatorSection();
    const int count = lvParams->topLevelItemCount();
    if (column < 0 || column >= lvParams->columnCount() || count == 0)
        return count;
    // Only the sorted column counts.
    paramLVI probe;
    if (column < int(kRowAttributes.size()))
        probe.setText(column, element.attribute(QLatin1String(kRowAttributes[column])));
    const bool descending = header->sortIndicatorOrder() == Qt::DescendingOrder;
    if (!rowBefore(&probe, lvParams->topLevelItem(count - 1), column, descending))
        return count;   // the last (pastes in order mostly go there)
    return paramRowPlace(&probe);
}

void device_type_editDlg::placeParamRow(QTreeWidgetItem *row)
{
    const QHeaderView *header = lvParams->header();
    const int column = header->sortIndicatorSection();
    if (column < 0 || column >= lvParams->columnCount())
        return;
    const bool descending = header->sortIndicatorOrder() == Qt::DescendingOrder;
    const int count = lvParams->topLevelItemCount();
    const int at = lvParams->indexOfTopLevelItem(row);
    if (at < 0)
        return;
    const bool inPlace
        = (at == 0 || !rowBefore(row, lvParams->topLevelItem(at - 1), column, descending))
        && (at == count - 1 || !rowBefore(lvParams->topLevelItem(at + 1), row, column, descending));
    if (inPlace)
        return;
    // Moved without telling anyone: the row keeps its selection and focus.
    const QSignalBlocker blocker(lvParams);
    const bool selected = row->isSelected();
    const bool current = lvParams->currentItem() == row;
    lvParams->takeTopLevelItem(at);
    lvParams->insertTopLevelItem(paramRowPlace(row), row);
    if (current)
        lvParams->setCurrentItem(row, 0, QItemSelectionModel::NoUpdate);
    row->setSelected(selected);
}

void device_type_editDlg::selectParam()
{
    QList<QTreeWidgetItem *> selected;
    const qsizetype count = selectedParamCount(&selected);
    if (count == 1) {
        showParam(selected.first());
    } else {
        setParamHeading(QStringLiteral("<h1>Parameter - %1 parameters selected</h1>")
                            .arg(count));
    }
    setParamEditorsEnabled(count == 1 && !currentParam.isNull());
}

void device_type_editDlg::showParam(QTreeWidgetItem *row)
{
    const bool adding = row == m_addingRow || !row;
    const QString name = adding ? QString() : row->text(0);
    const QDomElement found = m_edit->showParam(name, !adding);
    setParamEditorsEnabled(false);
    clearParamEditors();
    setParamHeading(QLatin1String("<h1>Parameter - ") + name.toHtmlEscaped()
                    + QLatin1String("</h1>"));
    if (found.isNull())
        return;
    readParam(found);
    setParamEditorsEnabled(true);
}

// --- copied parameters -----------------------------------------------------

QString device_type_editDlg::selectedParamsClipboardText()
{
    QStringList names;
    for (const QTreeWidgetItem *row : selectedParamRows())
        names << row->text(0);
    return m_edit->clipboardText(names);
}

bool device_type_editDlg::parseParamClipboard(const QString &text, QDomDocument &holder,
                                              QList<QDomElement> *params)
{
    return parseParameterClipboard(text, holder, params);
}

// --- slots ---------------------------------------------------------------------

void device_type_editDlg::loadTemplates(QString dir)
{
    const QStringList names = templateNames(dir);
    const Filling filling(this);
    const QSignalBlocker blocker(comboTemplate);
    const QString text = comboTemplate->currentText();
    comboTemplate->clear();
    comboTemplate->addItem(QString());
    comboTemplate->addItems(names);
    comboTemplate->setEditText(text);
}

void device_type_editDlg::markDirty()
{
    if (filling)
        return;
    m_edit->noteCurrentChanged();
    emit dirty();
    writeCurrentParam();
}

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
    if (m_edit->setDriver(index))
        markDirty();
}

// --- the parameter operations -------------------------------------------------

// The list's rows are never hidden and have no children, and a selection
// in it is made of whole rows, so the selection's ranges tell the selected
// rows; listing them cell by cell (QTreeWidget::selectedItems) or asking
// each row (isSelected) costs a walk of the selection per row, and the
// selection slot runs on every change of it. Any other range falls back
// to the list's own answer.
QList<QTreeWidgetItem *> device_type_editDlg::selectedParamRows() const
{
    const QItemSelection selection = lvParams->selectionModel()->selection();
    const int lastColumn = lvParams->columnCount() - 1;
    QList<int> numbers;
    for (const QItemSelectionRange &r : selection) {
        if (r.parent().isValid() || r.left() != 0 || r.right() != lastColumn) {
            QList<QTreeWidgetItem *> rows;
            for (int i = 0; i < lvParams->topLevelItemCount(); ++i)
                if (lvParams->topLevelItem(i)->isSelected())
                    rows.append(lvParams->topLevelItem(i));
            return rows;
        }
        for (int row = r.top(); row <= r.bottom(); ++row)
            numbers.append(row);
    }
    std::sort(numbers.begin(), numbers.end());
    numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
    QList<QTreeWidgetItem *> rows;
    rows.reserve(numbers.size());
    for (const int row : std::as_const(numbers))
        rows.append(lvParams->topLevelItem(row));
    return rows;
}

qsizetype device_type_editDlg::selectedParamCount(QList<QTreeWidgetItem *> *single) const
{
    const QItemSelection selection = lvParams->selectionModel()->selection();
    const int lastColumn = lvParams->columnCount() - 1;
    qsizetype count = 0;
    for (const QItemSelectionRange &r : selection) {
        if (r.parent().isValid() || r.left() != 0 || r.right() != lastColumn) {
            *single = lvParams->selectedItems();
            const qsizetype all = single->size();
            if (all != 1)
                single->clear();
            return all;
        }
        count += r.height();
    }
    if (count == 1)
        single->append(lvParams->topLevelItem(selection.first().top()));
    return count;
}

QString device_type_editDlg::askParamName(const QString &proposal)
{
    settleDocument();
    const QString caption = QStringLiteral("Invalid Parameter Name");
    QString text = proposal;
    for (;;) {
        bool ok = false;
        text = zelk::prompt::getText(nullptr, QStringLiteral("New Parameter Name"),
                                     QStringLiteral("Enter a unique parameter name."), text, &ok);
        if (!ok)
            return QString();
        if (text.isEmpty()) {
            zelk::prompt::warning(this, caption, QStringLiteral("You must enter a name"));
            continue;
        }
        if (m_edit->isNameUsed(text)) {
            zelk::prompt::warning(this, caption, text + QLatin1String(" is already used!"));
            continue;
        }
        return text;
    }
}

void device_type_editDlg::paramNew()
{
    settleDocument();
    if (!typeDocument || !m_edit->isLoaded())
        return;
    writeCurrentParam();
    const QString name = askParamName(QString());
    if (name.isEmpty())
        return;
    const HoldEditors hold(this);
    forgetCurrentParam();
    m_edit->newParam(name);
    markDirty();
    showParam(rowOfName(name));
}

void device_type_editDlg::paramRename()
{
    settleDocument();
    if (!typeDocument || !m_edit->isLoaded())
        return;
    writeCurrentParam();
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
    settleDocument();
    if (!typeDocument || !m_edit->isLoaded())
        return;
    writeCurrentParam();
    const QList<QTreeWidgetItem *> rows = selectedParamRows();
    if (rows.isEmpty())
        return;
    QStringList names;
    for (const QTreeWidgetItem *row : rows)
        names << row->text(0);
    const QList<QDomElement> next = m_edit->deleteParams(names);
    if (currentParam.isNull())
        setParamEditorsEnabled(false);
    {
        // One selection update for all of them, below.
        const QSignalBlocker blocker(lvParams);
        for (qsizetype i = 0; i < rows.size(); ++i) {
            QTreeWidgetItem *row = rows.at(i);
            // A name the file repeats keeps its row for its next element,
            // which can then be seen, edited and deleted in turn.
            if (!next.value(i).isNull()) {
                setRowCells(row, next.at(i));
                placeParamRow(row);
                continue;
            }
            if (m_rowOfName.value(row->text(0)) == row)
                m_rowOfName.remove(row->text(0));
            delete row;
        }
    }
    selectParam();
    markDirty();
}

void device_type_editDlg::paramCopy()
{
    settleDocument();
    if (!typeDocument || !m_edit->isLoaded())
        return;
    QGuiApplication::clipboard()->setText(selectedParamsClipboardText());
}

void device_type_editDlg::checkParamClipboard()
{
    btnPasteParam->setEnabled(false);
    QDomDocument holder;
    btnPasteParam->setEnabled(parseParamClipboard(QGuiApplication::clipboard()->text(), holder));
}

void device_type_editDlg::paramPaste()
{
    settleDocument();
    if (!typeDocument || !m_edit->isLoaded())
        return;
    QDomDocument holder;
    QList<QDomElement> pasted;
    if (!parseParamClipboard(QGuiApplication::clipboard()->text(), holder, &pasted))
        return;
    writeCurrentParam();
    for (const QDomElement &p : std::as_const(pasted)) {
        bool current = false;
        const QDomElement copy = m_edit->pasteParam(p, &current);
        updateParamItem(p.attribute(QStringLiteral("name")), copy);
        if (current)
            readParam(copy);
    }
    markDirty();
}

// --- the enum states -------------------------------------------------------------

void device_type_editDlg::commitStateEdit()
{
    static_cast<StateListView *>(lvStates)->commitEditor();
}

QTreeWidgetItem *device_type_editDlg::stateRowOfValue(const QString &value) const
{
    for (int i = 0; i < lvStates->topLevelItemCount(); ++i)
        if (lvStates->topLevelItem(i)->text(0) == value)
            return lvStates->topLevelItem(i);
    return nullptr;
}

QDomElement device_type_editDlg::appendState(const QTreeWidgetItem *row)
{
    return m_edit->appendState({row->text(0), row->text(1), row->text(2), row->text(3), {}});
}

void device_type_editDlg::enumNewState()
{
    settleDocument();
    if (currentParam.isNull() || !typeDocument)
        return;
    commitStateEdit();
    const QString caption = QStringLiteral("New Enum Value");
    QString value;
    for (;;) {
        bool ok = false;
        value = zelk::prompt::getText(this, caption, QStringLiteral("Enter a value:"), QString(),
                                      &ok);
        if (!ok)
            return;
        // The input modules join state values with ",".
        if (value.contains(QLatin1Char(','))) {
            zelk::prompt::warning(nullptr, caption,
                                  QLatin1String("Value '") + value
                                      + QLatin1String("' may not contain ','."));
            continue;
        }
        if (stateRowOfValue(value)) {
            zelk::prompt::warning(nullptr, caption,
                                  QLatin1String("Value '") + value
                                      + QLatin1String("' is already in use.\n")
                                      + QLatin1String("Please select a different slot."));
            continue;
        }
        break;
    }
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
    const QDomElement own = StateItem::element(row);
    if (own.isNull())
        return removeState(row->text(0));
    if (m_edit->removeStateElement(own)) {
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
    if (removeStateOfRow(row)) {
        const QSignalBlocker blocker(lvStates);
        delete row;
    }
}

void device_type_editDlg::enumDblClick(QTreeWidgetItem *item, int column)
{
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
    if (text.isNull())
        return;
    commitStateEdit();
    QStringList notFound;
    bool pasted = false;
    const QList<StateRow> rows = m_edit->pasteStates(text, editorFields().states, &notFound, &pasted);
    for (const QString &value : std::as_const(notFound))
        stateNotFound(value);
    if (!pasted)
        return;
    fillStateRows(rows);
    markDirty();
}

} // namespace typeforge
