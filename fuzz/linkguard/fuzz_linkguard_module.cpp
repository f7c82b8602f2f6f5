// Reads any bytes as a driver-status module file, writes the records and
// reads the result again: the second read must give the same records and
// kept lines, and writing them again the same bytes. The same bytes as one
// pasted row (tab-separated cells): the input the row makes, written and
// read again, has the same fields.

#include "linkguard/records/modulefile.h"

#include "fuzz/fuzz_check.h"

#include <algorithm>

using linkguard::cInput;
using linkguard::ModuleFile;

using zelk::fuzz::check;
using zelk::fuzz::quiet;

namespace {

// What the file holds of an input read without documents: the device type
// and number of an instance input are looked up, never stored.
cInput stored(const cInput &in)
{
    cInput out(in);
    if (out.instanceMode) {
        out.deviceType.clear();
        out.driverNumber = -1;
    }
    return out;
}

void moduleRoundTrip(const QByteArray &bytes)
{
        ModuleFile first;
    first.parse(bytes);
    const QByteArray written = first.toBytes();

    // The reader given the sections' lines split reads the same.
    ModuleFile split;
    linkguard::InputCodec::Reader reader;
    split.parseFrame(
        bytes, linkguard::InputCodec::kHeaderRule,
        [&](const zelk::Latin1Section &s) { return reader.read(s, split.inputs); },
        ModuleFile::SectionLines::Split);
    check(split.inputs.size() == first.inputs.size(), "split input count");
    for (size_t i = 0; i < first.inputs.size(); ++i)
        check(*split.inputs[i] == *first.inputs[i]
                  && split.inputs[i]->sectionName == first.inputs[i]->sectionName,
              "split input fields");
    check(split.toBytes() == written, "split write");

    // Read in three chunks (on other threads where the machine has them):
    // the same inputs, frame and kept sections.
    ModuleFile chunked;
    chunked.parseInChunks(bytes, {}, 3);
    check(chunked.inputs.size() == first.inputs.size(), "chunked input count");
    for (size_t i = 0; i < first.inputs.size(); ++i)
        check(*chunked.inputs[i] == *first.inputs[i]
                  && chunked.inputs[i]->sectionName == first.inputs[i]->sectionName,
              "chunked input fields");
    check(chunked.name == first.name && chunked.preamble == first.preamble
              && chunked.systemLines == first.systemLines
              && chunked.otherSections == first.otherSections,
          "chunked frame");
    check(chunked.toBytes() == written, "chunked write");

    ModuleFile second;
    second.parse(written);
    check(second.name == first.name && second.configTool == first.configTool
              && second.db == first.db && second.preamble == first.preamble
              && second.systemLines == first.systemLines
              && second.otherSections == first.otherSections,
          "module keys or kept lines");
    check(second.moduleValue == QLatin1String(first.db ? "linkguarddb" : "linkguard"), "Module");

    QList<const cInput *> expected = first.inputList();
    zelk::sortInputsByName(expected);
    check(qsizetype(second.inputs.size()) == expected.size(), "input count");
    for (qsizetype i = 0; i < expected.size(); ++i)
        check(*second.inputs.at(size_t(i)) == stored(*expected.at(i)), "input fields");
    check(second.toBytes() == written, "second write");
}

void rowRoundTrip(const QByteArray &bytes)
{
        // As a paste takes it: carriage returns dropped, one line.
    QString text = QString::fromLatin1(bytes);
    text.remove(QLatin1Char('\r'));
    const QString line = text.section(QLatin1Char('\n'), 0, 0);
    const cInput row(7, line.split(QLatin1Char('\t')));

    QByteArray file = "[System]\nModule=linkguard\nName=R\nConfigTool=T\n";
    row.write(file);
    ModuleFile back;
    back.parse(file);
    check(back.inputs.size() == 1, "row input count");
    check(*back.inputs.front() == stored(row), "row fields");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const bool installed = (qInstallMessageHandler(quiet), true);
    (void)installed;
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    moduleRoundTrip(bytes);
    rowRoundTrip(bytes);
    return 0;
}
