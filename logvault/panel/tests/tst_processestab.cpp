// The Processes tab at work, without the host: the buttons a selection
// enables and the process it shows, pastes into a filtered list, the
// loading guard around showing a process, and navigation to a process the
// filter hides.

#include "logvault/panel/dialog.h"
#include "logvault/panel/processestab.h"
#include "logvault/panel/processlistview.h"

#include "logvault/editing/openmodule.h"
#include "logvault/editing/processrows.h"
#include "logvault/records/cprocess.h"

#include "sdk/prompt/prompt.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include <memory>

using namespace logvault;

namespace {

const QStringList kNames {"A_1", "A_2", "B_1", "B_2", "C_1"};

// The editor page's parent, which offers the Processes tab's paste and copy
// as the page does.
class Host : public QWidget
{
    Q_OBJECT

public:
    ProcessesTab *tab = nullptr;

public slots:
    void pasteOptions() { tab->pasteOptions(); }
    void copyToClipBoard() { tab->copyToClipBoard(); }
};

// The editor page over an open module whose records are those of kNames
// but C_1 (a listed process without a record), each with Device
// "dev <name>" and Level 1 for the A processes; the tab wired to it as the
// page wires it.
struct Fixture
{
    Host host;
    dialog *editor = new dialog(&host);
    OpenModule module;
    bool open = true;
    bool loading = true;
    bool selecting = false;
    int dirty = 0;
    int edits = 0;   // itemsChanged while the guard was off
    std::unique_ptr<ProcessesTab> tab;

    Fixture()
    {
        QList<zelk::ProcessEntry> rows;
        for (const QString &name : kNames) {
            rows.append({name, QStringLiteral("group ") + name.left(1)});
            if (name == QLatin1String("C_1"))
                continue;
            auto record = std::make_unique<cProcess>(name);
            record->Device = QStringLiteral("dev ") + name;
            record->Level = name.startsWith(QLatin1Char('A')) ? 1 : 0;
            module.records().emplace(name, std::move(record));
        }
        editor->processRows()->setRecords(&module.records());
        tab = std::make_unique<ProcessesTab>(
            editor, module,
            ProcessesTab::Page {&host, [this] { return open; }, [this] { ++dirty; }, &loading,
                                [this] { return selecting; }});
        host.tab = tab.get();
        tab->setRows(rows);
        tab->showModule(QString());
        QObject::connect(editor, &dialog::itemsChanged, [this] { edits += loading ? 0 : 1; });
    }
    ~Fixture() { editor->processRows()->setRecords(nullptr); }

    ProcessRowModel *rows() const { return editor->processRows(); }
    // Exactly these rows selected (those the filter shows), then the
    // selection's slot run as the page's connection runs it.
    void select(const QStringList &names)
    {
        editor->procListBox->clearSelection();
        for (const QString &name : names) {
            const int row = rows()->rowOf(name);
            if (row >= 0)
                editor->procListBox->selectionModel()->select(
                    rows()->index(row, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
        }
        tab->procSelection();
    }
    void filter(const QString &pattern, int level = 0)
    {
        editor->editFilter->setText(pattern);
        editor->cbLevelFilter->setCurrentIndex(level);
        tab->filterChange();
    }
    QString device(const QString &name) const { return findProcess(module.content().processes, name)->Device; }
    QStringList shownRows() const
    {
        QStringList out;
        for (int row = 0; row < rows()->rowCount(); ++row)
            out << rows()->text(row, 0);
        return out;
    }
    QString buttons() const
    {
        QString out;
        for (const QPushButton *b : {editor->setManyButton, editor->copyButton, editor->pasteSelectionButton,
                                     editor->pasteAllButton})
            out += b->isEnabled() ? QLatin1Char('1') : QLatin1Char('0');
        return out;
    }
};

// "<name>\tDEV" lines for the names.
QString pasteText(const QStringList &names)
{
    QStringList lines;
    for (const QString &name : names)
        lines << name + QStringLiteral("\tDEV");
    return lines.join(QLatin1Char('\n'));
}

} // namespace

class TestProcessesTab : public QObject
{
    Q_OBJECT

private slots:
    void init() { QApplication::clipboard()->clear(); }

    // The four buttons (Set Selected, Copy, Paste Selection, Paste All)
    // and the process shown, for a selection under a filter.
    void buttonsForASelection_data()
    {
        QTest::addColumn<bool>("open");
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QStringList>("selected");
        QTest::addColumn<QString>("clipboard");
        // The buttons enabled ("1") or not, and the process shown.
        QTest::addColumn<QString>("expected");

        QTest::newRow("nothing selected, empty clipboard") << true << "" << QStringList() << "" << "0000";
        QTest::newRow("nothing selected, text") << true << "" << QStringList() << "x" << "0001";
        QTest::newRow("one row") << true << "" << QStringList {"B_1"} << "" << "0100 B_1";
        QTest::newRow("one row, text") << true << "" << QStringList {"B_1"} << "x" << "0111 B_1";
        QTest::newRow("one row without a record") << true << "" << QStringList {"C_1"} << "x" << "0111";
        QTest::newRow("two rows") << true << "" << QStringList {"A_1", "B_2"} << "" << "1100";
        QTest::newRow("three rows, text") << true << "" << QStringList {"A_1", "A_2", "B_2"} << "x" << "1111";
        // Rows the filter takes out cannot be selected: one of the two
        // chosen is left.
        QTest::newRow("filtered to one of two") << true << "A" << QStringList {"A_2", "B_2"} << "x" << "0111 A_2";
        QTest::newRow("no module open") << false << "" << QStringList {"A_1", "A_2"} << "x" << "0000";
    }
    void buttonsForASelection()
    {
        QFETCH(bool, open);
        QFETCH(QString, filter);
        QFETCH(QStringList, selected);
        QFETCH(QString, clipboard);
        Fixture f;
        f.open = open;
        QApplication::clipboard()->setText(clipboard);
        f.filter(filter);
        f.select(selected);
        QTEST(QStringList({f.buttons(), f.module.currentName()}).join(QLatin1Char(' ')).trimmed(), "expected");
        QCOMPARE(f.editor->shownProcess() ? f.editor->shownProcess()->name : QString(), f.module.currentName());
    }

    // Pastes of lines for every process while a filter shows some rows:
    // into the selection only the selected (shown) records change, into all
    // every record named, shown or not; a row without a record is never
    // made one.
    void pasteUnderAFilter_data()
    {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<int>("level");
        QTest::addColumn<QStringList>("selected");
        QTest::addColumn<bool>("selectedOnly");
        QTest::addColumn<QStringList>("changed");

        const QStringList all {"A_1", "A_2", "B_1", "B_2"};
        QTest::newRow("selection, text filter") << "A" << 0 << QStringList {"A_2", "B_1"} << true
                                                << QStringList {"A_2"};
        QTest::newRow("selection, level filter") << "" << 1 << QStringList {"A_1", "B_1", "B_2"} << true
                                                 << QStringList {"B_1", "B_2"};
        QTest::newRow("selection, both filters") << "_2" << 2 << kNames << true << QStringList {"A_2"};
        QTest::newRow("all, text filter") << "A" << 0 << QStringList {"A_1"} << false << all;
        QTest::newRow("all, nothing shown") << "nothing" << 0 << QStringList() << false << all;
        QTest::newRow("selection, nothing shown") << "nothing" << 0 << QStringList {"A_1"} << true << QStringList();
    }
    void pasteUnderAFilter()
    {
        QFETCH(QString, filter);
        QFETCH(int, level);
        QFETCH(QStringList, selected);
        QFETCH(bool, selectedOnly);
        QFETCH(QStringList, changed);
        Fixture f;
        QApplication::clipboard()->setText(pasteText(kNames));
        f.filter(filter, level);
        f.select(selected);
        f.tab->pasteSelectedProcs(selectedOnly);
        QStringList now;
        for (const QString &name : kNames) {
            const cProcess *record = findProcess(f.module.content().processes, name);
            QCOMPARE(record == nullptr, name == QLatin1String("C_1"));
            if (record && record->Device == QLatin1String("DEV"))
                now << name;
        }
        QCOMPARE(now, changed);
        QCOMPARE(f.dirty, 1);
        // The rows show the records, none selected.
        QVERIFY(f.editor->procListBox->selectedRowNumbers().isEmpty());
        for (int row = 0; row < f.rows()->rowCount(); ++row)
            QCOMPARE(f.rows()->text(row, 2), changed.contains(f.rows()->text(row, 0))
                                                 ? QStringLiteral("DEV")
                                                 : f.rows()->text(row, 0) == QLatin1String("C_1")
                                                     ? QString()
                                                     : QStringLiteral("dev ") + f.rows()->text(row, 0));
    }

    // Nothing is pasted into a module not open (or not read), and the
    // question's Cancel pastes nothing; its Selected takes the rows
    // selected when it was asked.
    void pasteRefusedOrCancelled()
    {
        Fixture f;
        zelk::prompt::Recorder prompts;
        QApplication::clipboard()->setText(pasteText(kNames));
        f.select({"A_1"});
        f.open = false;
        f.tab->pasteSelectedProcs(false);
        QCOMPARE(f.device(QStringLiteral("A_1")), QStringLiteral("dev A_1"));
        f.open = true;
        prompts.answerChoice(2);
        f.tab->pasteOptions();
        QCOMPARE(f.device(QStringLiteral("A_1")), QStringLiteral("dev A_1"));
        prompts.answerChoice(1);
        f.tab->pasteOptions();
        QCOMPARE(f.device(QStringLiteral("A_1")), QStringLiteral("DEV"));
        QCOMPARE(f.device(QStringLiteral("A_2")), QStringLiteral("dev A_2"));
        QCOMPARE(f.dirty, 1);
        QCOMPARE(prompts.count(zelk::prompt::Kind::Choice), 2);
    }

    // Showing a process, and showing it again after a paste into it, are
    // no edits; the guard stays set while a file's selection runs. What was
    // typed into the shown process is stored before the paste and kept
    // where the paste does not touch it.
    void showingIsNoEdit()
    {
        Fixture f;
        f.select({"A_1"});
        QVERIFY(!f.loading);
        QCOMPARE(f.editor->deviceEdit->text(), QStringLiteral("dev A_1"));
        f.editor->okText->setText(QStringLiteral("typed"));
        QCOMPARE(f.edits, 1);
        QApplication::clipboard()->setText(QStringLiteral("A_1\tDEV"));
        f.tab->pasteSelectedProcs(false);
        QCOMPARE(f.edits, 1);
        QCOMPARE(f.editor->deviceEdit->text(), QStringLiteral("DEV"));
        QCOMPARE(findProcess(f.module.content().processes, QStringLiteral("A_1"))->OK, QStringLiteral("typed"));
        f.selecting = true;
        f.select({"B_1"});
        QVERIFY(f.loading);
        QCOMPARE(f.edits, 1);
    }

    // Navigation to a process: a row the filter hides is shown again (the
    // filter cleared) and made the one selected; no row of the name: false,
    // the filter kept.
    void showProcess_data()
    {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<int>("level");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("found");
        QTest::addColumn<QString>("filterAfter");

        QTest::newRow("shown") << "B" << 0 << "B_2" << true << "B";
        QTest::newRow("hidden by the text") << "A" << 0 << "B_2" << true << "";
        QTest::newRow("hidden by the level") << "" << 2 << "B_2" << true << "";
        QTest::newRow("without a record") << "" << 0 << "C_1" << true << "";
        QTest::newRow("unknown") << "A" << 0 << "D_1" << false << "A";
    }
    void showProcess()
    {
        QFETCH(QString, filter);
        QFETCH(int, level);
        QFETCH(QString, name);
        QFETCH(bool, found);
        Fixture f;
        f.filter(filter, level);
        f.select({f.shownRows().value(0)});
        QCOMPARE(f.tab->showProcess(name), found);
        QTEST(f.editor->editFilter->text(), "filterAfter");
        if (found) {
            QCOMPARE(f.editor->procListBox->selectedNames(), QStringList {name});
            QCOMPARE(f.editor->cbLevelFilter->currentIndex(), 0);
            if (f.editor->editFilter->text().isEmpty())
                QCOMPARE(f.shownRows(), kNames);
        }
    }
};

QTEST_MAIN(TestProcessesTab)
#include "tst_processestab.moc"
