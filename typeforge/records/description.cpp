/*
 * Reads and writes device descriptions, one XML file per type named after the type plus .xml in a
 * given directory, and edits the parts of one parameter element by its class: enum states, range
 * values and display, string limits. Attribute texts map to combo indices and back through paired
 * functions, with unknown text going to index 0 or kNotSet. readDescription builds a whole DOM, or
 * a fresh one for a new type, while DescriptionRead lists a file's parameter rows from a streamed
 * read, can parse one parameter alone or save with one replaced, and hands over the full document
 * through takeDocument.
 */
#include "description.h"

#include "typeforge/constants.h"
#include "typeforge/logging.h"

#include "config_alarm_utilities/devicemodelnames.h"
#include "config_alarm_utilities/document.h"
#include "config_alarm_utilities/names.h"
#include "config_alarm_utilities/writtenform.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <algorithm>
#include <limits>

namespace typeforge {

namespace {

using namespace zelk::devicemodel;

QString attr(const QDomElement &e, const char *name)
{
    return e.attribute(QLatin1String(name));
}

// The first child element of that tag, made and appended when there is none.
QDomElement firstOrNew(QDomElement parent, const QString &tag)
{
    // firstChildElement gives a null element when none matches, which is the cue to create one in
    // the same document.
    QDomElement e = parent.firstChildElement(tag);
    if (e.isNull())
        e = parent.appendChild(parent.ownerDocument().createElement(tag)).toElement();
    return e;
}

void removeChildren(QDomElement parent, const QString &tag)
{
    QDomElement e = parent.firstChildElement(tag);
    while (!e.isNull()) {
        // Fetched before removal, because a removed element no longer has siblings to walk to.
        const QDomElement next = e.nextSiblingElement(tag);
        parent.removeChild(e);
        e = next;
    }
}

// A number as the calculated display reads it: empty or not a number is 0.
double numberOf(const QString &text)
{
    bool ok = false;
    // Example: "2.5" gives 2.5, while "" and "abc" give 0.
    const double v = text.toDouble(&ok);
    return ok ? v : 0.0;
}

} // namespace

// --- values of one parameter -------------------------------------------------

int decimalValue(QStringView text)
{
    // Surrounding blanks, one sign, then only ASCII digits; anything else, such as "1.5" or "12a",
    // gives 0.
    text = text.trimmed();
    if (text.isEmpty())
        return 0;
    bool negative = false;
    if (text.front() == QLatin1Char('+') || text.front() == QLatin1Char('-')) {
        negative = text.front() == QLatin1Char('-');
        text = text.mid(1);
    }
    if (text.isEmpty())
        return 0;
    qint64 value = 0;
    // One above INT_MAX, so "-2147483648" still reaches INT_MIN; each step saturates at this
    // limit, so the 64-bit total never overflows.
    const qint64 limit = qint64(std::numeric_limits<int>::max()) + 1;
    for (QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return 0;
        value = std::min(limit, value * 10 + (c.unicode() - '0'));
    }
    if (negative)
        return int(std::max(-value, qint64(std::numeric_limits<int>::min())));
    return int(std::min(value, qint64(std::numeric_limits<int>::max())));
}

int accessIndex(const QString &access)
{
    // Unknown or empty text maps to 0, which accessText writes back as readwrite.
    if (access == QLatin1String("readonly"))
        return 1;
    if (access == QLatin1String("writeonly"))
        return 2;
    return 0;
}

QString accessText(int index)
{
    switch (index) {
    case 1:
        return QStringLiteral("readonly");
    case 2:
        return QStringLiteral("writeonly");
    default:
        return QStringLiteral("readwrite");
    }
}

int classIndex(const QString &cls)
{
    if (cls == QLatin1String("enum"))
        return kEnum;
    if (cls == QLatin1String("list"))
        return kList;
    if (cls == QLatin1String("range"))
        return kRange;
    if (cls == QLatin1String("string"))
        return kString;
    // kNotSet has no text: classText gives the empty string for it.
    return kNotSet;
}

QString classText(int index)
{
    switch (index) {
    case kEnum:
        return QStringLiteral("enum");
    case kList:
        return QStringLiteral("list");
    case kRange:
        return QStringLiteral("range");
    case kString:
        return QStringLiteral("string");
    default:
        return QString();
    }
}

int caseIndex(const QString &text)
{
    if (text == QLatin1String("lower"))
        return 1;
    if (text == QLatin1String("upper"))
        return 2;
    if (text == QLatin1String("title"))
        return 3;
    return 0;
}

QString caseText(int index)
{
    static const char *const texts[] = {"any", "lower", "upper", "title"};
    // Indices outside 0..3 write "any", the text index 0 stands for; unknown text reads back as 0.
    return QLatin1String(texts[index >= 0 && index < 4 ? index : 0]);
}

int driverIndex(const QString &drivertype)
{
    // Only the letter that driverLetter derives from drivertype counts: R is Router, G is GPI,
    // anything else is 0 with the empty text.
    const QString letter = Document_DeviceDescription::driverLetter(drivertype);
    if (letter == QLatin1String("R"))
        return 1;
    if (letter == QLatin1String("G"))
        return 2;
    return 0;
}

QString driverText(int index)
{
    if (index == 1)
        return QStringLiteral("Router");
    if (index == 2)
        return QStringLiteral("GPI");
    return QString();
}

int slotOf(const QDomElement &param)
{
    // A missing or non-numeric slot reads as 0 before the clamp to kSlotMin..kSlotMax.
    return std::clamp(decimalValue(attr(param, "slot")), kSlotMin, kSlotMax);
}

// --- enum states -------------------------------------------------------------

QList<StateRow> readStateRows(const QDomElement &param)
{
    QList<StateRow> rows;
    for (QDomElement s = param.firstChildElement(kState); !s.isNull();
         s = s.nextSiblingElement(kState))
        rows.append({attr(s, "value"), attr(s, "caption"), attr(s, "style"), attr(s, "msg"), s});
    return rows;
}

QStringList writeStateRows(QDomElement param, const QList<StateRow> &rows)
{
    // Only existing state elements are updated: rows that match none add no element, and the
    // values of elements left without a row are returned.
    param.setAttribute(kClass, QStringLiteral("enum"));
    // Rows that stand for no element yet, by value, in row order.
    QHash<QString, QList<int>> freeByValue;
    // Rows bound to an element, in row order: they usually follow the
    // document order, so a cursor finds each at once.
    QList<int> bound;
    for (int r = 0; r < rows.size(); ++r) {
        if (rows[r].element.isNull())
            freeByValue[rows[r].value].append(r);
        else
            bound.append(r);
    }
    // Marks which bound rows were taken, so two elements never take the same row.
    std::vector<bool> boundUsed(size_t(bound.size()), false);
    qsizetype cursor = 0;
    auto rowFor = [&](const QDomElement &s) {
        for (qsizetype n = 0; n < bound.size(); ++n) {
            // The search starts after the last match and wraps. Example: with bound rows for e1,
            // e2, e3 in document order, e1 matches at k=0 and the cursor moves to 1, so e2 is
            // found on the first try, and so on.
            const qsizetype k = (cursor + n) % bound.size();
            if (!boundUsed[size_t(k)] && rows[bound[k]].element == s) {
                boundUsed[size_t(k)] = true;
                cursor = k + 1;
                return bound[k];
            }
        }
        return -1;
    };

    QStringList missing;
    for (QDomElement s = param.firstChildElement(kState); !s.isNull();
         s = s.nextSiblingElement(kState)) {
        int r = rowFor(s);
        if (r < 0) {
            // An element no row holds falls back to an unbound row with the same value; takeFirst
            // hands out rows sharing a value in row order.
            auto it = freeByValue.find(attr(s, "value"));
            if (it != freeByValue.end() && !it->isEmpty())
                r = it->takeFirst();
        }
        if (r < 0) {
            missing.append(attr(s, "value"));
            continue;
        }
        // The value attribute is not rewritten here; only caption, style and msg come from the
        // row.
        s.setAttribute(QStringLiteral("caption"), rows[r].caption);
        s.setAttribute(QStringLiteral("style"), rows[r].style);
        s.setAttribute(QStringLiteral("msg"), rows[r].msg);
    }
    return missing;
}

// --- range and string --------------------------------------------------------

bool isCalculated(const QDomElement &display)
{
    // Any display that changes the shown number counts as calculated, for instance multiplier "2"
    // or dp "1".
    return numberOf(attr(display, "multiplier")) != 1.0
        || numberOf(attr(display, "inoffset")) != 0.0
        || numberOf(attr(display, "outoffset")) != 0.0
        || decimalValue(attr(display, "dp")) != 0;
}

RangeFields readRangeFields(const QDomElement &param)
{
    RangeFields f;
    // A missing values or display element leaves those fields at RangeFields' defaults.
    const QDomElement values = param.firstChildElement(kValues);
    if (!values.isNull()) {
        f.min = attr(values, "min");
        f.max = attr(values, "max");
        f.step = attr(values, "step");
        f.bigstep = attr(values, "bigstep");
        f.defaultValue = attr(values, "defaultvalue");
    }
    const QDomElement display = param.firstChildElement(kDisplay);
    if (!display.isNull()) {
        f.multiplier = attr(display, "multiplier");
        f.inOffset = attr(display, "inoffset");
        f.outOffset = attr(display, "outoffset");
        // Clamped to 0..kDecimalsMax, so a dp of "-3" reads as 0.
        f.decimals = std::clamp(decimalValue(attr(display, "dp")), 0, kDecimalsMax);
        f.calculate = isCalculated(display);
        f.units = attr(display, "units");
    }
    return f;
}

void writeRangeFields(QDomElement param, const RangeFields &f)
{
    param.setAttribute(kClass, QStringLiteral("range"));
    QDomElement values = firstOrNew(param, kValues);
    values.setAttribute(QStringLiteral("min"), f.min);
    values.setAttribute(QStringLiteral("max"), f.max);
    values.setAttribute(QStringLiteral("step"), f.step);
    values.setAttribute(QStringLiteral("bigstep"), f.bigstep);
    values.setAttribute(QStringLiteral("defaultvalue"), f.defaultValue);
    QDomElement display = firstOrNew(param, kDisplay);
    display.setAttribute(QStringLiteral("units"), f.units);
    // Without calculation the display is written as the identity (multiplier 1, offsets 0, empty
    // dp), which isCalculated reads back as not calculated.
    if (f.calculate) {
        display.setAttribute(QStringLiteral("multiplier"), f.multiplier);
        display.setAttribute(QStringLiteral("inoffset"), f.inOffset);
        display.setAttribute(QStringLiteral("outoffset"), f.outOffset);
        display.setAttribute(QStringLiteral("dp"), QString::number(f.decimals));
    } else {
        display.setAttribute(QStringLiteral("multiplier"), QStringLiteral("1"));
        display.setAttribute(QStringLiteral("inoffset"), QStringLiteral("0"));
        display.setAttribute(QStringLiteral("outoffset"), QStringLiteral("0"));
        display.setAttribute(QStringLiteral("dp"), QString());
    }
}

StringFields readStringFields(const QDomElement &param)
{
    StringFields f;
    const QDomElement s = param.firstChildElement(kStringTag);
    if (!s.isNull()) {
        // A maxlength that is missing or not a number reads as 0 before the clamp to
        // kLengthMin..kLengthMax.
        f.maxLength = std::clamp(decimalValue(attr(s, "maxlength")), kLengthMin, kLengthMax);
        f.caseIndex = caseIndex(attr(s, "case"));
    }
    return f;
}

void writeStringFields(QDomElement param, const StringFields &f)
{
    param.setAttribute(kClass, QStringLiteral("string"));
    QDomElement s = firstOrNew(param, kStringTag);
    s.setAttribute(QStringLiteral("case"), caseText(f.caseIndex));
    s.setAttribute(QStringLiteral("maxlength"), QString::number(f.maxLength));
}

bool removeClassChildren(QDomElement param, const QString &oldClass)
{
    // Removes only the children owned by oldClass; an unknown class removes nothing, and the class
    // attribute is not touched here, since each write*Fields sets it.
    if (oldClass == QLatin1String("enum")) {
        removeChildren(param, kState);
        removeChildren(param, kTemplate);
    } else if (oldClass == QLatin1String("range")) {
        removeChildren(param, kValues);
        removeChildren(param, kDisplay);
    } else if (oldClass == QLatin1String("string")) {
        removeChildren(param, kStringTag);
    }
    return true;
}

// --- the file ---------------------------------------------------------------

QString newDescriptionText(const QString &type)
{
    // Escaped as an attribute value: the markup characters, and the white
    // space that attribute normalisation would turn into blanks.
    QString escaped;
    escaped.reserve(type.size());
    for (QChar c : type) {
        switch (c.unicode()) {
        // Example: the type A&"B becomes A&amp;&quot;B. An apostrophe needs no escape because the
        // value is quoted with double quotes.
        case '&': escaped += QLatin1String("&amp;"); break;
        case '<': escaped += QLatin1String("&lt;"); break;
        case '>': escaped += QLatin1String("&gt;"); break;
        case '"': escaped += QLatin1String("&quot;"); break;
        case '\t': escaped += QLatin1String("&#9;"); break;
        case '\n': escaped += QLatin1String("&#10;"); break;
        case '\r': escaped += QLatin1String("&#13;"); break;
        default: escaped += c;
        }
    }
    // Only the root with its name, no parameters yet.
    return QLatin1String("<?xml version = '1.0'?>")
        + QLatin1String("<!DOCTYPE device_description SYSTEM \"device_description.dtd\">")
        + QLatin1String("<device_description name=\"") + escaped
        + QLatin1String("\"></device_description>");
}

namespace {

const QString kRootTag = QStringLiteral("device_description");

// The checks of a read description's root: the tag, and `name` equal to
// the type (letter case counts).
bool checkRoot(const zelk::XmlDocument &doc, const QString &path, const QString &type,
               QString *error)
{
    auto fail = [error](const QString &why) {
        if (error)
            *error = why;
        return false;
    };
    // Both failures name the path, so the message shows which file failed.
    const QDomElement root = doc.root();
    if (root.tagName() != kRootTag)
        return fail(QStringLiteral("%1: the root element is <%2>, not <device_description>")
                        .arg(path, root.tagName()));
    // Exact comparison: a file Foo.xml whose root is named foo fails.
    if (root.attribute(QStringLiteral("name")) != type)
        return fail(QStringLiteral("%1: the description is named \"%2\", not \"%3\"")
                        .arg(path, root.attribute(QStringLiteral("name")), type));
    return true;
}

} // namespace

bool readDescription(const QString &dir, const QString &type, zelk::XmlDocument &doc,
                     QString *error)
{
    auto fail = [error](const QString &why) {
        if (error)
            *error = why;
        return false;
    };
    if (!zelk::isPlainPathSegment(type))
        return fail(QStringLiteral("\"%1\" is not a device type name that can be a file name")
                        .arg(type));
    // dir is joined as given, so it must end with a separator.
    const QString path = dir + type + QLatin1String(".xml");
    const QFileInfo info(path);
    QString why;
    // A dangling symbolic link is not reported by exists() but isSymLink() still sees it, so it
    // too is read and fails rather than being taken for a new type.
    if (info.exists() || info.isSymLink()) {
        // A file that is there but cannot be read is not a new type: it
        // fails, so nothing is later saved over it.
        if (!doc.readFile(path, &why))
            return fail(why);
    } else if (!doc.setContent(newDescriptionText(type).toUtf8(), &why)) {
        return fail(QStringLiteral("No description can be made for type \"%1\": %2").arg(type, why));
    }
    // A new description passes this check too, since it is built with that tag and name; nothing
    // is written to disk here.
    return checkRoot(doc, path, type, error);
}

QList<RowCells> paramRowCells(const QDomElement &root)
{
    QList<RowCells> out;
    for (QDomElement e = root.firstChildElement(kParam); !e.isNull();
         e = e.nextSiblingElement(kParam)) {
        RowCells cells;
        // One cell per name in kRowAttributes, with missing attributes as empty text.
        for (size_t c = 0; c < kRowAttributes.size(); ++c)
            cells[c] = e.attribute(QLatin1String(kRowAttributes[c]));
        out.append(std::move(cells));
    }
    return out;
}

// --- a description read to be listed at once -------------------------------------

bool DescriptionRead::start(const QString &dir, const QString &type)
{
    // Cleared first, so any false return leaves no rows and no started read.
    clear();
    if (!zelk::isPlainPathSegment(type))
        return false;
    const QString path = dir + type + QLatin1String(".xml");
    if (!m_read.start(path, kRootTag))
        return false;
    const QXmlStreamAttributes &root = m_read.rootAttributes();
    // A streamed read: only the root's attributes and the element list are known, and no DOM is
    // built.
    if (root.value(QLatin1String("name")) != type) {
        m_read.clear();
        return false;
    }
    m_path = path;
    m_type = type;
    m_drivertype = root.value(QLatin1String("drivertype")).toString();
    // Cells in kRowAttributes order, name first, which paramAlone and saveWithParam match on.
    static const std::array<QStringView, kRowAttributes.size()> names{u"name", u"slot", u"class",
                                                                      u"style", u"access"};
    const zelk::ListFileEdit &editor = m_read.editor();
    m_rows.reserve(editor.count());
    for (int i = 0; i < editor.count(); ++i) {
        const zelk::ListFileEdit::Element &e = editor.element(i);
        // Elements that are not parameters are skipped, yet m_rowElements keeps each row's index
        // into the editor's full element list.
        if (e.tag != kParam)
            continue;
        RowCells cells;
        for (size_t c = 0; c < names.size(); ++c)
            cells[c] = e.attribute(names[c]);
        m_rows.append(std::move(cells));
        m_rowElements.append(i);
    }
    return true;
}

QDomElement DescriptionRead::paramAlone(const QString &name, QDomDocument &holder) const
{
    if (!m_read.isStarted())
        return QDomElement();
    // When names repeat, the first row with that name wins.
    for (qsizetype i = 0; i < m_rows.size(); ++i) {
        if (m_rows.at(i)[0] != name)
            continue;
        // As the file's parser reads it: no namespace processing.
        if (!holder.setContent(m_read.editor().source(m_rowElements.at(i)), false))
            return QDomElement();
        const QDomElement e = holder.documentElement();
        return e.tagName() == kParam ? e : QDomElement();
    }
    return QDomElement();
}

bool DescriptionRead::saveWithParam(const QString &dir, const QString &type, const QString &name,
                                    const QDomElement &param, bool *taken, QString *error) const
{
    *taken = false;
    // taken stays false on every early return.
    if (!m_read.isStarted() || !zelk::isPlainPathSegment(type))
        return false;
    int element = -1;
    // A null param passes element -1 and empty text to saveReplaced; otherwise the named row must
    // exist, or nothing is saved.
    if (!param.isNull()) {
        const qsizetype row = std::find_if(m_rows.cbegin(), m_rows.cend(),
                                           [&name](const RowCells &cells) { return cells[0] == name; })
                              - m_rows.cbegin();
        if (row == m_rows.size())
            return false;
        element = m_rowElements.at(row);
    }
    return zelk::saveReplaced(m_read.editor(), kRootTag, dir + type + QLatin1String(".xml"), element,
                              param.isNull() ? QString() : zelk::elementText(param, 1), taken, error);
}

bool DescriptionRead::takeDocument(zelk::XmlDocument &doc, QString *error)
{
    // The full document gets the root check as well, with the path and type that start kept.
    const bool ok = m_read.takeDocument(doc, error) && checkRoot(doc, m_path, m_type, error);
    if (!ok)
        doc = zelk::XmlDocument();
    // Always cleared, whether or not the hand-over worked, so start must run again before further
    // use.
    clear();
    return ok;
}

void DescriptionRead::clear()
{
    m_read.clear();
    m_path.clear();
    m_type.clear();
    m_drivertype.clear();
    m_rows.clear();
    m_rowElements.clear();
}

bool writeDescription(const zelk::XmlDocument &doc, const QString &dir, const QString &type,
                      QString *error)
{
    // The same refusal text as readDescription.
    if (!zelk::isPlainPathSegment(type)) {
        if (error)
            *error = QStringLiteral("\"%1\" is not a device type name that can be a file name")
                         .arg(type);
        return false;
    }
    // dir is joined as given, as in readDescription.
    return doc.save(dir + type + QLatin1String(".xml"), error);
}

// --- copied parameters ---------------------------------------------------------

bool mayBeParameterClipboard(const QString &text)
{
    return zelk::mayBeXmlClipboard(text);
}

bool parseParameterClipboard(const QString &text, QDomDocument &holder, QList<QDomElement> *params)
{
    if (params)
        params->clear();
    if (!mayBeParameterClipboard(text))
        return false;
    QDomDocument doc;
    // Parsed with namespace processing, unlike paramAlone.
    if (!doc.setContent(text, true))
        return false;
    const QDomElement root = doc.documentElement();
    if (root.tagName() != QLatin1String("device_description"))
        return false;
    // Only an accepted document reaches holder; on every false return it stays as it was.
    holder = doc;
    if (params) {
        for (QDomElement p = root.firstChildElement(kParam); !p.isNull();
             p = p.nextSiblingElement(kParam)) {
            // Unnamed parameters are left out, but the paste does not fail.
            if (!p.hasAttribute(QStringLiteral("name"))) {
                qCDebug(lcTypeforge, "device_type_edit: a copied parameter without a name is not pasted");
                continue;
            }
            params->append(p);
        }
    }
    return true;
}

QString parameterClipboardText(const QList<QDomElement> &params)
{
    return zelk::XmlDocument::parameterClipboardText(params);
}

// --- order and templates ------------------------------------------------------

namespace {

// The whole text as a 32-bit decimal number (blanks around it and a sign
// allowed); 0 when it is not one.
int wholeNumber(QStringView text)
{
    // A text starting with a letter or "_" is no number: said without
    // Qt's number parser, which the natural order asks on every compare.
    if (!text.isEmpty()) {
        const char16_t c = text.front().unicode();
        // Quick exit: "_1" and "a1" both read 0.
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_')
            return 0;
    }
    // Up to nine plain digits (the usual slot or number in a name) read
    // here; anything else as Qt reads it.
    if (!text.isEmpty() && text.size() <= 9) {
        int v = 0;
        bool digits = true;
        for (const QChar ch : text) {
            const char16_t d = ch.unicode();
            if (d < '0' || d > '9') {
                digits = false;
                break;
            }
            v = v * 10 + (d - '0');
        }
        if (digits)
            return v;
    }
    bool ok = false;
    const int v = text.toInt(&ok, 10);
    // For example, "12a" and "99999999999" give 0.
    return ok ? v : 0;
}

// QChar::toUpper, ASCII without the call.
QChar upper(QChar c)
{
    const char16_t u = c.unicode();
    if (u < 0x80)
        return QChar(u >= 'a' && u <= 'z' ? char16_t(u - 0x20) : u);
    return c.toUpper();
}

} // namespace

int naturalCompare(QStringView a, QStringView b)
{
    // Walks both texts one character at a time; at the start, and wherever both sides are at a
    // digit, the whole rest of each text is first compared as a number.
    for (int position = 0;; ++position) {
        if (a.isEmpty())
            return b.isEmpty() ? 0 : -1;
        if (b.isEmpty())
            return 1;
        const QChar ca = upper(a.front());
        const QChar cb = upper(b.front());
        // Example: "a10" and "a9" tie on A, then at the digits read 10 and 9, so "a10" sorts
        // after. The number is the whole remaining text: "x5b" reads 0 at the 5, so it sorts
        // before "x2".
        if (position == 0 || (ca.isDigit() && cb.isDigit())) {
            const int na = wholeNumber(a);
            const int nb = wholeNumber(b);
            if (na != nb)
                return na > nb ? 1 : -1;
        }
        if (ca != cb)
            return ca.unicode() > cb.unicode() ? 1 : -1;
        a = a.mid(1);
        b = b.mid(1);
    }
}

QStringList templateNames(const QString &dir)
{
    QStringList names;
    const QDir d(dir);
    // An empty dir gives no names rather than listing the current directory.
    if (dir.isEmpty() || !d.exists())
        return names;
    QSet<QString> seen;
    // Hidden files are listed too.
    const QFileInfoList files = d.entryInfoList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QFileInfo &f : files) {
        const QString file = f.fileName();
        // The suffix test ignores case, so Foo.XML counts.
        if (!f.isFile() || !file.endsWith(QLatin1String(".xml"), Qt::CaseInsensitive))
            continue;
        // The name stops at the first dot: "a.b.xml" gives "a", and "Foo.xml" with "Foo.XML" give
        // one "Foo".
        const QString base = file.left(file.indexOf(QLatin1Char('.')));
        if (!base.isEmpty() && !seen.contains(base)) {
            seen.insert(base);
            names.append(base);
        }
    }
    std::sort(names.begin(), names.end(), [](const QString &x, const QString &y) {
        const int c = x.compare(y, Qt::CaseInsensitive);
        // Ties without case are broken by plain comparison, so "ABC" comes before "abc" and the
        // order is total.
        return c != 0 ? c < 0 : x < y;
    });
    return names;
}

} // namespace typeforge
