// Copy by template: prefixes, copies, replacement, refusals, the dialog.

#include "logicbench/editing/tests/editfixture.h"
#include "sdk/prompt/prompt.h"
#include "logicbench/dialogs/template_dialog.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>

using namespace logicbench;
using editfixture::Registry;

namespace {

// All three names share the prefix "Pump1_", and the Alarm's inputs name the other two. That makes
// the relationship rewrite visible in the copies.
const QByteArray kPumps = "[Pump1_Alarm]\nRule=OR\nInputs=Pump1_Run,Pump1_Trip\n"
                          "[Pump1_Run]\nRule=INPUT\nInputs=3,1\n"
                          "[Pump1_Trip]\nRule=INPUT\nInputs=3,2\n";

// Counts from `from` with no padding; replaceExisting and maintainRelationships keep their default
// true.
TemplateSettings numbered(const QString &oldPrefix, const QString &first, int from, int copies,
                          const QString &third)
{
    TemplateSettings s;
    s.oldPrefix = oldPrefix;
    s.firstPart = first;
    s.second = TemplateSettings::AddNumber;
    s.initialCount = from;
    s.copies = copies;
    s.thirdPart = third;
    return s;
}

} // namespace

class TestTemplate : public QObject
{
    Q_OBJECT

private slots:
    void prefixes_data()
    {
        QTest::addColumn<int>("second");
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("pad");
        QTest::addColumn<QString>("letter");
        QTest::addColumn<QStringList>("expected");   // copies 0, 1, 2
        // Traces of newPrefix with first part "Pump" and third "_". Padding only adds zeros: 123
        // padded to 5 is "00123", and padded to 2 stays "123". Letters go by character code, so
        // "Y" plus 2 is "[". An empty letter field counts as "A". With no addition every copy gets
        // the same prefix.
        QTest::newRow("number") << int(TemplateSettings::AddNumber) << 2 << 0 << "A"
                                << QStringList {"Pump2_", "Pump3_", "Pump4_"};
        QTest::newRow("pad 3") << int(TemplateSettings::AddNumber) << 1 << 3 << "A"
                               << QStringList {"Pump001_", "Pump002_", "Pump003_"};
        QTest::newRow("pad 5, 123") << int(TemplateSettings::AddNumber) << 123 << 5 << "A"
                                    << QStringList {"Pump00123_", "Pump00124_", "Pump00125_"};
        QTest::newRow("pad 2, 123") << int(TemplateSettings::AddNumber) << 123 << 2 << "A"
                                    << QStringList {"Pump123_", "Pump124_", "Pump125_"};
        QTest::newRow("letters") << int(TemplateSettings::AddLetter) << 1 << 0 << "A"
                                 << QStringList {"PumpA_", "PumpB_", "PumpC_"};
        QTest::newRow("after Z") << int(TemplateSettings::AddLetter) << 1 << 0 << "Y"
                                 << QStringList {"PumpY_", "PumpZ_", "Pump[_"};
        QTest::newRow("empty letter is A") << int(TemplateSettings::AddLetter) << 1 << 0 << ""
                                           << QStringList {"PumpA_", "PumpB_", "PumpC_"};
        QTest::newRow("no addition") << int(TemplateSettings::NoAddition) << 1 << 0 << "A"
                                     << QStringList {"Pump_", "Pump_", "Pump_"};
    }

    void prefixes()
    {
        QFETCH(int, second);
        QFETCH(int, from);
        QFETCH(int, pad);
        QFETCH(QString, letter);
        QFETCH(QStringList, expected);
        // Only newPrefix is exercised, so the old prefix stays empty here.
        TemplateSettings s;
        s.firstPart = "Pump";
        s.thirdPart = "_";
        s.second = TemplateSettings::SecondPart(second);
        s.initialCount = from;
        s.pad = pad;
        s.initialChar = letter;
        for (int i = 0; i < expected.size(); ++i)
            QCOMPARE(s.newPrefix(i), expected.at(i));
    }

    void workedExample_data()
    {
        QTest::addColumn<bool>("relations");
        QTest::addColumn<QByteArray>("expected");
        // With relationships, each copy's Alarm names its own copy's Run and Trip. Without them,
        // the copies still name Pump1_Run and Pump1_Trip. The originals stay unchanged ahead of
        // the copies.
        QTest::newRow("relationships") << true
                                       << QByteArray(kPumps
                                                     + "[Pump2_Alarm]\nRule=OR\nInputs=Pump2_Run,"
                                                       "Pump2_Trip\n"
                                                       "[Pump2_Run]\nRule=INPUT\nInputs=3,1\n"
                                                       "[Pump2_Trip]\nRule=INPUT\nInputs=3,2\n"
                                                       "[Pump3_Alarm]\nRule=OR\nInputs=Pump3_Run,"
                                                       "Pump3_Trip\n"
                                                       "[Pump3_Run]\nRule=INPUT\nInputs=3,1\n"
                                                       "[Pump3_Trip]\nRule=INPUT\nInputs=3,2\n");
        QTest::newRow("no relationships")
            << false
            << QByteArray(kPumps + "[Pump2_Alarm]\nRule=OR\nInputs=Pump1_Run,Pump1_Trip\n"
                                   "[Pump2_Run]\nRule=INPUT\nInputs=3,1\n"
                                   "[Pump2_Trip]\nRule=INPUT\nInputs=3,2\n"
                                   "[Pump3_Alarm]\nRule=OR\nInputs=Pump1_Run,Pump1_Trip\n"
                                   "[Pump3_Run]\nRule=INPUT\nInputs=3,1\n"
                                   "[Pump3_Trip]\nRule=INPUT\nInputs=3,2\n");
    }

    void workedExample()
    {
        QFETCH(bool, relations);
        QFETCH(QByteArray, expected);
        Registry r(kPumps);
        TemplateSettings s = numbered("Pump1_", "Pump", 2, 2, "_");
        s.maintainRelationships = relations;
        QStringList created;
        TemplateSteps steps;
        steps.created = [&](cProcess *p) { created << p->name(); };
        // Two copies of three sources make 6 records. created is called copy by copy, in
        // source-list order within each copy, while the written file lists records by name (Alarm
        // before Run).
        QCOMPARE(createTemplateCopies(s, {"Pump1_Run", "Pump1_Trip", "Pump1_Alarm"}, r.registry,
                                      steps),
                 6);
        QCOMPARE(created, (QStringList {"Pump2_Run", "Pump2_Trip", "Pump2_Alarm", "Pump3_Run",
                                        "Pump3_Trip", "Pump3_Alarm"}));
        QCOMPARE(r.written(), expected);
    }

    // Sources that share no prefix: "Maintain Relationships" points the
    // copies' inputs and masks at the copies of the sources they name, and
    // leaves the other names alone (each of them begins with the empty
    // prefix, but no copy of theirs is made).
    void relationshipsWithoutPrefix()
    {
        Registry r("[Fan]\nRule=INPUT\nInputs=1,1\n"
                   "[Watch]\nRule=OR\nMask=Fan\nInputs=Fan,Hall_Door\n"
                   "[Yard]\nRule=NOT\nMask=Night\nInputs=Watch\n");
        const TemplateSettings s = numbered("", "B", 1, 1, "_");
        QCOMPARE(createTemplateCopies(s, {"Fan", "Watch", "Yard"}, r.registry, {}), 3);
        // Mask=Fan and the input Fan become B1_Fan because Fan is a source. Hall_Door is not a
        // source and stays as it is. Yard keeps Mask=Night for the same reason.
        QCOMPARE(r.section("B1_Watch"), QByteArray("[B1_Watch]\nRule=OR\nMask=B1_Fan\n"
                                                   "Inputs=B1_Fan,Hall_Door\n"));
        QCOMPARE(r.section("B1_Yard"), QByteArray("[B1_Yard]\nRule=NOT\nMask=Night\n"
                                                  "Inputs=B1_Watch\n"));
    }

    // A replaced INPUT process hands its non-zero block and slot to the copy;
    // a zero one leaves the source's.
    void replacementKeepsBlockAndSlot()
    {
        // Pump2_Run already holds 7,9 and a Group line; Pump2_Trip holds 0,0.
        Registry r(kPumps + "[Pump2_Run]\nRule=INPUT\nInputs=7,9\nGroup=Old\n"
                            "[Pump2_Trip]\nRule=INPUT\nInputs=0,0\n");
        TemplateSettings s = numbered("Pump1_", "Pump", 2, 1, "_");
        QStringList replaced;
        TemplateSteps steps;
        steps.replacing = [&](cProcess *p) {
            // The record is still registered when replacing is called, so the page can drop its
            // row before the record is destroyed.
            QVERIFY(r.registry.find(p->name()) == p);
            replaced << p->name();
        };
        QCOMPARE(createTemplateCopies(s, {"Pump1_Run", "Pump1_Trip"}, r.registry, steps), 2);
        QCOMPARE(replaced, (QStringList {"Pump2_Run", "Pump2_Trip"}));
        // The replacement is built from the source, so Group=Old is gone, and only the block and
        // slot 7,9 are kept. Pump2_Trip's 0,0 gives way to the source's 3,2.
        QCOMPARE(r.section("Pump2_Run"), QByteArray("[Pump2_Run]\nRule=INPUT\nInputs=7,9\n"));
        QCOMPARE(r.section("Pump2_Trip"), QByteArray("[Pump2_Trip]\nRule=INPUT\nInputs=3,2\n"));
    }

    void skippedCopies()
    {
        // Replacing off: an existing name is skipped, silently.
        {
            Registry r(kPumps + "[Pump2_Run]\nRule=INPUT\nInputs=7,9\n");
            TemplateSettings s = numbered("Pump1_", "Pump", 2, 1, "_");
            s.replaceExisting = false;
            // Only Pump2_Trip is made, so the count is 1, and the existing Pump2_Run keeps its
            // 7,9.
            QCOMPARE(createTemplateCopies(s, {"Pump1_Run", "Pump1_Trip"}, r.registry, {}), 1);
            QCOMPARE(r.section("Pump2_Run"), QByteArray("[Pump2_Run]\nRule=INPUT\nInputs=7,9\n"));
            QVERIFY(!r.section("Pump2_Trip").isEmpty());
        }
        // A copy named like a source is always skipped: a first part equal
        // to the old prefix, no addition, one copy makes nothing.
        {
            Registry r(kPumps);
            const QByteArray before = r.written();
            TemplateSettings s;
            s.oldPrefix = "Pump1_";
            s.firstPart = "Pump1_";
            s.copies = 1;
            // With first part "Pump1_" and no addition, copy 0's prefix is "Pump1_", the same as
            // the old prefix. Every name maps to its own source, so all three are skipped and the
            // file is untouched.
            QCOMPARE(createTemplateCopies(s, {"Pump1_Run", "Pump1_Trip", "Pump1_Alarm"},
                                          r.registry, {}),
                     0);
            QCOMPARE(r.written(), before);
        }
        // A copy named like a section that made no record is skipped too.
        {
            Registry r(kPumps + "[Pump2_Run]\nRule=XOR\n");
            TemplateSettings s = numbered("Pump1_", "Pump", 2, 1, "_");
            // Replacing is on, yet the copy is skipped and the XOR section stays in the file as it
            // was.
            QCOMPARE(createTemplateCopies(s, {"Pump1_Run"}, r.registry, {}), 0);
            QVERIFY(r.written().contains("[Pump2_Run]\nRule=XOR\n"));
        }
    }

    // One source: the old prefix is its whole name; names sharing nothing:
    // the new prefix goes in front of the whole name.
    void prefixEdges()
    {
        Registry r("[Fan]\nRule=INPUT\nInputs=1,1\n[Pump]\nRule=INPUT\nInputs=1,2\n");
        TemplateSettings s = numbered("", "X", 1, 1, "_");
        // An empty old prefix replaces nothing, so "X1_" goes in front of each whole name.
        QCOMPARE(createTemplateCopies(s, {"Fan", "Pump"}, r.registry, {}), 2);
        QVERIFY(r.registry.contains("X1_Fan") && r.registry.contains("X1_Pump"));
        // The old prefix "Fan" is the whole name and the third part is empty, so the copies are
        // exactly "Cooler1" and "Cooler2".
        s = numbered("Fan", "Cooler", 1, 2, "");
        QCOMPARE(createTemplateCopies(s, {"Fan"}, r.registry, {}), 2);
        QVERIFY(r.registry.contains("Cooler1") && r.registry.contains("Cooler2"));
    }

    // Two sources that would get one copy name: the run refuses and makes
    // nothing, rather than replacing its own copies.
    void collidingCopiesRefused()
    {
        Registry r("[Pump1_A]\nRule=INPUT\nInputs=1,1\n[Pump2_A]\nRule=INPUT\nInputs=1,2\n"
                   "[Pump9_A]\nRule=INPUT\nInputs=4,4\n");
        const QByteArray before = r.written();
        // The old prefix "Pump1" is 5 characters. Cutting 5 from both "Pump1_A" and "Pump2_A"
        // leaves "_A", and both become "Pump9_A". An existing Pump9_A does not matter: the refusal
        // comes before any replacing, and why names the shared name.
        TemplateSettings s = numbered("Pump1", "Pump", 9, 1, "");
        QString why;
        int replaced = 0;
        TemplateSteps steps;
        steps.replacing = [&](cProcess *) { ++replaced; };
        QCOMPARE(createTemplateCopies(s, {"Pump1_A", "Pump2_A"}, r.registry, steps, &why), -1);
        QVERIFY(why.contains("Pump9_A"));
        QCOMPARE(replaced, 0);
        QCOMPARE(r.written(), before);
    }

    // A generated name the name check refuses stops the run before anything
    // is made: the letter after "Z" is "[", a letter field of a control
    // character makes control characters, and one beyond Latin-1 a name the
    // process file cannot hold.
    void invalidNamesRefused_data()
    {
        QTest::addColumn<QString>("letter");
        QTest::addColumn<int>("copies");
        // "+" with 2 copies makes ",", its character code plus one, for the second copy. "Y" with
        // 3 copies reaches "[" on the third. QChar(9) is a tab.
        QTest::newRow("after Z") << "Y" << 3;
        QTest::newRow("control") << QString(QChar(9)) << 1;
        QTest::newRow("comma") << "+" << 2;
        QTest::newRow("beyond Latin-1") << QStringLiteral("\u0416") << 1;
    }

    void invalidNamesRefused()
    {
        QFETCH(QString, letter);
        QFETCH(int, copies);
        Registry r(kPumps);
        const QByteArray before = r.written();
        // A single source, so the refusal is decided by the generated prefix alone.
        TemplateSettings s = numbered("Pump1_", "Pump", 1, copies, "_");
        s.second = TemplateSettings::AddLetter;
        s.initialChar = letter;
        QString why;
        QCOMPARE(createTemplateCopies(s, {"Pump1_Run"}, r.registry, {}, &why), -1);
        QVERIFY(why.contains("not a valid process name"));
        QCOMPARE(r.written(), before);
    }

    // ------------------------------------------------------------ the dialog

    void dialog()
    {
        // The old prefix is the longest start shared by all three source names, "Pump1_". No
        // Addition is preselected, so the counter, pad and letter fields stay disabled.
        Registry r(kPumps);
        QList<cProcess *> sources {r.registry.find("Pump1_Run"), r.registry.find("Pump1_Trip"),
                                   r.registry.find("Pump1_Alarm")};
        template_dialog d(sources);
        QCOMPARE(d.windowTitle(), QStringLiteral("Create copies using template"));
        QCOMPARE(d.objectName(), QStringLiteral("template_dialogBase"));
        QCOMPARE(d.editOldPrefix->text(), QStringLiteral("Pump1_"));
        QVERIFY(d.editOldPrefix->isEnabled());
        QCOMPARE(d.m_pqLabelSelectedCount->text(), QStringLiteral("3 processes selected."));
        QVERIFY(d.radioNo->isChecked());
        QVERIFY(!d.spinInitialCount->isEnabled() && !d.spinPad->isEnabled()
                && !d.labelPad->isEnabled() && !d.editInitialChar->isEnabled());

        d.editNewPrefix->setText("Pump");
        d.editNewSuffix->setText("_");
        // The example uses the first source: "Pump" plus nothing plus "_" replaces "Pump1_" in
        // "Pump1_Run".
        QCOMPARE(d.m_pqLabelExample->text(), QStringLiteral("'Pump1_Run' will become 'Pump_Run'"));

        // Two copies or more never keep "No Addition".
        d.spinCopies->setValue(2);
        // With two copies, No Addition is disabled and the number choice takes over. Counting from
        // 1, copy 0 gets "Pump1_", so the example shows the name unchanged until the counter is
        // set to 2.
        QVERIFY(!d.radioNo->isEnabled());
        QVERIFY(d.radioNum->isChecked());
        QVERIFY(d.spinInitialCount->isEnabled() && d.spinPad->isEnabled());
        QCOMPARE(d.m_pqLabelExample->text(),
                 QStringLiteral("'Pump1_Run' will become 'Pump1_Run'"));
        d.spinInitialCount->setValue(2);
        QCOMPARE(d.m_pqLabelExample->text(),
                 QStringLiteral("'Pump1_Run' will become 'Pump2_Run'"));
        d.spinCopies->setValue(1);
        // Back at one copy, No Addition is enabled again but the number choice stays checked.
        QVERIFY(d.radioNo->isEnabled());
        QVERIFY(d.radioNum->isChecked());
        d.radioLetter->setChecked(true);
        // Choosing letters enables the letter field and disables padding. An empty letter field
        // still counts as "A", so copy 2 gets "PumpC_".
        QVERIFY(d.editInitialChar->isEnabled() && !d.spinPad->isEnabled());
        d.editInitialChar->setText("");
        QCOMPARE(d.newPrefix(0), QStringLiteral("PumpA_"));
        QCOMPARE(d.newPrefix(2), QStringLiteral("PumpC_"));
        // An old prefix of "Pump" cuts 4 characters from "Pump1_Run", leaving "1_Run". "PumpA_"
        // goes in front of that.
        d.editOldPrefix->setText("Pump");
        QCOMPARE(d.m_pqLabelExample->text(),
                 QStringLiteral("'Pump1_Run' will become 'PumpA_1_Run'"));

        // Names with no common first character: the old prefix is empty and
        // cannot be edited.
        Registry other("[Fan]\nRule=OR\n[Pump]\nRule=OR\n");
        // "Fan" and "Pump" share no first character, so there is no old prefix to edit.
        template_dialog none({other.registry.find("Fan"), other.registry.find("Pump")});
        QCOMPARE(none.editOldPrefix->text(), QString());
        QVERIFY(!none.editOldPrefix->isEnabled());
    }

    // The remembered values come back on the next opening after OK (the
    // counter, pad, letter and number of copies do not); Cancel keeps the
    // old ones.
    void rememberedValues()
    {
        Registry r(kPumps);
        const QList<cProcess *> sources {r.registry.find("Pump1_Run")};
        // The statics start true. The dialog test before this one never calls createCopies, so
        // nothing has changed them yet.
        QVERIFY(template_dialog::sReplaceExisting && template_dialog::sMaintainRelationships);
        {
            template_dialog d(sources);
            QVERIFY(d.checkOverwrite->isChecked() && d.checkRelation->isChecked());
            QCOMPARE(d.editNewPrefix->text(), QString());
            d.checkOverwrite->setChecked(false);
            d.editNewPrefix->setText("Tank");
            d.editNewSuffix->setText("-");
            d.spinCopies->setValue(0);
            d.spinInitialCount->setValue(5);
            // Zero copies make nothing, but createCopies still takes over the remembered values,
            // as the next opening shows.
            QCOMPARE(d.createCopies({"Pump1_Run"}, r.registry, {}), 0);   // 0 copies
        }
        {
            template_dialog d(sources);
            QVERIFY(!d.checkOverwrite->isChecked());
            QVERIFY(d.checkRelation->isChecked());
            QCOMPARE(d.editNewPrefix->text(), QStringLiteral("Tank"));
            QCOMPARE(d.editNewSuffix->text(), QStringLiteral("-"));
            // The counter goes back to 1, and with zero copies No Addition is checked again.
            QCOMPARE(d.spinInitialCount->value(), 1);
            QCOMPARE(d.spinCopies->value(), 0);
            QVERIFY(d.radioNo->isChecked());
            d.editNewPrefix->setText("Cancelled");
            d.reject();   // Cancel: nothing is taken over
        }
        {
            template_dialog d(sources);
            QCOMPARE(d.editNewPrefix->text(), QStringLiteral("Tank"));
        }
        // A refused run is reported in a box captioned like the dialog.
        {
            zelk::prompt::Recorder rec;
            template_dialog d(sources);
            // Two copies lettered from "Z" make "[" for copy 1. The run is refused with -1, and
            // the reason appears in one warning box captioned with the dialog's window title.
            d.spinCopies->setValue(2);
            d.radioLetter->setChecked(true);
            d.editInitialChar->setText("Z");
            d.editOldPrefix->setText("Pump1_");
            QCOMPARE(d.createCopies({"Pump1_Run"}, r.registry, {}), -1);
            QCOMPARE(rec.count(zelk::prompt::Kind::Warning), 1);
            QVERIFY(rec.log().first().startsWith("warning Create copies using template: "));
        }
        // The remembered values live as long as the library, so they are put back to their
        // starting state before the test ends.
        template_dialog::sReplaceExisting = true;
        template_dialog::sLastNewPrefix.clear();
        template_dialog::sLastNewSuffix.clear();
    }
};

QTEST_MAIN(TestTemplate)
#include "tst_template.moc"
