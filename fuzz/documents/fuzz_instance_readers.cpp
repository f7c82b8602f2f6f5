// The instance list's two readers on the same bytes: the plain reader (the
// line editor's check of the plain form, no stream reader) either declines
// or gives exactly what the stream reader gives: loaded alike, the same ids
// in the same order, each with the same record, and the same debug lines.
#include "config_alarm_utilities/document.h"
#include "fuzz/fuzz_check.h"

#include <QByteArray>
#include <QStringList>

#include <cstdint>

namespace {

QStringList &messages()
{
    static QStringList lines;
    return lines;
}

void keep(QtMsgType, const QMessageLogContext &, const QString &msg)
{
    messages().append(msg);
}

struct Read
{
    bool loaded = false;
    QStringList lines;
    Document_Instances doc;
};

void read(const QByteArray &bytes, Document::Reader reader, Read *out)
{
    messages().clear();
    qInstallMessageHandler(keep);
    out->loaded = out->doc.loadContent(bytes, reader);
    qInstallMessageHandler(zelk::fuzz::quiet);
    out->lines = messages();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    zelk::fuzz::startHeadless(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, size_t size)
{
    using zelk::fuzz::check;
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    Read plain;
    read(bytes, Document::Reader::Plain, &plain);
    if (!plain.loaded)
        return 0;
    Read stream;
    read(bytes, Document::Reader::Stream, &stream);
    check(stream.loaded, "the stream reader reads what the plain reader took");
    check(plain.lines == stream.lines, "the same debug lines");
    const QStringList ids = plain.doc.allInstances();
    check(ids == stream.doc.allInstances(), "the same ids in the same order");
    check(plain.doc.count() == stream.doc.count(), "the same count");
    for (const QString &id : ids) {
        const Document_Instances::Instance *a = plain.doc.instance(id);
        const Document_Instances::Instance *b = stream.doc.instance(id);
        check(a && b, "a record for every id");
        check(a->type == b->type && a->type.isNull() == b->type.isNull(), "the same type");
        check(a->device == b->device && a->offset == b->offset, "the same address");
        check(a->hasComplex == b->hasComplex && a->complex == b->complex, "the same complex spec");
    }
    return 0;
}
