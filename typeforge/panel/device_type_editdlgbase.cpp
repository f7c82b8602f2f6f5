/*
 * Builds the device type editor form in code and fills in its texts. The constructor makes every
 * widget under its object name, lays them out from top to bottom (the heading and driver kind, the
 * parameter list with its column of buttons, then the selected parameter's group with one stacked
 * page per parameter class), makes the form's two internal connections and sets the tab order. It
 * then calls languageChange, which sets every text and combo item list. changeEvent calls
 * languageChange again on each language change, and the combo boxes keep their selected index when
 * they are refilled.
 */
#include "device_type_editdlgbase.h"

#include "listitems.h"

#include "typeforge/constants.h"

#include "widgets/formparts.h"
#include "widgets/plain_text_delegate.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace typeforge {

namespace {

using zelk::formparts::boxLayout;
using zelk::formparts::groupLayout;
using zelk::formparts::hSpacer;
using zelk::formparts::make;
using zelk::formparts::makeSunken;
using zelk::formparts::pageLayout;
using zelk::formparts::vSpacer;

// The headings: a sunken panel, wrapping, left and vertically centred.
QLabel *heading(QWidget *parent, const char *name)
{
    auto *l = make<QLabel>(parent, name);
    makeSunken(l);
    l->setWordWrap(true);
    l->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    return l;
}

// A label and its editor in a row of a grid.
template <class W>
W *gridRow(QGridLayout *grid, int row, QWidget *parent, QLabel *&label, const char *labelName,
           const char *editorName)
{
    // The label comes back through the reference, so one call fills both of the caller's member
    // pointers. The label goes in column 0 and the editor in column 1 of the given grid row.
    label = make<QLabel>(parent, labelName);
    auto *editor = make<W>(parent, editorName);
    grid->addWidget(label, row, 0);
    grid->addWidget(editor, row, 1);
    return editor;
}

} // namespace

device_type_editDlgBase::device_type_editDlgBase(QWidget *parent, const char *name,
                                                 Qt::WindowFlags fl)
    : QWidget(parent, fl)
{
    // Without a name the form takes its class name as its object name.
    setObjectName(name ? QLatin1String(name) : QLatin1String("device_type_editDlgBase"));

    auto *top = pageLayout<QVBoxLayout>(this, "device_type_editDlgBaseLayout");

    // Heading and driver kind.
    lblType = heading(this, "lblType");
    top->addWidget(lblType);
    auto *typeRow = boxLayout<QHBoxLayout>("layoutDevType");
    textLabel1_3 = make<QLabel>(this, "textLabel1_3");
    typeRow->addWidget(textLabel1_3);
    comboDevType = make<QComboBox>(this, "comboDevType");
    typeRow->addWidget(comboDevType);
    typeRow->addItem(hSpacer(240, 20));
    top->addLayout(typeRow);

    // Parameter list and its buttons.
    auto *listRow = boxLayout<QHBoxLayout>("layoutParams");
    lvParams = make<QTreeWidget>(this, "lvParams");
    lvParams->setRootIsDecorated(false);
    lvParams->setColumnCount(5);
    lvParams->setSelectionMode(QAbstractItemView::ExtendedSelection);
    lvParams->setUniformRowHeights(true);   // one line each: placing a row measures none above it
    lvParams->setItemDelegate(new zelk::PlainTextDelegate(lvParams));
    lvParams->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // The stretch factor 1 gives the list all extra width, so the button column stays at its
    // natural size.
    listRow->addWidget(lvParams, 1);
    auto *buttons = boxLayout<QVBoxLayout>("layoutParamButtons");
    btnNewParam = make<QPushButton>(this, "btnNewParam");
    btnDelParam = make<QPushButton>(this, "btnDelParam");
    btnCopyParam = make<QPushButton>(this, "btnCopyParam");
    btnPasteParam = make<QPushButton>(this, "btnPasteParam");
    btnRenameParam = make<QPushButton>(this, "btnRenameParam");
    for (QPushButton *b : {btnNewParam, btnDelParam, btnCopyParam, btnPasteParam, btnRenameParam})
        buttons->addWidget(b);
    buttons->addItem(vSpacer(20, 40));
    listRow->addLayout(buttons);
    // The list row and groupParam (added with stretch 1 below) share the extra height equally; the
    // heading and driver row keep their natural height.
    top->addLayout(listRow, 1);

    // The selected parameter.
    groupParam = make<QGroupBox>(this, "groupParam");
    auto *groupLay = groupLayout<QVBoxLayout>(groupParam, "groupParamLayout");
    groupLay->setAlignment(Qt::Alignment());
    lblParam = heading(groupParam, "lblParam");
    groupLay->addWidget(lblParam);
    auto *paramRow = boxLayout<QHBoxLayout>("layoutParam");
    auto *grid = boxLayout<QGridLayout>("layoutParamGrid");
    spinSlot = gridRow<QSpinBox>(grid, 0, groupParam, textLabel2, "textLabel2", "spinSlot");
    // The slot editor only accepts values from kSlotMin to kSlotMax, so the spin box clamps
    // anything outside that range.
    spinSlot->setRange(kSlotMin, kSlotMax);
    comboType = gridRow<QComboBox>(grid, 1, groupParam, textLabel2_2, "textLabel2_2", "comboType");
    txtStyle = gridRow<QLineEdit>(grid, 2, groupParam, textLabel2_2_2, "textLabel2_2_2", "txtStyle");
    comboAccess
        = gridRow<QComboBox>(grid, 3, groupParam, textLabel2_2_3, "textLabel2_2_3", "comboAccess");
    comboTemplate = gridRow<QComboBox>(grid, 4, groupParam, textLabel2_2_3_2, "textLabel2_2_3_2",
                                       "comboTemplate");
    // Editable with NoInsert: the user can type a template name that is not in the list, and
    // pressing Enter does not add it as a new item.
    comboTemplate->setEditable(true);
    comboTemplate->setInsertPolicy(QComboBox::NoInsert);
    grid->addItem(vSpacer(20, 20), 5, 0);
    paramRow->addLayout(grid);

    // The pages are added in the order 0 to 4 and must match comboType's item order in
    // languageChange, because the activated index is passed straight to setCurrentIndex. For
    // example, choosing "range" (item 3) raises the range page (page 3).
    stackType = make<QStackedWidget>(groupParam, "stackType");
    stackType->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);

    // Page 0: no class.
    Not_Set = make<QWidget>(stackType, "Not_Set");
    textLabel1_2 = make<QLabel>(Not_Set, "textLabel1_2");
    // This page has no layout, so the label sits at a fixed position and size.
    textLabel1_2->setGeometry(20, 20, 230, 29);
    stackType->addWidget(Not_Set);

    // Page 1: enum states.
    Enum = make<QWidget>(stackType, "Enum");
    auto *enumRow = pageLayout<QHBoxLayout>(Enum, "EnumLayout");
    // Enum is the parent of lvStates, so the list is deleted along with the page.
    lvStates = new StateListView(Enum, "lvStates");
    lvStates->setColumnCount(4);
    enumRow->addWidget(lvStates, 1);
    auto *enumButtons = boxLayout<QVBoxLayout>("layoutEnumButtons");
    btnEnumNew = make<QPushButton>(Enum, "btnEnumNew");
    btnEnumDelete = make<QPushButton>(Enum, "btnEnumDelete");
    btnEnumCopy = make<QPushButton>(Enum, "btnEnumCopy");
    btnEnumPaste = make<QPushButton>(Enum, "btnEnumPaste");
    for (QPushButton *b : {btnEnumNew, btnEnumDelete, btnEnumCopy, btnEnumPaste})
        enumButtons->addWidget(b);
    enumButtons->addItem(vSpacer(20, 40));
    enumRow->addLayout(enumButtons);
    stackType->addWidget(Enum);

    // Page 2: list.
    list = make<QWidget>(stackType, "list");
    textLabel1_2_3 = make<QLabel>(list, "textLabel1_2_3");
    textLabel1_2_3->setGeometry(20, 20, 230, 29);
    stackType->addWidget(list);

    // Page 3: range.
    range = make<QWidget>(stackType, "range");
    auto *rangeRow = pageLayout<QHBoxLayout>(range, "rangeLayout");
    auto *rangeGrid = boxLayout<QGridLayout>("layoutRangeGrid");
    txtRangeMin = gridRow<QLineEdit>(rangeGrid, 0, range, textLabel5, "textLabel5", "txtRangeMin");
    txtRangeMax
        = gridRow<QLineEdit>(rangeGrid, 1, range, textLabel5_2, "textLabel5_2", "txtRangeMax");
    txtRangeStep
        = gridRow<QLineEdit>(rangeGrid, 2, range, textLabel5_2_2, "textLabel5_2_2", "txtRangeStep");
    txtRangeJump
        = gridRow<QLineEdit>(rangeGrid, 3, range, textLabel5_2_3, "textLabel5_2_3", "txtRangeJump");
    txtRangeDefault = gridRow<QLineEdit>(rangeGrid, 4, range, textLabel5_2_3_2, "textLabel5_2_3_2",
                                         "txtRangeDefault");
    txtRangeUnits = gridRow<QLineEdit>(rangeGrid, 5, range, textLabel5_2_3_2_2,
                                       "textLabel5_2_3_2_2", "txtRangeUnits");
    rangeGrid->addItem(vSpacer(20, 20), 6, 0);
    rangeRow->addLayout(rangeGrid);

    groupCalcDisplay = make<QGroupBox>(range, "groupCalcDisplay");
    auto *calc = groupLayout<QGridLayout>(groupCalcDisplay, "groupCalcDisplayLayout");
    checkRangeCalc = make<QCheckBox>(groupCalcDisplay, "checkRangeCalc");
    calc->addWidget(checkRangeCalc, 0, 0, 1, 2);
    txtRangeMulti = gridRow<QLineEdit>(calc, 1, groupCalcDisplay, textLabel5_3, "textLabel5_3",
                                       "txtRangeMulti");
    txtRangeOffsetA = gridRow<QLineEdit>(calc, 2, groupCalcDisplay, textLabel5_3_2,
                                         "textLabel5_3_2", "txtRangeOffsetA");
    txtRangeOffsetB = gridRow<QLineEdit>(calc, 3, groupCalcDisplay, textLabel5_3_2_2,
                                         "textLabel5_3_2_2", "txtRangeOffsetB");
    textLabel6 = make<QLabel>(groupCalcDisplay, "textLabel6");
    textLabel6->setWordWrap(true);
    calc->addWidget(textLabel6, 4, 0, 1, 2);
    spinRangeDec
        = gridRow<QSpinBox>(calc, 5, groupCalcDisplay, textLabel1, "textLabel1", "spinRangeDec");
    spinRangeDec->setRange(0, kDecimalsMax);
    // These four editors start disabled to match the unchecked Calculate box. The toggled
    // connection below only reacts to changes, so the starting state has to be set here.
    for (QWidget *w :
         std::initializer_list<QWidget *>{txtRangeMulti, txtRangeOffsetA, txtRangeOffsetB, spinRangeDec})
        w->setEnabled(false);
    rangeRow->addWidget(groupCalcDisplay);
    stackType->addWidget(range);

    // Page 4: string.
    string = make<QWidget>(stackType, "string");
    auto *stringLay = pageLayout<QVBoxLayout>(string, "stringLayout");
    auto *stringGrid = boxLayout<QGridLayout>("layoutStringGrid");
    spinStrLength = gridRow<QSpinBox>(stringGrid, 0, string, textLabel2_3, "textLabel2_3",
                                      "spinStrLength");
    spinStrLength->setRange(kLengthMin, kLengthMax);
    comboStrCase = gridRow<QComboBox>(stringGrid, 1, string, textLabel2_2_4, "textLabel2_2_4",
                                      "comboStrCase");
    stringLay->addLayout(stringGrid);
    stringLay->addItem(vSpacer(20, 40));
    stackType->addWidget(string);

    paramRow->addWidget(stackType, 1);
    groupLay->addLayout(paramRow, 1);
    top->addWidget(groupParam, 1);

    // The form's own connections: "Calculate" governs its four fields, and
    // the class raises its page.
    for (QWidget *w :
         std::initializer_list<QWidget *>{txtRangeMulti, txtRangeOffsetA, txtRangeOffsetB, spinRangeDec})
        connect(checkRangeCalc, &QCheckBox::toggled, w, &QWidget::setEnabled);
    // activated is only emitted for the user's choices. Code that sets comboType's index itself
    // does not turn the page and has to set stackType too.
    connect(comboType, &QComboBox::activated, stackType, &QStackedWidget::setCurrentIndex);

    // Tab order.
    const QList<QWidget *> order{
        comboDevType, lvParams, btnNewParam, btnDelParam, btnCopyParam, btnPasteParam,
        btnRenameParam, spinSlot, comboType, txtStyle, comboAccess, comboTemplate,
        txtRangeMin, txtRangeMax, txtRangeStep, txtRangeJump, txtRangeDefault, txtRangeUnits,
        checkRangeCalc, txtRangeMulti, txtRangeOffsetA, txtRangeOffsetB, spinRangeDec,
        btnEnumNew, btnEnumDelete, btnEnumCopy, btnEnumPaste, comboStrCase, spinStrLength};
    // Chains each widget to the next in the list, so Tab goes from comboDevType to lvParams, then
    // to btnNewParam, and so on down to spinStrLength.
    for (int i = 1; i < order.size(); ++i)
        setTabOrder(order[i - 1], order[i]);

    // This runs only after every widget exists, because languageChange uses all of them.
    languageChange();
    // The form starts at 597 by 607, or larger in either direction where the layout's minimum size
    // hint needs more.
    resize(QSize(597, 607).expandedTo(minimumSizeHint()));
}

device_type_editDlgBase::~device_type_editDlgBase() = default;

void device_type_editDlgBase::changeEvent(QEvent *event)
{
    // The texts are refilled before the base class handles the event.
    if (event->type() == QEvent::LanguageChange)
        languageChange();
    QWidget::changeEvent(event);
}

// Sets every visible text through the "device_type_editDlgBase" translation context. It is safe to
// call more than once: labels are overwritten, and each combo is refilled with its selection kept.
void device_type_editDlgBase::languageChange()
{
    const auto tr = [](const char *text) {
        return QCoreApplication::translate("device_type_editDlgBase", text);
    };
    const auto setItems = [](QComboBox *combo, const QStringList &items) {
        // The blocker stops clear, addItems and setCurrentIndex from emitting the combo's signals,
        // so a retranslation does not look like a user's choice to any connected slot.
        const QSignalBlocker blocker(combo);
        const int current = combo->currentIndex();
        combo->clear();
        combo->addItems(items);
        // On the first fill the index is -1, so the first item is selected. On a later fill the
        // earlier index stays: for example, comboAccess on "Read only" (1) is still on item 1
        // after the change. The lists have the same length each time, so the index always stays in
        // range.
        combo->setCurrentIndex(qMax(0, current));
    };
    setWindowTitle(tr("device_type_editDlg"));
    lblType->setText(tr("<h1>Device Type</h1>"));
    textLabel1_3->setText(tr("DeviceType"));
    // The driver kinds take the indices 0 (InfoDriver), 1 (Router) and 2 (GPI).
    setItems(comboDevType, {tr("InfoDriver"), tr("Router"), tr("GPI")});
    // The five titles match the five columns set on lvParams in the constructor.
    lvParams->setHeaderLabels(
        {tr("Parameter"), tr("Slot"), tr("Type"), tr("Style"), tr("Access")});
    btnNewParam->setText(tr("New"));
    btnDelParam->setText(tr("Delete"));
    btnCopyParam->setText(tr("Copy"));
    btnCopyParam->setToolTip(tr("Copy to the clipboard"));
    btnPasteParam->setText(tr("Paste"));
    btnPasteParam->setToolTip(tr("Paste over existing parameter if it exists, else create new"));
    btnRenameParam->setText(tr("Rename Param."));
    groupParam->setTitle(QString());
    // An empty heading is shown until a parameter's name is put there.
    lblParam->setText(tr("<h1></h1>"));
    textLabel2->setText(tr("Slot"));
    textLabel2_2->setText(tr("Type"));
    // These five items must stay in the order of stackType's pages, because the activated index
    // doubles as the page index.
    setItems(comboType, {tr("[Not Set]"), tr("enum"), tr("list"), tr("range"), tr("string")});
    textLabel2_2_2->setText(tr("Style"));
    textLabel2_2_3->setText(tr("Access"));
    setItems(comboAccess, {tr("Read/Write"), tr("Read only"), tr("Write only")});
    textLabel2_2_3_2->setText(tr("Template"));
    textLabel1_2->setText(tr("<h1>No type set</h1>"));
    // The state list's titles are not translated.
    lvStates->setHeaderLabels({QStringLiteral("Value"), QStringLiteral("State"),
                               QStringLiteral("Style"), QStringLiteral("Msg")});
    btnEnumNew->setText(tr("New"));
    btnEnumDelete->setText(tr("Delete"));
    btnEnumCopy->setText(tr("Copy"));
    btnEnumPaste->setText(tr("Paste"));
    textLabel1_2_3->setText(tr("<h1>List</h1>"));
    textLabel5->setText(tr("Min. Value"));
    textLabel5_2->setText(tr("Max. Value"));
    textLabel5_2_2->setText(tr("Small Step"));
    textLabel5_2_3->setText(tr("Big Step"));
    textLabel5_2_3_2->setText(tr("Default"));
    textLabel5_2_3_2_2->setText(tr("Units"));
    groupCalcDisplay->setTitle(tr("Calculated Display"));
    checkRangeCalc->setText(tr("Calculate"));
    textLabel5_3->setText(tr("Multiplier"));
    textLabel5_3_2->setText(tr("Offset A"));
    textLabel5_3_2_2->setText(tr("Offset B"));
    // The formula text only explains the fields to the user; nothing in this form computes it.
    textLabel6->setText(tr("Display = (multiplier(OffsetA+In))+OffsetB"));
    textLabel1->setText(tr("Decimals"));
    textLabel2_3->setText(tr("Max Length"));
    textLabel2_2_4->setText(tr("Case"));
    // The case options take the indices 0 (any) to 3 (title) in this order.
    setItems(comboStrCase, {tr("any"), tr("lower"), tr("upper"), tr("title")});
}

} // namespace typeforge
