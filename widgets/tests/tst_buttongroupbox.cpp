// The framed button group: numbering, exclusivity and click reports.

#include "widgets/buttongroupbox.h"

#include <QCheckBox>
#include <QRadioButton>
#include <QVBoxLayout>
#include <QtTest>

using zelk::ButtonGroupBox;

class TestButtonGroupBox : public QObject
{
    Q_OBJECT

private slots:
    void numbersButtons();
    void plainFrameUntilExclusive();
    void reportsUserClicksOnly();
    void framelessKeepsInnerBoxes();
};

void TestButtonGroupBox::numbersButtons()
{
    // The second argument becomes the object name; the frameless test below finds that name in the
    // style sheet's selector.
    ButtonGroupBox box(nullptr, "box");
    QCOMPARE(box.objectName(), QStringLiteral("box"));
    auto *a = new QRadioButton(&box);
    auto *b = new QRadioButton(&box);
    auto *c = new QRadioButton(&box);
    QCOMPARE(box.insert(a), 0);
    QCOMPARE(box.insert(b, 5), 5);
    // An id left out does not follow b's explicit 5: c, the second button without one, gets 1.
    QCOMPARE(box.insert(c), 1);
    // A null button is refused with -1 and is not counted, so count stays 3.
    QCOMPARE(box.insert(nullptr), -1);
    QCOMPARE(box.count(), 3);
    QCOMPARE(box.find(5), b);
    QCOMPARE(box.id(c), 1);
    QVERIFY(!box.find(2));
    // Removing b frees id 5, so find then gives null.
    box.remove(b);
    QCOMPARE(box.count(), 2);
    QVERIFY(!box.find(5));
}

void TestButtonGroupBox::plainFrameUntilExclusive()
{
    ButtonGroupBox box;
    auto *a = new QCheckBox(&box);
    auto *b = new QCheckBox(&box);
    box.insert(a);
    box.insert(b);
    QVERIFY(!box.isExclusive());
    QCOMPARE(box.selectedId(), -1);
    a->setChecked(true);
    // Without exclusivity both check boxes stay checked, and selectedId reports 0, the id of a.
    b->setChecked(true);
    QVERIFY(a->isChecked() && b->isChecked());
    QCOMPARE(box.selectedId(), 0);
    // Once the box is exclusive, checking b unchecks a, and selectedId moves to 1.
    box.setExclusive(true);
    a->setChecked(false);
    b->setChecked(false);
    a->setChecked(true);
    b->setChecked(true);
    QVERIFY(!a->isChecked());
    QCOMPARE(box.selectedId(), 1);
}

void TestButtonGroupBox::reportsUserClicksOnly()
{
    ButtonGroupBox box;
    box.setExclusive(true);
    auto *a = new QRadioButton(&box);
    auto *b = new QRadioButton(&box);
    box.insert(a);
    box.insert(b);
    QSignalSpy clicked(&box, &ButtonGroupBox::clicked);
    // A programmatic setChecked emits no clicked. Only click(), as a user click would, does, and
    // it carries the button's id.
    a->setChecked(true);
    QCOMPARE(clicked.size(), 0);
    b->click();
    QCOMPARE(clicked.size(), 1);
    QCOMPARE(clicked.at(0).at(0).toInt(), 1);
}

// A frameless box takes no room for a frame or title; a box inside it keeps
// its own frame.
void TestButtonGroupBox::framelessKeepsInnerBoxes()
{
    ButtonGroupBox outer(nullptr, "outer");
    auto *inner = new ButtonGroupBox(&outer, "inner");
    inner->setTitle(QStringLiteral("Inner"));
    auto *layout = new QVBoxLayout(&outer);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(inner);
    // The height with the frame, taken before setFrameless so it can be compared afterwards.
    const int framed = outer.sizeHint().height();
    outer.setFrameless();
    QVERIFY(outer.isFlat());
    QVERIFY(outer.sizeHint().height() <= framed);
    // The frameless style is scoped to the box's own object name, so the inner box's empty style
    // sheet keeps its frame.
    QVERIFY(outer.styleSheet().contains(QStringLiteral("QGroupBox#outer")));
    QVERIFY(inner->styleSheet().isEmpty());
}

QTEST_MAIN(TestButtonGroupBox)
#include "tst_buttongroupbox.moc"
