/*
 * Splits any bytes, read as UTF-8, into script words; quoting each word and joining them with
 * spaces must give a line that splits cleanly back to the same words.
 */
#include "platform/host/host.h"
#include "platform/host/script.h"

#include <cstdint>
#include <cstdlib>

using zelk::host::Host;
using zelk::host::ScriptRunner;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString line = QString::fromUtf8(reinterpret_cast<const char *>(data), int(size));
    bool ok = false;
    const QStringList words = ScriptRunner::split(line, &ok);
    QStringList quoted;
    for (const QString &w : words) {
        quoted << Host::quote(w);
        // Each split word also goes through the path check, so that any crash there surfaces too.
        Host::isValidRelativePath(w);
    }
    bool ok2 = false;
    const QStringList again = ScriptRunner::split(quoted.join(QLatin1Char(' ')), &ok2);
    if (!ok2 || again != words)
        std::abort();
    return 0;
}
