/*
 * Reads and writes this plug-in's input sections inside the shared module-file frame. A Reader
 * clears one reused InputKeys per section and fills it in one of two ways: a fast walk over the
 * unsplit body that matches the writer's own key spellings at line starts, or lines the frame has
 * already split. It then builds a cInput from the section's number and name, reads the keys into
 * it, and attaches the unknown key lines and comment lines afterwards. Writing sorts the inputs by
 * name and lets each input size its room and then fill it. saveModuleFile writes through the frame
 * and refreshes the module's time only when that write succeeds.
 */
#include "modulefile.h"

#include "linkguard/constants.h"

#include <QDir>

#include <algorithm>
#include <cstring>

namespace linkguard {

QString InputCodec::defaultConfigTool()
{
    return QString(kMenuPath);
}

QLatin1String InputCodec::moduleWord()
{
    return kModuleWord;
}

namespace {

// The slot of the key a line starts with, when the line starts with one of
// the input's keys and its "=" (as the writer writes them), and where its
// value starts; -1 for any other line.
int keyAtStart(const char *p, const char *end, const char **value)
{
    // Matches the key together with its "=": sizeof(text) counts the terminator, so "Name" gives
    // 5, the four letters plus "=". The value pointer is set only on a match.
    const auto starts = [&](const char *key, qsizetype size) {
        if (end - p < size || std::memcmp(p, key, size_t(size)) != 0)
            return false;
        *value = p + size;
        return true;
    };
// Because the "=" is part of each match, "Resilience=" never matches a ResilienceAlarm line. The
// order of the keys under one letter therefore does not change the result.
#define ZELK_KEY(text, slot)                                                                    \
    if (starts(text "=", sizeof(text)))                                                         \
        return slot;
    // The caller only calls with p < end, so *p is readable. Matching is exact and case-sensitive,
    // so a line with leading spaces or another letter case falls to -1 and goes to the general
    // line splitter.
    switch (*p) {
    case 'N':
        ZELK_KEY("Name", keys::Name)
        break;
    case 'S':
        ZELK_KEY("SourceType", keys::SourceType)
        break;
    case 'D':
        ZELK_KEY("DriverNumber", keys::DriverNumber)
        ZELK_KEY("DriverInstance", keys::DriverInstance)
        ZELK_KEY("DriverName", keys::DriverName)
        break;
    case 'R':
        ZELK_KEY("Resilience", keys::Resilience)
        ZELK_KEY("ResilienceAlarm", keys::ResilienceAlarm)
        break;
    case 'P':
        ZELK_KEY("PresenceAlarm", keys::PresenceAlarm)
        break;
    case 'C':
        ZELK_KEY("ConfigAlarm", keys::ConfigAlarm)
        break;
    case 'B':
        ZELK_KEY("BreakageAlarm", keys::BreakageAlarm)
        break;
    case 'T':
        ZELK_KEY("TreatRxBrokenAsRxOnly", keys::TreatRxBrokenAsRxOnly)
        break;
    case 'A':
        ZELK_KEY("AlarmType", keys::AlarmType)
        break;
    case 'W': {
        // Workstation<n>: n without a leading zero, at most nine digits.
        static constexpr qsizetype tag = sizeof("Workstation") - 1;
        // At least one digit and the "=" must follow "Workstation". A leading zero, as in
        // "Workstation01=", is refused here and left to the general path.
        if (end - p <= tag + 1 || std::memcmp(p, "Workstation", tag) != 0 || p[tag] == '0')
            break;
        int n = 0;
        const char *q = p + tag;
        // At most nine digits are read, so n stays within int range (up to 999999999).
        for (; q < end && q - p < tag + 9 && *q >= '0' && *q <= '9'; ++q)
            n = n * 10 + (*q - '0');
        // This covers no digit at all, a line with no "=" before its end, or any other character
        // after the digits. Each of these returns -1.
        if (q == p + tag || q == end || *q != '=')
            break;   // a tenth digit, or no "=" after the digits
        *value = q + 1;
        // For example, "Workstation12=5" gives slot KeyCount + 12, and the value starts at "5".
        return keys::KeyCount + n;
    }
    default:
        break;
    }
#undef ZELK_KEY
    return -1;
}

// The lines of an input section's body (as zelk::takeSectionLines takes
// them), the lines the writer writes found by their start.
void takeInputLines(QLatin1String body, InputKeys &keys, QStringList &comments,
                    QStringList &others)
{
    const char *p = body.data();
    const char *const end = p + body.size();
    while (p < end) {
        const char *value = nullptr;
        const int k = keyAtStart(p, end, &value);
        // A line the fast match does not recognise, such as a comment, a key with other spacing,
        // or an unknown key, is split the ordinary way. Known keys still reach keys.take, and only
        // what remains goes to others.
        if (k < 0) {
            // Any other line, split as every reader splits it.
            const void *nl = std::memchr(p, '\n', std::size_t(end - p));
            const char *const lineEnd = nl ? static_cast<const char *>(nl) : end;
            zelk::forEachLine(QLatin1String(p, lineEnd - p), [&](const zelk::Latin1Line &l) {
                if (l.comment)
                    comments.append(l.raw.toString());
                else if (!keys.take(l.key, l.value))
                    others.append(l.raw.toString());
            });
            // With no newline left, lineEnd is end, so p passes end and the loop stops.
            p = lineEnd + 1;
            continue;
        }
        const void *nl = std::memchr(value, '\n', std::size_t(end - value));
        const char *const lineEnd = nl ? static_cast<const char *>(nl) : end;
        // Trailing CRs are cut off, so a file with CRLF line ends yields the same values as one
        // with LF.
        const char *stop = lineEnd;
        while (stop > value && stop[-1] == '\r')
            --stop;
        // The value is a view into body; a later line of the same key replaces the earlier value.
        keys.takeAt(k, QLatin1String(value, stop - value));
        p = lineEnd + 1;
    }
}

} // namespace

bool InputCodec::Reader::read(const zelk::Latin1Section &s,
                              std::vector<std::unique_ptr<cInput>> &records)
{
    return zelk::readInputSection(s, records, [&](int number) {
        // The keys are reused from section to section; clear() empties the slots but keeps the
        // workstation vector's capacity.
        keys.clear();
        QStringList comments, others;
        // Empty lines means the frame handed over the body unsplit (kWalksLines), so the fast walk
        // reads it.
        if (s.lines.empty())
            takeInputLines(s.body, keys, comments, others);
        else
            zelk::takeSectionLines(s, keys, comments, others);
        keys.any = true;   // the section has key lines
        auto input = std::make_unique<cInput>(number, s.name, texts);
        // The result of read is not checked here, so the input is returned either way.
        input->read(keys, documents, texts);
        // Unknown key lines and comments are attached after read.
        input->otherLines = std::move(others);
        input->commentLines = std::move(comments);
        return input;
    });
}

void InputCodec::write(QByteArray &out, QList<const cInput *> list)
{
    // The list arrives by value, so sorting it does not reorder the caller's list. The sort gives
    // ascending input name, the file's section order.
    zelk::sortInputsByName(list);
    // The frame first asks every input for its room, then has each one write into it. write
    // returns where its lines end.
    zelk::writeRecords(
        out, list, [](const cInput &input) { return input.writeRoom(); },
        [](const cInput &input, char *at) { return input.write(at); });
}

bool saveModuleFile(cAcqFile *module, const QString &dir, const ModuleFile &frame,
                    const QList<const cInput *> &inputs)
{
    // With a null module or an empty file name, nothing is written.
    if (!module || module->fileName().isEmpty())
        return false;
    const QString path = dir + QLatin1Char('/') + module->fileName();
    if (!frame.save(path, inputs))
        return false;
    // The module's time is refreshed only after the save has succeeded.
    module->setLastModified(path);
    return true;
}

} // namespace linkguard
