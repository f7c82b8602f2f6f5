// The frame of the "Edit Selected Inputs" dialogs: the order of the
// managers' calls, the opening on a null row, applying after a refusal, and
// the row parsed through the record's row constructor.

#include "widgets/inputs/edit_selected_frame.h"

#include <QTest>
#include <QTreeWidget>

namespace {

// applied collects the tags of the managers whose applyToRow() ran on this record, in call order.
struct Record
{
    enum { ColumnCount = 3 };
    Record(int number, const QStringList &cells) : number(number), cells(cells) {}
    int number;
    QStringList cells;
    QStringList applied;
};

// Notes every call in a shared log as "<tag>:<call>".
class Manager : public zelk::EditFieldManagerOf<Record>
{
public:
    // The log is held by reference, so it must outlive the manager; each test declares it before
    // the frame, which is destroyed first.
    Manager(QStringList &log, const QString &tag, bool accepts = true)
        : EditFieldManagerOf(nullptr), log(log), tag(tag), accepts(accepts)
    {
    }
    void readRow(QTreeWidgetItem *row) override
    {
        // The parsed cells are joined by '|', so an empty last cell shows as a trailing '|'.
        const auto r = parse(row);
        log << tag + QStringLiteral(":read ") + (r ? r->cells.join(u'|') : QStringLiteral("null"));
    }
    void showValue() override { log << tag + QStringLiteral(":show"); }
    bool applyToRow(Record &record, QTreeWidgetItem *) override
    {
        record.applied << tag;
        // accepts lets a test make one manager refuse.
        return accepts;
    }

    QStringList &log;
    QString tag;
    bool accepts;
};

} // namespace

class TestEditSelectedFrame : public QObject
{
    Q_OBJECT

private slots:
    void opensOnTheCurrentRow();
    void opensOnNoRow();
    void appliesEveryManagerInOrder();
    void rowCellsPadMissingCells();
};

void TestEditSelectedFrame::opensOnTheCurrentRow()
{
    QTreeWidget tree;
    tree.setColumnCount(3);
    auto *row = new QTreeWidgetItem(&tree, QStringList{"a", "b"});
    QStringList log;
    zelk::EditSelectedFrame<Record> frame(nullptr);
    frame.add(std::make_unique<Manager>(log, "1"));
    frame.add(std::make_unique<Manager>(log, "2"));
    frame.open(row);
    // Every manager reads before any shows, each in the order added; the row's two texts come out
    // padded to three cells.
    QCOMPARE(log, (QStringList{"1:read a|b|", "2:read a|b|", "1:show", "2:show"}));
    QCOMPARE(frame.managers().size(), std::size_t(2));
}

void TestEditSelectedFrame::opensOnNoRow()
{
    QStringList log;
    zelk::EditSelectedFrame<Record> frame(nullptr);
    frame.add(std::make_unique<Manager>(log, "1"));
    frame.open(nullptr);
    // A null row is still read, but no show follows it.
    QCOMPARE(log, QStringList{"1:read null"});
}

void TestEditSelectedFrame::appliesEveryManagerInOrder()
{
    QStringList log;
    zelk::EditSelectedFrame<Record> frame(nullptr);
    frame.add(std::make_unique<Manager>(log, "1", false));
    frame.add(std::make_unique<Manager>(log, "2"));
    Record r(0, {});
    // The first manager's refusal makes the whole apply false, yet the second still runs, as
    // r.applied shows.
    QVERIFY(!frame.applyToRow(r, nullptr));
    QCOMPARE(r.applied, (QStringList{"1", "2"}));
}

void TestEditSelectedFrame::rowCellsPadMissingCells()
{
    QTreeWidgetItem row(QStringList{"x"});
    // One cell padded with empty texts to three; a null row gives an empty list, not three empty
    // texts.
    QCOMPARE(zelk::rowCells(&row, 3), (QStringList{"x", "", ""}));
    QCOMPARE(zelk::rowCells(nullptr, 3), QStringList());
}

QTEST_MAIN(TestEditSelectedFrame)
#include "tst_edit_selected_frame.moc"
