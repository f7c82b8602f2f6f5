#include "device_type_editdlg.h"

#include "listitems.h"

#include "typeforge/constants.h"
#include "typeforge/logging.h"
#include "typeforge/records/description.h"

#include "config_alarm_utilities/xmlwriter.h"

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
    : device_type_editDlgBase(parent, name, fl), m_read(std::make_unique<DescriptionRead>())
{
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
    m_changedNames.clear();
    m_driverChanged = false;
    return loadDescription(dir, type, nullptr);
}

bool device_type_editDlg::reloadKeepingChanges(const QString &dir)
{
    settleDocument();
    if (!typeDocument || !m_loaded)
        return false;
    commitStateEdit();
    writeCurrentParam();
    const QString type = m_loadedType;
    zelk::XmlDocument file;
    QString why;
    if (!readDescription(dir, type, file, &why)) {
        m_loadError = why;
        qCDebug(lcTypeforge, "device_type_edit: %s", qUtf8Printable(why));
        return false;
    }
    // Each parameter changed here: this panel's first element of the name
    // in the place of the file's first one (appended when the file has
    // none, in this panel's order), or the file's one removed when this
    // panel has none any more.
    QDomElement root = file.root();
    QHash<QString, QDomElement> inFile;   // the file's first of each changed name
    for (QDomElement e = root.firstChildElement(kParamTag); !e.isNull();
         e = e.nextSiblingElement(kParamTag)) {
        const QString name = e.attribute(kName);
        if (m_changedNames.contains(name) && !inFile.contains(name))
            inFile.insert(name, e);
    }
    const auto firstOf = [&inFile](const QString &name) { return inFile.value(name); };
    QSet<QString> placed;
    for (QDomElement own = typeDocument->root().firstChildElement(kParamTag); !own.isNull();
         own = own.nextSiblingElement(kParamTag)) {
        const QString name = own.attribute(kName);
        if (!m_changedNames.contains(name) || placed.contains(name))
            continue;
        placed.insert(name);
        const QDomElement copy = file.dom().importNode(own, true).toElement();
        const QDomElement there = firstOf(name);
        if (there.isNull())
            root.appendChild(copy);
        else
            root.replaceChild(copy, there);
    }
    for (const QString &name : std::as_const(m_changedNames)) {
        if (placed.contains(name))
            continue;
        const QDomElement there = firstOf(name);
        if (!there.isNull())
            root.removeChild(there);
    }
    if (m_driverChanged) {
        const QString attribute = QStringLiteral("drivertype");
        const QDomElement ownRoot = typeDocument->root();
        if (ownRoot.hasAttribute(attribute))
            root.setAttribute(attribute, ownRoot.attribute(attribute));
        else
            root.removeAttribute(attribute);
    }
    const QSet<QString> names = m_changedNames;
    const bool driver = m_driverChanged;
    if (!loadDescription(dir, type, &file))
        return false;
    m_changedNames = names;
    m_driverChanged = driver;
    return true;
}

bool device_type_editDlg::loadDescription(const QString &dir, const QString &type,
                                          zelk::XmlDocument *given)
{
    m_loadError.clear();
    lblType->setText(QLatin1String("<h1>Type - ") + type.toHtmlEscaped() + QLatin1String("</h1>"));
    // What was still being read for the type shown before.
    m_read->clear();
    m_shownAlone = QDomDocument();
    m_aloneEdited = false;
    if (!typeDocument.held)
        typeDocument.held = std::make_unique<zelk::XmlDocument>();
    forgetCurrentParam();
    clearForm();
    m_paramOfName.clear();
    m_repeatedNames = false;
    m_loaded = false;
    m_loadedType = type;
    m_shownDriver = 0;

    // A file the line editor follows is listed from that pass, its document
    // parsed meanwhile on a thread (settleDocument takes it at its first
    // use); any other file (a new type, one refused) is read here.
    QString drivertype;
    QList<RowCells> parsedCells;
    if (!given && m_read->start(dir, type)) {
        *typeDocument.held = zelk::XmlDocument();
        drivertype = m_read->drivertype();
    } else {
        zelk::XmlDocument doc;
        QString why;
        if (given) {
            doc = *given;
        } else if (!readDescription(dir, type, doc, &why)) {
            *typeDocument.held = zelk::XmlDocument();
            m_loadError = why;
            qCDebug(lcTypeforge, "device_type_edit: %s", qUtf8Printable(why));
            setParamEditorsEnabled(false);
            setEnabled(false);
            return false;
        }
        *typeDocument.held = doc;
        const QDomElement root = doc.root();
        drivertype = root.attribute(QStringLiteral("drivertype"));
        parsedCells = paramRowCells(root);
        takeParamNames();
    }
    const QList<RowCells> &cells = m_read->isStarted() ? m_read->rows() : parsedCells;
    m_shownDriver = driverIndex(drivertype);
    comboDevType->setCurrentIndex(m_shownDriver);

    // One row per name, made without selecting each: a load shows no
    // parameter, and the list is sorted once at the end.
    QList<QTreeWidgetItem *> rows;
    rows.reserve(cells.size());
    for (const RowCells &c : cells) {
        const QString &name = c[0];
        if (m_rowOfName.contains(name)) {
            m_repeatedNames = true;
            qCDebug(lcTypeforge,
                    "device_type_edit: parameter %s is repeated in type %s - the first one is shown "
                    "and edited",
                    qUtf8Printable(name), qUtf8Printable(type));
            continue;
        }
        auto *row = new paramLVI;
        for (size_t i = 0; i < c.size(); ++i)
            row->setText(int(i), c[i]);
        m_rowOfName.insert(name, row);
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
    currentName.clear();
    if (QTreeWidgetItem *first = lvParams->topLevelItem(0))
        lvParams->setCurrentItem(first, 0, QItemSelectionModel::NoUpdate);
    m_loaded = true;
    return true;
}

void device_type_editDlg::settleDocument()
{
    if (!m_read->isStarted())
        return;
    QString why;
    const bool read = m_read->takeDocument(*typeDocument.held, &why);
    const QDomDocument alone = std::exchange(m_shownAlone, QDomDocument());
    const bool edited = std::exchange(m_aloneEdited, false);
    if (read) {
        takeParamNames();
        if (!currentParam.isNull()) {
            // The parameter shown alone: from now on its element in the
            // document, and each state row the state at its place there.
            // Edited meanwhile, it takes the place of the document's element
            // (the writer writes an element by its content alone).
            QDomElement own = m_paramOfName.value(currentName);
            if (edited && !own.isNull()) {
                QDomElement copy = typeDocument.held->dom().importNode(currentParam, true).toElement();
                own.parentNode().replaceChild(copy, own);
                own = copy;
                m_paramOfName.insert(currentName, own);
            }
            const QString state = QStringLiteral("state");
            QList<QDomElement> aloneStates;
            QList<QDomElement> ownStates;
            for (QDomElement e = currentParam.firstChildElement(state); !e.isNull();
                 e = e.nextSiblingElement(state))
                aloneStates.append(e);
            for (QDomElement e = own.firstChildElement(state); !e.isNull();
                 e = e.nextSiblingElement(state))
                ownStates.append(e);
            const QSignalBlocker blocker(lvStates);
            for (int i = 0; i < lvStates->topLevelItemCount(); ++i) {
                QTreeWidgetItem *item = lvStates->topLevelItem(i);
                const qsizetype at = aloneStates.indexOf(StateItem::element(item));
                StateItem::setElement(item, at >= 0 ? ownStates.value(at) : QDomElement());
            }
            currentParam = own;
            if (own.isNull())
                forgetCurrentParam();
        }
        return;
    }
    // The parser refused what the line editor followed (they take the same
    // files, so this is not expected): nothing of the file is edited or
    // saved, as for a refused load.
    m_loaded = false;
    m_loadError = why;
    qCDebug(lcTypeforge, "device_type_edit: %s", qUtf8Printable(why));
    forgetCurrentParam();
    setEnabled(false);
}

bool device_type_editDlg::documentPending() const
{
    return m_read->isStarted();
}

void device_type_editDlg::takeParamNames()
{
    m_paramOfName.clear();
    for (QDomElement e = typeDocument.held->root().firstChildElement(kParamTag); !e.isNull();
         e = e.nextSiblingElement(kParamTag)) {
        const QString name = e.attribute(kName);
        if (!m_paramOfName.contains(name))
            m_paramOfName.insert(name, e);
    }
}

void device_type_editDlg::showPending(const QString &type)
{
    m_read->clear();
    m_shownAlone = QDomDocument();
    m_aloneEdited = false;
    commitStateEdit();
    forgetCurrentParam();
    clearForm();
    m_paramOfName.clear();
    m_repeatedNames = false;
    m_loaded = false;
    m_loadedType.clear();
    m_shownDriver = 0;
    if (typeDocument)
        *typeDocument.held = zelk::XmlDocument();
    lblType->setText(type.isEmpty() ? QStringLiteral("<h1>Device Type</h1>")
                                    : QLatin1String("<h1>Type - ") + type.toHtmlEscaped()
                                        + QLatin1String("</h1>"));
    setEnabled(false);
}

bool device_type_editDlg::saveTypeFile(QString dir, QString type)
{
    settleDocument();
    m_saveError.clear();
    if (!typeDocument || !m_loaded) {
        m_saveError = QStringLiteral("No device description is loaded; type %1 is not saved").arg(type);
        return false;
    }
    if (type != m_loadedType) {
        m_saveError = QStringLiteral("The description shown is of type %1, not %2; nothing is saved")
                          .arg(m_loadedType, type);
        return false;
    }
    writeCurrentParam();
    QString why;
    if (!writeDescription(*typeDocument, dir, type, &why)) {
        m_saveError = why;
        qCDebug(lcTypeforge, "device_type_edit: %s", qUtf8Printable(why));
        return false;
    }
    m_changedNames.clear();
    m_driverChanged = false;
    return true;
}

// --- one parameter -------------------------------------------------------------

bool device_type_editDlg::readParam(QDomElement element)
{
    const Filling filling(this);
    // Nothing of the parameter shown before stays in the class fields.
    txtRangeMin->clear();
    txtRangeMax->clear();
    txtRangeStep->clear();
    txtRangeJump->clear();
    txtRangeDefault->clear();
    txtRangeUnits->clear();
    txtRangeMulti->clear();
    txtRangeOffsetA->clear();
    txtRangeOffsetB->clear();
    checkRangeCalc->setChecked(false);
    spinRangeDec->setValue(0);
    comboStrCase->setCurrentIndex(0);
    spinStrLength->setValue(kLengthMin);

    spinSlot->setValue(slotOf(element));
    txtStyle->setText(element.attribute(QStringLiteral("style")));
    comboAccess->setCurrentIndex(accessIndex(element.attribute(QStringLiteral("access"))));
    const QString tpl = element.attribute(QStringLiteral("template"));
    const int entry = comboTemplate->findText(tpl, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (entry >= 0)
        comboTemplate->setCurrentIndex(entry);
    comboTemplate->setEditText(tpl);

    const int cls = classIndex(element.attribute(QStringLiteral("class")));
    stackType->setCurrentIndex(cls);
    comboType->setCurrentIndex(cls);
    switch (cls) {
    case kEnum:
        readEnumStates(element);
        break;
    case kRange:
        readRange(element);
        break;
    case kString:
        readString(element);
        break;
    default:
        break;
    }
    if (cls != kEnum)
        fillStateRows(QDomElement());
    return true;
}

bool device_type_editDlg::readEnumStates(QDomElement element)
{
    fillStateRows(element);
    return true;
}

void device_type_editDlg::fillStateRows(const QDomElement &element)
{
    const Filling filling(this);
    const QSignalBlocker blocker(lvStates);
    lvStates->clear();
    const QList<StateRow> states = readStateRows(element);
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

bool device_type_editDlg::readRange(QDomElement element)
{
    const Filling filling(this);
    checkRangeCalc->setChecked(false);
    const RangeFields f = readRangeFields(element);
    txtRangeMin->setText(f.min);
    txtRangeMax->setText(f.max);
    txtRangeStep->setText(f.step);
    txtRangeJump->setText(f.bigstep);
    txtRangeDefault->setText(f.defaultValue);
    txtRangeUnits->setText(f.units);
    txtRangeMulti->setText(f.multiplier);
    txtRangeOffsetA->setText(f.inOffset);
    txtRangeOffsetB->setText(f.outOffset);
    spinRangeDec->setValue(f.decimals);
    checkRangeCalc->setChecked(f.calculate);
    return true;
}

bool device_type_editDlg::readString(QDomElement element)
{
    const Filling filling(this);
    const StringFields f = readStringFields(element);
    spinStrLength->setValue(f.maxLength);
    comboStrCase->setCurrentIndex(f.caseIndex);
    return true;
}

bool device_type_editDlg::writeParam(QDomElement *element)
{
    if (!element || element->isNull())
        return false;
    QDomElement &e = *element;
    e.setAttribute(QStringLiteral("slot"), QString::number(spinSlot->value()));
    e.setAttribute(QStringLiteral("style"), txtStyle->text());
    e.setAttribute(QStringLiteral("access"), accessText(comboAccess->currentIndex()));
    const QString tpl = comboTemplate->currentText();
    if (tpl.isEmpty())
        e.removeAttribute(QStringLiteral("template"));
    else
        e.setAttribute(QStringLiteral("template"), tpl);

    const QString present = e.attribute(QStringLiteral("class"));
    switch (comboType->currentIndex()) {
    case kEnum:
        if (present != QLatin1String("enum")) {
            removeClassChildren(e, present);
            // The states went with the old class: the list shows the
            // element's own (none), never rows of an earlier enum.
            fillStateRows(e);
        }
        writeEnumStates(e);
        break;
    case kRange:
        if (present != QLatin1String("range"))
            removeClassChildren(e, present);
        writeRange(e);
        break;
    case kString:
        if (present != QLatin1String("string"))
            removeClassChildren(e, present);
        writeString(e);
        break;
    default:
        // "[Not Set]" and "list" leave the class and its children alone.
        break;
    }
    updateParamItem(currentName, e);
    return true;
}

void device_type_editDlg::writeCurrentParam()
{
    commitStateEdit();
    if (currentParam.isNull())
        return;
    if (m_read->isStarted() && currentParam.ownerDocument() == m_shownAlone) {
        // The parameter shown alone while the document is on its way: the
        // edit goes into it, and settleDocument puts it in the place of the
        // document's own element (an edit does not wait for the whole
        // description's parse).
        const QDomNode before = currentParam.cloneNode(true);
        writeParam(&currentParam);
        if (!zelk::sameXmlTree(before, currentParam))
            m_aloneEdited = true;
        return;
    }
    settleDocument();   // written into the document's own element
    if (!currentParam.isNull())
        writeParam(&currentParam);
}

bool device_type_editDlg::writeEnumStates(QDomElement element)
{
    QList<StateRow> rows;
    const int count = lvStates->topLevelItemCount();
    rows.reserve(count);
    for (int i = 0; i < count; ++i) {
        const QTreeWidgetItem *item = lvStates->topLevelItem(i);
        rows.append({item->text(0), item->text(1), item->text(2), item->text(3),
                     StateItem::element(item)});
    }
    const QStringList missing = writeStateRows(element, rows);
    for (const QString &value : missing)
        zelk::prompt::warning(this, QStringLiteral("Saving Enums"),
                              value + QLatin1String(" exists in the file, but does not on the panel.\n")
                                  + QLatin1String("Entry will be left as it was"));
    return true;
}

bool device_type_editDlg::writeRange(QDomElement element)
{
    RangeFields f;
    f.min = txtRangeMin->text();
    f.max = txtRangeMax->text();
    f.step = txtRangeStep->text();
    f.bigstep = txtRangeJump->text();
    f.defaultValue = txtRangeDefault->text();
    f.units = txtRangeUnits->text();
    f.multiplier = txtRangeMulti->text();
    f.inOffset = txtRangeOffsetA->text();
    f.outOffset = txtRangeOffsetB->text();
    f.calculate = checkRangeCalc->isChecked();
    f.decimals = spinRangeDec->value();
    writeRangeFields(element, f);
    return true;
}

bool device_type_editDlg::writeString(QDomElement element)
{
    writeStringFields(element, {comboStrCase->currentIndex(), spinStrLength->value()});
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

void device_type_editDlg::forgetCurrentParam()
{
    currentName.clear();
    currentParam = QDomElement();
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

void device_type_editDlg::findFirstParam(const QString &name)
{
    settleDocument();
    m_paramOfName.remove(name);
    if (!typeDocument)
        return;
    for (QDomElement e = typeDocument->root().firstChildElement(kParamTag); !e.isNull();
         e = e.nextSiblingElement(kParamTag)) {
        if (e.attribute(kName) == name) {
            m_paramOfName.insert(name, e);
            return;
        }
    }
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
    writeCurrentParam();
    if (m_aloneEdited)
        settleDocument();   // the edited parameter into the document first
    forgetCurrentParam();
    clearParamEditors();
    const QString name = row == m_addingRow || !row ? QString() : row->text(0);
    setParamHeading(QLatin1String("<h1>Parameter - ") + name.toHtmlEscaped()
                    + QLatin1String("</h1>"));
    QDomElement found;
    if (row != m_addingRow && typeDocument) {
        // While the document is on its way the parameter is shown from its
        // own text, so a row picked right after a load shows at once.
        if (m_read->isStarted())
            found = m_read->paramAlone(name, m_shownAlone);
        if (found.isNull()) {
            settleDocument();
            found = m_paramOfName.value(name);
        }
    }
    if (found.isNull()) {
        qCDebug(lcTypeforge, "Element not found - %s", qUtf8Printable(name));
        return;
    }
    currentName = name;
    currentParam = found;
    readParam(found);
    setParamEditorsEnabled(true);
}

// --- copied parameters -----------------------------------------------------

QString device_type_editDlg::selectedParamsClipboardText()
{
    settleDocument();
    if (!typeDocument || !m_loaded)
        return QString();
    writeCurrentParam();
    const QList<QTreeWidgetItem *> rows = selectedParamRows();
    QList<QDomElement> params;
    if (!m_repeatedNames) {
        // Every name has one element: the first of its name.
        for (const QTreeWidgetItem *row : rows) {
            const QDomElement e = m_paramOfName.value(row->text(0));
            if (!e.isNull())
                params.append(e);
        }
        return parameterClipboardText(params);
    }
    QHash<zelk::NameKey, QList<QDomElement>> byName;
    if (!rows.isEmpty()) {
        for (QDomElement e = typeDocument->root().firstChildElement(kParamTag); !e.isNull();
             e = e.nextSiblingElement(kParamTag))
            byName[e.attribute(kName)].append(e);
    }
    for (const QTreeWidgetItem *row : rows)
        params += byName.value(row->text(0));
    return parameterClipboardText(params);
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
    if (!currentParam.isNull())
        noteChanged(currentName);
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
    settleDocument();
    if (!typeDocument || !m_loaded || index == m_shownDriver)
        return;
    QDomElement root = typeDocument->root();
    const QString value = driverText(index);
    if (value.isEmpty())
        root.removeAttribute(QStringLiteral("drivertype"));
    else
        root.setAttribute(QStringLiteral("drivertype"), value);
    m_shownDriver = index;
    m_driverChanged = true;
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
        if (m_paramOfName.contains(text)) {
            zelk::prompt::warning(this, caption, text + QLatin1String(" is already used!"));
            continue;
        }
        return text;
    }
}

void device_type_editDlg::paramNew()
{
    settleDocument();
    if (!typeDocument || !m_loaded)
        return;
    writeCurrentParam();
    const QString name = askParamName(QString());
    if (name.isEmpty())
        return;
    const HoldEditors hold(this);
    forgetCurrentParam();
    QDomElement root = typeDocument->root();
    QDomElement e = typeDocument->dom().createElement(kParamTag);
    e.setAttribute(kName, name);
    root.appendChild(e);
    m_paramOfName.insert(name, e);
    updateParamItem(name, e);
    noteChanged(name);
    markDirty();
    showParam(rowOfName(name));
}

void device_type_editDlg::paramRename()
{
    settleDocument();
    if (!typeDocument || !m_loaded)
        return;
    writeCurrentParam();
    if (currentParam.isNull())
        return;
    const QString newName = askParamName(currentName);
    if (newName.isEmpty())
        return;
    const QString oldName = currentName;
    noteChanged(oldName);
    noteChanged(newName);
    currentParam.setAttribute(kName, newName);
    m_paramOfName.insert(newName, currentParam);
    findFirstParam(oldName);   // a later one of the old name, if any
    updateParamItem(oldName, currentParam);
    currentName = newName;
    setParamHeading(QLatin1String("<h1>Parameter - ") + newName.toHtmlEscaped()
                    + QLatin1String("</h1>"));
    markDirty();
}

void device_type_editDlg::paramDelete()
{
    settleDocument();
    if (!typeDocument || !m_loaded)
        return;
    writeCurrentParam();
    const QList<QTreeWidgetItem *> rows = selectedParamRows();
    if (rows.isEmpty())
        return;
    QDomElement root = typeDocument->root();
    for (QTreeWidgetItem *row : rows) {
        const QString name = row->text(0);
        noteChanged(name);
        if (!currentParam.isNull() && name == currentName)
            forgetCurrentParam();
        const QDomElement first = m_paramOfName.value(name);
        if (!first.isNull()) {
            root.removeChild(first);
            // A later one of that name, if any: only a loaded file repeats
            // names (New, Rename and Paste never make a second), and looking
            // for one walks the whole description.
            if (m_repeatedNames)
                findFirstParam(name);
            else
                m_paramOfName.remove(name);
        }
    }
    {
        // One selection update for all of them, below.
        const QSignalBlocker blocker(lvParams);
        for (QTreeWidgetItem *row : rows) {
            // A name the file repeats keeps its row for its next element,
            // which can then be seen, edited and deleted in turn.
            const QDomElement next = m_paramOfName.value(row->text(0));
            if (!next.isNull()) {
                setRowCells(row, next);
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
    if (!typeDocument || !m_loaded)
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
    if (!typeDocument || !m_loaded)
        return;
    QDomDocument holder;
    QList<QDomElement> pasted;
    if (!parseParamClipboard(QGuiApplication::clipboard()->text(), holder, &pasted))
        return;
    writeCurrentParam();
    QDomElement root = typeDocument->root();
    for (const QDomElement &p : std::as_const(pasted)) {
        const QString name = p.attribute(kName);
        qCDebug(lcTypeforge, "Name for pasting is %s", qUtf8Printable(name));
        noteChanged(name);
        QDomElement copy = typeDocument->dom().importNode(p, true).toElement();
        const QDomElement found = m_paramOfName.value(name);
        if (found.isNull())
            root.appendChild(copy);
        else
            root.replaceChild(copy, found);
        m_paramOfName.insert(name, copy);
        updateParamItem(name, copy);
        if (!currentParam.isNull() && name == currentName) {
            currentParam = copy;
            readParam(copy);
        }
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
    QDomElement s = typeDocument->dom().createElement(QStringLiteral("state"));
    s.setAttribute(QStringLiteral("value"), row->text(0));
    s.setAttribute(QStringLiteral("caption"), row->text(1));
    s.setAttribute(QStringLiteral("style"), row->text(2));
    s.setAttribute(QStringLiteral("msg"), row->text(3));
    currentParam.appendChild(s);
    return s;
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
    for (QDomElement s = currentParam.firstChildElement(QStringLiteral("state")); !s.isNull();
         s = s.nextSiblingElement(QStringLiteral("state"))) {
        if (s.attribute(QStringLiteral("value")) == value) {
            currentParam.removeChild(s);
            markDirty();
            return true;
        }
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
    QDomElement own = StateItem::element(row);
    if (own.isNull())
        return removeState(row->text(0));
    if (own.parentNode() == currentParam) {
        currentParam.removeChild(own);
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
    QString lines = text;
    lines.remove(QLatin1Char('\r'));
    for (const QString &line : lines.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const QStringList fields = line.split(QLatin1Char('\t'));
        const QString value = fields.value(0);
        if (value.contains(QLatin1Char(','))) {
            qCDebug(lcTypeforge, "device_type_edit: state value %s contains ',' - not pasted",
                    qUtf8Printable(value));
            continue;
        }
        QTreeWidgetItem *row = stateRowOfValue(value);
        if (row) {
            removeStateOfRow(row);
        } else {
            row = new StateItem;
            row->setFlags(row->flags() | Qt::ItemIsEditable);
            const QSignalBlocker blocker(lvStates);
            row->setText(0, value);
            lvStates->addTopLevelItem(row);
        }
        {
            const QSignalBlocker blocker(lvStates);
            for (int c = 0; c < 4; ++c)
                row->setText(c, fields.value(c));
            StateItem::setElement(row, appendState(row));
        }
        markDirty();
    }
}

} // namespace typeforge
