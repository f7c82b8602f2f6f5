// A form label answers the same size hints as a QLabel set up alike, on
// its first measure and after each change that moves its text.

#include "widgets/formlabel.h"

#include <QGridLayout>
#include <QImage>
#include <QPaintEvent>
#include <QScreen>
#include <QVBoxLayout>
#include <QLabel>
#include <QTest>

#include <functional>

namespace {

using Setup = std::function<void(QLabel *)>;

// Holds one form label and one QLabel, gives them the same setup and expects equal hints. The
// setups use only the QLabel API, since a FormLabel is passed to them as a QLabel.
struct Pair
{
    zelk::FormLabel form;
    QLabel plain;

    void apply(const Setup &setup)
    {
        setup(&form);
        setup(&plain);
    }
    void compare() const
    {
        // Both hints are compared, because a layout asks for each of them separately.
        QCOMPARE(form.sizeHint(), plain.sizeHint());
        QCOMPARE(form.minimumSizeHint(), plain.minimumSizeHint());
    }
};

void sunken(QLabel *label)
{
    // A sunken panel adds a frame width around the text, which changes both hints.
    label->setFrameShape(QFrame::Panel);
    label->setFrameShadow(QFrame::Sunken);
}

} // namespace

class TestFormLabel : public QObject
{
    Q_OBJECT

private slots:
    void sameHintsAsQLabel_data();
    void sameHintsAsQLabel();
    void changesMeasuredAgain_data();
    void changesMeasuredAgain();
    void laterChangesMeasuredAsQLabel_data();
    void laterChangesMeasuredAsQLabel();
    void sameGeometryInALayout();
    void richTextPaintedOnceAndShownAsQLabel_data();
    void richTextPaintedOnceAndShownAsQLabel();
};

void TestFormLabel::sameHintsAsQLabel_data()
{
    QTest::addColumn<Setup>("setup");
    QTest::newRow("plain") << Setup([](QLabel *l) { l->setText(QStringLiteral("Device Type")); });
    // This row and the next one separate a label whose text was never set from one set to a null
    // string.
    QTest::newRow("never given a text") << Setup([](QLabel *) {});
    QTest::newRow("empty text") << Setup([](QLabel *l) { l->setText(QString()); });
    QTest::newRow("two lines") << Setup([](QLabel *l) { l->setText(QStringLiteral("New Numeric\nInput")); });
    QTest::newRow("right aligned, minimum width") << Setup([](QLabel *l) {
        l->setText(QStringLiteral("Number of Inputs"));
        l->setMinimumSize(100, 0);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    });
    QTest::newRow("centred") << Setup([](QLabel *l) {
        l->setText(QStringLiteral("Slot"));
        l->setAlignment(Qt::AlignCenter);
    });
    QTest::newRow("sunken, no indent set") << Setup([](QLabel *l) {
        l->setText(QStringLiteral("NAME"));
        sunken(l);
    });
    // Here the text is set last, after the minimum size and the frame.
    QTest::newRow("sunken, minimum size, no text") << Setup([](QLabel *l) {
        l->setMinimumSize(100, 20);
        sunken(l);
        l->setText(QString());
    });
    QTest::newRow("sunken, top aligned, margin") << Setup([](QLabel *l) {
        l->setText(QStringLiteral("in 1/10 second units"));
        sunken(l);
        l->setMargin(3);
        l->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    });
    QTest::newRow("indent set") << Setup([](QLabel *l) {
        l->setText(QStringLiteral("Chatter Period"));
        l->setIndent(9);
    });
    QTest::newRow("larger font") << Setup([](QLabel *l) {
        QFont f = l->font();
        f.setPointSize(17);
        l->setFont(f);
        l->setText(QStringLiteral("Pulse Stretch Period"));
    });
    // The default text format detects the heading tags, so this row is measured as rich text.
    QTest::newRow("rich text") << Setup([](QLabel *l) { l->setText(QStringLiteral("<h3>Status Messages</h3>")); });
    QTest::newRow("word wrap") << Setup([](QLabel *l) {
        l->setWordWrap(true);
        l->setText(QStringLiteral("a status line long enough to be wrapped at some width or other"));
    });
    // With a buddy set, QLabel treats the ampersand as a shortcut marker.
    QTest::newRow("shortcut for a buddy") << Setup([](QLabel *l) {
        l->setText(QStringLiteral("&Filter"));
        // The label serves as its own buddy, so no other widget is needed.
        l->setBuddy(l);
    });
    QTest::newRow("right to left") << Setup([](QLabel *l) {
        l->setText(QString::fromUtf8("\xd7\xa9\xd7\x9c\xd7\x95\xd7\x9d"));
        l->setIndent(4);
    });
    QTest::newRow("tab") << Setup([](QLabel *l) { l->setText(QStringLiteral("Slot\t12")); });
    // Keyboard-selectable text changes how QLabel handles its text, and the hints must still
    // match.
    QTest::newRow("selectable, tab") << Setup([](QLabel *l) {
        l->setText(QStringLiteral("Slot\t12"));
        l->setTextInteractionFlags(Qt::TextSelectableByKeyboard);
    });
    QTest::newRow("selectable, two lines, sunken") << Setup([](QLabel *l) {
        l->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        l->setText(QStringLiteral("New Numeric\nInput"));
        sunken(l);
    });
}

void TestFormLabel::sameHintsAsQLabel()
{
    QFETCH(Setup, setup);
    // A fresh pair for each row, measured right after its setup, so this checks the first measure.
    Pair pair;
    pair.apply(setup);
    pair.compare();
}

void TestFormLabel::changesMeasuredAgain_data()
{
    QTest::addColumn<Setup>("change");
    QTest::newRow("text") << Setup([](QLabel *l) { l->setText(QStringLiteral("Parameter and more")); });
    QTest::newRow("to rich text") << Setup([](QLabel *l) { l->setText(QStringLiteral("<h1>Module</h1>")); });
    QTest::newRow("font") << Setup([](QLabel *l) {
        QFont f = l->font();
        f.setPointSize(f.pointSize() + 5);
        l->setFont(f);
    });
    QTest::newRow("alignment") << Setup([](QLabel *l) { l->setAlignment(Qt::AlignRight | Qt::AlignTop); });
    QTest::newRow("indent") << Setup([](QLabel *l) { l->setIndent(12); });
    QTest::newRow("margin") << Setup([](QLabel *l) { l->setMargin(5); });
    QTest::newRow("frame") << Setup([](QLabel *l) { sunken(l); });
    // QLabel keeps the hints it took when only its minimum size is set.
    QTest::newRow("minimum size") << Setup([](QLabel *l) { l->setMinimumSize(180, 40); });
    QTest::newRow("contents margins") << Setup([](QLabel *l) { l->setContentsMargins(2, 3, 4, 5); });
    QTest::newRow("word wrap") << Setup([](QLabel *l) { l->setWordWrap(true); });
}

void TestFormLabel::changesMeasuredAgain()
{
    QFETCH(Setup, change);
    Pair pair;
    // The first compare makes both labels measure "Parameter" before the change, so the second
    // compare checks that the new hints follow the change rather than stay as first measured.
    pair.apply([](QLabel *l) { l->setText(QStringLiteral("Parameter")); });
    pair.compare();
    pair.apply(change);
    pair.compare();
}

void TestFormLabel::laterChangesMeasuredAsQLabel_data()
{
    // Changes that leave the text, font and margins as they were but have
    // QLabel lay the text out otherwise.
    QTest::addColumn<QString>("text");
    // Each row gives a starting text, measured as plain text, and a change that makes QLabel lay
    // the same text out differently.
    QTest::addColumn<Setup>("change");
    const QString line = QStringLiteral("a status line long enough to be wrapped at some width or other");
    QTest::newRow("word wrap") << line << Setup([](QLabel *l) { l->setWordWrap(true); });
    // As plain text the tags are measured as literal characters; switching to RichText measures a
    // heading.
    QTest::newRow("rich text format") << QStringLiteral("<h1>Module</h1>")
                                      << Setup([](QLabel *l) { l->setTextFormat(Qt::RichText); });
    // A run of ampersands whose meaning changes once a buddy is set.
    QTest::newRow("shortcut for a buddy") << QStringLiteral("&&&Filter &&")
                                          << Setup([](QLabel *l) { l->setBuddy(l); });
}

void TestFormLabel::laterChangesMeasuredAsQLabel()
{
    QFETCH(QString, text);
    QFETCH(Setup, change);
    Pair pair;
    pair.apply([&text](QLabel *l) {
        // Plain text first, so the first measure takes every character literally, whatever the
        // text looks like.
        l->setTextFormat(Qt::PlainText);
        l->setText(text);
    });
    pair.compare();
    // AutoText and then the row's change, with no measure in between, so the second compare sees
    // both at once.
    pair.apply([](QLabel *l) { l->setTextFormat(Qt::AutoText); });
    pair.apply(change);
    pair.compare();
}

void TestFormLabel::sameGeometryInALayout()
{
    // Labels of both kinds side by side in one form: each pair placed alike.
    QWidget form;
    auto *grid = new QGridLayout(&form);
    const QStringList texts = {QStringLiteral("Instance"), QStringLiteral("Device Number"),
                               QStringLiteral("in 1/10 second units"), QStringLiteral("OK")};
    QList<QLabel *> mine;
    QList<QLabel *> theirs;
    for (int row = 0; row < texts.size(); ++row) {
        auto *a = new zelk::FormLabel(&form);
        auto *b = new QLabel(&form);
        // Both labels of a row get the same text, and every odd row is sunken, so plain and framed
        // labels alternate in the grid.
        for (QLabel *l : {static_cast<QLabel *>(a), b}) {
            l->setText(texts.at(row));
            if (row % 2)
                sunken(l);
        }
        grid->addWidget(a, row, 0);
        grid->addWidget(b, row, 1);
        mine << a;
        theirs << b;
    }
    // At its minimum size hint the form has no spare room to share out, so each label's size comes
    // from the hints.
    form.resize(form.minimumSizeHint());
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    for (int row = 0; row < texts.size(); ++row) {
        // Only size and height are compared, since the two kinds sit in different columns and
        // their x positions differ.
        QCOMPARE(mine.at(row)->size(), theirs.at(row)->size());
        QCOMPARE(mine.at(row)->y(), theirs.at(row)->y());
    }
}

namespace {

// Counts the paint events a widget gets.
class PaintCount : public QObject
{
public:
    int paints = 0;
    // Returns false, so each counted event still reaches the label and is painted as usual.
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

// A window holding one label of the given kind, shown and painted.
struct Shown
{
    QWidget window;
    QLabel *label;
    PaintCount count;

    explicit Shown(QLabel *made) : label(made)
    {
        // The window becomes the label's parent and deletes it along with itself.
        label->setParent(&window);
        auto *box = new QVBoxLayout(&window);
        box->addWidget(label);
        // The filter goes on before the window is shown, so the paints of the first show are
        // counted.
        label->installEventFilter(&count);
        // A fixed size, so the two windows grab images of the same size.
        window.resize(320, 80);
    }
    bool show()
    {
        window.show();
        return QTest::qWaitForWindowExposed(&window);
    }
    // Posted events run (the window's update request among them) until
    // none is left.
    static void settle()
    {
        for (int i = 0; i < 10; ++i)
            QCoreApplication::processEvents();
    }
    // Grabs what the screen shows of the window, rather than having the widget paint itself again.
    QImage shown() const { return window.screen()->grabWindow(window.winId()).toImage(); }
};

} // namespace

void TestFormLabel::richTextPaintedOnceAndShownAsQLabel_data()
{
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    // The rows go from rich text to rich, rich to plain, and plain to rich.
    QTest::newRow("headings") << QStringLiteral("<h1>Module</h1>")
                              << QStringLiteral("<h1>ZELK Acquisition Module - al_acq_0001.cfg</h1>");
    QTest::newRow("heading to plain") << QStringLiteral("<h3>Status Messages</h3>") << QStringLiteral("NAME");
    QTest::newRow("plain to heading") << QStringLiteral("NAME") << QStringLiteral("<h3> ZELK Input - In_1</h3>");
}

void TestFormLabel::richTextPaintedOnceAndShownAsQLabel()
{
    // A QLabel paints a rich text twice at its first show (its text's layout
    // asks for a second paint); a form label paints it once, and both show
    // the same pixels, at the first show and after a new text.
    QFETCH(QString, first);
    QFETCH(QString, second);
    Shown mine(new zelk::FormLabel);
    Shown theirs(new QLabel);
    for (Shown *s : {&mine, &theirs})
        s->label->setText(first);
    QVERIFY(mine.show());
    QVERIFY(theirs.show());
    Shown::settle();
    QCOMPARE(mine.shown(), theirs.shown());
    // The single paint is checked only when the first text looks like rich text by
    // Qt::mightBeRichText; the plain-first row has no count check.
    if (Qt::mightBeRichText(first))
        QCOMPARE(mine.count.paints, 1);

    for (Shown *s : {&mine, &theirs})
        s->label->setText(second);
    Shown::settle();
    QCOMPARE(mine.shown(), theirs.shown());
    // After the new text, the form label may not have painted more times in total than the QLabel.
    QVERIFY(mine.count.paints <= theirs.count.paints);
}

QTEST_MAIN(TestFormLabel)
#include "tst_formlabel.moc"
