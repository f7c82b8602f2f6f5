// The open output's rows without a view: rows made from the process file
// with a module file's slots, slots kept when the rows are made again, a
// slot edited and the module written and read back, templates claiming and
// applying, automatic numbering, paste, the rows a save and the export
// read, and the order they are shown in (sorted, by hand, sorted again).
#include "slotcast/editing/slottable.h"

#include "amp_template.h"

#include <QBrush>
#include <QColor>
#include <QSignalSpy>
#include <QTest>

using namespace slotcast;
using slotcast::test::amp;

namespace {

// "name:group" per process, in file order.
QList<zelk::ProcessEntry> processes(const QStringList &rows)
{
    QList<zelk::ProcessEntry> out;
    for (const QString &row : rows)
        out.append({row.section(QLatin1Char(':'), 0, 0), row.section(QLatin1Char(':'), 1)});
    return out;
}

ModuleFile moduleFile(const QByteArray &processLines)
{
    ModuleFile content;
    content.parse("[System]\nName=Out\nModule=8\n[ZELK_CONFIG]\nDriver=3\n[Process]\n" + processLines);
    return content;
}

// "process=slot" of every row in display order; "*" after a row that
// cannot be selected, "(devtype/instance)" when it has template cells.
QStringList shown(const SlotTable &t)
{
    QStringList out;
    const SlotModel &m = t.model();
    for (const int row : t.order().displayRows()) {
        QString text = m.process(row) + QLatin1Char('=') + m.slotText(row);
        if (!m.text(row, SlotModel::ColDevType).isEmpty())
            text += QLatin1Char('(') + m.text(row, SlotModel::ColDevType) + QLatin1Char('/')
                + m.text(row, SlotModel::ColInstance) + QLatin1Char(')');
        if (!m.isSelectable(row))
            text += QLatin1Char('*');
        out << text;
    }
    return out;
}

const QStringList kSystem{"P2:G1", "AMP1_fail:Amps", "P1:G1", "AMP1_warn:Amps", "P3:G2", "AMP2_fail:Amps"};

} // namespace

class tst_slottable : public QObject
{
    Q_OBJECT

private slots:
    // Loading: the rows of the process file sorted by name, each with the
    // module file's slot when it reads as one.
    void load_data()
    {
        QTest::addColumn<QByteArray>("lines");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("plain") << QByteArray("P1=5\nP2=6\n")
                               << QStringList{"AMP1_fail=", "AMP1_warn=", "AMP2_fail=", "P1=5", "P2=6", "P3="};
        QTest::newRow("as written, out of range dropped")
            << QByteArray("P1=012\nP2=5000\nP3=abc\nAMP1_fail=0\n")
            << QStringList{"AMP1_fail=", "AMP1_warn=", "AMP2_fail=", "P1=012", "P2=", "P3="};
        QTest::newRow("processes the system lacks") << QByteArray("Gone=7\nP3=4090\n")
                                                    << QStringList{"AMP1_fail=", "AMP1_warn=", "AMP2_fail=", "P1=", "P2=", "P3=4090"};
    }
    void load()
    {
        QFETCH(QByteArray, lines);
        QFETCH(QStringList, expected);
        SlotTable t;
        const ModuleFile content = moduleFile(lines);
        t.setProcesses(processes(kSystem), false, &content);
        QCOMPARE(shown(t), expected);
        // Showing the file again (another output opened) gives the same.
        t.showSlots(ModuleFile());
        QCOMPARE(t.model().slotText(t.order().findProcess("P1")), QString());
        t.showSlots(content);
        QCOMPARE(shown(t), expected);
    }

    // A process file read again keeps each process's slot and template
    // cells; a new process takes the module file's slot.
    void rowsMadeAgain()
    {
        SlotTable t;
        const ModuleFile content = moduleFile("P1=5\nP9=9\n");
        t.setProcesses(processes(kSystem), false, &content);
        t.model().setSlot(t.order().findProcess("P2"), QStringLiteral("30"));
        t.claimRows(amp());
        t.setProcesses(processes(QStringList{"P9:G1"} + kSystem), true, &content);
        QCOMPARE(shown(t), (QStringList{"AMP1_fail=(amp/AMP1)", "AMP1_warn=(amp/AMP1)", "AMP2_fail=(amp/AMP2)",
                                        "P1=5", "P2=30", "P3=", "P9=9"}));
    }

    // An edit reaches what a save writes; written and read back, the
    // module shows the same slots.
    void saveRoundTrip()
    {
        SlotTable t;
        ModuleFile content = moduleFile("P1=5\nP2=6\n");
        t.setProcesses(processes(kSystem), false, &content);
        t.model().setSlot(t.order().findProcess("P3"), QStringLiteral("44"));
        t.model().setSlot(t.order().findProcess("P1"), QString());
        const QList<ProcessSlot> rows = t.slotRows();
        QCOMPARE(rows.size(), kSystem.size());
        QCOMPARE(rows.first().process, QStringLiteral("AMP1_fail"));
        ModuleFile again;
        again.parse(content.toBytes(rows));
        SlotTable u;
        u.setProcesses(processes(kSystem), false, &again);
        QCOMPARE(shown(u), shown(t));
        QCOMPARE(again.slotOf("P3"), QStringLiteral("44"));
        QCOMPARE(again.slotOf("P1"), QString());
    }

    // Templates: a claim marks its rows (the first claim counts), applying
    // gives them slots and frees the rows no template assigns.
    void templates()
    {
        SlotTable t;
        const ModuleFile content = moduleFile("P1=5\nAMP1_fail=7\n");
        t.setProcesses(processes(kSystem), false, &content);
        t.claimRows(amp());
        QCOMPARE(shown(t), (QStringList{"AMP1_fail=7(amp/AMP1)*", "AMP1_warn=(amp/AMP1)*", "AMP2_fail=(amp/AMP2)*",
                                        "P1=5", "P2=", "P3="}));
        TemplateDict dict;
        dict[QStringLiteral("amp")] = std::make_unique<devTemplate>(amp());
        QCOMPARE(t.applyTemplates(dict), applyWarningText({}, {QStringLiteral("AMP2_warn")}));
        QCOMPARE(shown(t), (QStringList{"AMP1_fail=101(amp/AMP1)*", "AMP1_warn=102(amp/AMP1)*",
                                        "AMP2_fail=111(amp/AMP2)*", "P1=5", "P2=", "P3="}));
        dict.clear();
        QCOMPARE(t.applyTemplates(dict), QString());
        QCOMPARE(shown(t), (QStringList{"AMP1_fail=", "AMP1_warn=", "AMP2_fail=", "P1=5", "P2=", "P3="}));
        // The export's own parameters: rows without a template, with a slot.
        t.claimRows(amp());
        t.model().setSlot(t.order().findProcess("P2"), QStringLiteral("9999"));
        const QList<DescriptionParam> params = t.exportParams();
        QCOMPARE(params.size(), 1);
        QCOMPARE(params.first().name, QStringLiteral("P1"));
        QCOMPARE(params.first().slot, 5);
        QList<DescriptionParam> fromSave;
        t.slotRows(&fromSave);
        QCOMPARE(fromSave.size(), 1);
    }

    void autoNumber_data()
    {
        QTest::addColumn<int>("sortColumn");
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("offset");
        QTest::addColumn<QStringList>("selected");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("all by name") << 0 << 0 << 0 << QStringList()
                                     << QStringList{"A1=1", "A2=2", "B1=3", "B2=4*", "C1=4"};
        // B1 numbered 11 goes after B2 (4) in its group: ties by slot.
        QTest::newRow("by group, offset 10")
            << 1 << 0 << 10 << QStringList() << QStringList{"A1=1", "A2=2", "B2=4*", "B1=11", "C1=21"};
        QTest::newRow("the selected") << 0 << 1 << 0 << QStringList{"A2", "C1"}
                                      << QStringList{"A1=", "A2=1", "B1=", "B2=4*", "C1=2"};
        QTest::newRow("a group") << 0 << 2 << 0 << QStringList()
                                 << QStringList{"A1=", "A2=", "B1=1", "B2=4*", "C1="};
    }
    void autoNumber()
    {
        QFETCH(int, sortColumn);
        QFETCH(int, mode);
        QFETCH(int, offset);
        QFETCH(QStringList, selected);
        QFETCH(QStringList, expected);
        SlotTable t;
        t.setProcesses(processes({"C1:GC", "B1:GB", "A1:GA", "B2:GB", "A2:GA"}), false, nullptr);
        const int b2 = t.order().findProcess("B2");
        t.model().setSlot(b2, QStringLiteral("4"));
        t.model().setTemplateAssigned(b2, true);
        t.order().sort(sortColumn);
        SlotTable::Numbering n;
        n.mode = mode;
        n.base = 1;
        n.offset = offset;
        n.group = QStringLiteral("GB");
        t.autoNumber(n, [&](int row) { return selected.contains(t.model().process(row)); });
        QCOMPARE(shown(t), expected);
    }

    void paste_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QList<int>>("answers");
        QTest::addColumn<bool>("pasted");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<QStringList>("asked");
        const QStringList none{"AMP1_fail=(amp/AMP1)*", "AMP1_warn=(amp/AMP1)*", "AMP2_fail=(amp/AMP2)*", "P1=5", "P2=", "P3="};
        QTest::newRow("rows") << "P2\tG1\t9\r\nP3\tG2\tabc\n" << QList<int>() << true
                              << QStringList{none.mid(0, 4) + QStringList{"P2=9", "P3=abc"}} << QStringList();
        QTest::newRow("template rows and unknown names skipped")
            << "AMP1_fail\tAmps\t1\nNobody\tG1\t2\nP2\tG1\t3" << QList<int>() << true
            << QStringList{none.mid(0, 4) + QStringList{"P2=3", "P3="}} << QStringList();
        QTest::newRow("another group, ignored") << "P3\tG1\t8\nP2\tG9\t7" << QList<int>{0} << true
                                                << QStringList{none.mid(0, 4) + QStringList{"P2=7", "P3=8"}}
                                                << QStringList{"P3/G1"};
        QTest::newRow("another group, skipped") << "P3\tG1\t8\nP2\tG1\t7" << QList<int>{1} << true
                                                << QStringList{none.mid(0, 4) + QStringList{"P2=7", "P3="}}
                                                << QStringList{"P3/G1"};
        QTest::newRow("cancelled") << "P2\tG1\t7\nP3\tG1\t8\nP1\tG1\t1" << QList<int>{2} << true
                                   << QStringList{none.mid(0, 4) + QStringList{"P2=7", "P3="}}
                                   << QStringList{"P3/G1"};
        QTest::newRow("first line no row") << "P2\tG1\nP3\tG2\t8" << QList<int>() << false << none << QStringList();
    }
    void paste()
    {
        QFETCH(QString, text);
        QFETCH(QList<int>, answers);
        QFETCH(bool, pasted);
        QFETCH(QStringList, expected);
        QFETCH(QStringList, asked);
        SlotTable t;
        const ModuleFile content = moduleFile("P1=5\n");
        t.setProcesses(processes(kSystem), false, &content);
        t.claimRows(amp());
        QStringList questions;
        QSignalSpy changes(&t.model(), &QAbstractItemModel::dataChanged);
        const bool done = t.paste(text, [&](const QString &process, const QString &group) {
            questions << process + QLatin1Char('/') + group;
            // What was written before the question is told by then.
            return answers.value(questions.size() - 1, 2);
        });
        QCOMPARE(done, pasted);
        QCOMPARE(shown(t), expected);
        QCOMPARE(questions, asked);
        QCOMPARE(SlotTable::pasteable(text), pasted);
        if (!pasted)
            QCOMPARE(changes.count(), 0);
    }

    // Copy gives the lines a paste reads back.
    void copyText()
    {
        SlotTable t;
        const ModuleFile content = moduleFile("P1=5\nP3=6\n");
        t.setProcesses(processes(kSystem), false, &content);
        const std::vector<int> rows{t.order().findProcess("P3"), t.order().findProcess("P1")};
        QCOMPARE(t.copyText(rows), QStringLiteral("P3\tG2\t6\nP1\tG1\t5"));
        QCOMPARE(t.copyText({}), QString());
    }

    // The order shown, which saves and numbering follow: sorted by a
    // column (ties by slot number, stable), by hand after a move, sorted
    // again with ties in the hand-made order.
    void order()
    {
        SlotTable t;
        t.setProcesses(processes({"E:G1", "B:G1", "A:G2", "D:G2", "C:G1"}), false, nullptr);
        const QStringList slotList{"10", "2", "10", "1", ""};
        for (int row = 0; row < 5; ++row)
            t.model().setSlot(row, slotList[row]);
        const auto names = [&t] {
            QStringList out;
            for (const int row : t.order().displayRows())
                out << t.model().process(row);
            return out;
        };
        QCOMPARE(names(), (QStringList{"A", "B", "C", "D", "E"}));
        t.order().sort(SlotModel::ColSlot, Qt::AscendingOrder);
        QCOMPARE(names(), (QStringList{"C", "D", "B", "A", "E"}));
        t.order().sort(SlotModel::ColGroup, Qt::DescendingOrder);
        QCOMPARE(names(), (QStringList{"A", "D", "E", "B", "C"}));
        // A slot written moves its row while sorted.
        t.model().setSlot(t.order().findProcess("C"), QStringLiteral("99"));
        QCOMPARE(names(), (QStringList{"A", "D", "C", "E", "B"}));

        // By hand: rows move only when moved.
        QVERIFY(t.order().moveShown(0, 1));
        QVERIFY(t.order().isManual());
        QCOMPARE(names(), (QStringList{"D", "A", "C", "E", "B"}));
        QVERIFY(!t.order().moveShown(0, -1));
        QVERIFY(!t.order().moveShown(4, 1));
        t.model().setSlot(t.order().findProcess("B"), QStringLiteral("1000"));
        QCOMPARE(names(), (QStringList{"D", "A", "C", "E", "B"}));
        QCOMPARE(t.slotRows().first().process, QStringLiteral("D"));
        // Sorted again by the column and order it had: the order by group,
        // ties by slot.
        t.order().sort(SlotModel::ColGroup, Qt::DescendingOrder);
        QVERIFY(!t.order().isManual());
        QCOMPARE(names(), (QStringList{"A", "D", "B", "C", "E"}));

        // The first row of a repeated name in display order is found.
        t.setProcesses(processes({"Same:B", "Same:A", "Other:A"}), false, nullptr);
        t.order().sort(SlotModel::ColGroup, Qt::AscendingOrder);
        QCOMPARE(t.model().group(t.order().findProcess("Same")), QStringLiteral("A"));
        t.order().sort(SlotModel::ColGroup, Qt::DescendingOrder);
        QCOMPARE(t.model().group(t.order().findProcess("Same")), QStringLiteral("B"));
        QCOMPARE(t.order().findProcess("same"), -1);
    }

    // Under a batch the model is quiet; at its end it tells each run of
    // rows written once, or every row when more than a few were.
    void batch_data()
    {
        QTest::addColumn<QList<int>>("written");
        QTest::addColumn<QList<int>>("told");   // first, last, ...
        using L = QList<int>;
        QTest::newRow("one") << L{7} << L{7, 7};
        QTest::newRow("runs") << L{9, 3, 4, 5, 3} << L{3, 5, 9, 9};
        L many;
        for (int i = 0; i <= SlotModel::kFewRows; ++i)
            many << 2 * i;
        QTest::newRow("many") << many << L{0, 199};
        QTest::newRow("none") << L{} << L{};
    }
    void batch()
    {
        QFETCH(QList<int>, written);
        QFETCH(QList<int>, told);
        SlotModel m;
        QList<QPair<QString, QString>> rows;
        for (int i = 0; i < 200; ++i)
            rows.append({QStringLiteral("P%1").arg(i), QStringLiteral("G")});
        m.setProcesses(rows);
        QSignalSpy spy(&m, &QAbstractItemModel::dataChanged);
        {
            SlotModel::Batch outer(m);
            SlotModel::Batch inner(m);
            for (const int row : written)
                m.setSlot(row, QStringLiteral("1"));
            inner.release();
            QCOMPARE(spy.count(), 0);
        }
        QList<int> heard;
        for (const QList<QVariant> &change : std::as_const(spy)) {
            QCOMPARE(change.at(0).value<QModelIndex>().column(), 0);
            QCOMPARE(change.at(1).value<QModelIndex>().column(), SlotModel::kColumns - 1);
            heard << change.at(0).value<QModelIndex>().row() << change.at(1).value<QModelIndex>().row();
        }
        QCOMPARE(heard, told);
    }

    // The rows a batch wrote stand where a sort of every row puts them,
    // however far apart they were: each run is placed when it is told, but
    // a run told first was placed among rows not yet placed again.
    void batchPlacesRows_data()
    {
        QTest::addColumn<QStringList>("before");     // per row P0, P1, ...
        QTest::addColumn<QStringList>("written");   // "row=slot", in a batch
        QTest::addColumn<int>("order");             // Qt::SortOrder by slot
        QTest::addColumn<QStringList>("names");     // shown after the batch
        QTest::newRow("two apart, ascending")
            << QStringList{"7", "27", "15"} << QStringList{"0=41", "2=49"} << int(Qt::AscendingOrder)
            << QStringList{"P1", "P0", "P2"};
        QTest::newRow("two apart, descending")
            << QStringList{"7", "27", "15"} << QStringList{"0=41", "2=49"} << int(Qt::DescendingOrder)
            << QStringList{"P2", "P0", "P1"};
        QTest::newRow("runs apart")
            << QStringList{"40", "49", "8", "24", "1"} << QStringList{"4=27", "3=26", "0=2", "1=15"}
            << int(Qt::AscendingOrder) << QStringList{"P0", "P2", "P1", "P3", "P4"};
        QTest::newRow("one run") << QStringList{"1", "2", "3", "4"} << QStringList{"1=9", "2=0"}
                                 << int(Qt::AscendingOrder) << QStringList{"P2", "P0", "P3", "P1"};
    }
    void batchPlacesRows()
    {
        QFETCH(QStringList, before);
        QFETCH(QStringList, written);
        QFETCH(int, order);
        QFETCH(QStringList, names);
        SlotModel m;
        SlotOrder shown(m);
        QList<QPair<QString, QString>> rows;
        for (int i = 0; i < before.size(); ++i)
            rows.append({QStringLiteral("P%1").arg(i), QStringLiteral("G")});
        m.setProcesses(rows);
        for (int i = 0; i < before.size(); ++i)
            m.setSlot(i, before[i]);
        shown.sort(SlotModel::ColSlot, Qt::SortOrder(order));
        {
            SlotModel::Batch batch(m);
            for (const QString &write : written)
                m.setSlot(write.section(QLatin1Char('='), 0, 0).toInt(), write.section(QLatin1Char('='), 1));
        }
        QStringList heard;
        for (const int row : shown.displayRows())
            heard << m.process(row);
        QCOMPARE(heard, names);
    }

    // The check: marks and counts; a template-assigned row selected by a
    // view is told to leave the selection.
    void checkAndSelectability()
    {
        SlotModel m;
        m.setProcesses({{"A", "G"}, {"B", "G"}, {"C", "G"}, {"D", "G"}});
        for (const auto &[row, slot] : QList<QPair<int, QString>>{{0, "12"}, {1, " 12"}, {2, "5000"}, {3, "3"}})
            m.setSlot(row, slot);
        QSignalSpy marks(&m, &SlotModel::marksChanged);
        const SlotModel::Check c = m.check();
        QCOMPARE(c.duplicates, 2);
        QCOMPARE(c.outOfRange, 1);
        QCOMPARE(marks.count(), 1);
        QVERIFY(!m.isValid(0) && !m.isValid(1) && !m.isValid(2) && m.isValid(3));
        QCOMPARE(m.data(m.index(0, 0), Qt::BackgroundRole).value<QBrush>().color(), QColor(0xFF, 0xFF, 0));
        QVERIFY(!m.data(m.index(3, 0), Qt::BackgroundRole).isValid());
        QSignalSpy lost(&m, &SlotModel::selectabilityChanged);
        m.setTemplateAssigned(3, true);
        QCOMPARE(lost.count(), 1);
        QVERIFY(!(m.flags(m.index(3, 0)) & Qt::ItemIsSelectable));
        QVERIFY(m.flags(m.index(3, SlotModel::ColSlot)) & Qt::ItemIsEditable);
        QVERIFY(!(m.flags(m.index(3, SlotModel::ColGroup)) & Qt::ItemIsEditable));
        // The editor's text goes into the slot as it stands.
        QVERIFY(m.setData(m.index(0, SlotModel::ColSlot), QStringLiteral(" 7x")));
        QCOMPARE(m.slotText(0), QStringLiteral(" 7x"));
        QVERIFY(!m.setData(m.index(0, SlotModel::ColGroup), QStringLiteral("H")));
    }
};

QTEST_GUILESS_MAIN(tst_slottable)
#include "tst_slottable.moc"
