// The books of the device-model exports an output owes, without a page:
// what copies, renames and saves note, what a run keeps due, and the
// templates an export reads once their description files arrived.

#include "slotcast/editing/exportqueue.h"

#include "config_alarm_utilities/tests/file_bytes.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

using namespace slotcast;

namespace {

// The two module paths the books are keyed by; due() turns them back into "a" and "b" so the
// expected strings stay short.
const QString kA = QStringLiteral("/r/config/alarms/S1/outputs/al_out_0001.cfg");
const QString kB = QStringLiteral("/r/config/alarms/S1/outputs/al_out_0002.cfg");

QString pathOf(const QString &key)
{
    // Any key other than "a", including a typo, selects kB.
    return key == QLatin1String("a") ? kA : kB;
}

QStringList listOf(const QString &text)
{
    // QString::split on an empty string would give one empty entry, so empty text becomes an empty
    // list and a step without a list notes no ids or templates.
    return text.isEmpty() ? QStringList() : text.split(QLatin1Char(','));
}

// Builds the source a save notes: system S1 and one template per name, each parsed from a line of
// the form "name=1,1,''".
ExportSource sourceWith(const QString &outputName, const QStringList &templateNames)
{
    ExportSource source;
    source.system = QStringLiteral("S1");
    source.outputName = outputName;
    for (const QString &name : templateNames)
        source.templates.emplace_back(name + QStringLiteral("=1,1,''"));
    return source;
}

// Steps, one per entry: "copy a S1_X,S1_W", "rename a S1_Old amp,fan",
// "save a amp", "forget a", "run" (every export stays due), "done a" (runs
// the applied ones, a's is done).
void play(ExportQueue &queue, const QStringList &steps)
{
    for (const QString &step : steps) {
        // Fields are separated by single spaces; f.value(2) and f.value(3) yield an empty string
        // when a step omits its list, while f.at(1) requires the module key.
        const QStringList f = step.split(QLatin1Char(' '));
        const QString &verb = f.at(0);
        // A copy notes its source output ids (the third field) against the new module, under the
        // output name "Copy".
        if (verb == QLatin1String("copy"))
            queue.noteCopy(pathOf(f.at(1)), QStringLiteral("S1"), QStringLiteral("Copy"), listOf(f.value(2)));
        else if (verb == QLatin1String("rename"))
            queue.noteRename(pathOf(f.at(1)), QStringLiteral("S1"), QStringLiteral("Out"), f.at(2), listOf(f.value(3)));
        else if (verb == QLatin1String("save"))
            queue.noteSave(pathOf(f.at(1)), sourceWith(QStringLiteral("Out"), listOf(f.value(2))), {}, true);
        else if (verb == QLatin1String("forget"))
            queue.forget(pathOf(f.at(1)));
        else if (verb == QLatin1String("run"))
            queue.run(false, [](ExportJob &) { return false; });
        else if (verb == QLatin1String("done"))
            queue.run(true, [&](ExportJob &job) { return job.modulePath == pathOf(f.at(1)); });
        else
            qFatal("unknown step %s", qPrintable(step));
    }
}

QString due(const ExportQueue &queue)
{
    QStringList list = queue.dueList();
    // replaceInStrings substitutes substrings, so an entry such as kA + " (applied)" becomes "a
    // (applied)".
    list.replaceInStrings(kA, QStringLiteral("a")).replaceInStrings(kB, QStringLiteral("b"));
    return list.join(QLatin1Char(';'));
}

} // namespace

class TestExportQueue : public QObject
{
    Q_OBJECT

private slots:
    void books_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QString>("due");
        QTest::addColumn<QString>("earlierOfA");
        QTest::addColumn<QString>("renamedOfA");   // sorted
        QTest::addColumn<QString>("savedOfA");     // template names, or "null"
        QTest::addColumn<bool>("waiting");

        QTest::newRow("nothing") << QStringList() << "" << "" << "" << "null" << false;
        QTest::newRow("a save") << QStringList{"save a amp,fan"} << "a" << "" << "" << "amp,fan" << false;
        // The row expects earlier ids newest first (S1_Two before S1_One). The renamed ids hold
        // each old output id plus one id per listed template, so S1_One with amp gives S1_One_amp,
        // and S1_Two, with no templates, adds only itself.
        QTest::newRow("renames, the latest first")
            << QStringList{"rename a S1_One amp", "rename a S1_Two"} << "a" << "S1_Two,S1_One"
            << "S1_One,S1_One_amp,S1_Two" << "null" << false;
        // The row expects the copy's source ids S1_X and S1_W to come after the id the later
        // rename left behind.
        QTest::newRow("a copy's source after its renames")
            << QStringList{"copy a S1_X,S1_W", "rename a S1_Copy fan"} << "a" << "S1_Copy,S1_X,S1_W"
            << "S1_Copy,S1_Copy_fan" << "null" << false;
        QTest::newRow("a rename kept by the save that follows")
            << QStringList{"rename a S1_Old amp", "save a amp"} << "a" << "S1_Old" << "S1_Old,S1_Old_amp"
            << "amp" << false;
        // Every step touches b, so the row expects a's books to stay empty while b appears twice
        // among the due exports.
        QTest::newRow("another output's books stay its own")
            << QStringList{"rename b S1_Other amp", "save b amp", "copy b S1_Z"} << "b;b" << "" << "" << "null"
            << false;
        // The run callback returns false for every job, so both stay due; the row expects them
        // marked "(applied)" and hasApplied() to turn true.
        QTest::newRow("a run keeps what is not done, applied")
            << QStringList{"save a amp", "save b", "run"} << "a (applied);b (applied)" << "" << "" << "amp" << true;
        // The row expects a save noted after a run to make a due again without the applied mark,
        // with the later save's templates replacing "amp".
        QTest::newRow("a save after a run is not applied yet")
            << QStringList{"save a amp", "run", "save a fan"} << "a" << "" << "" << "fan" << false;
        // Only applied exports run; a's callback returns true, so the row expects a, with its
        // saved templates, to leave and b to stay applied.
        QTest::newRow("a done export leaves")
            << QStringList{"save a amp", "save b", "run", "done a"} << "b (applied)" << "" << "" << "null" << true;
        QTest::newRow("a deleted output leaves")
            << QStringList{"rename a S1_Old", "save a", "save b", "forget a"} << "b" << "" << "" << "null" << false;
    }
    void books()
    {
        QFETCH(QStringList, steps);
        ExportQueue queue;
        play(queue, steps);
        QTEST(due(queue), "due");
        // isEmpty() must agree with dueList() in every row.
        QCOMPARE(queue.isEmpty(), queue.dueList().isEmpty());
        QTEST(queue.earlierOutputIds(kA).join(QLatin1Char(',')), "earlierOfA");
        // The renamed ids come back unordered, so they are sorted before comparing with the row's
        // sorted column.
        QStringList renamed = queue.renamedTypeIds(kA).values();
        renamed.sort();
        QTEST(renamed.join(QLatin1Char(',')), "renamedOfA");
        // Null when no save is noted for a; the row then expects "null" rather than an empty name
        // list.
        const std::vector<devTemplate> *saved = queue.savedTemplates(kA);
        QStringList names;
        if (saved) {
            for (const devTemplate &tpl : *saved)
                names << tpl.name();
        }
        QTEST(saved ? names.join(QLatin1Char(',')) : QStringLiteral("null"), "savedOfA");
        QTEST(queue.hasApplied(), "waiting");
    }

    // Only a template waiting for its description file holds the export
    // back; one the save has, or any once the folder arrived, does not.
    void waitingTemplates_data()
    {
        QTest::addColumn<QString>("kept");
        QTest::addColumn<QString>("loaded");
        QTest::addColumn<bool>("synced");
        QTest::addColumn<QString>("unresolved");

        QTest::newRow("folder not there") << "amp,fan" << "" << false << "amp,fan";
        QTest::newRow("one the save has") << "amp,fan" << "fan" << false << "amp";
        QTest::newRow("folder there") << "amp,fan" << "" << true << "";
        QTest::newRow("nothing kept") << "" << "amp" << false << "";
    }
    void waitingTemplates()
    {
        QFETCH(QString, kept);
        QFETCH(QString, loaded);
        QFETCH(bool, synced);
        QList<TemplateLines> lines;
        for (const QString &name : listOf(kept))
            lines.append({name + QStringLiteral("=1,1,''"), name + QStringLiteral("=X,"), true});
        ExportQueue queue;
        queue.noteSave(kA, sourceWith(QStringLiteral("Out"), listOf(loaded)), lines, synced);
        QStringList got;
        // The callback returns true, so the job finishes in this pass and the queue must end empty
        // whatever was unresolved.
        queue.run(false, [&](ExportJob &job) {
            for (const TemplateLines &l : job.unresolved)
                got << templateLineName(l.templateLine);
            return true;
        });
        QTEST(got.join(QLatin1Char(',')), "unresolved");
        QVERIFY(queue.isEmpty());
    }

    // A run goes through the exports in the order noted, may read the
    // books meanwhile, and with onlyApplied leaves those no apply ran.
    void runOrder()
    {
        ExportQueue queue;
        queue.noteSave(kA, sourceWith(QStringLiteral("A"), {}), {}, true);
        queue.noteSave(kB, sourceWith(QStringLiteral("B"), {}), {}, true);
        QStringList seen;
        // No run has applied anything yet, so a run with onlyApplied must call the callback for
        // neither export.
        queue.run(true, [&](ExportJob &job) {
            seen << job.source.outputName;
            return true;
        });
        QVERIFY(seen.isEmpty());
        queue.run(false, [&](ExportJob &job) {
            // The due count taken inside the callback shows that A, finished by returning true,
            // has already left when B is called: "A:2" and then "B:1".
            seen << job.source.outputName + QLatin1Char(':') + QString::number(queue.dueList().size());
            return job.source.outputName == QLatin1String("A");
        });
        QCOMPARE(seen, (QStringList{"A:2", "B:1"}));
        // A new save of A after the run is not applied, so the next applied-only run visits only
        // B; due() then lists B first, since A was noted after it.
        queue.noteSave(kA, sourceWith(QStringLiteral("A2"), {}), {}, true);
        seen.clear();
        queue.run(true, [&](ExportJob &job) {
            seen << job.source.outputName;
            return false;
        });
        QCOMPARE(seen, QStringList{"B"});
        QCOMPARE(due(queue), QStringLiteral("b (applied);a"));
    }

    // The templates that waited are read once their files are there, under
    // the ids the output had before a rename when not under its own, and
    // take their place in name order; one that does not read is left out.
    void resolve()
    {
        QTemporaryDir dir;
        const QString root = dir.path();
        // The description sits under the id the output had before the rename (S1_Old plus "_amp"),
        // not under its current id.
        const QString desc = root + QStringLiteral("/config/devicetypes/S1_Old_amp.xml");
        QDir().mkpath(QFileInfo(desc).absolutePath());
        QVERIFY(writeAll(desc, "<device_description name=\"S1_Old_amp\"><param name=\"_x\" slot=\"7\"/>"
                               "</device_description>"));
        // The second kept template has an empty instance line, the flag false and no description
        // file anywhere, so it must be left out after resolving.
        const QList<TemplateLines> kept{{QStringLiteral("amp=1,1,''"), QStringLiteral("amp=AMP1,"), true},
                                        {QStringLiteral("dropped=1,1,''"), QString(), false}};
        ExportQueue queue;
        queue.noteRename(kA, QStringLiteral("S1"), QStringLiteral("Out"), QStringLiteral("S1_Old"), {"amp"});
        queue.noteSave(kA, sourceWith(QStringLiteral("Out"), {"zz", "bell"}), kept, false);
        QStringList names;
        int slot = 0;
        queue.run(false, [&](ExportJob &job) {
            // Both kept templates must still be unresolved when the job arrives; otherwise the job
            // stays due and the checks below fail.
            if (job.unresolved.size() != 2)
                return false;
            // Reads the kept templates' descriptions from the temporary root and merges them into
            // job.source.templates.
            queue.resolve(job, root);
            for (const devTemplate &tpl : job.source.templates) {
                names << tpl.name();
                if (tpl.name() == QLatin1String("amp"))
                    slot = tpl.paramSlots.value(QStringLiteral("_x"));
            }
            // The job counts as done only once nothing is left unresolved.
            return job.unresolved.isEmpty();
        });
        // Merged templates appear in name order: amp joins bell and zz ahead of both, and
        // "dropped" is absent.
        QCOMPARE(names, (QStringList{"amp", "bell", "zz"}));
        QCOMPARE(slot, 7);
        QVERIFY(queue.isEmpty());
    }
};

// Runs the test without a GUI application.
QTEST_GUILESS_MAIN(TestExportQueue)
#include "tst_exportqueue.moc"
