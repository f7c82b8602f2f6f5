// The database output module file over any bytes. The first byte picks the
// processes the reader knows (its lowest bit): a fixed set, as when
// proc_def.cfg has been read, or none read yet. The rest is the file: read,
// written, read again gives the same content (values as the writer keeps
// them on one line, levels outside 1 to 5 as 0), and writing that again
// gives the same bytes.

#include "logvault/records/cprocess.h"
#include "logvault/records/modulefile.h"

#include "fuzz/fuzz_check.h"

#include <QByteArrayView>
#include <QString>

using namespace logvault;
using zelk::fuzz::check;

namespace {

// A value as the writer puts it into its line.
QString written(QString value)
{
    for (QChar &c : value) {
        if (c.unicode() > 0xff || c == QLatin1Char('\r') || c == QLatin1Char('\n'))
            c = QLatin1Char('?');
    }
    return value;
}

bool sameConnection(const Connection &read, const Connection &again)
{
    return written(read.host) == again.host && written(read.database) == again.database
        && written(read.user) == again.user && written(read.password) == again.password
        && written(read.driver) == again.driver;
}

bool sameRecord(const cProcess &a, const cProcess &b)
{
    return written(a.OK) == b.OK && written(a.Fail) == b.Fail && written(a.Ack) == b.Ack
        && written(a.Ignore) == b.Ignore && written(a.Unknown) == b.Unknown
        && written(a.Latched) == b.Latched && written(a.Device) == b.Device
        && written(a.UserGroup) == b.UserGroup && a.Level == b.Level
        && a.otherLines == b.otherLines;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const bool installed = (qInstallMessageHandler(zelk::fuzz::quiet), true);
    (void)installed;
    if (size == 0)
        return 0;
    static const KnownProcesses fixed{QStringLiteral("A"), QStringLiteral("B"),
                                      QStringLiteral("PUMP1_FLOW"), QStringLiteral("P 1"),
                                      QString::fromLatin1("\xe9t\xe9")};
    const KnownProcesses *known = (data[0] & 1) ? nullptr : &fixed;
    const QByteArrayView file(reinterpret_cast<const char *>(data) + 1, qsizetype(size - 1));

    ModuleContent first;
    readModule(file, known, &first);
    check(first.logDriver >= 0 && first.logDriver <= 999, "log driver held");
    for (const auto &e : first.processes)
        check(e.second && e.first == e.second->name && e.second->Level >= 0 && e.second->Level <= 5,
              "records");
    if (known) {
        check(first.processes.size() == size_t(fixed.size()), "one record per known process");
    }

    zelk::OutputDbFlag db;
    db.noteRead(first.hasModule, first.module);
    const WriteContext context{QStringLiteral("S"), first.name, db};
    const QByteArray bytes = moduleBytes(first, context);

    ModuleContent second;
    readModule(bytes, known, &second);
    check(sameConnection(first.main, second.main) && sameConnection(first.reserve, second.reserve),
          "connections");
    check(first.logDriver == second.logDriver, "log driver");
    check(second.hasName && second.name == written(first.name), "Name");
    check(second.hasModule && second.module == db.moduleValue(QLatin1String("logvault")), "Module");
    check(first.preamble == second.preamble && first.systemLines == second.systemLines,
          "kept lines");
    size_t sections = 0;
    for (const auto &e : first.processes) {
        const cProcess *again = findProcess(second.processes, e.first);
        if (hasSection(*e.second)) {
            ++sections;
            check(again && sameRecord(*e.second, *again), "record read back");
        } else if (again) {
            check(!again->hasText() && again->otherLines.isEmpty(), "record without a section");
        }
    }
    if (!known)
        check(second.processes.size() == sections, "sections read back");

    const WriteContext againContext{QStringLiteral("S"), second.name, db};
    check(moduleBytes(second, againContext) == bytes, "second write");
    return 0;
}
