// The processes of an alarm system as an input editor sees them, without a
// widget: reading proc_def.cfg with its reload check, the processes of
// inputs, the changes made (processes made, inputs appended to OR
// processes, processes deleted) and their key-by-key save.

#include "config_alarm_utilities/modules/inputprocesses.h"
#include "platform/profile/profile.h"
#include "platform/profile/profile_qt.h"
#include "platform/host/testsupport/locked_folder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QScopeGuard>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace zelk;

namespace {

const QByteArray kFile = "; processes\n"
                         "[Pump_Overall]\nRule=OR\nGroup=Pumps\nInputs=P_Pump1\nNotes=weekly\n"
                         "[P_Pump1]\nRule=Input\nGroup=G\nInputs=3,1\n"
                         "[P_Old]\nRule=INPUT\nInputs=3,4\n"
                         "[Both]\nRule=AND\nInputs=P_Pump1,P_Old\n";

bool put(const QString &path, const QByteArray &bytes, const QDateTime &when = {})
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        return false;
    return !when.isValid() || f.setFileTime(when, QFileDevice::FileModificationTime);
}

QByteArray get(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

class TestInputProcesses : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void readingAndReloadCheck();
    void processesOfInputs();
    void makingAndDeleting();
    void makingRules();
    void namesBeyondLatin1Refused();
    void deletingReachesEveryNameOfTheSection();
    void deletingManyIsDeletingEach();
    void saveUpdatesKeyByKey();
    void byteOrderMarkBeforeFirstProcess();
    void saveWritesWhatKeysWrite_data();
    void saveWritesWhatKeysWrite();
    void changesSurviveAnotherPagesSave();
    void appendedInputsKeepQuotedNames();
    void failedSaveKeepsChanges();
    void editsStayWithTheirModel_data();
    void editsStayWithTheirModel();
    void otherBytesOfTheSameStampReadAgain();

private:
    QTemporaryDir m_dir;
    QString m_path;
};

void TestInputProcesses::init()
{
    QVERIFY(m_dir.isValid());
    m_path = m_dir.filePath("proc_def.cfg");
    QVERIFY(put(m_path, kFile, QDateTime(QDate(2020, 3, 1), QTime(9, 0))));
}

void TestInputProcesses::readingAndReloadCheck()
{
    InputProcesses p;
    QCOMPARE(p.load(m_dir.filePath("none.cfg")), InputProcesses::Load::Missing);
    QVERIFY(!p.isLoaded());
    QCOMPARE(p.load(m_path), InputProcesses::Load::Loaded);
    QCOMPARE(p.processes().keys(), (QStringList {"Both", "P_Old", "P_Pump1", "Pump_Overall"}));
    QCOMPARE(p.process("P_Pump1")->rule(), QStringLiteral("INPUT"));
    QVERIFY(p.process("Both")->rule().isEmpty());   // known by name only
    QCOMPARE(p.load(m_path), InputProcesses::Load::Unchanged);

    // Rewritten in the same second with another size: read again, and the
    // changes not in the file stay on top of it.
    p.noteRemoved("P_Old");
    QVERIFY(put(m_path, kFile + "[Extra]\nRule=OR\n", QDateTime(QDate(2020, 3, 1), QTime(9, 0))));
    QCOMPARE(p.load(m_path), InputProcesses::Load::Loaded);
    QVERIFY(p.process("Extra"));
    QVERIFY(!p.process("P_Old"));
    QCOMPARE(p.removed(), QStringList {"P_Old"});

    // Another system's file: the changes made for this one are dropped.
    const QString other = m_dir.filePath("other.cfg");
    QVERIFY(put(other, "[Q]\nRule=OR\n"));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^ZELK Acq :process changes of .* dropped for "));
    QCOMPARE(p.load(other), InputProcesses::Load::Loaded);
    QVERIFY(!p.hasChanges());
    QCOMPARE(p.processes().keys(), QStringList {"Q"});

    // Asked to read again whatever the stamp.
    p.setUnloaded();
    QCOMPARE(p.load(other), InputProcesses::Load::Loaded);
}

void TestInputProcesses::processesOfInputs()
{
    InputProcesses p;
    QTest::ignoreMessage(QtDebugMsg, "ZELK Acq :NO PROCS LOADED!!! - none to find");
    QVERIFY(p.ofInput(3, 1).isEmpty());
    QCOMPARE(p.load(m_path), InputProcesses::Load::Loaded);
    p.insert("P_Second", new cProcess(3, 1, "G", "P_Second"));
    QCOMPARE(p.ofInput(3, 1), (QStringList {"P_Pump1", "P_Second"}));
    QVERIFY(p.ofInput(4, 1).isEmpty());
    QCOMPARE(p.ofInputs(3, {1, 4}), (QStringList {"P_Old", "P_Pump1", "P_Second"}));
    QVERIFY(p.ofInputs(3, {}).isEmpty());
    QCOMPARE(p.inputNumbersNamed(3), (QSet<int> {1, 4}));
    QCOMPARE(p.modulesNamed(), QSet<int> {3});
    QVERIFY(!p.hasChanges());   // insert notes no change
}

void TestInputProcesses::makingRules()
{
    // The rules both input editors make processes by: names any section
    // has in any letter case are taken, what fails the item-name rule is
    // not made and is noted once, a process of another rule takes nothing.
    InputProcesses p;
    QCOMPARE(p.load(m_path), InputProcesses::Load::Loaded);
    QCOMPARE(p.makeInputProcess(3, 7, "G", "p_pump1")->name(), QStringLiteral("Copy1_of_p_pump1"));
    QCOMPARE(p.makeInputProcess(3, 7, "G", "P_PUMP1")->name(), QStringLiteral("Copy2_of_P_PUMP1"));
    QCOMPARE(p.makeInputProcess(3, 7, "G", "COPY1_OF_P_PUMP1")->name(),
             QStringLiteral("Copy1_of_COPY1_OF_P_PUMP1"));
    QVERIFY(!p.makeInputProcess(3, 8, "G", "a]b"));
    QVERIFY(!p.makeInputProcess(3, 8, "G,H", "Fine"));
    QVERIFY(p.gatherInto("pump_overall", "Ignored", "Fine2"));
    QVERIFY(p.gatherInto("pump_overall", "Ignored", "Fine2"));
    QCOMPARE(p.process("Pump_Overall")->inputs(), (QStringList {"P_Pump1", "Fine2", "Fine2"}));
    QCOMPARE(p.process("Pump_Overall")->group(), QStringLiteral("Pumps"));
    QVERIFY(!p.gatherInto("BOTH", "", "Fine2"));
    QVERIFY(!p.gatherInto("BOTH", "", "Fine3"));
    QVERIFY(!p.gatherInto("P_Old", "", "Fine3"));
    QVERIFY(!p.gatherInto("x,y", "", "Fine3"));
    QCOMPARE(p.problems().size(), 5);
    QVERIFY(p.problems().at(0).startsWith("Process \"a]b\" not made: "));
    QVERIFY(p.problems().at(2).startsWith("Process \"BOTH\" exists and is not an OR process"));
    QCOMPARE(p.takeProblems().size(), 5);
    QVERIFY(p.problems().isEmpty());

    // Templates: one pass with the caller's marks.
    QCOMPARE(expandProcessTemplate("%1-%2-%3-%", {{QLatin1Char('1'), "a%2"}, {QLatin1Char('2'), "b"}}),
             QStringLiteral("a%2-b-%3-%"));

    // Repeats appended to a process of the file stay when saved, and a
    // second save of the same text adds nothing.
    QVERIFY(p.save(m_path));
    InputProcesses again;
    QCOMPARE(again.load(m_path), InputProcesses::Load::Loaded);
    QCOMPARE(again.process("Pump_Overall")->inputs(), (QStringList {"P_Pump1", "Fine2", "Fine2"}));
}

// proc_def.cfg is Latin-1: names that differ only in characters it lacks
// would become one section ("Pumpe?A"), so such names and groups are not
// made; Latin-1 letters are kept as they are.
void TestInputProcesses::namesBeyondLatin1Refused()
{
    InputProcesses p;
    QCOMPARE(p.load(m_path), InputProcesses::Load::Loaded);
    QVERIFY(!p.makeInputProcess(1, 2, "G", QStringLiteral("Pumpe\u2192A")));
    QVERIFY(!p.makeInputProcess(1, 3, "G", QStringLiteral("Pumpe\u2190A")));
    QVERIFY(!p.makeInputProcess(1, 4, QStringLiteral("Gruppe \u20ac"), "Fine"));
    QVERIFY(!p.gatherInto(QStringLiteral("Alle\u2192"), "G", "P_Pump1"));
    const QString latin1 = QStringLiteral("Pumpe \u00e9\u00df");
    QVERIFY(p.makeInputProcess(1, 5, QStringLiteral("Gr\u00fcn"), latin1));
    QCOMPARE(p.problems().size(), 4);
    for (const QString &problem : p.problems())
        QVERIFY2(problem.endsWith("The name must hold only Latin-1 characters."), qPrintable(problem));
    QVERIFY(p.save(m_path));
    InputProcesses again;
    QCOMPARE(again.load(m_path), InputProcesses::Load::Loaded);
    QCOMPARE(again.processes().size(), 5);
    QVERIFY(again.process(latin1));
    QCOMPARE(again.process(latin1)->group(), QStringLiteral("Gr\u00fcn"));
}

void TestInputProcesses::deletingReachesEveryNameOfTheSection()
{
    // "pump_overall" and "Pump_Overall" are one section to proc_def.cfg:
    // deleting the one drops what is pending for the other, so the save
    // does not write back the section it deletes.
    QVERIFY(put(m_path, kFile + "[pump_overall]\nRule=OR\nInputs=Z\n"));
    InputProcesses p;
    QCOMPARE(p.load(m_path), InputProcesses::Load::Loaded);
    QVERIFY(p.gatherInto("Pump_Overall", "", "P_New"));
    p.remove("pump_overall");
    QVERIFY(!p.process("Pump_Overall") && !p.process("pump_overall"));
    QVERIFY(p.appended().isEmpty());
    QVERIFY(p.save(m_path));
    InputProcesses again;
    QCOMPARE(again.load(m_path), InputProcesses::Load::Loaded);
    QVERIFY(again.sectionOf("PUMP_OVERALL").isNull());
    QVERIFY(again.process("P_Pump1"));
}

void TestInputProcesses::deletingManyIsDeletingEach()
{
    // Deleting the processes of many inputs at once (the input editors'
    // delete with "Yes") leaves what deleting them one by one leaves: the
    // deleted names once each in order, the processes made and appended
    // to that remain, the processes held and the file saved.
    QVERIFY(put(m_path, kFile + "[pump_overall]\nRule=OR\nInputs=Z\n"));
    const QStringList names {"P_Made2", "pump_overall", "P_Old", "Nowhere", "P_Made2",
                             "All", "P_Old", "P_Made4"};
    auto prepare = [this](InputProcesses &p) {
        QCOMPARE(p.load(m_path), InputProcesses::Load::Loaded);
        p.remove("P_Gone");
        for (int i = 1; i <= 5; ++i) {
            const QString name = QStringLiteral("P_Made") + QString::number(i);
            QVERIFY(p.makeInputProcess(3, 10 + i, "G", name));
            p.addToOverall("All", "Plant", name);
            p.addToOverall("Pump_Overall", "", name);
        }
        p.noteAdded("P_Made4");
    };
    InputProcesses each;
    prepare(each);
    for (const QString &name : names)
        each.remove(name);
    InputProcesses many;
    prepare(many);
    many.remove(names);

    QCOMPARE(many.removed(), each.removed());
    QCOMPARE(many.removed(),
             (QStringList {"P_Gone", "P_Made2", "pump_overall", "P_Old", "Nowhere", "All", "P_Made4"}));
    QCOMPARE(many.added(), each.added());
    QCOMPARE(many.added(), (QStringList {"P_Made1", "P_Made3", "P_Made5"}));
    QCOMPARE(many.appended(), each.appended());
    QCOMPARE(many.processes().keys(), each.processes().keys());

    const QString other = m_dir.filePath("many.cfg");
    QFile::remove(other);
    QVERIFY(QFile::copy(m_path, other));
    QVERIFY(each.save(m_path));
    QVERIFY(many.save(other));
    QCOMPARE(get(other), get(m_path));
    QVERIFY(!get(m_path).contains("P_Made2"));
    QVERIFY(get(m_path).contains("[P_Made5]"));
}

void TestInputProcesses::makingAndDeleting()
{
    InputProcesses p;
    QCOMPARE(p.load(m_path), InputProcesses::Load::Loaded);
    cProcess *made = p.addInputProcess(3, 2, "G", "P_New");
    QCOMPARE(made->module(), 3);
    QCOMPARE(p.added(), QStringList {"P_New"});

    // An OR process of the file (in another letter case) gains the input
    // when saved; a new one is made; one of another rule is left alone.
    QCOMPARE(p.addToOverall("PUMP_OVERALL", "X", "P_New"), InputProcesses::Overall::Joined);
    QCOMPARE(p.process("Pump_Overall")->inputs(), (QStringList {"P_Pump1", "P_New"}));
    QCOMPARE(p.appended().value("Pump_Overall"), QStringList {"P_New"});
    QVERIFY(!p.process("PUMP_OVERALL"));
    QCOMPARE(p.addToOverall("All", "Plant", "P_New"), InputProcesses::Overall::Made);
    QCOMPARE(p.addToOverall("All", "Plant", "P_Pump1"), InputProcesses::Overall::Joined);
    QCOMPARE(p.process("All")->inputs(), (QStringList {"P_New", "P_Pump1"}));
    QVERIFY(!p.appended().contains("All"));   // made here: written whole
    QCOMPARE(p.addToOverall("both", "", "P_New"), InputProcesses::Overall::NotOr);
    QCOMPARE(p.added(), (QStringList {"P_New", "All"}));

    // A deleted process is no longer made nor appended to.
    p.remove("All");
    p.remove("Pump_Overall");
    p.remove("All");
    QCOMPARE(p.removed(), (QStringList {"All", "Pump_Overall"}));
    QCOMPARE(p.added(), QStringList {"P_New"});
    QVERIFY(p.appended().isEmpty());
    QVERIFY(!p.process("All"));

    // Taken out and put back: the same changes.
    ProcessChanges changes = p.takeChanges();
    QVERIFY(!p.hasChanges());
    QCOMPARE(changes.made, QStringList {"P_New"});
    p.clear();
    p.restoreChanges(std::move(changes));
    QCOMPARE(p.added(), QStringList {"P_New"});
    QCOMPARE(p.removed(), (QStringList {"All", "Pump_Overall"}));
    QCOMPARE(p.processes().keys(), QStringList {"P_New"});

    // A made process deleted without a trace of the deletion (its name
    // stays noted) and made again is noted once; so is a name noted before
    // its process is made.
    InputProcesses q;
    QCOMPARE(q.load(m_path), InputProcesses::Load::Loaded);
    QVERIFY(q.makeInputProcess(3, 4, "G", "P_Again"));
    q.erase("P_Again");
    QCOMPARE(q.makeInputProcess(3, 4, "G", "P_Again")->name(), QString("P_Again"));
    q.noteAdded("P_Later");
    QCOMPARE(q.makeInputProcess(3, 5, "G", "P_Later")->name(), QString("P_Later"));
    QCOMPARE(q.addToOverall("All", "Plant", "P_Later"), InputProcesses::Overall::Made);
    QCOMPARE(q.added(), (QStringList {"P_Again", "P_Later", "All"}));
    QVERIFY(q.madeOrProcess("All"));
}

void TestInputProcesses::saveUpdatesKeyByKey()
{
    InputProcesses p;
    QCOMPARE(p.load(m_path), InputProcesses::Load::Loaded);
    QVERIFY(!p.save(QString()));
    p.remove("P_Old");
    p.addInputProcess(3, 2, "G", "P_New");
    p.addToOverall("Pump_Overall", "", "P_New");
    QVERIFY(p.save(m_path));
    QVERIFY(!p.hasChanges());
    // Other keys, comments and sections stay where they were.
    QCOMPARE(get(m_path), QByteArray("; processes\n"
                                     "[Pump_Overall]\nRule=OR\nGroup=Pumps\nInputs=P_Pump1,P_New\n"
                                     "Notes=weekly\n"
                                     "[P_Pump1]\nRule=Input\nGroup=G\nInputs=3,1\n"
                                     "[Both]\nRule=AND\nInputs=P_Pump1,P_Old\n"
                                     "[P_New]\nRule=INPUT\nGroup=G\nInputs=3,2\n"));
    // Nothing to write: the file is not touched.
    const QDateTime before = QFileInfo(m_path).lastModified();
    QVERIFY(p.save(m_path));
    QCOMPARE(QFileInfo(m_path).lastModified(), before);
}

// An editor's UTF-8 byte-order mark before the first section: the save
// finds that process as the page read it (its inputs joined, its deletion
// carried out), and the mark stays.
void TestInputProcesses::byteOrderMarkBeforeFirstProcess()
{
    const QByteArray bom = "\xef\xbb\xbf";
    QVERIFY(put(m_path, bom + kFile.mid(kFile.indexOf('['))));
    InputProcesses p;
    QCOMPARE(p.load(m_path), InputProcesses::Load::Loaded);
    QVERIFY(p.process("Pump_Overall"));
    p.addInputProcess(3, 2, "G", "P_New");
    QCOMPARE(p.addToOverall("Pump_Overall", "", "P_New"), InputProcesses::Overall::Joined);
    QVERIFY(p.save(m_path));
    QCOMPARE(get(m_path), bom + "[Pump_Overall]\nRule=OR\nGroup=Pumps\nInputs=P_Pump1,P_New\nNotes=weekly\n"
                                "[P_Pump1]\nRule=Input\nGroup=G\nInputs=3,1\n"
                                "[P_Old]\nRule=INPUT\nInputs=3,4\n"
                                "[Both]\nRule=AND\nInputs=P_Pump1,P_Old\n"
                                "[P_New]\nRule=INPUT\nGroup=G\nInputs=3,2\n");
    QCOMPARE(p.load(m_path), InputProcesses::Load::Loaded);
    p.remove("Pump_Overall");
    QVERIFY(p.save(m_path));
    QCOMPARE(get(m_path), bom + "[P_Pump1]\nRule=Input\nGroup=G\nInputs=3,1\n"
                                "[P_Old]\nRule=INPUT\nInputs=3,4\n"
                                "[Both]\nRule=AND\nInputs=P_Pump1,P_Old\n"
                                "[P_New]\nRule=INPUT\nGroup=G\nInputs=3,2\n");
}

void TestInputProcesses::saveWritesWhatKeysWrite_data()
{
    QTest::addColumn<QByteArray>("before");      // null: no file
    QTest::addColumn<QByteArray>("afterLoad");   // appended on disk after the read
    QTest::addColumn<QStringList>("removed");
    QTest::addColumn<QStringList>("made");       // "OR:" + name: an OR process
    QTest::addColumn<QString>("group");
    QTest::addColumn<bool>("written");
    QTest::addColumn<int>("appends");            // runs of sections appended as text

    const QStringList made = {"P_New", "OR:All_New", "P_Next"};
    QByteArray crlf = kFile;
    crlf.replace("\n", "\r\n");
    QTest::newRow("lf") << kFile << QByteArray() << QStringList() << made << "G" << true << 1;
    QTest::newRow("crlf") << crlf << QByteArray() << QStringList() << made << "G" << true << 1;
    QTest::newRow("no final line end")
        << QByteArray("[A]\nRule=OR\nInputs=x") << QByteArray() << QStringList() << made << ""
        << true << 1;
    QTest::newRow("no file") << QByteArray() << QByteArray() << QStringList() << made << "G"
                             << true << 1;
    QTest::newRow("the only section deleted")
        << QByteArray("[A]\nRule=OR\nInputs=x\n") << QByteArray() << QStringList {"A"} << made
        << "G" << true << 1;
    QTest::newRow("blanks around a name")
        << kFile << QByteArray() << QStringList() << QStringList {"P_1", " Pad ", "P_2"} << "G"
        << true << 2;
    QTest::newRow("one section, two names")
        << kFile << QByteArray() << QStringList() << QStringList {"Dup", "DUP", "P_2"} << "G"
        << true << 0;
    QTest::newRow("made on disk meanwhile")
        << kFile << QByteArray("[p_next]\nX=1\n") << QStringList() << made << "G" << true << 0;
    QTest::newRow("line break in the group")
        << kFile << QByteArray() << QStringList() << made << "G\nH" << false << 0;
    QTest::newRow("non-Latin-1 and 8-bit names")
        << kFile << QByteArray() << QStringList() << QStringList {"P_\u00e9", "OR:\u0141_all"}
        << "\u00c4" << true << 1;
    // Runs of several hundred kilobytes, which the save forms in pieces at
    // once: two of them around a padded name, an overall process gaining an
    // input every fourth process; then one whose late name breaks its line.
    QStringList many;
    for (int i = 0; i < 2000; ++i) {
        many << (i == 1000 ? QStringLiteral(" Pad ") : QStringLiteral("P_%1").arg(i));
        if (i % 4 == 0)
            many << "OR:All_Big";
    }
    const QString longGroup(300, QLatin1Char('g'));
    QTest::newRow("many, in pieces")
        << kFile << QByteArray() << QStringList() << many << longGroup << true << 2;
    many[many.indexOf("P_1900")] = "P_19\n00";
    QTest::newRow("many, a line break in a late name")
        << kFile << QByteArray() << QStringList() << many << longGroup << false << 1;
}

// The processes made are written as if each of their keys were written
// through the profile functions in turn, after the deletions: the same
// bytes, the same result, whichever way the save takes.
void TestInputProcesses::saveWritesWhatKeysWrite()
{
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, afterLoad);
    QFETCH(QStringList, removed);
    QFETCH(QStringList, made);
    QFETCH(QString, group);
    QFETCH(bool, written);
    QFETCH(int, appends);
    // No debug line for each process of the long runs.
    if (made.size() > 100)
        QLoggingCategory::setFilterRules(QStringLiteral("zelk.utilities.debug=false"));
    const auto restoreLogging = qScopeGuard([] { QLoggingCategory::setFilterRules(QString()); });
    const QString path = m_dir.filePath("save.cfg"), keys = m_dir.filePath("keys.cfg");
    QFile::remove(path);
    QFile::remove(keys);
    if (!before.isNull()) {
        QVERIFY(put(path, before));
        QVERIFY(put(keys, before + afterLoad));
    }
    InputProcesses p;
    p.load(path);
    if (!afterLoad.isEmpty())
        QVERIFY(put(path, before + afterLoad));
    for (const QString &name : removed)
        p.remove(name);
    int input = 0;
    for (const QString &name : made) {
        if (name.startsWith("OR:"))
            p.addToOverall(name.mid(3), group, "P_New");
        else
            p.addInputProcess(3, ++input, group, name);
    }
    const QByteArray file = QFile::encodeName(keys);
    int refused = 0;
    {
        // One write at the end: the same bytes as a write per call.
        zelk::ProfileWriteBatch batch(keys);
        for (const QString &name : removed)
            refused += WritePrivateProfileStringA(name.toLatin1(), nullptr, nullptr, file) == 0;
        for (const QString &name : p.added()) {
            cProcess::KeyList list;
            QVERIFY(p.process(name)->write(list));
            for (const auto &[key, value] : std::as_const(list))
                refused += WritePrivateProfileStringA(name.toLatin1(), key.toLatin1(),
                                                      value.toLatin1(), file)
                    == 0;
        }
        QVERIFY(batch.commit());
    }
    QCOMPARE(refused == 0, written);
    for (int i = 0; i < refused; ++i)
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Key not written "));
    zelk::resetProfileStats();
    QCOMPARE(p.save(path), written);
    QCOMPARE(get(path), get(keys));
    QCOMPARE(zelk::profileStats().sectionAppends, uint64_t(appends));
}

void TestInputProcesses::changesSurviveAnotherPagesSave()
{
    InputProcesses p;
    QCOMPARE(p.load(m_path), InputProcesses::Load::Loaded);
    p.addInputProcess(3, 2, "G", "P_New");
    p.addToOverall("Pump_Overall", "", "P_New");
    // The process page saved the file meanwhile: Pump_Overall gained an
    // input there. Both inputs are kept.
    QByteArray edited = kFile;
    edited.replace("Inputs=P_Pump1\n", "Inputs=P_Pump1,P_Other\n");
    QVERIFY(put(m_path, edited));
    QCOMPARE(p.load(m_path), InputProcesses::Load::Loaded);
    QCOMPARE(p.process("Pump_Overall")->inputs(), (QStringList {"P_Pump1", "P_Other", "P_New"}));
    QVERIFY(p.save(m_path));
    QVERIFY(get(m_path).contains("Inputs=P_Pump1,P_Other,P_New\n"));
}

// Quotes are part of a process name in the file ("\"Door\"" is read as
// it stands): inputs appended to an OR process keep the quoted names it had.
void TestInputProcesses::appendedInputsKeepQuotedNames()
{
    QVERIFY(put(m_path, "[\"Door\"]\nRule=INPUT\nGroup=G\nInputs=1,1\n"
                        "[All]\nRule=OR\nGroup=G\nInputs=\"Door\"\n"
                        "[Both]\nRule=OR\nGroup=G\nInputs= \"Door\",'Gate',\"Hall\" \n"));
    InputProcesses p;
    QCOMPARE(p.load(m_path), InputProcesses::Load::Loaded);
    QCOMPARE(p.process("All")->inputs(), QStringList {"\"Door\""});
    QVERIFY(p.makeInputProcess(1, 2, "G", "Window"));
    QVERIFY(p.gatherInto("All", "G", "Window"));
    QVERIFY(p.gatherInto("Both", "G", "Window"));
    QVERIFY(p.save(m_path));
    const QByteArray saved = get(m_path);
    QVERIFY2(saved.contains("Inputs=\"Door\",Window\n"), saved.constData());
    QVERIFY2(saved.contains("Inputs=\"Door\",'Gate',\"Hall\",Window\n"), saved.constData());
    InputProcesses again;
    QCOMPARE(again.load(m_path), InputProcesses::Load::Loaded);
    QCOMPARE(again.process("All")->inputs(), (QStringList {"\"Door\"", "Window"}));
}

void TestInputProcesses::failedSaveKeepsChanges()
{
    InputProcesses p;
    QCOMPARE(p.load(m_path), InputProcesses::Load::Loaded);
    p.remove("P_Old");
    // A folder that cannot take the file.
    const QString locked = m_dir.filePath("locked");
    QVERIFY(QDir().mkpath(locked));
    const QString copy = locked + "/proc_def.cfg";
    QVERIFY(QFile::copy(m_path, copy));
    const QByteArray old = get(copy);
    {
        zelk::testsupport::LockedFolder folder(locked);
        QVERIFY(folder.isValid());
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Process file could not be written"));
        QVERIFY(!p.save(copy));
    }
    QCOMPARE(p.removed(), QStringList {"P_Old"});
    QCOMPARE(get(copy), old);
}

namespace {

// What a model holds of a process, to compare models by.
QString shownOf(const InputProcesses &p, const QString &name)
{
    const cProcess *process = p.process(name);
    return process ? process->rule() + "|" + process->group() + "|" + process->inputs().join(",")
                   : QStringLiteral("-");
}

QStringList shownOf(const InputProcesses &p)
{
    QStringList shown;
    for (auto it = p.processes().cbegin(); it != p.processes().cend(); ++it)
        shown << it.key() + "=" + shownOf(p, it.key());
    return shown;
}

enum class Edit { JoinOverall, JoinOverallOtherCase, ReplaceProcess, DeleteProcess, ClearAll,
                  RestoreJoins, JoinNotedName };

} // namespace

void TestInputProcesses::editsStayWithTheirModel_data()
{
    QTest::addColumn<Edit>("edit");
    QTest::newRow("an input joins an OR process of the file") << Edit::JoinOverall;
    QTest::newRow("the same through another letter case") << Edit::JoinOverallOtherCase;
    QTest::newRow("a process replaced") << Edit::ReplaceProcess;
    QTest::newRow("a process deleted") << Edit::DeleteProcess;
    QTest::newRow("every process deleted") << Edit::ClearAll;
    QTest::newRow("joins put back from another model") << Edit::RestoreJoins;
    QTest::newRow("a file's OR process noted as made, joined") << Edit::JoinNotedName;
}

void TestInputProcesses::editsStayWithTheirModel()
{
    // Panels that read the same file hold the same processes; what one of
    // them changes reaches neither the other nor a panel that reads the
    // file afterwards (the change is not saved), and a panel that goes
    // takes nothing from the others.
    QFETCH(Edit, edit);
    InputProcesses reference;
    QCOMPARE(reference.load(m_path), InputProcesses::Load::Loaded);
    const QStringList asRead = shownOf(reference);
    QCOMPARE(shownOf(reference, "Pump_Overall"), QStringLiteral("OR|Pumps|P_Pump1"));

    auto edited = std::make_unique<InputProcesses>();
    QCOMPARE(edited->load(m_path), InputProcesses::Load::Loaded);
    switch (edit) {
    case Edit::JoinOverall:
        QCOMPARE(edited->addToOverall("Pump_Overall", "", "P_New"), InputProcesses::Overall::Joined);
        break;
    case Edit::JoinOverallOtherCase:
        QVERIFY(edited->gatherInto("PUMP_OVERALL", "", "P_New"));
        break;
    case Edit::ReplaceProcess:
        edited->insert("P_Pump1", new cProcess(9, 9, "H", "P_Pump1"));
        break;
    case Edit::DeleteProcess:
        edited->remove("Pump_Overall");
        edited->erase("P_Old");
        break;
    case Edit::ClearAll:
        edited->clear();
        break;
    case Edit::RestoreJoins: {
        InputProcesses source;
        QCOMPARE(source.load(m_path), InputProcesses::Load::Loaded);
        QCOMPARE(source.addToOverall("Pump_Overall", "", "P_New"), InputProcesses::Overall::Joined);
        edited->restoreChanges(source.takeChanges());
        break;
    }
    case Edit::JoinNotedName:
        edited->noteAdded("Pump_Overall");
        QVERIFY(edited->madeOrProcess("Pump_Overall"));
        edited->madeOrProcess("Pump_Overall")->addInput("P_New");
        break;
    }
    if (edit == Edit::JoinOverall || edit == Edit::JoinOverallOtherCase || edit == Edit::RestoreJoins
        || edit == Edit::JoinNotedName)
        QCOMPARE(shownOf(*edited, "Pump_Overall"), QStringLiteral("OR|Pumps|P_Pump1,P_New"));
    QVERIFY(shownOf(*edited) != asRead);

    QCOMPARE(shownOf(reference), asRead);
    InputProcesses later;
    QCOMPARE(later.load(m_path), InputProcesses::Load::Loaded);
    QCOMPARE(shownOf(later), asRead);
    edited.reset();
    QCOMPARE(shownOf(reference), asRead);
    QCOMPARE(shownOf(later), asRead);
}

void TestInputProcesses::otherBytesOfTheSameStampReadAgain()
{
    // A file rewritten with other bytes of the same size within the same
    // second: a panel that reads it now gets what it holds now.
    const QDateTime when(QDate(2020, 3, 1), QTime(9, 0));
    InputProcesses before;
    QCOMPARE(before.load(m_path), InputProcesses::Load::Loaded);
    QByteArray other = kFile;
    other.replace("Group=Pumps", "Group=Fumps");
    QCOMPARE(other.size(), kFile.size());
    QVERIFY(put(m_path, other, when));
    InputProcesses after;
    QCOMPARE(after.load(m_path), InputProcesses::Load::Loaded);
    QCOMPARE(after.process("Pump_Overall")->group(), QStringLiteral("Fumps"));
    QCOMPARE(before.process("Pump_Overall")->group(), QStringLiteral("Pumps"));
    // And the file as it was before, written back: read as it is again.
    QVERIFY(put(m_path, kFile, when));
    InputProcesses back;
    QCOMPARE(back.load(m_path), InputProcesses::Load::Loaded);
    QCOMPARE(back.process("Pump_Overall")->group(), QStringLiteral("Pumps"));
}

QTEST_GUILESS_MAIN(TestInputProcesses)
#include "tst_input_processes.moc"
