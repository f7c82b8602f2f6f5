// Reads fuzz input as a process definition file, writes it, reads the
// result again and checks that nothing changed on the way.

#include "logicbench/records/procfile.h"

#include <QByteArray>
#include <QtGlobal>

#include <cstdio>
#include <cstdlib>

using namespace logicbench;

namespace {

void quiet(QtMsgType, const QMessageLogContext &, const QString &) {}

[[noreturn]] void fail(const char *what, const QString &a, const QString &b)
{
    std::fprintf(stderr, "fuzz_procfile: %s\n--- first\n%s\n--- second\n%s\n", what,
                 a.toLatin1().constData(), b.toLatin1().constData());
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static bool once = (qInstallMessageHandler(quiet), true);
    (void)once;

    const QByteArray input(reinterpret_cast<const char *>(data), qsizetype(size));
    ProcessRegistry first;
    readProcessText(first, input);
    const QString text1 = processFileText(first);

    ProcessRegistry second;
    readProcessText(second, text1.toLatin1());
    const QString text2 = processFileText(second);
    if (text1 != text2)
        fail("the written file does not read back to itself", text1, text2);

    if (first.names() != second.names())
        fail("other records after writing", first.names().join('\n'), second.names().join('\n'));
    for (const auto &entry : first.records()) {
        const cProcess *again = second.find(entry.first);
        if (entry.second->name() != entry.first)
            fail("a record under another key", entry.first, entry.second->name());
        const QStringList a = entry.second->settings(), b = again->settings();
        if (a != b)
            fail("a record changed on the way", a.join('\n'), b.join('\n'));
    }
    if (first.keptSections().size() != second.keptSections().size())
        fail("kept sections lost or added", text1, text2);

    // The file's lines and the record's settings are the same lines.
    for (const auto &entry : second.records()) {
        QByteArray bytes;
        entry.second->appendSettings(bytes);
        const QStringList lines = entry.second->settings();
        const QByteArray joined =
            lines.isEmpty() ? QByteArray() : (lines.join('\n') + '\n').toLatin1();
        if (bytes != joined)
            fail("file lines and settings differ", QString::fromLatin1(bytes),
                 QString::fromLatin1(joined));
    }

    // Two pages' changes put together: with no change on one side the
    // result is the other side's file as written.
    const QByteArray written = text1.toLatin1();
    const QByteArray same = mergeProcessFiles(written, written, input);
    if (same != written)
        fail("a merge without changes is not the file", text1, QString::fromLatin1(same));
    if (!second.records().empty()) {
        cProcess *changed = second.records().begin()->second.get();
        changed->notes += QStringLiteral("fz");
        changed->latch = !changed->latch;
        const QByteArray mine = processFileBytes(second);
        const QByteArray merged = mergeProcessFiles(written, mine, written);
        if (merged != mine)
            fail("a merge onto the unchanged file is not the page's file", QString::fromLatin1(mine),
                 QString::fromLatin1(merged));
        if (mergeProcessFiles(written, written, mine) != mine)
            fail("a merge of no change onto the other's file is not that file", QString::fromLatin1(mine),
                 QString::fromLatin1(mergeProcessFiles(written, written, mine)));
    }

    // A read again of the input, its first and second halves: the records
    // of unchanged sections kept, the registry the one a first read gives.
    {
        ProcessRegistry again;
        readProcessText(again, input);
        const qsizetype half = input.size() / 2;
        for (const QByteArray &next : { input.left(half), input.mid(half), input }) {
            rereadProcessText(again, next, {});
            ProcessRegistry fresh;
            readProcessText(fresh, next);
            const QString a = processFileText(again), b = processFileText(fresh);
            if (a != b)
                fail("a read again writes another file than a first read", a, b);
            for (const auto &entry : fresh.records()) {
                const cProcess *kept = again.find(entry.first);
                if (!kept || kept->settings() != entry.second->settings()
                    || kept->sourceLines != entry.second->sourceLines)
                    fail("a read again keeps another record", entry.first,
                         kept ? kept->settings().join('\n') : QString());
            }
            if (again.names() != fresh.names())
                fail("a read again has other records", again.names().join('\n'), fresh.names().join('\n'));
        }
        // A record changed and written: the written file counts as read for
        // the others, and a read again of the input gives a first read's.
        if (!again.records().empty()) {
            again.records().begin()->second->latch = !again.records().begin()->second->latch;
            takeWrittenAsRead(again, processFileBytes(again));
            rereadProcessText(again, input, {});
            ProcessRegistry fresh;
            readProcessText(fresh, input);
            if (processFileText(again) != processFileText(fresh) || again.names() != fresh.names())
                fail("a read again after a write differs from a first read", processFileText(again),
                     processFileText(fresh));
            for (const auto &entry : fresh.records())
                if (again.find(entry.first)->settings() != entry.second->settings())
                    fail("a read again after a write keeps another record", entry.first, QString());
        }
    }

    // The derived lists work on whatever was read.
    rebuildContributors(second);
    for (const auto &entry : second.records())
        (void)entry.second->hasInputProblem(true, true, second);
    return 0;
}
