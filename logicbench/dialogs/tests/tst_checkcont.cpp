// The contributor check: its stored choices, its dialog and what each mode
// keeps in the list.

#include "logicbench/dialogs/checkcont.h"
#include "widgets/control_settings.h"
#include "logicbench/editing/tests/editfixture.h"
#include "logicbench/editing/listediting.h"
#include "sdk/prompt/prompt.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>

using namespace logicbench;
using editfixture::Registry;

// Registers CheckChoices with Qt's meta-type system, so it can be a QTest data column and be read
// back with QFETCH in the tables below.
Q_DECLARE_METATYPE(logicbench::CheckChoices)

namespace {

// The arguments follow the order of the stored text: input diagnostics, empty inputs, invalid
// inputs (set as unknownInputs), contribution diagnostics, INPUT rule, other rules, min, max. So a
// row's make(...) reads the same as its text; for example "true,true,false,false,true,false,1,2"
// pairs with make(true, true, false, false, true, false, 1, 2).
CheckChoices make(bool inputDiag, bool empty, bool invalid, bool contrib, bool input, bool others,
                  int min, int max)
{
    CheckChoices c;
    c.inputDiag = inputDiag;
    c.emptyInputs = empty;
    c.unknownInputs = invalid;
    c.contribDiag = contrib;
    c.inputRule = input;
    c.otherRules = others;
    c.min = min;
    c.max = max;
    return c;
}

// Every case both filters care about appears here. Each INPUT record is named by others a
// different number of times. EmptyOr has no inputs, Gone names a missing process, and T and In2
// each carry a mask, so masks are counted too.
const QByteArray kProcesses =
    "[A]\nRule=AND\nInputs=In1,In1\n"          // In1 twice
    "[EmptyOr]\nRule=OR\n"                     // no inputs
    "[Gone]\nRule=OR\nInputs=In1,Deleted\n"    // names a process that does not exist
    "[In1]\nRule=INPUT\nInputs=1,1\n"
    "[In2]\nRule=INPUT\nInputs=1,2\nMask=Night\n"
    "[In3]\nRule=INPUT\nInputs=1,3\n"
    "[Night]\nRule=TIME\n"
    "[Not]\nRule=NOT\nInputs=In2,In3\n"        // only the first input counts
    "[T]\nRule=TRUTH\nInputs=In3\nMask=In2\n";

// Chooses records the way the list does for the given choices. Input diagnostics wins when both
// mode flags are set. Choices with neither mode give an empty list. Expected lists are written in
// name order, which is the order records() yields for this fixture.
QStringList shownBy(const CheckChoices &c, Registry &r, const QString &pattern = QString())
{
    QStringList shown;
    if (c.inputDiag) {
        for (const auto &e : r.registry.records())
            if (passesInputDiagnostics(*e.second, c, r.registry))
                shown << e.first;
    } else if (c.contribDiag) {
        // The contributor lists are rebuilt before filtering, as contributionCounts does. The
        // filter then works on counts that match kProcesses rather than on whatever the lists held
        // before.
        rebuildContributors(r.registry);
        // The rows show what the filter does with a pattern: an empty pattern lets every name
        // through, and "In?" keeps In1, In2 and In3.
        const QRegularExpression filter = nameFilter(pattern);
        for (const auto &e : r.registry.records())
            if (passesContributionFilter(*e.second, c, filter))
                shown << e.first;
    }
    return shown;
}

} // namespace

class TestCheckCont : public QObject
{
    Q_OBJECT

private slots:
    // Runs before each test function. It writes an empty text under the choices key, so each test
    // starts from the state that read() turns into CheckChoices() (as
    // storedRoundTripThroughTheStore checks first).
    void init() { zelk::writeControlSetting(QString(), CheckChoices::settingsKey()); }

    // Traces of fromStored. Only a piece that is exactly "true" counts: in
    // "TRUE,1,yes,true,True,true,3,4" just the fourth and sixth pieces do. A number that does not
    // parse gives 0 ("x" becomes min 0). Empty pieces are dropped before the pieces are matched to
    // fields, so a trailing empty piece leaves max at 2. Fields with no piece left keep their
    // defaults, as in "false,true".
    void storedForm_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<CheckChoices>("choices");
        QTest::newRow("nothing stored") << QString() << CheckChoices();
        QTest::newRow("defaults") << "" << make(true, false, false, false, false, false, 1, 2);
        QTest::newRow("full") << "true,true,false,false,true,false,1,2"
                              << make(true, true, false, false, true, false, 1, 2);
        QTest::newRow("contribution") << "false,false,false,true,true,true,0,7"
                                      << make(false, false, false, true, true, true, 0, 7);
        QTest::newRow("only exactly true") << "TRUE,1,yes,true,True,true,3,4"
                                           << make(false, false, false, true, false, true, 3, 4);
        QTest::newRow("no numbers") << "true,false,false,false,false,false,x,"
                                    << make(true, false, false, false, false, false, 0, 2);
        QTest::newRow("empty pieces dropped") << "true,,true,false,false,false,false,5,6"
                                              << make(true, true, false, false, false, false, 5, 6);
        QTest::newRow("short text keeps defaults") << "false,true"
                                                   << make(false, true, false, false, false, false,
                                                           1, 2);
    }

    // The second check needs toStored to write every field in a form fromStored reads back
    // unchanged.
    void storedForm()
    {
        QFETCH(QString, text);
        QFETCH(CheckChoices, choices);
        QVERIFY(CheckChoices::fromStored(text) == choices);
        QVERIFY(CheckChoices::fromStored(choices.toStored()) == choices);
    }

    // The text lands under "Home/Alarms/Processes/CheckProcParams" as comma-separated pieces in
    // make's order, with min and max as plain numbers.
    void storedRoundTripThroughTheStore()
    {
        QVERIFY(CheckChoices::read() == CheckChoices());
        const CheckChoices c = make(false, false, true, true, false, true, 0, 9);
        c.store();
        QCOMPARE(zelk::readControlSetting("Home/Alarms/Processes/CheckProcParams"),
                 QStringLiteral("false,false,true,true,false,true,0,9"));
        QVERIFY(CheckChoices::read() == c);
    }

    // OK warns in this order and leaves the dialog open; good choices close it.
    void acceptWarnings_data()
    {
        // The "no type" row also has max below min, yet only the type warning appears, so the type
        // is checked first. "neither mode" is accepted with no warning at all, so each check only
        // applies within its chosen mode.
        QTest::addColumn<CheckChoices>("choices");
        QTest::addColumn<QString>("warning");
        QTest::newRow("no type") << make(false, false, false, true, false, false, 5, 1)
                                 << "At least one of INPUT and OR has to be checked!";
        QTest::newRow("max below min") << make(false, false, false, true, true, false, 5, 1)
                                       << "Min has to be smaller or equal than Max!";
        QTest::newRow("first use") << CheckChoices()
                                   << "At least one of the input filtering options has to be "
                                      "selected!";
        QTest::newRow("min equals max") << make(false, false, false, true, false, true, 3, 3)
                                        << QString();
        QTest::newRow("invalid only") << make(true, false, true, false, false, false, 1, 2)
                                      << QString();
        QTest::newRow("neither mode") << make(false, false, false, false, false, false, 1, 2)
                                      << QString();
    }

    // The Recorder takes the warnings in place of real boxes and logs each one as "warning
    // <caption>: <text>". A warned OK leaves the result at Rejected, which is also its value
    // before any answer, so this reads as "not accepted".
    void acceptWarnings()
    {
        QFETCH(CheckChoices, choices);
        QFETCH(QString, warning);
        zelk::prompt::Recorder rec;
        CheckContDialog dialog;
        dialog.setChoices(choices);
        // setChoices followed by choices() must give back every field, or the dialog would lose a
        // stored choice between openings.
        QVERIFY(dialog.choices() == choices);
        dialog.buttonOk->click();
        if (warning.isEmpty()) {
            QCOMPARE(rec.log(), QStringList());
            QCOMPARE(dialog.result(), int(QDialog::Accepted));
        } else {
            QCOMPARE(rec.log(), QStringList {"warning Alarms/Processes: " + warning});
            QCOMPARE(dialog.result(), int(QDialog::Rejected));
        }
    }

    void formAndModes()
    {
        CheckContDialog dialog;
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Contribution Diagnostics"));
        QCOMPARE(dialog.objectName(), QStringLiteral("CheckContDialogBase"));
        QVERIFY(dialog.minimumWidth() >= 306 && dialog.minimumHeight() >= 305);
        // As built: input diagnostics, INPUT checked, 1 and 2.
        QVERIFY(dialog.rbInputDiag->isChecked());
        // Freshly built, before any setChoices, the form shows input diagnostics with INPUT
        // checked and the range 1 to 2.
        QVERIFY(dialog.cbInput->isChecked());
        QCOMPARE(dialog.spMin->value(), 1);
        QCOMPARE(dialog.spMax->value(), 2);

        // First use: the defaults (INPUT and OR and others unchecked).
        dialog.setChoices(CheckChoices::read());
        // init left nothing stored, so read() gives the defaults. Input-diagnostics widgets are
        // enabled and the contribution widgets, including the range and its description, are
        // disabled.
        QVERIFY(!dialog.cbInput->isChecked() && !dialog.cbOr->isChecked());
        QVERIFY(dialog.cbEmpty->isEnabled() && dialog.cbInvalid->isEnabled());
        QVERIFY(!dialog.cbInput->isEnabled() && !dialog.spMin->isEnabled()
                && !dialog.lbDescription->isEnabled());

        dialog.rbContribDiag->click();
        QVERIFY(dialog.rbContribDiag->isChecked() && !dialog.rbInputDiag->isChecked());
        QVERIFY(!dialog.cbEmpty->isEnabled() && !dialog.cbInvalid->isEnabled());
        // Switching mode swaps which group is enabled. Clicking input diagnostics again disables
        // the range once more.
        QVERIFY(dialog.cbInput->isEnabled() && dialog.cbOr->isEnabled() && dialog.spMax->isEnabled()
                && dialog.lbMin->isEnabled() && dialog.lbDescription->isEnabled());

        dialog.rbInputDiag->click();
        QVERIFY(dialog.cbEmpty->isEnabled() && !dialog.spMax->isEnabled());

        // A stored text that chooses neither mode shows neither.
        dialog.setChoices(make(false, false, false, false, true, false, 1, 2));
        // With neither mode chosen, neither radio button is checked and the contribution widgets
        // are left enabled.
        QVERIFY(!dialog.rbInputDiag->isChecked() && !dialog.rbContribDiag->isChecked());
        QVERIFY(dialog.cbInput->isEnabled());
    }

    void inputDiagnostics_data()
    {
        QTest::addColumn<bool>("empty");
        QTest::addColumn<bool>("invalid");
        QTest::addColumn<QStringList>("shown");
        // Night has no inputs either but is never listed under "empty only", so the empty check
        // does not cover every rule. A's duplicate In1 is not treated as invalid; only Gone, which
        // names a missing process, is.
        QTest::newRow("empty only") << true << false << QStringList {"EmptyOr"};
        QTest::newRow("invalid only") << false << true << QStringList {"Gone"};
        QTest::newRow("both") << true << true << QStringList {"EmptyOr", "Gone"};
    }

    void inputDiagnostics()
    {
        QFETCH(bool, empty);
        QFETCH(bool, invalid);
        QFETCH(QStringList, shown);
        Registry r(kProcesses);
        QCOMPARE(shownBy(make(true, empty, invalid, false, false, false, 1, 2), r), shown);
    }

    void contributionCounts()
    {
        Registry r(kProcesses);
        rebuildContributors(r.registry);
        // In1: twice by A, once by Gone. In2: mask of T, first input of Not.
        // In3: only T (Not uses its first input only).
        QCOMPARE(r.registry.find("In1")->contributesTo.size(), 3);
        QCOMPARE(r.registry.find("In2")->contributesTo.size(), 2);
        QCOMPARE(r.registry.find("In3")->contributesTo.size(), 1);
        // Night is counted once, as the mask of In2. A mask counts as a contribution even when it
        // sits on an INPUT record.
        QCOMPARE(r.registry.find("Night")->contributesTo.size(), 1);
    }

    void contributionFilter_data()
    {
        QTest::addColumn<CheckChoices>("choices");
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QStringList>("shown");
        // Traced with the counts above (In1 3, In2 2, In3 1, Night 1, every other record 0).
        // "INPUT 1..2" keeps In2 and In3 but not In1. "others 0..0" keeps the non-INPUT records
        // nobody names, so Night drops out. "both 1..1" keeps In3 and the TIME record Night, so
        // the range includes both ends and "others" covers TIME.
        QTest::newRow("INPUT 1..2") << make(false, false, false, true, true, false, 1, 2) << ""
                                    << QStringList {"In2", "In3"};
        QTest::newRow("INPUT 2..3") << make(false, false, false, true, true, false, 2, 3) << ""
                                    << QStringList {"In1", "In2"};
        QTest::newRow("others 0..0") << make(false, false, false, true, false, true, 0, 0) << ""
                                     << QStringList {"A", "EmptyOr", "Gone", "Not", "T"};
        QTest::newRow("both 1..1") << make(false, false, false, true, true, true, 1, 1) << ""
                                   << QStringList {"In3", "Night"};
        QTest::newRow("pattern") << make(false, false, false, true, true, true, 0, 99) << "In?"
                                 << QStringList {"In1", "In2", "In3"};
        // A field holding a name part followed by a note text keeps nothing.
        QTest::newRow("the note in the field")
            << make(false, false, false, true, true, true, 0, 99)
            << "In" + checkNote(make(false, false, false, true, true, false, 1, 2))
            << QStringList();
    }

    void contributionFilter()
    {
        QFETCH(CheckChoices, choices);
        QFETCH(QString, pattern);
        QFETCH(QStringList, shown);
        Registry r(kProcesses);
        QCOMPARE(shownBy(choices, r, pattern), shown);
    }

    void notes_data()
    {
        QTest::addColumn<CheckChoices>("choices");
        QTest::addColumn<QString>("note");
        // With only the empty-inputs flag set, the input-mode note still speaks of an invalid
        // input list. Contribution notes name INPUT, "OR (and others)" or both, then min and max.
        // Choices with neither mode give an empty note.
        QTest::newRow("input") << make(true, true, false, false, false, false, 1, 2)
                               << "<<filtered to contain processes with invalid input list>>";
        QTest::newRow("contrib both") << make(false, false, false, true, true, true, 0, 3)
                                      << "<<filtered to contain INPUT OR (and others) processes "
                                         "contributing to 0 to 3 overalls>>";
        QTest::newRow("contrib INPUT") << make(false, false, false, true, true, false, 1, 2)
                                       << "<<filtered to contain INPUT processes contributing to "
                                          "1 to 2 overalls>>";
        QTest::newRow("contrib others") << make(false, false, false, true, false, true, 4, 4)
                                        << "<<filtered to contain OR (and others) processes "
                                           "contributing to 4 to 4 overalls>>";
        QTest::newRow("neither") << make(false, false, false, false, true, true, 1, 2) << QString();
    }

    void notes()
    {
        QFETCH(CheckChoices, choices);
        QFETCH(QString, note);
        QCOMPARE(checkNote(choices), note);
    }
};

// Runs the test functions inside an application object, which the dialog tests need to build
// widgets.
QTEST_MAIN(TestCheckCont)
#include "tst_checkcont.moc"
