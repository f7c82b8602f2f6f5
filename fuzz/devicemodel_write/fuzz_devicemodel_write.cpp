// Feeds arbitrary bytes to the device-model XML writer and the list file
// line editor. The first byte picks the mode (its low three bits) and gives
// the mode a few bits of its own (the high five); the rest is the file.
//
//   0, 1  read, serialise (indent 4 or 1), read again: the same structure and
//         prologue; serialised again: the same bytes, which decode in the
//         declared encoding. Bytes zelk::isWrittenForm takes (the file, and
//         the file serialised at indent 4) are the serialiser's bytes for
//         them, and the file with a child of the root written in place of
//         another (zelk::saveReplaced) too when it takes that. (A CDATA
//         section holding a character an 8-bit
//         encoding lacks is written as sections around a reference: it reads
//         back as several nodes, the same text, and its bytes settle one
//         write later.) A copy with characters XML cannot carry typed
//         into a value and a text still serialises to XML that parses.
//   2, 3  a line edit of an instance list (2) or device type list (3) as an
//         output's export makes it: its own elements replaced, dropped or
//         kept, its lines added. Either the file is refused as it is, or the
//         result parses with the same root and holds exactly the elements
//         expected, in order; without edits it is the file's own bytes. Then
//         a piece of the file's text in place of one element: refused, or
//         the result parses and keeps every other element in order.
//   4, 5  the export of a fixed output (system S1, output OutA, templates
//         amp and bmp) into an instance list (4) or device type list (5):
//         either the file is left as it was, or the result parses with the
//         same root, holds every element that is not the output's own in
//         order, and each of the output's lines once.
//   6     a template's description file read by devTemplate::loadDevDesc:
//         what it takes has names and slots other than 0.
//   7     runs mode 0.
#include "slotcast/editing/devtemplate.h"
#include "slotcast/editing/export.h"

#include "config_alarm_utilities/listedit.h"
#include "config_alarm_utilities/listread.h"
#include "config_alarm_utilities/writtenform.h"
#include "config_alarm_utilities/xmlwriter.h"

#include <QCoreApplication>
#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>
#include <QStringDecoder>

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

void quiet(QtMsgType, const QMessageLogContext &, const QString &) {}

bool isUnicode(const QString &encoding)
{
    const auto e = QStringConverter::encodingForName(encoding.toLatin1().constData());
    return e && *e != QStringConverter::Latin1 && *e != QStringConverter::System;
}

// A CDATA section cannot hold a character its file's encoding lacks: the
// writer closes the section, writes the character as a reference and opens
// a new section, so one section reads back as section, text, section. This
// joins each such run (sections and texts made only of characters the
// encoding lacks) into one section, in every element, so the two trees can
// be compared.
void joinSplitSections(const QDomNode &node, const zelk::TextEncoding &enc)
{
    auto lacking = [&enc](const QDomNode &n) {
        if (!n.isText() || n.isCDATASection() || n.nodeValue().isEmpty())
            return false;
        for (const char32_t c : n.nodeValue().toUcs4())
            if (enc.canEncode(c))
                return false;
        return true;
    };
    std::vector<QDomNode> todo{node};
    while (!todo.empty()) {
        QDomNode n = todo.back();
        todo.pop_back();
        for (QDomNode c = n.firstChild(); !c.isNull(); c = c.nextSibling()) {
            if (c.isCDATASection()) {
                QDomCDATASection section = c.toCDATASection();
                QDomNode next = c.nextSibling();
                while (!next.isNull() && lacking(next) && next.nextSibling().isCDATASection()) {
                    const QDomNode after = next.nextSibling();
                    section.setData(section.data() + next.nodeValue() + after.nodeValue());
                    n.removeChild(next);
                    next = section.nextSibling();
                    n.removeChild(after);
                    next = section.nextSibling();
                }
            } else if (c.isElement()) {
                todo.push_back(c);
            }
        }
    }
}

// Bytes the written-form check takes are exactly what the serialiser
// writes for the document they read as.
void checkWrittenForm(const QByteArray &bytes)
{
    zelk::XmlDocument doc;
    if (!doc.setContent(bytes) || doc.root().isNull())
        return;
    const QString root = doc.root().tagName();
    if (zelk::isWrittenForm(bytes, root) && doc.toBytes(4) != bytes)
        abort();
}

// A child of the root put down in place of another by the line editor's
// bytes (zelk::saveReplaced): when it is taken, the file is the
// serialiser's bytes for the document read with that child replaced.
void checkReplaced(const QByteArray &bytes, unsigned bits)
{
    zelk::XmlDocument doc;
    if (!doc.setContent(bytes) || doc.root().isNull())
        return;
    const QString root = doc.root().tagName();
    std::vector<QDomElement> children;
    for (QDomElement c = doc.root().firstChildElement(); !c.isNull(); c = c.nextSiblingElement())
        children.push_back(c);
    if (children.empty())
        return;
    static QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("list.xml"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        abort();
    file.close();
    zelk::ListRead read;
    if (!read.start(path, root) || read.editor().count() != int(children.size()))
        return;
    const size_t to = bits % children.size();
    const size_t from = (bits / 2) % children.size();
    bool taken = false;
    const bool saved =
        zelk::saveReplaced(read.editor(), root, path, int(to), zelk::elementText(children[from], 1), &taken);
    read.clear();
    if (!taken)
        return;
    if (!saved)
        abort();
    // The document read with that child replaced, written whole.
    zelk::XmlDocument expected;
    if (!expected.setContent(bytes))
        abort();
    QDomElement old = expected.root().firstChildElement();
    for (size_t i = 0; i < to; ++i)
        old = old.nextSiblingElement();
    expected.root().replaceChild(expected.dom().importNode(children[from], true), old);
    QFile written(path);
    if (!written.open(QIODevice::ReadOnly) || written.readAll() != expected.toBytes(4))
        abort();
}

void roundTrip(const QByteArray &bytes, int indent, unsigned bits)
{
    zelk::XmlDocument a;
    if (!a.setContent(bytes))
        return;
    checkWrittenForm(bytes);
    if (indent == 4)
        checkReplaced(bytes, bits);
    QString error;
    const QByteArray once = a.toBytes(indent, &error);
    if (indent == 4 && !once.isEmpty()) {
        checkWrittenForm(once);
        checkReplaced(once, bits);
    }
    if (once.isEmpty()) {
        // Only what Qt's reader lets through although XML does not allow
        // it (a name that is no XML name, a document type holding a control
        // character), or a character the declared encoding lacks where no
        // reference can stand, may stop it.
        const bool name = error.contains(QLatin1String("not an XML name"))
                          || error.contains(QLatin1String("cannot carry"));
        const bool lacking = !isUnicode(a.encoding()) && error.contains(QLatin1String("cannot be written"));
        if (!name && !lacking)
            abort();
        return;
    }
    zelk::XmlDocument b;
    if (!b.setContent(once, &error))
        abort();
    if (b.declaration() != a.declaration() || b.doctype() != a.doctype()
        || b.encoding() != a.encoding())
        abort();
    bool split = false;
    if (!zelk::sameXmlTree(a.dom(), b.dom(), true)) {
        const zelk::TextEncoding enc(a.encoding());
        QDomDocument x = a.dom().cloneNode(true).toDocument();
        QDomDocument y = b.dom().cloneNode(true).toDocument();
        joinSplitSections(x, enc);
        joinSplitSections(y, enc);
        if (isUnicode(a.encoding()) || !zelk::sameXmlTree(x, y, true))
            abort();
        split = true;
    }
    if (split) {
        // The references between the sections then stand as text, which
        // the writer lays out as text: the bytes settle one write later.
        const QByteArray twice = b.toBytes(indent);
        zelk::XmlDocument c;
        if (twice.isEmpty() || !c.setContent(twice) || c.toBytes(indent) != twice)
            abort();
    } else if (b.toBytes(indent) != once) {
        abort();
    }
    bool decoded = false;
    zelk::TextEncoding(a.encoding()).decode(once, &decoded);
    if (!decoded)
        abort();
    // The one-line form of each child of the root stands in the file as
    // the serialiser wrote it (when the root holds nothing but elements).
    const QString text = b.toText(indent);
    bool onlyElements = true;
    for (QDomNode c = b.root().firstChild(); !c.isNull(); c = c.nextSibling())
        onlyElements = onlyElements && (c.isElement() || c.nodeValue().trimmed().isEmpty());
    int checked = 0;
    for (QDomElement c = b.root().firstChildElement(); onlyElements && !c.isNull() && checked < 32;
         c = c.nextSiblingElement(), ++checked) {
        if (!text.contains(QLatin1Char('\n') + zelk::elementText(c, 1, indent) + QLatin1Char('\n')))
            abort();
    }
    // What a user may type into a field: the file still parses.
    QString typed;
    for (int i = 0; i < 12 && i < bytes.size(); ++i)
        typed += QChar(char16_t(uchar(bytes[i]) & (bits & 1 ? 0x1F : 0xFF)));
    typed += QChar(0xD800);
    typed += QChar(0xFFFF);
    b.root().setAttribute(QStringLiteral("zz"), typed);
    b.root().appendChild(b.dom().createTextNode(typed));
    b.root().appendChild(b.dom().createComment(typed + QStringLiteral("--")));
    const QByteArray edited = b.toBytes(indent, &error);
    if (edited.isEmpty())
        return;
    zelk::XmlDocument c;
    if (!c.setContent(edited))
        abort();
}

void lineEdit(const QByteArray &bytes, bool instances, unsigned bits)
{
    const QString rootTag = instances ? QStringLiteral("instances") : QStringLiteral("devicetypes");
    zelk::ListFileEdit edit;
    if (!edit.open(bytes, rootTag))
        return;
    QByteArray same;
    if (!edit.result(&same) || same != bytes)
        abort();

    const QString own = QStringLiteral("S1_OutA");
    auto line = [&](const QString &id, int offset) {
        if (instances)
            return zelk::elementLine(QStringLiteral("instance"),
                                     {{"id", id},
                                      {"type", id.startsWith(own + "_AMP") ? own + "_amp" : id},
                                      {"composite", "no"},
                                      {"ref", QStringLiteral("device=12,offset=%1").arg(offset)}},
                                     1);
        return zelk::elementLine(QStringLiteral("type"),
                                 {{"id", id}, {"family", "alarms"}, {"composite", "no"}}, 1);
    };
    auto parsedLine = [](const QString &l) {
        QDomDocument d;
        d.setContent(l.trimmed());
        return d.documentElement();
    };

    // The same elements as Qt's DOM reads them.
    QDomDocument original;
    if (!zelk::parseXml(bytes, original))
        abort();
    std::vector<QDomElement> read;
    for (QDomElement c = original.documentElement().firstChildElement(); !c.isNull();
         c = c.nextSiblingElement())
        read.push_back(c);
    if (read.size() != size_t(edit.count()))
        abort();
    for (int i = 0; i < edit.count(); ++i) {
        const zelk::ListFileEdit::Element &e = edit.element(i);
        const QList<zelk::XmlAttribute> attributes = e.attributes();
        if (e.tag != read[size_t(i)].tagName()
            || attributes.size() != read[size_t(i)].attributes().count())
            abort();
        for (const zelk::XmlAttribute &a : attributes) {
            if (read[size_t(i)].attribute(a.name, QStringLiteral("\x01")) != a.value)
                abort();
        }
    }
    // The same file with no table of attributes: each start tag walked when
    // asked gives the same attributes.
    zelk::ListFileEdit walked;
    if (!walked.open(bytes, rootTag, nullptr, zelk::ListFileEdit::Attributes::Walked) || walked.count() != edit.count())
        abort();
    for (int i = 0; i < edit.count(); ++i) {
        const QList<zelk::XmlAttribute> want = edit.element(i).attributes();
        const zelk::ListFileEdit::Element &w = walked.element(i);
        const QList<zelk::XmlAttribute> got = w.attributes();
        if (got.size() != want.size())
            abort();
        for (qsizetype k = 0; k < want.size(); ++k) {
            bool found = false;
            if (got.at(k).name != want.at(k).name || got.at(k).value != want.at(k).value
                || w.attribute(want.at(k).name, &found) != want.at(k).value || !found
                || !w.attributeIs(want.at(k).name, want.at(k).value))
                abort();
        }
    }

    // Expected children of the root after the edit, in order.
    std::vector<QDomElement> expected;
    int n = 0;
    for (int i = 0; i < edit.count(); ++i) {
        const zelk::ListFileEdit::Element &e = edit.element(i);
        const QString key = e.attribute(instances ? QStringLiteral("type") : QStringLiteral("id"));
        const bool mine = key.startsWith(own)
                          && (!instances || e.attribute(QStringLiteral("composite")) == QLatin1String("no"));
        if (!mine) {
            expected.push_back(read[size_t(i)]);
            continue;
        }
        switch ((bits + unsigned(n++)) % 3) {
        case 0: {
            const QString l = line(own + (n > 1 ? QStringLiteral("_AMP%1").arg(n) : QString()), 10 * n);
            edit.replace(i, l);
            expected.push_back(parsedLine(l));
            break;
        }
        case 1:
            edit.remove(i);
            break;
        default:
            expected.push_back(read[size_t(i)]);
            break;
        }
    }
    for (unsigned k = 0; k < (bits >> 2) % 3; ++k) {
        const QString l = line(own + QStringLiteral("_AMP%1").arg(100 + k), int(k));
        edit.append(l);
        expected.push_back(parsedLine(l));
    }
    QByteArray out;
    QString error;
    if (!edit.result(&out, &error)) {
        // The one refusal a sound edit may meet: an undeclared windows-1252
        // file whose edit would leave it valid UTF-8.
        if (!error.contains(QLatin1String("would read as UTF-8")))
            abort();
        return;
    }
    QDomDocument check;
    if (!zelk::parseXml(out, check) || check.documentElement().tagName() != rootTag)
        abort();
    size_t k = 0;
    for (QDomElement c = check.documentElement().firstChildElement(); !c.isNull();
         c = c.nextSiblingElement(), ++k) {
        if (k >= expected.size() || !zelk::sameXmlTree(c, expected[k]))
            abort();
    }
    if (k != expected.size())
        abort();

    // A piece of the file's own text in place of one element: taken only
    // when the result parses with the same root and keeps every other
    // element, in order.
    if (read.empty())
        return;
    zelk::ListFileEdit again;
    if (!again.open(bytes, rootTag))
        abort();
    const int target = int(bits % unsigned(read.size()));
    const qsizetype from = qsizetype(bits % 7) * bytes.size() / 7;
    const QString piece = QString::fromUtf8(bytes.mid(from, 8 + qsizetype(bits % 61)));
    again.replace(target, piece);
    if (!again.result(&out))
        return;
    QDomDocument pieced;
    if (!zelk::parseXml(out, pieced) || pieced.documentElement().tagName() != rootTag)
        abort();
    size_t want = target == 0 ? 1 : 0;
    for (QDomElement c = pieced.documentElement().firstChildElement(); !c.isNull() && want < read.size();
         c = c.nextSiblingElement()) {
        if (zelk::sameXmlTree(c, read[want])) {
            ++want;
            if (want == size_t(target))
                ++want;
        }
    }
    if (want < read.size())
        abort();
}

QTemporaryDir &workDir()
{
    static QTemporaryDir dir;
    return dir;
}

bool writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

QByteArray readBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

slotcast::ExportSource fixedOutput(unsigned bits)
{
    slotcast::ExportSource s;
    s.system = QStringLiteral("S1");
    s.outputName = QStringLiteral("OutA");
    s.infodriver = int(bits);
    slotcast::devTemplate amp(QStringLiteral("amp=100,10,'AMP'"));
    amp.instanceNames = {QStringLiteral("AMP1"), QStringLiteral("AMP2")};
    amp.paramSlots.insert(QStringLiteral("_fail"), 1);
    slotcast::devTemplate bmp(QStringLiteral("bmp=200,1,''"));
    bmp.instanceNames = {QStringLiteral("AMP2"), QStringLiteral("B1")};
    s.templates = {amp, bmp};
    return s;
}

// Whether an element of a list is the fixed output's own.
bool ownElement(const QDomElement &e, bool instances, const QSet<QString> &ownIds)
{
    if (instances)
        return e.tagName() == QLatin1String("instance") && e.attribute(QStringLiteral("composite")) == QLatin1String("no")
            && ownIds.contains(e.attribute(QStringLiteral("type")));
    return e.tagName() == QLatin1String("type") && ownIds.contains(e.attribute(QStringLiteral("id")));
}

void exportInto(const QByteArray &bytes, bool instances, unsigned bits)
{
    const QString rootTag = instances ? QStringLiteral("instances") : QStringLiteral("devicetypes");
    const QString root = workDir().path();
    QDir().mkpath(root + QStringLiteral("/config"));
    const QString path = root + QStringLiteral("/config/") + rootTag + QStringLiteral(".xml");
    if (!writeBytes(path, bytes))
        return;
    slotcast::DeviceExport ex(root, fixedOutput(bits));
    const bool ok = instances ? ex.writeInstances() : ex.writeDeviceTypesFile();
    const QByteArray out = readBytes(path);
    if (!ok) {
        if (out != bytes)
            abort();
        return;
    }
    const QSet<QString> ownIds{QStringLiteral("S1_OutA"), QStringLiteral("S1_OutA_amp"), QStringLiteral("S1_OutA_bmp")};
    // The lines the output should have, by id.
    QStringList wanted = instances ? QStringList{"S1_OutA", "S1_OutA_AMP1", "S1_OutA_AMP2", "S1_OutA_B1"}
                                   : QStringList{"S1_OutA", "S1_OutA_amp", "S1_OutA_bmp"};
    QDomDocument after;
    if (!zelk::parseXml(out, after) || after.documentElement().tagName() != rootTag)
        abort();
    QStringList got;
    std::vector<QDomElement> foreignAfter;
    for (QDomElement c = after.documentElement().firstChildElement(); !c.isNull(); c = c.nextSiblingElement()) {
        if (ownElement(c, instances, ownIds))
            got << c.attribute(QStringLiteral("id"));
        else
            foreignAfter.push_back(c);
    }
    got.sort();
    wanted.sort();
    if (got != wanted)
        abort();
    // Every other element as it was, in order (the file parsed before, or
    // it was created new and had none).
    QDomDocument before;
    std::vector<QDomElement> foreignBefore;
    if (!bytes.isEmpty() || QFile::exists(path)) {
        if (zelk::parseXml(bytes, before)) {
            for (QDomElement c = before.documentElement().firstChildElement(); !c.isNull();
                 c = c.nextSiblingElement()) {
                if (!ownElement(c, instances, ownIds))
                    foreignBefore.push_back(c);
            }
        }
    }
    if (foreignBefore.size() != foreignAfter.size())
        abort();
    for (size_t i = 0; i < foreignBefore.size(); ++i) {
        if (!zelk::sameXmlTree(foreignBefore[i], foreignAfter[i]))
            abort();
    }
}

void readDescription(const QByteArray &bytes)
{
    const QString path = workDir().path() + QStringLiteral("/T.xml");
    if (!writeBytes(path, bytes))
        return;
    slotcast::devTemplate tpl(QStringLiteral("t"));
    const bool ok = tpl.loadDevDesc(path, QStringLiteral("T"));
    if (!ok && !tpl.paramSlots.isEmpty())
        abort();
    for (auto it = tpl.paramSlots.cbegin(); it != tpl.paramSlots.cend(); ++it) {
        if (it.key().isEmpty() || it.value() == 0)
            abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    static QCoreApplication app(*argc, *argv);
    qInstallMessageHandler(quiet);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    const QByteArray bytes(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    const unsigned bits = data[0] >> 3;
    switch (data[0] & 7) {
    case 1:
        roundTrip(bytes, 1, bits);
        break;
    case 2:
        lineEdit(bytes, true, bits);
        break;
    case 3:
        lineEdit(bytes, false, bits);
        break;
    case 4:
        exportInto(bytes, true, bits);
        break;
    case 5:
        exportInto(bytes, false, bits);
        break;
    case 6:
        readDescription(bytes);
        break;
    default:
        roundTrip(bytes, 4, bits);
        break;
    }
    return 0;
}
