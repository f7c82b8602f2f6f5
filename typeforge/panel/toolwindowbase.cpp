/*
 * Builds the type list form in code: a borderless vertical layout holding one tab, whose page
 * stacks the New Type and Delete buttons above a two-column, single-selection tree. The texts are
 * set apart from construction in languageChange, which runs once from the constructor and again on
 * each LanguageChange event, so the widgets are retranslated in place.
 */
#include "toolwindowbase.h"

#include "widgets/formparts.h"
#include "widgets/plain_text_delegate.h"

#include <QCoreApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace typeforge {

using zelk::formparts::make;

toolWindowBase::toolWindowBase(QWidget *parent, const char *name, Qt::WindowFlags fl)
    : QWidget(parent, fl)
{
    // Falls back to the class name when no object name is given.
    setObjectName(name ? QLatin1String(name) : QLatin1String("toolWindowBase"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);

    auto *top = new QVBoxLayout(this);
    top->setObjectName(QStringLiteral("toolWindowBaseLayout"));
    top->setContentsMargins(0, 0, 0, 0);
    top->setSpacing(0);

    tabWidget2 = make<QTabWidget>(this, "tabWidget2");
    tab = make<QWidget>(tabWidget2, "tab");
    auto *tabLayout = new QVBoxLayout(tab);
    tabLayout->setObjectName(QStringLiteral("tabLayout"));
    tabLayout->setContentsMargins(11, 11, 11, 11);
    tabLayout->setSpacing(6);

    auto *layout1 = new QHBoxLayout;
    layout1->setObjectName(QStringLiteral("layout1"));
    layout1->setContentsMargins(0, 0, 0, 0);
    layout1->setSpacing(6);
    btnNewType = make<QPushButton>(tab, "btnNewType");
    btnDeleteType = make<QPushButton>(tab, "btnDeleteType");
    layout1->addWidget(btnNewType);
    layout1->addWidget(btnDeleteType);
    tabLayout->addLayout(layout1);

    lvTypes = make<QTreeWidget>(tab, "lvTypes");
    lvTypes->setColumnCount(2);
    lvTypes->setUniformRowHeights(true);
    // Parented to lvTypes, so it is destroyed with the tree.
    lvTypes->setItemDelegate(new zelk::PlainTextDelegate(lvTypes));
    lvTypes->setRootIsDecorated(false);
    lvTypes->setSelectionMode(QAbstractItemView::SingleSelection);
    lvTypes->setAllColumnsShowFocus(true);
    lvTypes->header()->setStretchLastSection(true);
    lvTypes->header()->setSortIndicatorShown(true);
    tabLayout->addWidget(lvTypes);

    tabWidget2->addTab(tab, QString());
    top->addWidget(tabWidget2);

    // Runs after every widget exists, since it sets their texts.
    languageChange();
    // At least 493 by 300, grown to the minimum size hint when the layout needs more.
    resize(QSize(493, 300).expandedTo(minimumSizeHint()));
}

toolWindowBase::~toolWindowBase() = default;

void toolWindowBase::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        languageChange();
    // The base handler still runs for every event type.
    QWidget::changeEvent(event);
}

void toolWindowBase::languageChange()
{
    const auto tr = [](const char *text) {
        // The context is fixed, so strings are looked up under toolWindowBase even when the object
        // is a toolWindow.
        return QCoreApplication::translate("toolWindowBase", text);
    };
    setWindowTitle(tr("toolWindow"));
    btnNewType->setText(tr("New Type"));
    btnDeleteType->setText(tr("Delete"));
    lvTypes->setHeaderLabels({tr("Name"), tr("Family")});
    tabWidget2->setTabText(tabWidget2->indexOf(tab), tr("Device Types"));
}

} // namespace typeforge
