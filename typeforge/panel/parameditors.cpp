/*
 * Binds the device type editor form's widgets to ParamFields records. setUpLists configures both
 * lists, editorFields reads every editor into a ParamFields, and showEditorFields, with its range
 * and string helpers, writes one back. askParamName and askStateValue repeat their prompt until
 * the input passes their checks. connectEditors routes every editor's change signal to one
 * callback. EditorsEnabling defers enabling of the editor group while Holds live, counting nested
 * holds and applying the last requested state when the outermost one ends.
 */
#include "parameditors.h"

#include "listitems.h"

#include "sdk/prompt/prompt.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTreeWidget>

namespace typeforge {

namespace {

// The flat, sorted list settings both lists share.
void setUpList(QTreeWidget *view)
{
    view->setRootIsDecorated(false);
    view->setAllColumnsShowFocus(true);
    view->header()->setStretchLastSection(true);
    view->header()->setSortIndicatorShown(true);
    // The indicator is set before sorting is switched on, so the first sort is column 0 ascending.
    view->header()->setSortIndicator(0, Qt::AscendingOrder);
    view->setSortingEnabled(true);
}

} // namespace

void setUpLists(device_type_editDlgBase &form)
{
    QTreeWidget *params = form.lvParams;
    setUpList(params);
    // The parameter rows are kept in order by the panel, not by the view:
    // a sorted view sorts all rows again after every row it gains, which
    // makes New and Paste of many parameters quadratic.
    params->setSortingEnabled(false);
    // With view sorting off, clicking a header only moves the indicator; the connection below
    // turns each indicator change into one explicit sort.
    params->header()->setSectionsClickable(true);
    params->header()->setSortIndicatorShown(true);
    // After this one sort, ParamRows keeps rows in the indicator's order as they are inserted or
    // changed.
    QObject::connect(params->header(), &QHeaderView::sortIndicatorChanged, params,
                     [params](int column, Qt::SortOrder order) { params->sortItems(column, order); });
    setUpList(form.lvStates);
    form.lvStates->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Cells are edited in place only where the state operations start it.
    form.lvStates->setEditTriggers(QAbstractItemView::NoEditTriggers);
}

ParamFields editorFields(const device_type_editDlgBase &form)
{
    ParamFields f;
    f.slot = form.spinSlot->value();
    f.style = form.txtStyle->text();
    // Access and class are stored as combo indices; the template is stored as text because it can
    // be typed.
    f.access = form.comboAccess->currentIndex();
    f.templateName = form.comboTemplate->currentText();
    f.cls = form.comboType->currentIndex();
    RangeFields &r = f.range;
    r.min = form.txtRangeMin->text();
    r.max = form.txtRangeMax->text();
    r.step = form.txtRangeStep->text();
    r.bigstep = form.txtRangeJump->text();
    r.defaultValue = form.txtRangeDefault->text();
    r.units = form.txtRangeUnits->text();
    r.multiplier = form.txtRangeMulti->text();
    r.inOffset = form.txtRangeOffsetA->text();
    r.outOffset = form.txtRangeOffsetB->text();
    r.calculate = form.checkRangeCalc->isChecked();
    r.decimals = form.spinRangeDec->value();
    f.string = {form.comboStrCase->currentIndex(), form.spinStrLength->value()};
    // Relies on lvStates being a StateListView.
    f.states = static_cast<const StateListView *>(form.lvStates)->stateRows();
    return f;
}

void showEditorFields(device_type_editDlgBase &form, const ParamFields &f)
{
    form.spinSlot->setValue(f.slot);
    form.txtStyle->setText(f.style);
    form.comboAccess->setCurrentIndex(f.access);
    // Exact, case-sensitive lookup. When the name is found, its entry is selected. setEditText
    // then shows the name either way, so a name missing from the list still appears.
    const int entry
        = form.comboTemplate->findText(f.templateName, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (entry >= 0)
        form.comboTemplate->setCurrentIndex(entry);
    form.comboTemplate->setEditText(f.templateName);
    // The stacked page and the class combo share one index, so the matching editor page is shown.
    form.stackType->setCurrentIndex(f.cls);
    form.comboType->setCurrentIndex(f.cls);
    showRangeFields(form, f.range);
    showStringFields(form, f.string);
    static_cast<StateListView *>(form.lvStates)->setStateRows(f.states);
}

void showRangeFields(device_type_editDlgBase &form, const RangeFields &r)
{
    // Unchecking first and setting the record's value last means that, when r.calculate is true,
    // the box toggles on only after every other range field holds its new value. It also toggles
    // even if it was checked before.
    form.checkRangeCalc->setChecked(false);
    form.txtRangeMin->setText(r.min);
    form.txtRangeMax->setText(r.max);
    form.txtRangeStep->setText(r.step);
    form.txtRangeJump->setText(r.bigstep);
    form.txtRangeDefault->setText(r.defaultValue);
    form.txtRangeUnits->setText(r.units);
    form.txtRangeMulti->setText(r.multiplier);
    form.txtRangeOffsetA->setText(r.inOffset);
    form.txtRangeOffsetB->setText(r.outOffset);
    form.spinRangeDec->setValue(r.decimals);
    form.checkRangeCalc->setChecked(r.calculate);
}

void showStringFields(device_type_editDlgBase &form, const StringFields &string)
{
    form.spinStrLength->setValue(string.maxLength);
    form.comboStrCase->setCurrentIndex(string.caseIndex);
}

QString askParamName(QWidget *parent, const QString &proposal,
                     const std::function<bool(const QString &)> &used)
{
    const QString caption = QStringLiteral("Invalid Parameter Name");
    QString text = proposal;
    for (;;) {
        bool ok = false;
        text = zelk::prompt::getText(nullptr, QStringLiteral("New Parameter Name"),
                                     QStringLiteral("Enter a unique parameter name."), text, &ok);
        // Cancel returns an empty string, which callers can tell apart from a result because empty
        // names are rejected below.
        if (!ok)
            return QString();
        if (text.isEmpty()) {
            zelk::prompt::warning(parent, caption, QStringLiteral("You must enter a name"));
            continue;
        }
        // used is the caller's test. The rejected text is offered again as the default on the next
        // round, so the user can correct it.
        if (used(text)) {
            zelk::prompt::warning(parent, caption, text + QLatin1String(" is already used!"));
            continue;
        }
        return text;
    }
}

bool askStateValue(QWidget *parent, const QTreeWidget *states, QString *value)
{
    const QString caption = QStringLiteral("New Enum Value");
    for (;;) {
        bool ok = false;
        *value = zelk::prompt::getText(parent, caption, QStringLiteral("Enter a value:"), QString(),
                                       &ok);
        if (!ok)
            return false;
        // The input modules join state values with ",".
        if (value->contains(QLatin1Char(','))) {
            zelk::prompt::warning(nullptr, caption,
                                  QLatin1String("Value '") + *value
                                      + QLatin1String("' may not contain ','."));
            continue;
        }
        // Duplicate check on an exact match of column 0; relies on states being a StateListView.
        if (static_cast<const StateListView *>(states)->rowOfValue(*value)) {
            zelk::prompt::warning(nullptr, caption,
                                  QLatin1String("Value '") + *value
                                      + QLatin1String("' is already in use.\n")
                                      + QLatin1String("Please select a different slot."));
            continue;
        }
        return true;
    }
}

void connectEditors(device_type_editDlgBase &form, QObject *context,
                    const std::function<void()> &edited)
{
    // A generic lambda that ignores its arguments, so the same callable fits valueChanged(int),
    // activated(int), textChanged(QString), toggled(bool) and itemChanged(item, column).
    const auto any = [edited](auto...) { edited(); };
    QObject::connect(form.spinSlot, &QSpinBox::valueChanged, context, any);
    for (QComboBox *c : {form.comboType, form.comboAccess, form.comboTemplate})
        QObject::connect(c, &QComboBox::activated, context, any);
    QObject::connect(form.txtStyle, &QLineEdit::textChanged, context, any);
    // Covers template names typed by hand, which activated does not report.
    QObject::connect(form.comboTemplate, &QComboBox::editTextChanged, context, any);
    for (QLineEdit *e : {form.txtRangeMin, form.txtRangeMax, form.txtRangeStep, form.txtRangeJump,
                         form.txtRangeDefault, form.txtRangeUnits, form.txtRangeMulti,
                         form.txtRangeOffsetA, form.txtRangeOffsetB})
        QObject::connect(e, &QLineEdit::textChanged, context, any);
    QObject::connect(form.spinRangeDec, &QSpinBox::valueChanged, context, any);
    // Ticking "Calculate" changes what is written for the display.
    QObject::connect(form.checkRangeCalc, &QCheckBox::toggled, context, any);
    // itemChanged also fires on setText from code, which is why setStateRows and moveElements
    // block the list's signals.
    QObject::connect(form.lvStates, &QTreeWidget::itemChanged, context, any);
    QObject::connect(form.comboStrCase, &QComboBox::activated, context, any);
    QObject::connect(form.spinStrLength, &QSpinBox::valueChanged, context, any);
}

void clearParamFields(device_type_editDlgBase &form)
{
    // Resets only these four editors; the others keep their values.
    form.checkRangeCalc->setChecked(false);
    form.comboAccess->setCurrentIndex(0);
    form.txtStyle->clear();
    form.comboType->setCurrentIndex(0);
}

void fillTemplates(device_type_editDlgBase &form, const QStringList &names)
{
    // Blocked because clearing and re-adding items would change the edit text and emit
    // editTextChanged, which connectEditors reports as an edit. The text is saved first and
    // restored last so that what was typed survives the refill.
    const QSignalBlocker blocker(form.comboTemplate);
    const QString text = form.comboTemplate->currentText();
    form.comboTemplate->clear();
    form.comboTemplate->addItem(QString());
    form.comboTemplate->addItems(names);
    form.comboTemplate->setEditText(text);
}

void EditorsEnabling::setEnabled(bool enabled)
{
    // While any Hold lives, only the latest request is remembered.
    if (m_holds > 0)
        m_wanted = enabled;
    else
        m_editors->setEnabled(enabled);
}

EditorsEnabling::Hold::Hold(EditorsEnabling &enabling) : m_enabling(enabling)
{
    // Only the first Hold samples the widget. WA_ForceDisabled is set by an explicit disable, so
    // its negation is the state last asked for. For example, two nested Holds followed by
    // setEnabled(false) and then setEnabled(true) touch the widget once, enabling it when the
    // outer Hold ends.
    if (m_enabling.m_holds++ == 0)
        m_enabling.m_wanted = !m_enabling.m_editors->testAttribute(Qt::WA_ForceDisabled);
}

EditorsEnabling::Hold::~Hold()
{
    // Only the outermost Hold's end applies the remembered state.
    if (--m_enabling.m_holds == 0)
        m_enabling.m_editors->setEnabled(m_enabling.m_wanted);
}

} // namespace typeforge
