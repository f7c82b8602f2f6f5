// Reads any bytes as an input module file, writes the records and reads the
// result again: the second read must give the same records (as the file can
// hold them), and writing them again the same bytes. The shared frame's
// names-only reading must see the same inputs, and both header rules must
// split the bytes as they split the decoded text.

#include "inwatch/records/modulefile.h"
#include "config_alarm_utilities/modules/sections.h"

#include <QRegularExpression>
#include <QtGlobal>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

using inwatch::cInput;
using inwatch::ModuleFile;

namespace {

void quiet(QtMsgType, const QMessageLogContext &, const QString &) {}

// What a save keeps of an input: values of filters that are off are not
// written, and "no states named" is written as an empty alarm list.
cInput stored(const cInput &in)
{
    cInput out(in);
    if (!out.holdoffOn)
        out.holdoff = 0.0f;
    if (!out.chatterOn) {
        out.chatterPeriod = 0.0f;
        out.chatterThreshold = 0;
    }
    if (!out.pulseOn) {
        out.pulsePeriod = 0.0f;
        out.pulseEdge = false;
    }
    if (out.type != cInput::AlarmInput && out.signalOn == cInput::OnNeither)
        out.signalOn = cInput::OnAlarm;
    // A line end cannot hold carriage returns: those ending the last state
    // are written as "?".
    if (!out.states.isEmpty()) {
        QString &last = out.states.last();
        for (qsizetype i = last.size(); i > 0 && last.at(i - 1) == QLatin1Char('\r'); --i)
            last[i - 1] = QLatin1Char('?');
    }
    return out;
}

[[noreturn]] void fail(const char *what)
{
    std::fprintf(stderr, "module file round trip differs: %s\n", what);
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const bool installed = (qInstallMessageHandler(quiet), true);
    (void)installed;

    ModuleFile first;
    first.parse(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)));
    const QByteArray written = first.toBytes();

    // Read in three chunks (on other threads where the machine has them):
    // the same inputs, frame and kept sections.
    ModuleFile chunked;
    chunked.parseInChunks(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)), {}, 3);
    if (chunked.inputs.size() != first.inputs.size())
        fail("chunked number of inputs");
    for (size_t i = 0; i < first.inputs.size(); ++i) {
        if (*chunked.inputs[i] != *first.inputs[i]
            || chunked.inputs[i]->otherLines != first.inputs[i]->otherLines)
            fail("chunked input");
    }
    if (chunked.name != first.name || chunked.preamble != first.preamble
        || chunked.systemLines != first.systemLines
        || chunked.otherSections != first.otherSections || chunked.toBytes() != written)
        fail("chunked frame");

    ModuleFile second;
    second.parse(written);

    if (second.name != first.name || second.configTool != first.configTool
        || second.db != first.db || second.preamble != first.preamble
        || second.systemLines != first.systemLines
        || second.otherSections != first.otherSections)
        fail("module keys or kept lines");
    if (second.moduleValue != QLatin1String(first.db ? "inwatchdb" : "inwatch"))
        fail("Module");

    QList<const cInput *> expected = first.inputList();
    std::stable_sort(expected.begin(), expected.end(),
                     [](const cInput *a, const cInput *b) { return a->name < b->name; });
    if (qsizetype(second.inputs.size()) != expected.size())
        fail("number of inputs");
    for (qsizetype i = 0; i < expected.size(); ++i) {
        if (*second.inputs[size_t(i)] != stored(*expected.at(i)))
            fail("input");
    }

    if (second.toBytes() != written)
        fail("bytes written again");

    // The reader of decoded text and section maps reads the same inputs as
    // the module file reader of bytes, from what that reader reads: the
    // bytes after a byte-order mark it skips (";[Input_1]" after one is a
    // comment to it, not a header).
    static const QRegularExpression inputName(QStringLiteral("Input_([0-9]+)"));
    const QByteArrayView bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const QString text = QString::fromLatin1(bytes);
    const QString content = QString::fromLatin1(zelk::withoutByteOrderMark(bytes));
    size_t index = 0;
    for (const zelk::Section &s : zelk::splitSections(content)) {
        if (!s.hasHeader || !s.hasKeys)
            continue;
        const QRegularExpressionMatch m = inputName.match(s.name);
        if (!m.hasMatch()
            || s.name.trimmed().compare(QLatin1String("System"), Qt::CaseInsensitive) == 0)
            continue;
        if (index >= first.inputs.size())
            fail("text reader found more inputs");
        cInput viaText(s, s.name.toString(), m.captured(1).toInt(), s.commentLines());
        viaText.otherLines = first.inputs[index]->otherLines;
        if (viaText != *first.inputs[index])
            fail("text reader reads another input");
        const cInput viaMap(s.keyMap(), s.name.toString(), m.captured(1).toInt(),
                            s.commentLines());
        viaText.otherLines.clear();
        if (viaMap != viaText)
            fail("map reader reads another input");
        ++index;
    }
    if (index != first.inputs.size())
        fail("text reader found fewer inputs");

    // The names-only reading of the shared frame sees the same inputs, by
    // number and name, as this plug-in's codec; a file whose Module word
    // (as this codec's header rule reads it) is the driver-status
    // plug-in's is read again by that plug-in's header rule there (its
    // sections, [System] included, may then differ), so it is not compared.
    zelk::InputNameFile names;
    names.parse(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)));
    if (!first.moduleValue.startsWith(zelk::kDriverStatusModuleWord)) {
        if (names.inputs.size() != first.inputs.size() || names.name != first.name
            || names.otherSections != first.otherSections)
            fail("names-only reading");
        for (size_t i = 0; i < names.inputs.size(); ++i) {
            if (names.inputs[i]->number != first.inputs[i]->number
                || names.inputs[i]->name != first.inputs[i]->name)
                fail("names-only input");
        }
    } else {
        // Read by the driver-status rule, whether read again or not.
        zelk::InputNameFile byRule;
        zelk::InputNameCodec::Reader reader;
        byRule.parseFrame(QByteArrayView(reinterpret_cast<const char *>(data), qsizetype(size)),
                          zelk::HeaderRule::LeadingBracket,
                          [&](const zelk::Latin1Section &s) { return reader.read(s, byRule.inputs); });
        if (names.name != byRule.name || names.moduleValue != byRule.moduleValue
            || names.otherSections != byRule.otherSections || names.systemLines != byRule.systemLines
            || names.preamble != byRule.preamble || names.inputs.size() != byRule.inputs.size())
            fail("names-only reading of a driver-status module");
        for (size_t i = 0; i < names.inputs.size(); ++i) {
            if (names.inputs[i]->number != byRule.inputs[i]->number
                || names.inputs[i]->name != byRule.inputs[i]->name)
                fail("names-only input of a driver-status module");
        }
    }

    // The [System] keys read alone are the names-only reading's.
    zelk::InputNameFile head;
    head.parseHead(QByteArrayView(reinterpret_cast<const char *>(data), qsizetype(size)));
    if (head.name != names.name || head.configTool != names.configTool
        || head.moduleValue != names.moduleValue || head.systemLines != names.systemLines
        || head.preamble != names.preamble || !head.inputs.empty() || !head.otherSections.isEmpty())
        fail("keys-only reading");

    // Both header rules split the bytes and the decoded text alike.
    for (const zelk::HeaderRule rule : {zelk::HeaderRule::BracketPair, zelk::HeaderRule::LeadingBracket}) {
        const QList<zelk::Section> byText = zelk::splitSections(text, rule);
        qsizetype at = 0;
        zelk::forEachSection(
            QLatin1String(reinterpret_cast<const char *>(data), qsizetype(size)),
            [&](const zelk::Latin1Section &s) {
                if (at >= byText.size() || byText.at(at).name != QString(s.name)
                    || byText.at(at).lines.size() != qsizetype(s.lines.size()))
                    fail("header rule: byte and text readers differ");
                ++at;
            },
            rule);
        if (at != byText.size())
            fail("header rule: section count");
    }

    // Sections read with their lines unsplit and split afterwards are those
    // of the line reader, by every rule.
    for (const zelk::HeaderRule rule : {zelk::HeaderRule::BracketPair,
                                        zelk::HeaderRule::LeadingBracket,
                                        zelk::HeaderRule::Enclosed}) {
        const QLatin1String latin1(reinterpret_cast<const char *>(data), qsizetype(size));
        std::vector<zelk::Latin1Section> byLines;
        zelk::forEachSection(latin1, [&](const zelk::Latin1Section &s) { byLines.push_back(s); },
                             rule);
        size_t at = 0;
        zelk::forEachSectionBody(
            latin1,
            [&](const zelk::Latin1Section &s) {
                zelk::Latin1Section split = s;
                zelk::splitBody(split);
                if (at >= byLines.size())
                    fail("bodies: section count");
                const zelk::Latin1Section &l = byLines[at++];
                if (split.hasHeader != l.hasHeader || split.hasKeys != l.hasKeys
                    || split.header != l.header || split.name != l.name
                    || split.lines.size() != l.lines.size())
                    fail("bodies: section differs");
                for (size_t i = 0; i < l.lines.size(); ++i) {
                    const zelk::Latin1Line &a = split.lines[i], &b = l.lines[i];
                    if (a.comment != b.comment || a.raw != b.raw || a.key != b.key
                        || a.value != b.value)
                        fail("bodies: line differs");
                }
            },
            rule);
        if (at != byLines.size())
            fail("bodies: section count");
    }
    return 0;
}
