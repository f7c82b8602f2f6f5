/*
 * Builds the instances editor's form in code: a sunken, word-wrapped heading above a row that
 * holds a two-tab widget and a column of copy and paste buttons. The "Devices" tab holds one
 * table; the "Views" tab holds two tables with a boxed name label and a caption between them.
 * Every visible text is set in languageChange, which runs once at the end of construction and
 * again on each language change event, so retranslating only touches texts, never the layout.
 */
#include "rosterbookdlgbase.h"

#include "instancescustomtable.h"

#include "widgets/formparts.h"

#include <QCoreApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace rosterbook {

using zelk::formparts::boxLayout;
using zelk::formparts::make;
using zelk::formparts::makeSunken;
using zelk::formparts::pageLayout;
using zelk::formparts::vSpacer;

rosterbookDlgBase::rosterbookDlgBase(QWidget *parent, const char *name, Qt::WindowFlags flags)
    : QWidget(parent, flags)
{
    // A null name falls back to the class name as the object name.
    setObjectName(QLatin1String(name ? name : "rosterbookDlgBase"));
    rosterbookDlgBaseLayout = pageLayout<QVBoxLayout>(this, "rosterbookDlgBaseLayout");
    layout5 = boxLayout<QVBoxLayout>("layout5");

    textLabel1_4 = make<QLabel>(this, "textLabel1_4");
    makeSunken(textLabel1_4);
    textLabel1_4->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    textLabel1_4->setWordWrap(true);
    layout5->addWidget(textLabel1_4);

    layout4 = boxLayout<QHBoxLayout>("layout4");
    tabWidget2 = make<QTabWidget>(this, "tabWidget2");

    tab = make<QWidget>(tabWidget2, "tab");
    tabLayout = pageLayout<QVBoxLayout>(tab, "tabLayout");
    tableDevices = new instancesCustomTable(tab, "tableDevices");
    tabLayout->addWidget(tableDevices);
    // The tab title is left empty here; languageChange finds each tab by indexOf, so it must run
    // after both addTab calls.
    tabWidget2->addTab(tab, QString());

    tab_2 = make<QWidget>(tabWidget2, "tab_2");
    tabLayout_2 = pageLayout<QVBoxLayout>(tab_2, "tabLayout_2");
    tableViewTop = new instancesCustomTable(tab_2, "tableViewTop");
    tabLayout_2->addWidget(tableViewTop);
    labelViewName = make<QLabel>(tab_2, "labelViewName");
    labelViewName->setFrameShape(QFrame::Box);
    labelViewName->setMaximumHeight(20);
    labelViewName->setTextFormat(Qt::PlainText);
    tabLayout_2->addWidget(labelViewName);
    textLabel1 = make<QLabel>(tab_2, "textLabel1");
    textLabel1->setMaximumHeight(20);
    tabLayout_2->addWidget(textLabel1);
    tableViewBottom = new instancesCustomTable(tab_2, "tableViewBottom");
    tabLayout_2->addWidget(tableViewBottom);
    tabWidget2->addTab(tab_2, QString());
    layout4->addWidget(tabWidget2);

    layout3 = boxLayout<QVBoxLayout>("layout3");
    // Equal spacers above and below keep the two buttons centred vertically beside the tabs.
    layout3->addItem(vSpacer(20, 221));
    pushButtonCopy = make<QPushButton>(this, "pushButtonCopy");
    layout3->addWidget(pushButtonCopy);
    pushButtonPaste = make<QPushButton>(this, "pushButtonPaste");
    pushButtonPaste->setEnabled(false);
    layout3->addWidget(pushButtonPaste);
    layout3->addItem(vSpacer(20, 221));
    layout4->addLayout(layout3);

    layout5->addLayout(layout4);
    rosterbookDlgBaseLayout->addLayout(layout5);

    // Runs last because it writes to every label, tab and button made above.
    languageChange();
    // expandedTo takes the larger width and the larger height, so the form opens at 900x574 unless
    // its minimum size hint is bigger in either direction.
    resize(QSize(900, 574).expandedTo(minimumSizeHint()));
}

rosterbookDlgBase::~rosterbookDlgBase() = default;

void rosterbookDlgBase::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        languageChange();
}

void rosterbookDlgBase::languageChange()
{
    // A fixed context, so the lookups are the same whatever subclass calls this.
    const auto tr = [](const char *text) {
        return QCoreApplication::translate("rosterbookDlgBase", text);
    };
    setWindowTitle(tr("rosterbookDlg"));
    textLabel1_4->setText(tr("<h1>Instances Editor</h1>"));
    tabWidget2->setTabText(tabWidget2->indexOf(tab), tr("Devices"));
    tabWidget2->setTabText(tabWidget2->indexOf(tab_2), tr("Views"));
    // The view name label is cleared on every language change.
    labelViewName->setText(QString());
    textLabel1->setText(tr("Details for selected view"));
    pushButtonCopy->setText(tr("Copy to Clipboard"));
    pushButtonPaste->setText(tr("Paste from Clipboard"));
}

} // namespace rosterbook
