/*
 * Builds the overview's form in the constructor as one column: the site selector, the "System"
 * group whose "New" button is placed by fixed geometry, and an untitled group that stacks a row of
 * three labels, a row holding the two module lists and a row of three buttons above a tall spacer.
 * Both lists get the same setup from moduleList. languageChange sets every visible text and reads
 * every widget pointer, so it may only run once all of them exist. The constructor ends by sizing
 * the form from its size hint.
 */
#include "dialogbase.h"

#include "sitepick/sitepick.h"
#include "widgets/buttongroupbox.h"
#include "widgets/formparts.h"
#include "widgets/plain_text_delegate.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace hubpanel {

using namespace zelk::formparts;

namespace {

// A flat two-column list sorted by Name, as the old list views sorted.
QTreeWidget *moduleList(QWidget *parent, const char *name)
{
    auto *list = make<QTreeWidget>(parent, name);
    list->setColumnCount(2);
    // Rows are flat, so no expand markers are drawn.
    list->setRootIsDecorated(false);
    list->setAllColumnsShowFocus(true);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    // With sorting on, rows added later go straight to their sorted place: adding "Valve Room",
    // "Compressors" and "Hall Sensors" shows Compressors, Hall Sensors, Valve Room.
    list->setSortingEnabled(true);
    list->sortByColumn(0, Qt::AscendingOrder);
    list->header()->setSortIndicatorShown(true);
    // The rows drawn from a text layout kept per text: the standard
    // delegate laid each text out three times per paint (most of showing
    // the page again with 2,000 modules listed).
    list->setItemDelegate(new zelk::PlainTextDelegate(list));
    return list;
}

} // namespace

dialogBase::dialogBase(QWidget *parent, const char *name) : QWidget(parent)
{
    // A null name falls back to "dialogBase", the name the panel test expects.
    setObjectName(QLatin1String(name ? name : "dialogBase"));
    QVBoxLayout *top = pageLayout<QVBoxLayout>(this, "dialogBaseLayout");

    sSystemSelect = named(new CSitepick(this, "sSystemSelect"), "sSystemSelect");
    sSystemSelect->setMinimumSize(100, 20);
    top->addWidget(sSystemSelect);

    buttonGroup18 = named(new zelk::ButtonGroupBox(this, "buttonGroup18"), "buttonGroup18");
    buttonGroup18->setMinimumSize(10, 50);
    newSystemPush = make<QPushButton>(buttonGroup18, "newSystemPush");
    // The "System" group gets no layout, so the button keeps this fixed place inside it.
    newSystemPush->setGeometry(11, 20, 80, 24);
    top->addWidget(buttonGroup18);

    buttonGroup1 = named(new zelk::ButtonGroupBox(this, "buttonGroup1"), "buttonGroup1");
    QVBoxLayout *column = groupLayout<QVBoxLayout>(buttonGroup1, "buttonGroup1Layout");
    QVBoxLayout *inner = boxLayout<QVBoxLayout>("layout49");
    // Keeps the labels, lists and buttons together at the top of the group.
    inner->setAlignment(Qt::AlignTop);

    QHBoxLayout *labels = boxLayout<QHBoxLayout>("layout41");
    inputsLabel = make<QLabel>(buttonGroup1, "inputsLabel");
    processLabel = make<QLabel>(buttonGroup1, "processLabel");
    outputsLabel = make<QLabel>(buttonGroup1, "outputsLabel");
    labels->addWidget(inputsLabel);
    labels->addWidget(processLabel);
    labels->addWidget(outputsLabel);
    inner->addLayout(labels);

    QHBoxLayout *lists = boxLayout<QHBoxLayout>("layout48");
    inputsListView = moduleList(buttonGroup1, "inputsListView");
    outputsListView = moduleList(buttonGroup1, "outputsListView");
    lists->addWidget(inputsListView);
    // The middle column, under the Processes label, holds this 40x20 spacer instead of a list.
    lists->addItem(hSpacer(40, 20));
    lists->addWidget(outputsListView);
    inner->addLayout(lists);

    QHBoxLayout *buttons = boxLayout<QHBoxLayout>("layout43");
    inputPush = make<QPushButton>(buttonGroup1, "inputPush");
    processPush = make<QPushButton>(buttonGroup1, "processPush");
    outputPush = make<QPushButton>(buttonGroup1, "outputPush");
    buttons->addWidget(inputPush);
    buttons->addWidget(processPush);
    buttons->addWidget(outputPush);
    inner->addLayout(buttons);

    column->addLayout(inner);
    // This tall spacer takes up the spare height below the rows.
    column->addItem(vSpacer(20, 430));
    top->addWidget(buttonGroup1);

    // Called last because it sets the text of every widget built above.
    languageChange();
    // Each side is the larger of the hint and 770x729: a hint of 800x600 gives 800x729.
    resize(minimumSizeHint().expandedTo(QSize(770, 729)));
}

dialogBase::~dialogBase() = default;

void dialogBase::languageChange()
{
    setWindowTitle(tr("dialog"));
    buttonGroup18->setTitle(tr("System"));
    newSystemPush->setText(tr("New"));
    // The module group has no title; its labels name the columns.
    buttonGroup1->setTitle(QString());
    inputsLabel->setText(tr("<h1>Inputs</h1>"));
    processLabel->setText(tr("<h1>Processes</h1>"));
    outputsLabel->setText(tr("<h1>Outputs</h1>"));
    // Set here rather than at construction so that a language change also renames the columns.
    inputsListView->setHeaderLabels({tr("Name"), tr("Type")});
    outputsListView->setHeaderLabels({tr("Name"), tr("Type")});
    inputPush->setText(tr("Edit Selected File"));
    processPush->setText(tr("Edit Processes"));
    outputPush->setText(tr("Edit Selected File"));
}

} // namespace hubpanel
