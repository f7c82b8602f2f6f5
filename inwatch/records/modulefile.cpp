/*
 * Ties cInput to the shared module file frame: the reader builds one input per input section, and
 * the writer emits the inputs sorted by name.
 */
#include "modulefile.h"

#include "inwatch/constants.h"
#include "inwatch/logging.h"

#include <algorithm>

namespace inwatch {

const char kModuleWord[] = "inwatch";

QString InputCodec::defaultConfigTool()
{
    return QString(kMenuPath);
}

QLatin1String InputCodec::moduleWord()
{
    return QLatin1String(kModuleWord);
}

bool InputCodec::Reader::read(const zelk::Latin1Section &s,
                              std::vector<std::unique_ptr<cInput>> &records)
{
    // The section's lines are sorted into Latin-1 keys, comments and unknown lines in one pass.
    // The reader's TextShare and report list go along, so the input shares texts with the rest of
    // its chunk and keeps its debug lines.
    return zelk::readInputSection(s, records, [&](int number) {
        Latin1InputKeys keys;
        keys.share = &share;
        keys.reports = &reports;
        QStringList comments, others;
        zelk::takeSectionLines(s, keys, comments, others);
        auto input = std::make_unique<cInput>(keys, s.name.toString(), number, comments);
        input->otherLines = std::move(others);
        return input;
    });
}

void InputCodec::Reader::flushReports()
{
    // Writes the kept lines in the order they were read, then empties the list for the next read.
    for (const char *line : reports)
        qCDebug(lcInwatch, "%s", line);
    reports.clear();
}

void InputCodec::write(QByteArray &out, QList<const cInput *> list)
{
    // list is taken by value, so sorting it leaves the caller's order alone; writeRoom sizes each
    // input before writeInto fills it.
    zelk::sortInputsByName(list);
    zelk::writeRecords(
        out, list, [](const cInput &input) { return input.writeRoom(); },
        [](const cInput &input, char *at) { return input.writeInto(at); });
}

} // namespace inwatch
