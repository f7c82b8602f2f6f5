// The processes made for driver-status inputs: names, groups, the order
// they are made in, and what reaches proc_def.cfg.

#include "linkguard/editing/processcreation.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

using namespace linkguard;
using zelk::InputProcesses;

// Lets ProcessOptions serve as a data column in makerMatchesInputByInput_data; QFETCH needs the
// metatype to read it back.
Q_DECLARE_METATYPE(linkguard::ProcessOptions)

namespace {

// A file that cannot be opened gives an empty array, so any comparison with expected contents then
// fails.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// True only when the file opened and every byte was written; a short write counts as failure.
bool writeAll(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// Builds an input whose workstations are given by number, in the order listed. byName is left
// alone, so tests that want "%2" filled set byName and driverName themselves. driverNumber is 40 +
// number, e.g. 41 for input 1.
cInput numericInput(int number, const QString &name, const QList<int> &workstations)
{
    cInput input(number, name);
    input.driverNumber = 40 + number;
    for (int w : workstations)
        input.workstations.append(w);
    return input;
}

// Every test shares these templates and changes only the ticks or single fields. Prefix "P_" turns
// input "A" into "P_A", workstation 3 gives "Ws 3 Overall", and only the driver group's templates
// hold "%2".
ProcessOptions options(bool ws, bool driver, bool global)
{
    ProcessOptions o;
    o.prefix = QStringLiteral("P_");
    o.group = QStringLiteral("Drivers");
    o.workstation = {ws, QStringLiteral("Ws %1 Overall"), QStringLiteral("Ws Overalls")};
    o.driver = {driver, QStringLiteral("Driver %2 Overall"), QStringLiteral("Drv %2 Overalls")};
    o.global = {global, QStringLiteral("All Drivers"), QStringLiteral("Global")};
    return o;
}

} // namespace

// The slots share one temporary directory. init runs before each of them and points m_path at the
// same proc_def.cfg, which each test overwrites.
class TestProcessCreation : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void beforeAndAfter();
    void inputProcessNames();
    void overallGroups();
    void orderOfCreation();
    void otherRuleLeftAloneAndReported();
    void refusedNames();
    void templates();
    void deleteAndSave();
    void makerMatchesInputByInput_data();
    void makerMatchesInputByInput();
    void joinsReachTheModelFirst();

private:
    QTemporaryDir m_dir;
    QString m_path;
    // Writes the text to m_path, then loads it into p. Returns false if the write fails or if load
    // reports anything other than Loaded.
    bool load(const QByteArray &text, InputProcesses &p)
    {
        return writeAll(m_path, text) && p.load(m_path) == InputProcesses::Load::Loaded;
    }
};

// Qt runs init before every test function, so m_path is set before any slot writes through load().
void TestProcessCreation::init()
{
    QVERIFY(m_dir.isValid());
    m_path = m_dir.filePath(QStringLiteral("proc_def.cfg"));
}

// An existing OR process for workstation 3 and a missing one for workstation 5. The first gets the
// input appended, the second is made, and the rest of the file is kept as it was.
void TestProcessCreation::beforeAndAfter()
{
    // Reading notes' file, with an overall process of workstation 3 that
    // an earlier session made.
    const QByteArray plant = "; Alarm processes of Plant1\n"
                             "[Boiler_Overall]\n"
                             "Rule=AND\n"
                             "Group=Plant\n"
                             "Inputs=P_Drv7_Presence,Other\n"
                             "Latch=Yes\n"
                             "[Other]\n"
                             "Rule=Input\n"
                             "Group=Plant\n"
                             "Inputs=3,1\n"
                             "[Ws 3 Overall]\n"
                             "Rule=OR\n"
                             "Group=Old group\n";
    // The existing OR section ends with its Inputs and Mask lines. After the save, the new input
    // is expected at the end of that Inputs line, with Mask kept below it.
    const QByteArray before = plant + "Inputs=Other\nMask=2\n";
    InputProcesses p;
    QVERIFY(load(before, p));
    cInput drv7(1, QStringLiteral("Drv7_Presence"));
    drv7.instanceMode = true;
    drv7.instance = QStringLiteral("Drv7");
    drv7.workstations.append(3);
    drv7.workstations.append(5);
    // Module 2 and input number 1 produce the "Inputs=2,1" line of the INPUT section in the
    // expected text.
    const zelk::cProcess *made = createProcessesForInput(p, 2, drv7, options(true, false, false));
    QVERIFY(made);
    QCOMPARE(made->name(), QStringLiteral("P_Drv7_Presence"));
    // Workstation 3 already has its OR process, so only workstation 5's is added. Workstation 3's
    // receives the input through appended() instead.
    QCOMPARE(p.added(), QStringList({"P_Drv7_Presence", "Ws 5 Overall"}));
    QCOMPARE(p.appended().value("Ws 3 Overall"), QStringList{"P_Drv7_Presence"});
    QVERIFY(p.takeProblems().isEmpty());
    QVERIFY(p.save(m_path));
    // A successful save leaves no changes pending.
    QVERIFY(!p.hasChanges());

    // New sections come after everything that was in the file, in order of creation: the INPUT
    // process first, then Ws 5 Overall.
    const QByteArray after = plant
                             + "Inputs=Other,P_Drv7_Presence\n"
                             "Mask=2\n"
                             "[P_Drv7_Presence]\n"
                             "Rule=INPUT\n"
                             "Group=Drivers\n"
                             "Inputs=2,1\n"
                             "[Ws 5 Overall]\n"
                             "Rule=OR\n"
                             "Group=Ws Overalls\n"
                             "Inputs=P_Drv7_Presence\n";
    QCOMPARE(readAll(m_path), after);

    // Read again: the made processes are there with their keys.
    InputProcesses again;
    QCOMPARE(again.load(m_path), InputProcesses::Load::Loaded);
    // ofInput finds the INPUT process by module and input number, both read back from its Inputs
    // line.
    QCOMPARE(again.ofInput(2, 1), QStringList{"P_Drv7_Presence"});
    QCOMPARE(again.process("Ws 3 Overall")->inputs(), QStringList({"Other", "P_Drv7_Presence"}));
}

void TestProcessCreation::inputProcessNames()
{
    InputProcesses p;
    // Both sections block the name despite their different case. P_… and Copy1_of_… are taken, so
    // the first free copy number is 2.
    QVERIFY(load("[p_drv7_presence]\nRule=AND\n[COPY1_OF_P_DRV7_PRESENCE]\nRule=NOT\n", p));
    const cInput input = numericInput(1, QStringLiteral("Drv7_Presence"), {});
    const ProcessOptions o = options(false, false, false);
    // A name any section has in any letter case is taken.
    QCOMPARE(createProcessesForInput(p, 2, input, o)->name(),
             QStringLiteral("Copy2_of_P_Drv7_Presence"));
    QCOMPARE(createProcessesForInput(p, 2, input, o)->name(),
             QStringLiteral("Copy3_of_P_Drv7_Presence"));

    InputProcesses empty;
    QVERIFY(load("", empty));
    // The test now expects this debug message from the calls below instead of failing on it.
    QTest::ignoreMessage(QtDebugMsg, "ZELK Acq :PROC LIST EMPTY!!!");
    // Each repeat of the same input finds its earlier names taken: P_Drv7_Presence, then
    // Copy1_of_…, then Copy2_of_….
    QCOMPARE(createProcessesForInput(empty, 2, input, o)->name(), QStringLiteral("P_Drv7_Presence"));
    QCOMPARE(createProcessesForInput(empty, 2, input, o)->name(),
             QStringLiteral("Copy1_of_P_Drv7_Presence"));
    QCOMPARE(createProcessesForInput(empty, 2, input, o)->name(),
             QStringLiteral("Copy2_of_P_Drv7_Presence"));
    // The copy-named process still carries the module, the input number and the INPUT group from
    // the options.
    const zelk::cProcess *last = empty.process("Copy2_of_P_Drv7_Presence");
    QCOMPARE(last->module(), 2);
    QCOMPARE(last->input(), 1);
    QCOMPARE(last->group(), QStringLiteral("Drivers"));
    QCOMPARE(last->rule(), QStringLiteral("INPUT"));

    // No module open: nothing made.
    QVERIFY(!createProcessesForInput(empty, -1, input, o));
}

void TestProcessCreation::overallGroups()
{
    InputProcesses p;
    QVERIFY(load("[Unrelated]\nRule=AND\n", p));
    const ProcessOptions o = options(true, true, true);
    // A is gathered once per workstation in every group. It therefore appears twice in the driver
    // and global processes but once in each workstation process.
    createProcessesForInput(p, 2, numericInput(1, "A", {3, 5}), o);
    createProcessesForInput(p, 2, numericInput(2, "B", {3}), o);
    createProcessesForInput(p, 2, numericInput(3, "C", {}), o);
    cInput byName = numericInput(4, "D", {5});
    // Only with byName set does the driver name fill "%2". D thus gets "Driver infodriver Overall"
    // of its own instead of joining the blank-named one.
    byName.byName = true;
    byName.driverName = QStringLiteral("infodriver");
    createProcessesForInput(p, 2, byName, o);

    QCOMPARE(p.process("Ws 3 Overall")->inputs(), QStringList({"P_A", "P_B"}));
    QCOMPARE(p.process("Ws 5 Overall")->inputs(), QStringList({"P_A", "P_D"}));
    // Numeric inputs have no driver name: two blanks, one process for all.
    QCOMPARE(p.process("Driver  Overall")->inputs(), QStringList({"P_A", "P_A", "P_B"}));
    QCOMPARE(p.process("Driver  Overall")->group(), QStringLiteral("Drv  Overalls"));
    QCOMPARE(p.process("Driver infodriver Overall")->inputs(), QStringList{"P_D"});
    // The global group lists an input once per workstation.
    QCOMPARE(p.process("All Drivers")->inputs(), QStringList({"P_A", "P_A", "P_B", "P_D"}));
    // An input without workstations joins nothing.
    QVERIFY(p.process("P_C"));
    for (const zelk::cProcess *process : p.processes())
        QVERIFY(!process->inputs().contains("P_C"));

    // Reading the file back shows the repeats and the OR rule survive a save.
    QVERIFY(p.save(m_path));
    InputProcesses again;
    QCOMPARE(again.load(m_path), InputProcesses::Load::Loaded);
    QCOMPARE(again.process("All Drivers")->inputs(), QStringList({"P_A", "P_A", "P_B", "P_D"}));
    QCOMPARE(again.process("Driver  Overall")->rule(), QStringLiteral("OR"));
}

void TestProcessCreation::orderOfCreation()
{
    InputProcesses p;
    QVERIFY(load("[All Drivers]\nRule=OR\nInputs=X\n", p));
    const ProcessOptions o = options(true, true, true);
    // A's workstations are listed 5 then 3, so Ws 5 Overall is added before Ws 3 Overall: list
    // order, not number order.
    cInput a = numericInput(1, "A", {5, 3});
    a.byName = true;
    a.driverName = QStringLiteral("drv");
    createProcessesForInput(p, 2, a, o);
    createProcessesForInput(p, 2, numericInput(2, "B", {7}), o);
    // Per input: its INPUT process, then the workstation group for each workstation, then the
    // driver group. The global group adds nothing because All Drivers is already in the file.
    QCOMPARE(p.added(), QStringList({"P_A", "Ws 5 Overall", "Ws 3 Overall", "Driver drv Overall",
                                     "P_B", "Ws 7 Overall", "Driver  Overall"}));
    // The file's OR process gathers them in the same order, repeats kept.
    QCOMPARE(p.appended().value("All Drivers"), QStringList({"P_A", "P_A", "P_B"}));
    QVERIFY(p.save(m_path));
    InputProcesses again;
    QCOMPARE(again.load(m_path), InputProcesses::Load::Loaded);
    QCOMPARE(again.process("All Drivers")->inputs(), QStringList({"X", "P_A", "P_A", "P_B"}));
}

void TestProcessCreation::otherRuleLeftAloneAndReported()
{
    // "ws 3 overall" matches "Ws 3 Overall" whatever the case, and as an AND process it must not
    // be touched.
    const QByteArray before = "[ws 3 overall]\nRule=AND\nInputs=Q\n[P_Other]\nRule=INPUT\nInputs=1,1\n";
    InputProcesses p;
    QVERIFY(load(before, p));
    ProcessOptions o = options(true, false, true);
    // Points the global group at an existing INPUT process, a second kind of name that is not an
    // OR process.
    o.global.nameTemplate = QStringLiteral("P_Other");
    // Refused overall processes do not stop the INPUT process from being made and returned.
    QVERIFY(createProcessesForInput(p, 2, numericInput(1, "A", {3, 5}), o));
    QCOMPARE(p.added(), QStringList({"P_A", "Ws 5 Overall"}));
    QCOMPARE(p.takeProblems(),
             QStringList({"Process \"Ws 3 Overall\" exists and is not an OR process: input "
                          "processes were not added to it.",
                          "Process \"P_Other\" exists and is not an OR process: input processes "
                          "were not added to it."}));
    QVERIFY(p.save(m_path));
    // The file's existing sections come out byte for byte; only new sections follow them.
    QVERIFY(readAll(m_path).startsWith(before));
}

void TestProcessCreation::refusedNames()
{
    InputProcesses p;
    QVERIFY(load("[X]\nRule=AND\n", p));
    ProcessOptions o = options(true, false, false);
    // A comma in the name, or a trailing space on the next line, refuses the INPUT process. Null
    // is returned and no overall process is attempted.
    QVERIFY(!createProcessesForInput(p, 2, numericInput(1, "a,b", {3}), o));
    QVERIFY(!createProcessesForInput(p, 2, numericInput(2, "trail ", {3}), o));
    o.workstation.nameTemplate = QStringLiteral("Ws [%1]");
    // A bracket in the overall name refuses only that overall process; P_C is still made.
    QVERIFY(createProcessesForInput(p, 2, numericInput(3, "C", {3}), o));
    o.workstation.nameTemplate = QStringLiteral("Ws %1");
    // An "=" in the overall group refuses the overall process; the INPUT process P_D is still
    // made.
    o.workstation.groupTemplate = QStringLiteral("G=%1");
    QVERIFY(createProcessesForInput(p, 2, numericInput(4, "D", {4}), o));
    // An unacceptable INPUT group refuses the INPUT process itself.
    o.group = QStringLiteral("g,h");
    QVERIFY(!createProcessesForInput(p, 2, numericInput(5, "E", {4}), o));

    QCOMPARE(p.added(), QStringList({"P_C", "P_D"}));
    const QStringList problems = p.takeProblems();
    // Each refusal leaves one problem, in the order the calls made them.
    QCOMPARE(problems.size(), 5);
    QVERIFY(problems.at(0).startsWith("Process \"P_a,b\" not made: "));
    QVERIFY(problems.at(1).startsWith("Process \"P_trail \" not made: "));
    QVERIFY(problems.at(2).startsWith("Overall process \"Ws [3]\" of P_C not made: "));
    QVERIFY(problems.at(3).startsWith("Overall process \"Ws 4\" not made, its group \"G=4\""));
    QVERIFY(problems.at(4).startsWith("Process \"P_E\" not made, its group \"g,h\""));
}

void TestProcessCreation::templates()
{
    cInput input = numericInput(1, "In%1", {3});
    input.driverName = QStringLiteral("d%1");
    // Driver names count only for inputs whose workstations come from them.
    QCOMPARE(expandOverallTemplate("Ws %1 %2 %3 %%1", 3, input), QStringLiteral("Ws 3  %3 %3"));
    input.byName = true;
    // One pass: a "%1" inside a substituted text stays.
    QCOMPARE(expandOverallTemplate("%2/%1", 12, input), QStringLiteral("d%1/12"));

    InputProcesses p;
    QVERIFY(load("[X]\nRule=AND\n", p));
    // The input's own name is never expanded, so "In%1" stays as it is in P_In%1.
    QCOMPARE(createProcessesForInput(p, 2, input, options(false, false, false))->name(),
             QStringLiteral("P_In%1"));
}

void TestProcessCreation::deleteAndSave()
{
    // The file uses \r\n line endings, which the saved text is expected to keep.
    const QByteArray before = "[Keep]\r\nRule=AND\r\nInputs=P_Old\r\n"
                              "[P_Old]\r\nRule=INPUT\r\nGroup=G\r\nInputs=2,9\r\n";
    InputProcesses p;
    QVERIFY(load(before, p));
    createProcessesForInput(p, 2, numericInput(1, "New", {3}), options(true, false, false));
    p.remove(QStringLiteral("P_Old"));
    QVERIFY(p.save(m_path));
    const QByteArray after = readAll(m_path);
    // P_New takes the place where P_Old stood and uses the file's \r\n ending. Keep still lists
    // P_Old, because removing a process does not edit the inputs that name it.
    QVERIFY2(after.startsWith("[Keep]\r\nRule=AND\r\nInputs=P_Old\r\n[P_New]\r\n"), after);
    QVERIFY(!after.contains("[P_Old]"));
    InputProcesses again;
    QCOMPARE(again.load(m_path), InputProcesses::Load::Loaded);
    QVERIFY(!again.process("P_Old"));
    QCOMPARE(again.process("Ws 3 Overall")->inputs(), QStringList{"P_New"});

    // A failed save keeps the changes and the file.
    createProcessesForInput(again, 2, numericInput(2, "Later", {}), options(false, false, false));
    // A directory that does not exist makes the save fail.
    const QString blocked = m_dir.filePath(QStringLiteral("missing/proc_def.cfg"));
    QVERIFY(!again.save(blocked));
    // After the failed save, added() still lists what was made.
    QCOMPARE(again.added(), QStringList{"P_Later"});
}

void TestProcessCreation::makerMatchesInputByInput_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<ProcessOptions>("o");

    // All Drivers is an OR process with extra keys. "ws 3 overall" is AND and gets refused as an
    // overall process. P_B already exists, so input B gets a copy name.
    const QByteArray plant = "[All Drivers]\nRule=OR\nGroup=Global\nInputs=X\nLatch=1\n"
                             "[ws 3 overall]\nRule=AND\nInputs=Q\n"
                             "[P_B]\nRule=INPUT\nInputs=1,1\n";
    QTest::newRow("three groups") << plant << options(true, true, true);
    ProcessOptions refused = options(true, true, true);
    refused.workstation.nameTemplate = QStringLiteral("Ws [%1]");
    // Refuses an overall name in one group and an overall group in another, so problems come from
    // two groups.
    refused.driver.groupTemplate = QStringLiteral("G=%2");
    QTest::newRow("refused names") << plant << refused;
    ProcessOptions meeting = options(true, false, true);
    // Overall names that collide with input names. Input A makes P_D (global) and P_3 (workstation
    // 3), so inputs D and "3" later find their names taken.
    meeting.global.nameTemplate = QStringLiteral("P_D");
    meeting.workstation.nameTemplate = QStringLiteral("P_%1");
    QTest::newRow("overall names meet input names") << QByteArray("[X]\nRule=AND\n") << meeting;
}

// One maker for many inputs makes, notes, reports and saves what making
// the inputs one by one does.
void TestProcessCreation::makerMatchesInputByInput()
{
    QFETCH(QByteArray, file);
    QFETCH(ProcessOptions, o);
    QList<cInput> inputs;
    // B repeats workstation 5, C has none, and "a,b" is refused. Together they cover joins to a
    // target already seen, an input that joins nothing, and an input that makes nothing.
    inputs << numericInput(1, "A", {3, 5}) << numericInput(2, "B", {5, 3, 5})
           << numericInput(3, "C", {}) << numericInput(4, "a,b", {3}) << numericInput(5, "D", {7});
    // N0 and N2 share driver name drv, so N2 finds the kept target through its key; N1's drv2 gets
    // a target of its own.
    for (int i = 0; i < 3; ++i) {
        cInput byName = numericInput(6 + i, "N" + QString::number(i), {3, 7});
        byName.byName = true;
        byName.driverName = i == 1 ? QStringLiteral("drv2") : QStringLiteral("drv");
        inputs << byName;
    }
    inputs << numericInput(9, "3", {3});

    InputProcesses one, many;
    QVERIFY(load(file, one));
    QVERIFY(load(file, many));
    QStringList madeOne, madeMany;
    // The reference run: a fresh maker for each input.
    for (const cInput &input : std::as_const(inputs)) {
        const zelk::cProcess *made = createProcessesForInput(one, 2, input, o);
        madeOne << (made ? made->name() : QString());
    }
    // One maker for all inputs, so targets and pending joins carry over from one input to the
    // next.
    ProcessMaker maker(many, 2, o);
    for (const cInput &input : std::as_const(inputs)) {
        const zelk::cProcess *made = maker.make(input);
        madeMany << (made ? made->name() : QString());
    }
    // Joins to OR processes made in this run are kept aside until finish(); without this call the
    // inputs() comparisons below could differ.
    maker.finish();
    QCOMPARE(madeMany, madeOne);
    QCOMPARE(many.added(), one.added());
    QCOMPARE(many.appended(), one.appended());
    QCOMPARE(many.problems(), one.problems());
    // Names made out of name order ("P_3" after "P_N2") find their place.
    QCOMPARE(many.processes().keys(), one.processes().keys());
    QVERIFY(std::is_sorted(many.processes().keyBegin(), many.processes().keyEnd()));
    for (const QString &name : one.added())
        QCOMPARE(many.process(name)->inputs(), one.process(name)->inputs());

    QVERIFY(one.save(m_path));
    const QByteArray savedOne = readAll(m_path);
    // The file is reset to the starting text before the second save, so both saves start from the
    // same file and equal bytes mean equal edits.
    QVERIFY(writeAll(m_path, file));
    QVERIFY(many.save(m_path));
    QCOMPARE(readAll(m_path), savedOne);
}

// The inputs a maker keeps aside reach their OR processes before the
// model saves them or deletes a process: a save while the maker lives
// writes them, and a deletion leaves the maker nothing to write into.
void TestProcessCreation::joinsReachTheModelFirst()
{
    InputProcesses p;
    QVERIFY(load("[Other]\nRule=OR\nInputs=X\n", p));
    {
        ProcessMaker maker(p, 2, options(true, false, false));
        QVERIFY(maker.make(numericInput(1, "A", {3})));
        // B joins Ws 3 Overall, which this maker made, so the join waits in the maker instead of
        // reaching the process.
        QVERIFY(maker.make(numericInput(2, "B", {3})));
        // The save delivers the pending join first, which is why the file lists both A and B.
        QVERIFY(p.save(m_path));
        QVERIFY(readAll(m_path).contains("[Ws 3 Overall]\nRule=OR\nGroup=Ws Overalls\nInputs=P_A,P_B\n"));
        QVERIFY(maker.make(numericInput(3, "C", {5})));
        QVERIFY(maker.make(numericInput(4, "D", {5})));
        // D's join to Ws 5 Overall is pending here. The removal delivers it first, so the maker's
        // destructor has nothing left to write into the removed process.
        p.remove(QStringLiteral("Ws 5 Overall"));
    }
    QVERIFY(!p.process(QStringLiteral("Ws 5 Overall")));
    QCOMPARE(p.process(QStringLiteral("Ws 3 Overall"))->inputs(), (QStringList {"P_A", "P_B"}));
}

QTEST_GUILESS_MAIN(TestProcessCreation)
#include "tst_process_creation.moc"
