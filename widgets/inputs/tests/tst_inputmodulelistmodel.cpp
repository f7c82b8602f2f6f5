// The rows of the input pages' module list without a page: what listing,
// a delivery, a rescan, the page's own files, a file that did not arrive,
// new modules, copies, renames and deletes make of the rows and of the open
// module, played from a table of steps on a small working copy.

#include "widgets/inputs/inputmodulelistmodel.h"

#include "config_alarm_utilities/modules/cacqfile.h"
#include "config_alarm_utilities/modules/tests/modulefiles.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace zelk;

namespace {

// The inputs folder; "!" before a module's name makes it another page's.
const test::ModuleFolder kFolder{QStringLiteral("config/alarms/A/inputs"),
                                 QStringLiteral("Home/Alarms/Inputs/cZELK acquisition"),
                                 QStringLiteral("Home/Alarms/Inputs/ZELK Driver Status"), "Module=inwatch\n"};

QString entryOf(const QString &number)
{
    return QStringLiteral("al_acq_%1.cfg").arg(number);
}

// A model over a fresh working copy, the steps of a case played on it and
// what it said written down.
struct Rig
{
    QTemporaryDir temp;
    QString root = temp.path();
    InputModules modules{kFolder.mine};
    InputModuleListModel model{modules, root};
    QStringList said;   // "leaving", "changed", "reread", "disowned"
    QSet<QString> missing;

    Rig()
    {
        QObject::connect(&model, &InputModuleListModel::openLeaving, [this] { said << "leaving"; });
        QObject::connect(&model, &InputModuleListModel::openChanged, [this] { said << "changed"; });
    }

    cAcqFile *module(const QString &number) const
    {
        return modules.records().ofPath(kFolder.pathOf(entryOf(number)));
    }

    // "name|entry" per row, in the model's order.
    QStringList rows() const
    {
        QStringList out;
        for (int r = 0; r < model.rowCount(); ++r) {
            const QModelIndex index = model.index(r);
            out << index.data().toString() + '|' + index.data(InputModuleListModel::FileRole).toString();
        }
        return out;
    }

    // One step: "scan"; "open N"; "write N=name" (the working copy's file,
    // "!" for the other page's); "rm N" (the working copy's file goes);
    // "deliver N"; "fail N" (the file did not arrive); "missing N" (left
    // out of the scans from now); "new N"; "copy N"; "rename text";
    // "own N=name" (the page's own copy, as its save writes it); "delete N"
    // (deleted for Apply, as the page deletes it); "remove N"; "clear".
    void play(const QString &step)
    {
        const QString op = step.section(' ', 0, 0);
        const QString arg = step.section(' ', 1);
        const QString number = arg.section('=', 0, 0);
        const QString path = kFolder.pathOf(entryOf(number));
        if (op == "scan") {
            const InputModuleListModel::Rescan scan = model.rescan(kFolder.dir, missing);
            if (scan.openReread)
                said << "reread";
            if (scan.openDisowned)
                said << "disowned";
        } else if (op == "open") {
            model.setOpen(module(number));
        } else if (op == "write") {
            QVERIFY(kFolder.write(root, entryOf(number), arg.section('=', 1)));
        } else if (op == "rm") {
            QVERIFY(QFile::remove(root + '/' + path));
        } else if (op == "deliver") {
            model.deliver(path);
        } else if (op == "fail") {
            model.dropUndelivered(path);
        } else if (op == "missing") {
            missing.insert(path);
        } else if (op == "new") {
            model.addNew(path, entryOf(number), number.toInt());
        } else if (op == "copy") {
            model.addCopyOfOpen(path, modules.copyOfOpen().name, number.toInt());
        } else if (op == "rename") {
            QString why;
            said << QStringLiteral("rename %1").arg(int(model.renameOpen(arg, &why)));
        } else if (op == "own") {
            cAcqFile *m = module(number);
            QVERIFY(m);
            const FileStamp before = m->stamp();
            const QString ownRoot = modules.writeRoot(root, path, true);
            QVERIFY(kFolder.write(ownRoot, entryOf(number), arg.section('=', 1)));
            modules.noteSaved(*m, before, true);
        } else if (op == "delete") {
            cAcqFile *m = module(number);
            QVERIFY(m);
            modules.noteDeleted(*m, true);
            model.remove(m);
        } else if (op == "remove") {
            model.remove(module(number));
        } else if (op == "clear") {
            model.clear();
        } else {
            QFAIL(qPrintable("unknown step " + step));
        }
    }
};

} // namespace

class TestInputModuleListModel : public QObject
{
    Q_OBJECT

private slots:
    void steps_data();
    void steps();
    void rowsAndRecordsMeetByPath();
};

// working: the working copy's files ("entry number=name"); steps: played
// after a first scan and the open module chosen (open: its number, "" for
// none); rows: "name|entry" in the model's order after them; open: the
// open module's name after them; said: what the model said meanwhile.
void TestInputModuleListModel::steps_data()
{
    QTest::addColumn<QStringList>("working");
    QTest::addColumn<QString>("open");
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QString>("openAfter");
    QTest::addColumn<QStringList>("said");

    const QStringList two{"0001=Hall", "0002=Yard"};
    const QStringList listed{"Hall|al_acq_0001.cfg", "Yard|al_acq_0002.cfg"};
    const QString rename = QStringLiteral("rename %1");

    QTest::newRow("listed as scanned") << two << "" << QStringList{} << listed << "" << QStringList{};
    QTest::newRow("a new file of the page listed") << two << "0001" << QStringList{"write 0003=Gate", "scan"}
        << (listed + QStringList{"Gate|al_acq_0003.cfg"}) << "Hall" << QStringList{};
    QTest::newRow("another page's file not listed") << two << "" << QStringList{"write 0003=!Theirs", "scan"}
        << listed << "" << QStringList{};
    QTest::newRow("a changed file reread, its row follows") << two << "0002"
        << QStringList{"write 0002=Barn", "scan"} << QStringList{"Hall|al_acq_0001.cfg", "Barn|al_acq_0002.cfg"}
        << "Barn" << QStringList{"changed", "reread"};
    QTest::newRow("a vanished open module leaves the editor") << two << "0001" << QStringList{"rm 0001", "scan"}
        << QStringList{"Yard|al_acq_0002.cfg"} << "" << QStringList{"leaving", "changed"};
    QTest::newRow("a vanished module that is not open") << two << "0001" << QStringList{"rm 0002", "scan"}
        << QStringList{"Hall|al_acq_0001.cfg"} << "Hall" << QStringList{};
    QTest::newRow("the open module disowned") << two << "0001" << QStringList{"write 0001=!Hall", "scan"}
        << QStringList{"Yard|al_acq_0002.cfg"} << "" << QStringList{"leaving", "changed", "disowned"};
    QTest::newRow("a delivery listed once, then updated") << QStringList{"0001=Hall"} << "0001"
        << QStringList{"write 0002=Yard", "deliver 0002", "deliver 0002", "write 0002=Barn", "deliver 0002"}
        << QStringList{"Hall|al_acq_0001.cfg", "Barn|al_acq_0002.cfg"} << "Hall" << QStringList{};
    QTest::newRow("a delivery of the open module renames its heading") << two << "0001"
        << QStringList{"write 0001=Porch", "deliver 0001"}
        << QStringList{"Porch|al_acq_0001.cfg", "Yard|al_acq_0002.cfg"} << "Porch" << QStringList{"changed"};
    QTest::newRow("a delivery now the other page's goes, not the open one") << two << "0001"
        << QStringList{"write 0001=!Hall", "deliver 0001", "write 0002=!Yard", "deliver 0002"}
        << QStringList{"Hall|al_acq_0001.cfg"} << "Hall" << QStringList{};
    QTest::newRow("a file that did not arrive goes, not the open one") << two << "0001"
        << QStringList{"fail 0001", "fail 0002"} << QStringList{"Hall|al_acq_0001.cfg"} << "Hall" << QStringList{};
    QTest::newRow("a missing file is not listed by a scan") << QStringList{"0001=Hall"} << ""
        << QStringList{"missing 0002", "write 0002=Yard", "scan"} << QStringList{"Hall|al_acq_0001.cfg"} << ""
        << QStringList{};
    QTest::newRow("a new module listed and open") << two << "0001" << QStringList{"new 0003"}
        << (listed + QStringList{"al_acq_0003.cfg|al_acq_0003.cfg"}) << "al_acq_0003.cfg" << QStringList{};
    QTest::newRow("a new module of the page stays through a scan") << two << "0001"
        << QStringList{"new 0003", "own 0003=Fresh", "scan"}
        << (listed + QStringList{"Fresh|al_acq_0003.cfg"}) << "Fresh" << QStringList{"changed"};
    QTest::newRow("a copy of the open module listed and open") << two << "0002" << QStringList{"copy 0003"}
        << (listed + QStringList{"Copy 1 of Yard|al_acq_0003.cfg"}) << "Copy 1 of Yard" << QStringList{};
    QTest::newRow("a rename of the open module") << two << "0001" << QStringList{"rename Porch"}
        << QStringList{"Porch|al_acq_0001.cfg", "Yard|al_acq_0002.cfg"} << "Porch"
        << QStringList{"changed", rename.arg(int(InputModules::Rename::Allowed))};
    QTest::newRow("a rename to another module's name") << two << "0001" << QStringList{"rename Yard"} << listed
        << "Hall" << QStringList{rename.arg(int(InputModules::Rename::Clashes))};
    QTest::newRow("a rename to an invalid name") << two << "0001" << QStringList{"rename Hall [2]"} << listed << "Hall"
        << QStringList{rename.arg(int(InputModules::Rename::Invalid))};
    QTest::newRow("an empty rename") << two << "0001" << QStringList{"rename "} << listed << "Hall"
        << QStringList{rename.arg(int(InputModules::Rename::Empty))};
    QTest::newRow("the own copy gives its name at the next scan") << two << "0002"
        << QStringList{"own 0002=Barn", "scan"} << QStringList{"Hall|al_acq_0001.cfg", "Barn|al_acq_0002.cfg"}
        << "Barn" << QStringList{"changed"};
    QTest::newRow("a deleted module stays unlisted") << two << "0001" << QStringList{"delete 0002", "scan", "deliver 0002"}
        << QStringList{"Hall|al_acq_0001.cfg"} << "Hall" << QStringList{};
    QTest::newRow("the open module deleted") << two << "0001" << QStringList{"delete 0001", "scan"}
        << QStringList{"Yard|al_acq_0002.cfg"} << "" << QStringList{"leaving", "changed"};
    QTest::newRow("a delete of a file changed since is given up") << two << "0001"
        << QStringList{"delete 0002", "write 0002=Again", "scan"}
        << QStringList{"Hall|al_acq_0001.cfg", "Again|al_acq_0002.cfg"} << "Hall" << QStringList{};
    QTest::newRow("cleared with the open module") << two << "0001" << QStringList{"clear", "scan"} << listed << ""
        << QStringList{"leaving", "changed"};
    QTest::newRow("cleared without one") << two << "" << QStringList{"clear"} << QStringList{} << ""
        << QStringList{"changed"};
}

void TestInputModuleListModel::steps()
{
    QFETCH(QStringList, working);
    QFETCH(QString, open);
    QFETCH(QStringList, steps);
    QFETCH(QStringList, rows);
    QFETCH(QString, openAfter);
    QFETCH(QStringList, said);

    Rig rig;
    for (const QString &file : working)
        QVERIFY(kFolder.write(rig.root, entryOf(file.section('=', 0, 0)), file.section('=', 1)));
    rig.play(QStringLiteral("scan"));
    if (!open.isEmpty())
        rig.play("open " + open);
    for (const QString &step : steps) {
        rig.play(step);
        if (QTest::currentTestFailed())
            return;
    }
    QCOMPARE(rig.rows(), rows);
    QCOMPARE(rig.modules.open() ? rig.modules.open()->name() : QString(), openAfter);
    QCOMPARE(rig.said, said);
    // One row per record, each the record of its row.
    QCOMPARE(rig.model.rowCount(), rig.modules.records().size());
    for (int r = 0; r < rig.model.rowCount(); ++r) {
        cAcqFile *module = rig.model.moduleAt(r);
        QVERIFY(rig.modules.records().contains(module));
        QCOMPARE(rig.model.rowOf(module), r);
        QCOMPARE(rig.model.index(r).data(InputModuleListModel::PathRole).toString(), module->fileName());
    }
}

// Two modules of one name: a row finds its own record by its path, and by
// name only without one.
void TestInputModuleListModel::rowsAndRecordsMeetByPath()
{
    Rig rig;
    QVERIFY(kFolder.write(rig.root, entryOf("0001"), "Twin"));
    QVERIFY(kFolder.write(rig.root, entryOf("0002"), "Twin"));
    rig.play(QStringLiteral("scan"));
    QCOMPARE(rig.model.moduleOf(kFolder.pathOf(entryOf("0001")), "Twin"), rig.module("0001"));
    QCOMPARE(rig.model.moduleOf(kFolder.pathOf(entryOf("0002")), "Twin"), rig.module("0002"));
    QCOMPARE(rig.model.moduleOf(QString(), "Twin"), rig.modules.records().lastNamed("Twin"));
    QCOMPARE(rig.model.moduleOf(QString(), "None"), nullptr);
    QCOMPARE(rig.model.rowOf(nullptr), -1);
}

QTEST_GUILESS_MAIN(TestInputModuleListModel)
#include "tst_inputmodulelistmodel.moc"
