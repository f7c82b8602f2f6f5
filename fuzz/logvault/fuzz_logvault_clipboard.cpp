// The database-output page's process rows on the clipboard, over any text.
// The first byte's lowest bit switches the paste to the chosen processes
// only (as "Paste Selection" does) or leaves it for all of them; the rest is
// the clipboard text (UTF-8) pasted into the records of a few fixed
// processes. Never more records than there were; the records copied to the
// clipboard and pasted into fresh records give the same records.

#include "logvault/editing/clipboardrows.h"

#include "fuzz/fuzz_check.h"

#include <QString>
#include <QStringList>

using namespace logvault;
using zelk::fuzz::check;

namespace {

const QStringList &names()
{
    static const QStringList n{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("PUMP1_FLOW"),
                               QStringLiteral("P 1"), QStringLiteral("Process")};
    return n;
}

ProcessMap freshRecords()
{
    ProcessMap map;
    for (const QString &name : names())
        map.emplace(name, std::make_unique<cProcess>(name));
    return map;
}

bool same(const cProcess &a, const cProcess &b)
{
    return a.name == b.name && a.Device == b.Device && a.UserGroup == b.UserGroup && a.Level == b.Level
        && a.OK == b.OK && a.Fail == b.Fail && a.Ack == b.Ack && a.Ignore == b.Ignore
        && a.Latched == b.Latched && a.Unknown == b.Unknown;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const bool selectedOnly = (data[0] & 1) != 0;
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data) + 1, qsizetype(size - 1));
    static const QSet<QString> chosen{QStringLiteral("A"), QStringLiteral("PUMP1_FLOW")};

    ProcessMap records = freshRecords();
    const int taken = pasteProcessRows(text, records, selectedOnly ? &chosen : nullptr);
    check(taken >= 0 && taken <= text.count(QLatin1Char('\n')) + 1, "taken lines");
    check(records.size() == size_t(names().size()), "no record made");
    if (selectedOnly) {
        for (const QString &name : {QStringLiteral("B"), QStringLiteral("P 1"), QStringLiteral("Process")})
            check(same(*findProcess(records, name), cProcess(name)), "an unchosen record changed");
    }

    ProcessMap again = freshRecords();
    pasteProcessRows(clipboardText(records, names()), again);
    for (const QString &name : names())
        check(same(*findProcess(records, name), *findProcess(again, name)), "copy and paste round trip");
    return 0;
}
