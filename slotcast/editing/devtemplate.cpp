/*
 * Reads and writes a device template. The constructor parses a "name=base,offset,'prefix'"
 * template line, and templateLine() prints it back. instancesText() and setInstancesText() turn
 * the instance list into a comma-ended text and back. loadDevDesc() and saveDevDesc() fill the
 * parameter-to-slot map from an XML device description and write it back. saveDevDesc() keeps only
 * slots in range and passes them to writeDescriptionFile(), which joins the shared writer's empty
 * document with one line per parameter: a plain ASCII name is spliced into byte pieces cut once
 * from a line the writer made, and any other name has the writer's line encoded in the document's
 * encoding.
 */
#include "devtemplate.h"

#include "slotcast/constants.h"
#include "slotcast/logging.h"

#include "config_alarm_utilities/xmlwriter.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <charconv>
#include <optional>

namespace slotcast {

namespace {

// A decimal number; no number reads as 0.
int numberOf(const QString &text)
{
    // The text is trimmed before the decimal parse, so " 7" reads 7, while "x" or an empty text
    // reads 0.
    bool ok = false;
    const int value = text.trimmed().toInt(&ok, 10);
    return ok ? value : 0;
}

} // namespace

// The text before the first '=', or the whole line when it has none: "amp=100,10,'AMP1'" gives
// "amp".
QString templateLineName(const QString &line)
{
    const qsizetype eq = line.indexOf(QLatin1Char('='));
    return eq < 0 ? line : line.left(eq);
}

// The text after the first '=', or empty when the line has none.
QString templateLineValue(const QString &line)
{
    const qsizetype eq = line.indexOf(QLatin1Char('='));
    return eq < 0 ? QString() : line.mid(eq + 1);
}

// "amp=100,10,'AMP1'" gives name amp, base 100, offset 10 and prefix AMP1. "x=5" sets base 5 and
// offset 0 and leaves the prefix as it was. Without '=' only the name is set. Everything after the
// second comma is the prefix, commas included.
devTemplate::devTemplate(const QString &text)
{
    const qsizetype eq = text.indexOf(QLatin1Char('='));
    if (eq < 0) {
        templateName = text;
        return;
    }
    templateName = text.left(eq);
    const QString value = text.mid(eq + 1);
    const qsizetype first = value.indexOf(QLatin1Char(','));
    const qsizetype second = first < 0 ? -1 : value.indexOf(QLatin1Char(','), first + 1);
    baseSlot = numberOf(first < 0 ? value : value.left(first));
    slotOffset = first < 0 ? 0 : numberOf(second < 0 ? value.mid(first + 1) : value.mid(first + 1, second - first - 1));
    if (second >= 0) {
        prefix = value.mid(second + 1);
        // The quotes are stripped only when both ends carry one and the prefix is at least two
        // characters long, so a lone "'" stays as it is.
        if (prefix.size() >= 2 && prefix.startsWith(QLatin1Char('\'')) && prefix.endsWith(QLatin1Char('\'')))
            prefix = prefix.mid(1, prefix.size() - 2);
    }
}

devTemplate::~devTemplate() = default;

QString devTemplate::templateLine() const
{
    // The prefix is always written in quotes, so a line the constructor parsed comes back in the
    // same shape.
    return templateName + QLatin1Char('=') + QString::number(baseSlot) + QLatin1Char(',')
        + QString::number(slotOffset) + QStringLiteral(",'") + prefix + QLatin1Char('\'');
}

QString devTemplate::instancesText() const
{
    QString text;
    for (const QString &instance : instanceNames)
        text += instance + QLatin1Char(',');
    // Each name is followed by a comma ("AMP2,"). An empty list gives "," and setInstancesText()
    // reads that back as empty.
    return text.isEmpty() ? QStringLiteral(",") : text;
}

void devTemplate::setInstancesText(const QString &text)
{
    instanceNames = text.split(QLatin1Char(','), Qt::SkipEmptyParts);
}

bool devTemplate::loadDevDesc(const QString &path, const QString &id)
{
    // The map is cleared first, so every failing return leaves no slots.
    paramSlots.clear();
    zelk::XmlDocument doc;
    QString error;
    if (!doc.readFile(path, &error)) {
        qCDebug(lcSlotcast).noquote() << QStringLiteral("devTemplate::loadDevDesc - ") + path + QStringLiteral(" - ")
                + error;
        return false;
    }
    const QDomElement root = doc.root();
    // A description whose root is not device_description, or whose name attribute is not id, is
    // refused with no message.
    if (root.tagName() != QLatin1String("device_description") || root.attribute(QStringLiteral("name")) != id)
        return false;
    for (QDomElement param = root.firstChildElement(QStringLiteral("param")); !param.isNull();
         param = param.nextSiblingElement(QStringLiteral("param"))) {
        const QString name = param.attribute(QStringLiteral("name"));
        const int slot = numberOf(param.attribute(QStringLiteral("slot")));
        // A parameter without a name, or whose slot is 0 or does not parse, is skipped. A repeated
        // name keeps the later slot, because QMap::insert replaces.
        if (!name.isEmpty() && slot != 0)
            paramSlots.insert(name, slot);
    }
    return true;
}

bool devTemplate::saveDevDesc(const QString &path, const QString &id, QString *error) const
{
    // An empty map means the description file must go. A missing path counts as done, but a
    // dangling symlink (which exists() reports as absent) is still removed.
    if (paramSlots.isEmpty()) {
        if (!QFileInfo::exists(path) && !QFileInfo(path).isSymLink())
            return true;
        QFile file(path);
        if (file.remove())
            return true;
        if (error)
            *error = file.errorString();
        return false;
    }
    QList<DescriptionParam> params;
    for (auto it = paramSlots.cbegin(); it != paramSlots.cend(); ++it) {
        // Only slots from 1 to kMaxSlot are written; any other slot is dropped without an error.
        if (it.value() >= 1 && it.value() <= kMaxSlot)
            params.append({it.key(), it.value()});
    }
    return writeDescriptionFile(path, id, params, error);
}

namespace {

// A parameter's line as the shared writer gives it.
QString paramLine(const QString &name, const QString &slot)
{
    // Only the name and the slot vary between parameter lines; every other attribute is fixed.
    return zelk::elementLine(QStringLiteral("param"),
                             {{QStringLiteral("name"), name},
                              {QStringLiteral("slot"), slot},
                              {QStringLiteral("class"), QStringLiteral("enum")},
                              {QStringLiteral("style"), QStringLiteral("popup_list")},
                              {QStringLiteral("access"), QStringLiteral("readwrite")},
                              {QStringLiteral("template"), QStringLiteral("alarmButton")}},
                             1);
}

// A value the writer puts down as it stands: printable ASCII without "&",
// "<", ">" and '"' (the same bytes in every encoding a description has).
bool standsAsItIs(QStringView value)
{
    // Every character must be printable ASCII outside the four that XML escapes; an empty name
    // passes.
    return std::all_of(value.begin(), value.end(), [](QChar ch) {
        const char16_t c = ch.unicode();
        return c >= 0x20 && c < 0x7F && c != u'&' && c != u'<' && c != u'>' && c != u'"';
    });
}

// The writer's parameter line cut at its two values: what comes before the
// name, between the name and the slot, and after the slot (with the line
// feed). Empty when the line does not have that shape.
struct ParamLineCut
{
    QByteArray head;
    QByteArray middle;
    QByteArray tail;
};

ParamLineCut cutParamLine()
{
    const QString nameMark = QStringLiteral("@N@");
    const QString slotMark = QStringLiteral("@S@");
    const QString line = paramLine(nameMark, slotMark);
    // Builds a line with marker values and finds each marker inside its quotes.
    const qsizetype name = line.indexOf(QLatin1Char('"') + nameMark + QLatin1Char('"'));
    const qsizetype slot = line.indexOf(QLatin1Char('"') + slotMark + QLatin1Char('"'));
    const bool ascii = std::all_of(line.begin(), line.end(), [](QChar c) { return c.unicode() < 0x80; });
    // Exactly four '@' and pure ASCII prove that the writer left both markers untouched. Otherwise
    // the empty result turns off the direct path.
    if (name < 0 || slot < name || line.count(QLatin1Char('@')) != 4 || !ascii)
        return {};
    ParamLineCut cut;
    // The head ends with the name's opening quote. The middle runs from the name's closing quote
    // through the slot's opening quote, and the tail starts at the slot's closing quote.
    cut.head = line.left(name + 1).toLatin1();
    cut.middle = line.mid(name + 1 + nameMark.size(), slot - name - nameMark.size()).toLatin1();
    cut.tail = line.mid(slot + 1 + slotMark.size()).toLatin1() + '\n';
    return cut;
}

} // namespace

bool writeDescriptionFile(const QString &path, const QString &id, const QList<DescriptionParam> &params,
                          QString *error)
{
    // The shared writer's document with its root still empty, and each
    // parameter's line as the writer gives it before the root's end tag:
    // the bytes the writer makes of the whole document, at a fraction of the
    // cost of building it.
    const zelk::XmlDocument doc = zelk::XmlDocument::newDescription(id);
    QString why;
    const QByteArray frame = doc.toBytes(4, &why);
    // Empty bytes mean the writer failed, and its reason goes into the error.
    if (frame.isEmpty()) {
        if (error)
            *error = QStringLiteral("%1 was not written: %2").arg(path, why);
        return false;
    }
    const QByteArray endTag = "</device_description>\n";
    // The parameter lines are spliced in before the root's end tag, so the frame must end with it.
    if (!frame.endsWith(endTag)) {
        if (error)
            *error = QStringLiteral("%1 was not written: the description's root is not open for lines")
                         .arg(path);
        return false;
    }
    // A name the writer puts down as it stands goes between the pieces of
    // the writer's own line (the same bytes); any other takes the writer's
    // way and the file's encoding.
    static const ParamLineCut cut = cutParamLine();
    const bool direct = !cut.head.isEmpty();
    const qsizetype fixed = cut.head.size() + cut.middle.size() + cut.tail.size();
    std::optional<zelk::TextEncoding> encoding;
    // A first size guess of 24 extra bytes per parameter; room() grows the buffer when names are
    // longer.
    QByteArray bytes(frame.size() + params.size() * (fixed + 24), Qt::Uninitialized);
    char *at = std::copy_n(frame.constData(), frame.size() - endTag.size(), bytes.data());
    // Room for n more bytes and the end tag (names may be long).
    auto room = [&](qsizetype n) {
        const qsizetype used = at - bytes.constData();
        if (bytes.size() - used < n + endTag.size()) {
            bytes.resize(qMax(bytes.size() * 2, used + n + endTag.size()));
            at = bytes.data() + used;
        }
    };
    for (const DescriptionParam &param : params) {
        if (direct && standsAsItIs(param.name)) {
            // Twelve bytes hold any int in decimal, sign included, which is what to_chars is given
            // below.
            room(fixed + param.name.size() + 12);
            at = std::copy_n(cut.head.constData(), cut.head.size(), at);
            // Narrowing each QChar keeps its value, because standsAsItIs() admitted only 0x20 to
            // 0x7E.
            at = std::transform(param.name.cbegin(), param.name.cend(), at,
                                [](QChar c) { return char(c.unicode()); });
            at = std::copy_n(cut.middle.constData(), cut.middle.size(), at);
            at = std::to_chars(at, at + 12, param.slot).ptr;
            at = std::copy_n(cut.tail.constData(), cut.tail.size(), at);
            continue;
        }
        // The encoding is fetched only when a name first needs the writer's own line.
        if (!encoding)
            encoding.emplace(doc.encoding());
        bool encoded = false;
        const QByteArray line
            = encoding->encode(paramLine(param.name, QString::number(param.slot)) + QLatin1Char('\n'), true,
                               &encoded);
        // A line the document's encoding cannot hold stops the whole write, and the error names
        // that encoding.
        if (!encoded) {
            if (error)
                *error = QStringLiteral("%1 was not written: its lines cannot be written in %2")
                             .arg(path, doc.encoding());
            return false;
        }
        room(line.size());
        at = std::copy_n(line.constData(), line.size(), at);
    }
    // The end tag closes the root, and truncating drops the unused tail of the guessed size before
    // the bytes are saved.
    at = std::copy_n(endTag.constData(), endTag.size(), at);
    bytes.truncate(at - bytes.constData());
    return zelk::saveFileBytes(path, bytes, error);
}

} // namespace slotcast
