// What the list operations do to the processes and to the written file.

#include "editfixture.h"
#include "logicbench/editing/listediting.h"

using namespace logicbench;
using editfixture::Registry;

namespace {

QByteArray sections(const QStringList &names)
{
    QByteArray out;
    for (const QString &n : names)
        out += "[" + n.toLatin1() + "]\nRule=AND\nInputs=x\n";
    return out;
}

} // namespace

// Each test builds its own Registry from text, runs one list operation and then checks the name
// that came back or the file the writer makes, so no state carries from one test to the next.
class TestListEditing : public QObject
{
    Q_OBJECT

private slots:
    // ------------------------------------------------------------ naming

    void names_data()
    {
        QTest::addColumn<QStringList>("existing");
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("expected");

        const QStringList none;
        // A new process takes New_Proc_ plus the lowest free number: none taken gives 1, {1, 2}
        // gives 3, and {1, 3} gives 2, filling the gap.
        QTest::newRow("first new") << none << "new" << none << "New_Proc_1";
        QTest::newRow("next new") << QStringList {"New_Proc_1", "New_Proc_2"} << "new" << none
                                  << "New_Proc_3";
        QTest::newRow("new fills a gap") << QStringList {"New_Proc_1", "New_Proc_3"} << "new"
                                         << none << "New_Proc_2";
        const QStringList hall {"Hall_Door", "Hall_Window"};
        // A gate is named from what its inputs' names share plus "Overall", and a taken name gets
        // _1, then _2. Pump1 and Pump2 share "Pump", which gives Pump_Overall. Tank_ and Tank both
        // give Tank_Overall, so exactly one underscore ends up before "Overall".
        QTest::newRow("gate") << hall << "gate" << hall << "Hall_Overall";
        QTest::newRow("gate taken") << (hall + QStringList {"Hall_Overall"}) << "gate" << hall
                                    << "Hall_Overall_1";
        QTest::newRow("gate taken twice")
            << (hall + QStringList {"Hall_Overall", "Hall_Overall_1"}) << "gate" << hall
            << "Hall_Overall_2";
        QTest::newRow("gate pumps") << QStringList {"Pump1", "Pump2"} << "gate"
                                    << QStringList {"Pump1", "Pump2"} << "Pump_Overall";
        QTest::newRow("gate Tank_") << QStringList {"Tank_"} << "gate" << QStringList {"Tank_"}
                                    << "Tank_Overall";
        QTest::newRow("gate Tank") << QStringList {"Tank"} << "gate" << QStringList {"Tank"}
                                   << "Tank_Overall";
        // With A, AB1 and AC1 the shared part is "A" in either argument order, so the result does
        // not depend on which input comes first.
        QTest::newRow("gate AB1 AC1 A") << QStringList {"A", "AB1", "AC1"} << "gate"
                                        << QStringList {"AB1", "AC1", "A"} << "A_Overall";
        QTest::newRow("gate A AC1 AB1") << QStringList {"A", "AB1", "AC1"} << "gate"
                                        << QStringList {"A", "AC1", "AB1"} << "A_Overall";
        // X and Y share nothing, so the gate falls back to the new-process name; New_Proc_1 is
        // taken, so New_Proc_2 is expected. With no arguments at all, the row at 464 expects
        // New_Proc_1.
        QTest::newRow("gate no prefix") << QStringList {"X", "Y", "New_Proc_1"} << "gate"
                                        << QStringList {"X", "Y"} << "New_Proc_2";
        QTest::newRow("gate of nothing") << none << "gate" << none << "New_Proc_1";
        // A "%1" in a name is part of the name, not a place for the number.
        const QStringList percent {"Tank%1_A", "Tank%1_B", "Tank%1_Overall"};
        QTest::newRow("gate taken, %1 in the names") << percent << "gate" << QStringList {"Tank%1_A", "Tank%1_B"}
                                                    << "Tank%1_Overall_1";
        // The same check with %2: Tank%1_Overall and V%2_Overall are taken, so each must become
        // ..._Overall_1 with the marker left exactly as it was written.
        QTest::newRow("gate taken, %2 in the names")
            << QStringList {"V%2_A", "V%2_B", "V%2_Overall"} << "gate" << QStringList {"V%2_A", "V%2_B"}
            << "V%2_Overall_1";
        QTest::newRow("duplicate, %1 in the name") << QStringList {"Fan%1", "copy_1_of_Fan%1"} << "dup"
                                                   << QStringList {"Fan%1"} << "copy_2_of_Fan%1";
        // A copy is named copy_<n>_of_<source> with the lowest free n: Fan gives copy_1_of_Fan,
        // and when that exists, copy_2_of_Fan.
        QTest::newRow("duplicate") << QStringList {"Fan"} << "dup" << QStringList {"Fan"}
                                   << "copy_1_of_Fan";
        QTest::newRow("duplicate again") << QStringList {"Fan", "copy_1_of_Fan"} << "dup"
                                         << QStringList {"Fan"} << "copy_2_of_Fan";
        QTest::newRow("copy of a copy")
            << QStringList {"Fan", "copy_1_of_Fan", "copy_2_of_Fan"} << "dup"
            << QStringList {"copy_1_of_Fan"} << "copy_3_of_Fan";
        QTest::newRow("copy_of_x") << QStringList {"copy_of_x"} << "dup"
                                   << QStringList {"copy_of_x"} << "copy_1_of_x";
        QTest::newRow("copy_items") << QStringList {"copy_items"} << "dup"
                                    << QStringList {"copy_items"} << "copy_1_of_copy_items";
    }

    void names()
    {
        QFETCH(QStringList, existing);
        QFETCH(QString, operation);
        QFETCH(QStringList, arguments);
        QFETCH(QString, expected);

        // The registry size must match the names given, so a reader that dropped a section would
        // fail here before the operation runs.
        Registry r(sections(existing));
        QCOMPARE(r.registry.size(), existing.size());
        QString why;
        cProcess *made = nullptr;
        if (operation == QLatin1String("new"))
            made = addNewProcess(r.registry, newProcessName(r.registry), &why);
        else if (operation == QLatin1String("gate"))
            made = addGate(r.registry, arguments, &why);
        else
            made = addDuplicate(r.registry, arguments.first(), &why);
        // On a refused operation, the reason the call filled in is printed with the failure.
        QVERIFY2(made, qPrintable(why));
        QCOMPARE(made->name(), expected);

        // The new process is in the file, with what its operation gives it.
        QByteArray want = "[" + expected.toLatin1() + "]\n";
        // The expected section for a gate is Rule=OR, plus Inputs when there were arguments. A
        // duplicate repeats the body from sections(). A new process is its header followed by one
        // empty line.
        if (operation == QLatin1String("gate"))
            want += arguments.isEmpty() ? QByteArray("Rule=OR\n")
                                        : "Rule=OR\nInputs=" + arguments.join(',').toLatin1() + "\n";
        else if (operation == QLatin1String("dup"))
            want += "Rule=AND\nInputs=x\n";
        else
            want += "\n";
        // section() cuts from the header up to the next header, so this compares only the new
        // process's lines and ignores the rest of the file.
        QCOMPARE(r.section(expected), want);
    }

    // A section the reader keeps (no rule and a key it does not know, an
    // unknown rule word) stays in the file; a generated name never takes it
    // a second time.
    void generatedNamesAvoidKeptSections()
    {
        // Only [Tank] becomes a record (size 1). New_Proc_1 has no rule, and Tank_Overall's rule
        // word is unknown, yet the name generators and the rename check below still treat both
        // names as taken.
        Registry r("[New_Proc_1]\nColour=red\n[Tank_Overall]\nRule=XOR\n[Tank]\nRule=OR\n");
        QCOMPARE(r.registry.size(), 1);
        QCOMPARE(newProcessName(r.registry), QStringLiteral("New_Proc_2"));
        QCOMPARE(gateName(r.registry, {"Tank"}), QStringLiteral("Tank_Overall_1"));
        QString why;
        // Renaming onto a kept section's name is refused, and the registry still holds only Tank
        // under its old name.
        QVERIFY(!renameProcess(r.registry, "Tank", "New_Proc_1", &why));
        QCOMPARE(r.registry.names(), QStringList {"Tank"});
    }

    void duplicateCarriesEveryField()
    {
        // Every key the reader takes is set here. The copy's whole section must equal Fan's with
        // only the header changed, so a field left out of the copy shows up as a missing line.
        Registry r("[Fan]\nRule=OR\nGroup=Hall\nLatch=1\nAckOnce=1\nMask=Night\nRetrigger=1\n"
                   "IgnoreIntermediateStates=1\nInputs=a,b\nNotes=two|lines\n");
        cProcess *copy = addDuplicate(r.registry, "Fan");
        QVERIFY(copy);
        QByteArray fan = r.section("Fan");
        QCOMPARE(r.section("copy_1_of_Fan"), fan.replace("[Fan]", "[copy_1_of_Fan]"));
    }

    // Generated and typed names pass one name check before they enter the
    // registry; a refused one leaves the registry as it was.
    void nameCheck_data()
    {
        // The accepted rows define the check: the name is not empty, has no blank at either end,
        // contains no bracket, comma, equals sign or line feed, does not start with a semicolon
        // (one inside is allowed), and is not an existing name, the process's own included.
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("plain") << "Pump 1" << true;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("blank") << " " << false;
        QTest::newRow("leading blank") << " Pump" << false;
        QTest::newRow("trailing blank") << "Pump " << false;
        QTest::newRow("bracket") << "Pu[mp" << false;
        QTest::newRow("closing bracket") << "Pump]" << false;
        QTest::newRow("comma") << "a,b" << false;
        QTest::newRow("equals") << "a=b" << false;
        QTest::newRow("semicolon first") << ";a" << false;
        QTest::newRow("semicolon inside") << "a;b" << true;
        QTest::newRow("line feed") << "a\nb" << false;
        QTest::newRow("taken") << "Other" << false;
        QTest::newRow("own name") << "Pump" << false;
    }

    void nameCheck()
    {
        QFETCH(QString, name);
        QFETCH(bool, accepted);
        {
            // Pump names Other as an input. A refused rename must leave the written file byte for
            // byte as before, and why must be empty exactly when the rename is accepted.
            Registry r("[Pump]\nRule=OR\nInputs=Other\n[Other]\nRule=AND\n");
            const QByteArray before = r.written();
            QString why;
            QCOMPARE(renameProcess(r.registry, "Pump", name, &why), accepted);
            QCOMPARE(why.isEmpty(), accepted);
            if (!accepted)
                QCOMPARE(r.written(), before);
            else
                QVERIFY(r.written().contains("[" + name.toLatin1() + "]\nRule=OR\n"));
        }
        {
            // The add path must reach the same verdict as the rename. Only Other and Pump exist
            // here, and both rows that use them already expect a refusal.
            Registry r("[Pump]\nRule=OR\n[Other]\nRule=AND\n");
            const bool fresh = name != QLatin1String("Other") && name != QLatin1String("Pump");
            QCOMPARE(addNewProcess(r.registry, name) != nullptr, accepted && fresh);
        }
    }

    // A record read from a file under a name the check refuses is copied
    // under a name the check refuses too: nothing enters the registry.
    void duplicateOfBadLoadedName()
    {
        // The reader keeps a section name with blanks at both ends, even though the name check
        // would refuse it when typed.
        Registry r("[ Spaced ]\nRule=OR\n");
        QCOMPARE(r.registry.names(), QStringList {" Spaced "});
        QString why;
        // The refused copy must give a reason and must leave the registry at its single record.
        QVERIFY(!addDuplicate(r.registry, " Spaced ", &why));
        QVERIFY(!why.isEmpty());
        QCOMPARE(r.registry.size(), 1);
    }

    // ------------------------------------------------------------ rename

    void renameWithDependencies_data()
    {
        // With the update, every reference to B becomes X: AND, OR and TRUTH inputs, the first
        // input of NOT and HOLDOFF, and M's Mask. The expected text also shows that sections are
        // written in name order (X last) and that I's input and N2's second input are not written.
        QTest::addColumn<bool>("update");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("update") << true
                                << QByteArray("[A]\nRule=AND\nInputs=A1,C,X\n"
                                              "[C]\nRule=Input\nInputs=3,4\n"
                                              "[H]\nRule=Holdoff\nInputs=X\nHoldoff=0.00\n"
                                              "[I]\nRule=Time\nStart=01:00\nEnd=02:00\n"
                                              "[M]\nRule=AND\nMask=X\nInputs=B,X\n"
                                              "[N]\nRule=NOT\nInputs=X\n"
                                              "[N2]\nRule=NOT\nInputs=A\n"
                                              "[O]\nRule=OR\nInputs=A,C,X\n"
                                              "[T]\nRule=Truth\nInputs=A,X,C\nTable_0001=101\n"
                                              "[X]\nRule=Input\nInputs=1,2\n");
        // Without the update, the renamed process is gone from the file, but A, H, M, N, O and T
        // still name B.
        QTest::newRow("no update") << false
                                   << QByteArray("[A]\nRule=AND\nInputs=A1,B,C\n"
                                                 "[C]\nRule=Input\nInputs=3,4\n"
                                                 "[H]\nRule=Holdoff\nInputs=B\nHoldoff=0.00\n"
                                                 "[I]\nRule=Time\nStart=01:00\nEnd=02:00\n"
                                                 "[M]\nRule=AND\nMask=B\nInputs=B,B\n"
                                                 "[N]\nRule=NOT\nInputs=B\n"
                                                 "[N2]\nRule=NOT\nInputs=A\n"
                                                 "[O]\nRule=OR\nInputs=A,B,C\n"
                                                 "[T]\nRule=Truth\nInputs=A,B,C\nTable_0001=101\n"
                                                 "[X]\nRule=Input\nInputs=1,2\n");
    }

    void renameWithDependencies()
    {
        QFETCH(bool, update);
        QFETCH(QByteArray, expected);
        Registry r("[A]\nRule=AND\nInputs=A1,B,C\n"
                   "[B]\nRule=INPUT\nInputs=1,2\n"
                   "[C]\nRule=INPUT\nInputs=3,4\n"
                   "[H]\nRule=HOLDOFF\nInputs=B\n"
                   "[I]\nRule=TIME\nStart=01:00\nEnd=02:00\nInputs=B\n"
                   "[M]\nRule=AND\nMask=B\nInputs=B,B\n"
                   "[N]\nRule=NOT\nInputs=B\n"
                   "[N2]\nRule=NOT\nInputs=A,B\n"
                   "[O]\nRule=OR\nInputs=A,B,C\n"
                   "[T]\nRule=TRUTH\nInputs=A,B,C\nTable_0001=101\n");
        // The records as loaded keep their rule words; the editor's words
        // make the expected file easier to read.
        for (const auto &e : r.registry.records())
            e.second->ruleText = cProcess::ruleTextFor(e.second->rule);

        // M is listed three times: once for its Mask and once for each of its two B inputs. I
        // (TIME) is not listed, and neither is N2, whose B is its second input on a NOT rule.
        QCOMPARE(usersOf(r.registry, "B"),
                 (QStringList {"A", "H", "M", "M", "M", "N", "O", "T"}));
        QVERIFY(renameProcess(r.registry, "B", "X"));
        if (update)
            updateDependencies(r.registry, "B", "X");
        QCOMPARE(r.written(), expected);
    }

    void renameRefusedKeepsEverything()
    {
        // The three refusals cover an existing name, the process's own name and a source that does
        // not exist; none of them may change the written file.
        Registry r("[A]\nRule=OR\nInputs=B\n[B]\nRule=AND\n");
        const QByteArray before = r.written();
        QVERIFY(!renameProcess(r.registry, "B", "A"));
        QVERIFY(!renameProcess(r.registry, "B", "B"));
        QVERIFY(!renameProcess(r.registry, "Gone", "Z"));
        QCOMPARE(r.written(), before);
    }

    // ------------------------------------------------------------ delete

    void deleteLoop_data()
    {
        // Each row lists the scripted answers, the names asked about and the names left. Only
        // processes that G uses are asked about, so F is deleted without a question whenever the
        // loop reaches it.
        QTest::addColumn<QList<int>>("answers");
        QTest::addColumn<QStringList>("asked");
        QTest::addColumn<QStringList>("left");

        // G uses U1, U2 and U3; F is used by nobody. The loop walks U1, F, U2, U3.
        QTest::newRow("yes each") << QList<int> {DeleteYes, DeleteYes, DeleteYes}
                                  << QStringList {"U1", "U2", "U3"} << QStringList {"G"};
        // A single yes-to-all deletes U1 and stops the questions, so F, U2 and U3 go without being
        // asked and only G remains.
        QTest::newRow("yes to all") << QList<int> {DeleteYesToAll} << QStringList {"U1"}
                                    << QStringList {"G"};
        QTest::newRow("no, yes, no") << QList<int> {DeleteNo, DeleteYes, DeleteNo}
                                     << QStringList {"U1", "U2", "U3"}
                                     << QStringList {"G", "U1", "U3"};
        // Cancel on U2 ends the loop after U1 and F have already gone, so U2 and U3 stay. Cancel
        // on the first question leaves all five, F included, since the loop never reached it.
        QTest::newRow("cancel second") << QList<int> {DeleteYes, DeleteCancel}
                                       << QStringList {"U1", "U2"}
                                       << QStringList {"G", "U2", "U3"};
        QTest::newRow("cancel first") << QList<int> {DeleteCancel} << QStringList {"U1"}
                                      << QStringList {"F", "G", "U1", "U2", "U3"};
    }

    void deleteLoop()
    {
        QFETCH(QList<int>, answers);
        QFETCH(QStringList, asked);
        QFETCH(QStringList, left);
        Registry r("[F]\nRule=INPUT\nInputs=1,1\n[G]\nRule=OR\nInputs=U1,U2,U3\n"
                   "[U1]\nRule=INPUT\nInputs=1,2\n[U2]\nRule=INPUT\nInputs=1,3\n"
                   "[U3]\nRule=INPUT\nInputs=1,4\n");
        QStringList shown, askedNames, removed;
        DeleteSteps steps;
        steps.show = [&](const QString &n) { shown << n; };
        steps.ask = [&](const QString &n) {
            askedNames << n;
            return answers.isEmpty() ? int(DeleteCancel) : answers.takeFirst();
        };
        // The record must already be out of the registry when the callback is told about it.
        steps.removed = [&](cProcess *p) {
            QVERIFY(!r.registry.contains(p->name()));
            removed << p->name();
        };
        auto taken = deleteProcesses(r.registry, {"U1", "F", "U2", "U3"}, steps);
        QCOMPARE(askedNames, asked);
        QCOMPARE(r.registry.names(), left);
        // The records handed back must match the removed notifications in both count and order.
        QCOMPARE(int(taken.size()), removed.size());
        for (size_t i = 0; i < taken.size(); ++i)
            QCOMPARE(taken[i]->name(), removed.at(int(i)));
        QVERIFY(answers.isEmpty());
        // References are not touched: G still names what was deleted.
        QVERIFY(r.written().contains("[G]\nRule=OR\nInputs=U1,U2,U3\n"));
        // No deleted name may keep a section in the written file.
        for (const QString &gone : removed)
            QVERIFY(r.section(gone).isEmpty());
    }

    // A process used only by one deleted earlier in the same run is no
    // longer used when its turn comes.
    void deleteUserFirst()
    {
        // G is deleted first, so U is no longer used when its turn comes and needs no question.
        // "Gone" is not in the registry and is skipped, which is why two records are taken and the
        // file ends up empty.
        Registry r("[G]\nRule=OR\nInputs=U\n[U]\nRule=INPUT\nInputs=1,2\n");
        int asked = 0;
        DeleteSteps steps;
        steps.ask = [&](const QString &) { ++asked; return int(DeleteCancel); };
        auto taken = deleteProcesses(r.registry, {"G", "U", "Gone"}, steps);
        QCOMPARE(asked, 0);
        QCOMPARE(int(taken.size()), 2);
        QCOMPARE(r.written(), QByteArray());
    }

    // A later section of a deleted process's name, kept unread until then,
    // goes with it rather than becoming the process.
    void deleteTakesEverySectionOfTheName()
    {
        // The second [D] section (NOT on K) is what the comment above calls kept unread. Deleting
        // D must take both sections and log the expected debug line, while only one record is
        // handed back.
        Registry r("[D]\nRule=OR\nInputs=x\n[K]\nRule=OR\nInputs=y\n[D]\nRule=NOT\nInputs=K\n");
        DeleteSteps steps;
        QTest::ignoreMessage(QtDebugMsg, "Process 'D' had 2 sections; all are deleted");
        auto taken = deleteProcesses(r.registry, {"D"}, steps);
        QCOMPARE(int(taken.size()), 1);
        QCOMPARE(r.written(), QByteArray("[K]\nRule=OR\nInputs=y\n"));
    }

    // ------------------------------------------------------------ groups

    void groups()
    {
        Registry r("[a]\nRule=AND\nGroup=Hall\n[b]\nRule=AND\nGroup=Pumps\n[c]\nRule=AND\n"
                   "[d]\nRule=AND\nGroup=Hall\n");
        // The list begins with the empty name, meaning no group, and stays sorted. addGroup
        // refuses both a duplicate and the empty name, and inserts Boiler before Hall.
        QStringList groups {"", "Hall", "Pumps"};

        QVERIFY(addGroup(groups, "Boiler"));
        QVERIFY(!addGroup(groups, "Boiler"));
        QVERIFY(!addGroup(groups, ""));
        QCOMPARE(groups, (QStringList {"", "Boiler", "Hall", "Pumps"}));

        QStringList changed;
        // Renaming to another group's name or to the group's own name is refused and reports no
        // changed processes.
        QVERIFY(!renameGroup(groups, r.registry, "Hall", "Pumps", &changed));
        QVERIFY(!renameGroup(groups, r.registry, "Hall", "Hall", &changed));
        QVERIFY(changed.isEmpty());
        // The rename reports a and d, the processes whose Group changed, and the list is sorted
        // again with Area in Hall's old place.
        QVERIFY(renameGroup(groups, r.registry, "Hall", "Area", &changed));
        QCOMPARE(changed, (QStringList {"a", "d"}));
        QCOMPARE(groups, (QStringList {"", "Area", "Boiler", "Pumps"}));

        changed.clear();
        // Deleting Pumps clears b's group, so b is written without a Group line, and removes Pumps
        // from the list.
        deleteGroup(groups, r.registry, "Pumps", &changed);
        QCOMPARE(changed, QStringList {"b"});
        QCOMPARE(groups, (QStringList {"", "Area", "Boiler"}));
        QCOMPARE(r.written(), QByteArray("[a]\nRule=AND\nGroup=Area\n[b]\nRule=AND\n"
                                         "[c]\nRule=AND\n[d]\nRule=AND\nGroup=Area\n"));
    }

    // ------------------------------------------------- group rename refused

    void groupRenameRefusal_data()
    {
        // An empty caption means the rename is allowed. A text of "*" accepts any non-empty reason
        // from the name check, which runs before the existing-name test.
        QTest::addColumn<QString>("newName");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("text");

        const QString none;
        QTest::newRow("free name") << "Boilers" << none << none;
        QTest::newRow("another group's name")
            << "Pumps" << "Rename Process" << "Pumps already exists, so Hall will not be renamed";
        QTest::newRow("its own name")
            << "Hall" << "Rename Process" << "Hall already exists, so Hall will not be renamed";
        // pumps is accepted while Pumps exists, so the existing-name test compares letter case
        // exactly.
        QTest::newRow("letter case differs") << "pumps" << none << none;
        // The name check comes first: a listed name that is no valid name
        // cannot be in the list, but a section header mark never passes.
        QTest::newRow("bracket") << "Hall[2]" << "Process" << "*";
        QTest::newRow("comma") << "A,B" << "Process" << "*";
        QTest::newRow("leading blank") << " Pumps" << "Process"
                                       << "The name must not begin or end with a blank.";
        QTest::newRow("beyond Latin-1") << QString::fromUtf8("Pump\u20ac") << "Process" << "*";
    }

    void groupRenameRefusal()
    {
        QFETCH(QString, newName);
        QFETCH(QString, caption);
        QFETCH(QString, text);
        const QStringList groups {QString(), QStringLiteral("Hall"), QStringLiteral("Pumps")};
        // The groups include the empty name, as in the list the page keeps, and Hall is the group
        // being renamed.
        const GroupRefusal refusal = logicbench::groupRenameRefusal(groups, QStringLiteral("Hall"), newName);
        QCOMPARE(refusal.caption, caption);
        if (text == QLatin1String("*"))
            QVERIFY(!refusal.text.isEmpty());   // the name check's own reason
        else
            QCOMPARE(refusal.text, text);
        // isEmpty() must agree with an empty caption, so an allowed rename carries neither a
        // caption nor a text.
        QCOMPARE(refusal.isEmpty(), caption.isEmpty());
    }

    // ------------------------------------------------------- navigation

    void moduleNavigation_data()
    {
        // For the four alarm input and output tool paths, the result is the tool, a comma, the
        // module, a semicolon and the process name. Any other tool, or the same path in other
        // letter case, gives an empty string.
        QTest::addColumn<QString>("tool");
        QTest::addColumn<QString>("module");
        QTest::addColumn<QString>("expected");

        QTest::newRow("device inputs") << "Home/Alarms/Inputs/cZELK acquisition" << "Hall sensors"
                                       << "Home/Alarms/Inputs/cZELK acquisition,Hall sensors;Door_Open";
        QTest::newRow("driver status") << "Home/Alarms/Inputs/ZELK Driver Status" << "Link A"
                                       << "Home/Alarms/Inputs/ZELK Driver Status,Link A;Door_Open";
        QTest::newRow("device outputs") << "Home/Alarms/Outputs/Zelk Output" << "Siren"
                                        << "Home/Alarms/Outputs/Zelk Output,Siren;Door_Open";
        QTest::newRow("database outputs") << "Home/Alarms/Outputs/Database" << "Hall log"
                                          << "Home/Alarms/Outputs/Database,Hall log;Door_Open";
        QTest::newRow("not an alarm module page") << "Home/System/Instances Editor" << "Hall log"
                                                  << QString();
        QTest::newRow("tool letter case") << "home/alarms/outputs/database" << "Hall log" << QString();
        QTest::newRow("no tool") << QString() << "Hall log" << QString();
        QTest::newRow("module with ;") << "Home/Alarms/Outputs/Database" << "Hall;Other" << QString();
        QTest::newRow("module with ,") << "Home/Alarms/Outputs/Database" << "Hall,log"
                                       << "Home/Alarms/Outputs/Database,Hall,log;Door_Open";
    }

    void moduleNavigation()
    {
        QFETCH(QString, tool);
        QFETCH(QString, module);
        QFETCH(QString, expected);
        QCOMPARE(logicbench::moduleNavigation(tool, module, QStringLiteral("Door_Open")), expected);
    }

    // ------------------------------------------------------------ filter

    void filter_data()
    {
        // A pattern may match anywhere in the name. Pump* matches MainPump, while Pump? needs one
        // character after Pump. Case counts, "*" crosses "/", and [ou] is a set of characters.
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("shown");
        QTest::newRow("Pump* inside") << "Pump*" << "MainPump" << true;
        QTest::newRow("Pump? at the end") << "Pump?" << "MainPump" << false;
        QTest::newRow("Pump? inside") << "Pump?" << "MainPump2" << true;
        QTest::newRow("case counts") << "pump" << "MainPump" << false;
        QTest::newRow("A*B across /") << "A*B" << "A/B" << true;
        QTest::newRow("A*B far apart") << "A*B" << "xA/y/zBx" << true;
        QTest::newRow("A*B wrong order") << "A*B" << "B/A" << false;
        QTest::newRow("set") << "P[ou]mp" << "Pomp1" << true;
        QTest::newRow("set miss") << "P[ou]mp" << "Pamp1" << false;
        // The empty pattern passes every name. Text with no wildcard marks is searched for as
        // plain text, so ".", "+", "(", "|", "$" and a lone "[" match only themselves.
        QTest::newRow("empty") << "" << "anything" << true;
        QTest::newRow("dot is plain") << "a.b" << "axb" << false;
        QTest::newRow("plain text inside") << "Proc_0050" << "Proc_005012" << true;
        QTest::newRow("plain text with pattern marks") << "a+b(c)|$" << "xa+b(c)|$x" << true;
        QTest::newRow("plain text missing") << "Proc_0050" << "Proc_0051" << false;
        QTest::newRow("lone bracket") << "a[" << "xa[" << true;
        QTest::newRow("note text") << "<<filtered to contain processes with invalid input list>>"
                                   << "Pump" << false;
    }

    void filter()
    {
        QFETCH(QString, pattern);
        QFETCH(QString, name);
        QFETCH(bool, shown);
        // Both forms are checked: the compiled filter with nameFilterMatches, and the closure from
        // nameFilterTest that filterRows uses; the two must agree on every row.
        QCOMPARE(nameFilterMatches(nameFilter(pattern), name), shown);
        QCOMPARE(nameFilterTest(pattern)(name), shown);
    }
};

// QTEST_GUILESS_MAIN runs the tests with a QCoreApplication, so no GUI is needed for any of them.
QTEST_GUILESS_MAIN(TestListEditing)
#include "tst_listediting.moc"
