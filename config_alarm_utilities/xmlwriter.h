#pragma once
// The one writer of the device-model XML files (device type list, device
// descriptions, instance list) and of the device type editor's parameter
// clipboard text. Every plug-in that writes these formats goes through it,
// so the same element gets the same text whoever writes it.
//
// Layout: one element per line, indented by a number of spaces per level;
// attributes in the fixed order of attributeOrder() and then the others in
// name order, each followed by a blank (`<type id="A" family="x" />`,
// `<instance id="V" composite="yes" >`); the root always with its start and
// end tag on lines of their own; LF line ends and a final LF. The XML
// declaration and the document type declaration are written as the file had
// them. The bytes are in the declared encoding (UTF-8 when none is named).
// See docs/config_alarm_utilities.md.

#include "files/readfile.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QDomDocument>
#include <QDomElement>
#include <QList>
#include <QString>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QStringList>

#include <memory>
#include <vector>

namespace zelk {

// The fixed attribute order of an element of the device-model formats
// ("type", "instance", "group", "device_description", "param", "state",
// "values", "display", "string"); empty for any other tag.
const QStringList &attributeOrder(const QString &tag);

struct XmlAttribute
{
    QString name;
    QString value;
};

// The text the writer gives an element at a depth below the root (the root
// is depth 0): its lines joined by "\n", without a final line feed. An
// element without children is one line, so a text edit can put in exactly
// what the writer would write. Characters XML cannot carry are dropped.
QString elementText(const QDomElement &element, int depth, int indent = 4);
// The same for an element without children given by tag and attributes
// (written in the fixed order, whatever the order given).
QString elementLine(const QString &tag, const QList<XmlAttribute> &attributes, int depth,
                    int indent = 4);

// An encoding the writer can write, by the name an XML declaration gives.
class TextEncoding
{
public:
    explicit TextEncoding(const QString &name = QStringLiteral("UTF-8"));
    ~TextEncoding();
    TextEncoding(const TextEncoding &other);
    TextEncoding &operator=(const TextEncoding &other);

    QString name() const { return m_name; }
    // Qt can write it.
    bool isValid() const { return m_valid; }
    // Every ASCII character is the same single byte, both ways (so lines can
    // be found and edited in the bytes).
    bool isAsciiCompatible() const;
    // UTF-16 or UTF-32 by their plain names: the bytes start with a byte
    // order mark.
    bool isUnicodeWithBom() const { return m_bom; }
    // Whether the encoding has a character for the code point.
    bool canEncode(char32_t codePoint) const;
    // The bytes of text. With charRefs, a character the encoding lacks
    // becomes a character reference ("&#8364;"); without, such a character
    // fails the call (ok false, empty result).
    QByteArray encode(QStringView text, bool charRefs, bool *ok = nullptr) const;
    // Whether bytes decode in this encoding without error.
    bool isValidText(const QByteArray &bytes) const;
    // The text of bytes in this encoding; ok false when they do not decode.
    QString decode(const QByteArray &bytes, bool *ok = nullptr) const;

private:
    QString m_name;
    bool m_valid = false;
    bool m_unicode = false;   // UTF-8, -16, -32: every code point
    bool m_utf8 = false;
    bool m_latin1 = false;    // Qt's own Latin-1 (ISO-8859-1 and its names)
    bool m_bom = false;       // UTF-16/UTF-32 by their plain names
    mutable std::vector<quint8> m_bmp;   // 0 unknown, 1 yes, 2 no
    // Opening a converter costs far more than a short conversion: one of
    // each, made on first use (stateless, so copies may share them). Their
    // error flag sticks (and resetState() closes an ICU converter), so a
    // converter that met an error is dropped and made again.
    mutable std::shared_ptr<QStringEncoder> m_encoder;
    mutable std::shared_ptr<QStringDecoder> m_decoder;
    QStringEncoder &encoder() const;
    QStringDecoder &decoder() const;
};

// A device-model XML document with what Qt's DOM does not keep: the text of
// its XML declaration and document type declaration as read. Copies share
// the DOM tree, as QDomDocument copies do.
class XmlDocument
{
public:
    XmlDocument();

    // Parses bytes as Document::readFile reads files (a declared encoding
    // honoured; undeclared bytes that are not UTF-8 read as windows-1252),
    // without namespace processing. False, with the parser's message, line
    // and column, when they are not well-formed.
    bool setContent(const QByteArray &bytes, QString *error = nullptr);
    // The same for a file; false when it cannot be read or does not parse.
    bool readFile(const QString &path, QString *error = nullptr);

    // A new document: the declaration text (empty for none; otherwise
    // "<?xml ... ?>" as it is to be written), the document type with the
    // root's name and the system id (none when empty), and the empty root.
    static XmlDocument create(const QString &rootTag, const QString &systemId,
                              const QString &declaration);
    // A device type list or instance list created new:
    // `<?xml version = '1.0' encoding='windows-1252' ?>`, the document type
    // with the system id rootTag + ".dtd", the empty root.
    static XmlDocument newListFile(const QString &rootTag);
    // A device description created new: the declaration given (by default
    // `<?xml version="1.0"?>`, which names no encoding: UTF-8), the document
    // type with "device_description.dtd", the root with `name` = type.
    static XmlDocument newDescription(const QString &type,
                                      const QString &declaration
                                      = QStringLiteral("<?xml version=\"1.0\"?>"));
    // The parameter clipboard form: `<!DOCTYPE device_description>`, a root
    // `device_description` without attributes, deep copies of params.
    static XmlDocument parameterClipboard(const QList<QDomElement> &params);
    // Its text, with an indent of 1, for the clipboard.
    static QString parameterClipboardText(const QList<QDomElement> &params);
    // The instances editor's clipboard form of views: `<!DOCTYPE
    // view_fragment>`, a root `instances`, deep copies of views.
    static XmlDocument viewFragment(const QList<QDomElement> &views);
    static QString viewFragmentText(const QList<QDomElement> &views);

    QDomDocument &dom() { return m_dom; }
    const QDomDocument &dom() const { return m_dom; }
    QDomElement root() const { return m_dom.documentElement(); }

    // "<?xml version = '1.0' encoding='windows-1252' ?>" as read or created;
    // empty when the document has none.
    QString declaration() const { return m_declaration; }
    // "<!DOCTYPE instances SYSTEM \"instances.dtd\">" as read (public id and
    // internal subset included) or created; empty when none.
    QString doctype() const { return m_doctype; }
    // The encoding the declaration names; "UTF-8" when it names none.
    QString encoding() const;

    // The bytes of the document. Empty, with the reason, when it cannot be
    // written: an encoding Qt cannot write, no root, a name that is no XML
    // name, or a character in a name or comment the encoding lacks.
    QByteArray toBytes(int indent = 4, QString *error = nullptr) const;
    // The same as text, for the clipboard (no encoding applies).
    QString toText(int indent = 4, QString *error = nullptr) const;
    // toBytes, written with saveFileBytes. written (when given) tells
    // whether the file changed.
    bool save(const QString &path, QString *error = nullptr, bool *written = nullptr,
              int indent = 4) const;

    // The declared encoding name of a declaration text; empty when none.
    static QString encodingOfDeclaration(const QString &declaration);

private:
    QDomDocument m_dom;
    QString m_declaration;
    QString m_doctype;
};

// Whether two nodes hold the same: kind, name, value, attributes (in any
// order) and, in order, the same children. With asWritten, a is taken as
// the writer writes it and b as read back: characters XML cannot carry
// left out of a's values, text compared without its surrounding blanks,
// blank text and the XML declaration's node skipped.
bool sameXmlTree(const QDomNode &a, const QDomNode &b, bool asWritten = false);

// Whether the writer takes name for an element, attribute or processing
// instruction: an XML 1.0 name (fifth edition). Qt's reader lets some
// others through (a micro sign, control characters); a document holding
// one is refused by the writer, and so by the line editor.
bool isXmlName(QStringView name);

// Whether the readers (Document::readFile) take bytes as windows-1252: no
// byte order mark, no encoding declared, and not UTF-8.
bool readAsWindows1252(const QByteArray &bytes);

// Parses as Document::parseContent does; on failure error (when given) gets
// the parser's message with its line and column.
bool parseXml(const QByteArray &bytes, QDomDocument &doc, QString *error = nullptr);

// Replaces path with bytes atomically (files/atomicsave.h). An existing file that is
// read-only, or a folder that cannot take the temporary file, is refused
// with the reason, never worked around. Bytes equal to the file's are not
// written again (written false, result true). A failed save leaves the old
// file as it was. knownToDiffer: the caller has just read the file and
// found its bytes other than these, so it is not read again to compare.
bool saveFileBytes(const QString &path, const QByteArray &bytes, QString *error = nullptr,
                   bool *written = nullptr, bool knownToDiffer = false);
// The same for bytes given as consecutive parts (written one after the
// other, never joined into one buffer). knownToDiffer (the default): they
// are not compared with the file's; false: parts equal to the file's bytes
// are not written again, as saveFileBytes.
bool saveFileParts(const QString &path, const std::vector<QByteArrayView> &parts,
                   QString *error = nullptr, bool *written = nullptr, bool knownToDiffer = true);

} // namespace zelk
