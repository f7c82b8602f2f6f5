// The "Duplicate Options" form of both input editors (zelk::DuplicateOptionsOf):
// with the count row (the device-input editor's duplicateBase) and without it
// (the driver-status editor's): fixed places, start states, texts, ranges and
// the results of each way of closing it.

#include "widgets/inputs/duplicateoptions.h"

#include <QComboBox>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QSpinBox>
#include <QtTest>

#include <memory>

namespace {

using zelk::DuplicateOptionsForm;
using CountRow = DuplicateOptionsForm::CountRow;

// The widget's geometry as "x,y,w,h", e.g. "10,20,127,21", so a place compares as one string and a
// failure shows all four numbers.
QString rect(const QWidget *w)
{
    const QRect r = w->geometry();
    return QStringLiteral("%1,%2,%3,%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// Builds the form with or without its count row and returns it through the base class, so one test
// body covers both; a null name lets the form pick its own.
std::unique_ptr<DuplicateOptionsForm> makeForm(CountRow row, const char *name = nullptr,
                                               bool modal = false)
{
    if (row == CountRow::With)
        return std::make_unique<zelk::DuplicateOptionsOf<CountRow::With>>(nullptr, name, modal);
    return std::make_unique<zelk::DuplicateOptionsOf<CountRow::Without>>(nullptr, name, modal);
}

} // namespace

// Lets CountRow be a column type in the data tables below.
Q_DECLARE_METATYPE(CountRow)

class TestDuplicateOptions : public QObject
{
    Q_OBJECT

private slots:
    void form_data();
    void form();
    void results_data();
    void results();
};

void TestDuplicateOptions::form_data()
{
    QTest::addColumn<CountRow>("row");
    QTest::addColumn<bool>("modal");
    QTest::addColumn<QString>("name");
    QTest::newRow("count row, defaults") << CountRow::With << false << QString();
    // Modal is asked only here; form() expects a modal form in every row.
    QTest::newRow("count row, named, modal asked") << CountRow::With << true << QString("dup");
    QTest::newRow("no count row, defaults") << CountRow::Without << false << QString();
    QTest::newRow("no count row, named") << CountRow::Without << false << QString("dup");
}

void TestDuplicateOptions::form()
{
    QFETCH(CountRow, row);
    QFETCH(bool, modal);
    QFETCH(QString, name);
    // Kept in a variable so the pointer passed to the constructor stays valid; an empty name
    // passes null instead.
    const QByteArray latin = name.toLatin1();
    const auto form = makeForm(row, name.isEmpty() ? nullptr : latin.constData(), modal);
    DuplicateOptionsForm &d = *form;
    const bool counted = row == CountRow::With;

    // Modal and named whatever the caller passes.
    QVERIFY(d.isModal());
    // An empty name from the table means none was passed, which must give "duplicateBase".
    QCOMPARE(d.objectName(), name.isEmpty() ? QString("duplicateBase") : name);
    QCOMPARE(d.windowTitle(), QString("Duplicate Options"));
    QVERIFY(!d.isSizeGripEnabled());
    // No layout: the fixed places checked below hold only because nothing rearranges the children.
    QVERIFY(!d.layout());

    // Fixed places: the count row pushes the buttons down and the form is
    // taller.
    if (counted) {
        // Only a lower bound of 406 by 149 here, while the form without the row must match its
        // size exactly.
        QVERIFY(d.width() >= 406 && d.height() >= 149);
        QCOMPARE(rect(d.textLabel1), QString("10,20,127,21"));
        QCOMPARE(rect(d.textLabel1_2), QString("10,80,154,20"));
        QCOMPARE(rect(d.m_qSpinNumberOfDuplications), QString("170,80,55,20"));
        QCOMPARE(rect(d.buttonOk), QString("221,111,82,26"));
        QCOMPARE(rect(d.buttonCancel), QString("309,111,82,26"));
    } else {
        // 406 by 128, grown in either direction only if the minimum size hint is larger.
        QCOMPARE(d.size(), QSize(406, 128).expandedTo(d.minimumSizeHint()));
        QCOMPARE(rect(d.textLabel1), QString("10,20,130,21"));
        // Without the count row the buttons sit 30 pixels higher, at y 81 against 111.
        QCOMPARE(rect(d.buttonOk), QString("221,81,82,26"));
        QCOMPARE(rect(d.buttonCancel), QString("309,81,82,26"));
        QVERIFY(!d.textLabel1_2 && !d.m_qSpinNumberOfDuplications);
        QVERIFY(!d.findChild<QSpinBox *>("m_qSpinNumberOfDuplications"));
        QCOMPARE(d.copiesWanted(), 1);
        // Six direct children: the two labels, the offset spin box, the instance combo box and the
        // two buttons, so no count-row widget hides among them.
        QCOMPARE(d.findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly).size(), 6);
    }
    QCOMPARE(rect(d.sbOffset), QString("150,20,100,21"));
    QCOMPARE(rect(d.txtInstance), QString("30,50,110,21"));
    QCOMPARE(rect(d.cbInstance), QString("150,50,241,20"));
    // Equal minimum and maximum sizes pin each button to one size.
    QCOMPARE(d.buttonOk->minimumSize(), d.buttonOk->maximumSize());
    QCOMPARE(d.buttonCancel->minimumSize(), d.buttonCancel->maximumSize());
    QCOMPARE(d.buttonOk->sizePolicy().horizontalPolicy(), QSizePolicy::Fixed);
    QCOMPARE(d.textLabel1->alignment(), Qt::AlignRight | Qt::AlignVCenter);
    QCOMPARE(d.txtInstance->alignment(), Qt::AlignRight | Qt::AlignVCenter);

    // Start states.
    QVERIFY(!d.txtInstance->isEnabled());
    QVERIFY(!d.cbInstance->isEnabled());
    QVERIFY(!d.cbInstance->isEditable());
    QCOMPARE(d.cbInstance->count(), 0);
    QVERIFY(d.sbOffset->isEnabled());

    // Texts.
    QCOMPARE(d.textLabel1->text(), QString("Enter slot offset if required:"));
    QCOMPARE(d.txtInstance->text(), QString("or select an instance:"));
    QCOMPARE(d.buttonOk->text(), QString("&OK"));
    QCOMPARE(d.buttonOk->shortcut(), QKeySequence("Alt+O"));
    QVERIFY(d.buttonOk->isDefault());
    QCOMPARE(d.buttonCancel->text(), QString("&Cancel"));
    QCOMPARE(d.buttonCancel->shortcut(), QKeySequence("Alt+C"));
    QList<QLabel *> labels{d.textLabel1, d.txtInstance};
    if (counted) {
        QCOMPARE(d.textLabel1_2->text(), QString("Number of duplications required:"));
        labels << d.textLabel1_2;
    }
    // The labels' texts fit their fixed places.
    for (QLabel *label : labels)
        QVERIFY2(QFontMetrics(label->font()).horizontalAdvance(label->text()) <= label->width(),
                 qPrintable(label->text()));

    // Ranges: the spin boxes hold their values inside them (offset 0..4095,
    // count 0..99 starting at 1).
    QCOMPARE(d.sbOffset->value(), 0);
    // 5000 and 4096 are held at the maximum 4095; -1 and -3 at the minimum 0.
    for (const auto &[typed, held] : {std::pair{5000, 4095}, {4096, 4095}, {-1, 0}, {-3, 0}}) {
        d.sbOffset->setValue(typed);
        QCOMPARE(d.sbOffset->value(), held);
    }
    if (counted) {
        QVERIFY(d.m_qSpinNumberOfDuplications->isEnabled());
        QCOMPARE(d.m_qSpinNumberOfDuplications->value(), 1);
        // One past the maximum gives 99, and 0 is allowed though the box starts at 1.
        d.m_qSpinNumberOfDuplications->setValue(100);
        QCOMPARE(d.m_qSpinNumberOfDuplications->value(), 99);
        d.m_qSpinNumberOfDuplications->setValue(0);
        QCOMPARE(d.m_qSpinNumberOfDuplications->value(), 0);
    }
}

void TestDuplicateOptions::results_data()
{
    QTest::addColumn<CountRow>("row");
    QTest::addColumn<QString>("how");
    QTest::addColumn<int>("result");
    for (const auto &[row, words] :
         {std::pair{CountRow::With, "count row"}, {CountRow::Without, "no count row"}}) {
        const QByteArray tag(words);
        // 1 and 0 are the values of QDialog::Accepted and QDialog::Rejected; only OK accepts.
        QTest::newRow(tag + ", OK") << row << "ok" << 1;
        QTest::newRow(tag + ", Cancel") << row << "cancel" << 0;
        QTest::newRow(tag + ", Escape") << row << "escape" << 0;
        QTest::newRow(tag + ", closed") << row << "close" << 0;
    }
}

void TestDuplicateOptions::results()
{
    QFETCH(CountRow, row);
    QFETCH(QString, how);
    QFETCH(int, result);
    const auto form = makeForm(row, nullptr, false);
    DuplicateOptionsForm &d = *form;
    QVERIFY(d.isModal());
    // Shown and exposed first, so the Escape key and close() act on a visible dialog and the
    // hidden check below means something.
    d.show();
    QVERIFY(QTest::qWaitForWindowExposed(&d));
    if (how == "ok")
        d.buttonOk->click();
    else if (how == "cancel")
        d.buttonCancel->click();
    else if (how == "escape")
        QTest::keyClick(&d, Qt::Key_Escape);
    else
        d.close();
    // Each way of closing hides the form; only result() tells OK from the other three.
    QVERIFY(!d.isVisible());
    QCOMPARE(d.result(), result);
}

QTEST_MAIN(TestDuplicateOptions)
#include "tst_duplicateoptions.moc"
