// Pastes arbitrary text into the slot editor page. The page holds fixed
// rows (two groups, a template-assigned row, a name given twice); the first
// byte answers the group question ("Ignore Groups", "Skip", "Cancel"), the
// rest is the clipboard text (UTF-8, NUL characters and all). Checks: no
// crash, the row count stays, only the slot column changes, and only on
// selectable rows that a line of the text names; template-assigned rows and
// rows not named keep every cell.
#include "slotcast/panel/dialog.h"

#include "sdk/prompt/prompt.h"

#include "fuzz/fuzz_support.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

namespace {

using zelk::fuzz::check;

// Answers every group question the same way.
class Answers : public zelk::prompt::Handler
{
public:
    int choice = 0;
    zelk::prompt::Answer ask(const zelk::prompt::Request &request) override
    {
        zelk::prompt::Answer a;
        a.index = request.kind == zelk::prompt::Kind::Choice ? choice : -1;
        a.button = QMessageBox::Ok;
        return a;
    }
};

struct Fixed
{
    const char *process;
    const char *group;
    const char *slot;
    bool templated;
};

const Fixed kRows[] = {
    {"P1", "Pumps", "5", false},      {"P2", "Pumps", "", false},
    {"AMP1_fail", "Amps", "101", false}, {"AMP2_fail", "Amps", "102", true},
    {"Twice", "Pumps", "7", false},   {"Twice", "Amps", "8", false},
    {"", "", "", false},
};

slotcast::dialog *page = nullptr;
Answers *answers = nullptr;

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    zelk::fuzz::startWidgets(argc, argv);
    answers = new Answers;
    zelk::prompt::setHandler(answers);
    page = new slotcast::dialog;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    answers->choice = data[0] % 3;
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));

    QList<QPair<QString, QString>> processes;
    for (const Fixed &f : kRows)
        processes.append({QString::fromLatin1(f.process), QString::fromLatin1(f.group)});
    page->setProcesses(processes);
    slotcast::SlotModel &model = page->slotRows();
    const std::vector<int> rows = page->rows();
    check(rows.size() == std::size(kRows), "rows made");
    for (const int row : rows) {
        for (const Fixed &f : kRows) {
            if (model.process(row) == QLatin1String(f.process) && model.group(row) == QLatin1String(f.group)) {
                model.setSlot(row, QString::fromLatin1(f.slot));
                if (f.templated) {
                    model.setTemplateCells(row, QStringLiteral("Rack"), QStringLiteral("R1"));
                    model.setTemplateAssigned(row, true);
                }
            }
        }
    }
    QList<QStringList> before;
    for (int row = 0; row < model.count(); ++row) {
        QStringList cells;
        for (int c = 0; c < 5; ++c)
            cells << model.text(row, c);
        before << cells;
    }

    // Names the text may set: the first field of each line with at least
    // two tabs, lines read as the page reads them.
    QSet<QString> named;
    QString plain = text;
    plain.remove(QLatin1Char('\r'));
    for (const QString &line : plain.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        if (line.count(QLatin1Char('\t')) >= 2)
            named.insert(line.section(QLatin1Char('\t'), 0, 0));
    }

    // Of a name given twice only the first row in display order is found.
    QSet<int> mayChange;
    for (const QString &name : named)
        mayChange.insert(page->findProcess(name));

    const quint64 generation = model.generation();
    QApplication::clipboard()->setText(text);
    page->pasteData();

    check(model.generation() == generation, "rows kept");
    check(model.count() == int(before.size()), "row count");
    for (int row = 0; row < model.count(); ++row) {
        for (int c = 0; c < 4; ++c)
            check(model.text(row, c) == before[row][c], "only the slot column changes");
        if (!model.isSelectable(row) || !mayChange.contains(row))
            check(model.slotText(row) == before[row][4], "rows not named (or not first of their name) and template-assigned rows keep their slot");
    }
    return 0;
}
