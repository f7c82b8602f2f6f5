// Reads any bytes as an input module file, writes the records and reads the
// result again: the second read must give the same records (as the file can
// hold them), and writing them again the same bytes.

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

    ModuleFile second;
    second.parse(written);

    if (second.name != first.name || second.configTool != first.configTool
        || second.db != first.db
        || second.preamble != zelk::ModuleFrame::preambleAsWritten(first.preamble)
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
    // the module file reader of bytes.
    static const QRegularExpression inputName(QStringLiteral("Input_([0-9]+)"));
    const QString text = QString::fromLatin1(QByteArray(reinterpret_cast<const char *>(data),
                                                        qsizetype(size)));
    size_t index = 0;
    for (const zelk::Section &s : zelk::splitSections(text)) {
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
    return 0;
}
