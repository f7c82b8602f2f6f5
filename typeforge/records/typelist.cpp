/*
 * Loads, checks, edits and saves the device type list document. readTypeList and parseTypeList
 * parse into a local document and copy it into the caller's only once the root check passes, so on
 * failure the caller's document keeps its earlier content. typeRows, hasType, appendType and
 * removeFirstType walk or change only the root's direct type children and match ids exactly.
 * writeTypeList saves the whole document with indent 4.
 */
#include "typelist.h"

#include "config_alarm_utilities/devicemodelnames.h"

namespace typeforge {

namespace {

using namespace zelk::devicemodel;

// Compares the root's tag name with kDevicetypes; on a mismatch it fills error, when one is given,
// with where and the tag found.
bool checkRoot(const zelk::XmlDocument &read, const QString &where, QString *error)
{
    const QString tag = read.root().tagName();
    if (tag == kDevicetypes)
        return true;
    if (error)
        *error = QStringLiteral("%1: the root element is <%2>, not <devicetypes>").arg(where, tag);
    return false;
}

} // namespace

bool readTypeList(const QString &path, zelk::XmlDocument &doc, QString *error)
{
    zelk::XmlDocument read;
    if (!read.readFile(path, error) || !checkRoot(read, path, error))
        return false;
    doc = read;
    return true;
}

bool parseTypeList(const QByteArray &bytes, zelk::XmlDocument &doc, QString *error)
{
    zelk::XmlDocument read;
    // An in-memory parse has no file name, so the message names the type list instead.
    if (!read.setContent(bytes, error) || !checkRoot(read, QStringLiteral("the type list"), error))
        return false;
    doc = read;
    return true;
}

QList<TypeRow> typeRows(const QDomElement &root)
{
    QList<TypeRow> rows;
    for (QDomElement e = root.firstChildElement(kType); !e.isNull();
         e = e.nextSiblingElement(kType))
        rows.append({e.attribute(kId), e.attribute(kFamily)});
    return rows;
}

QDomElement appendType(QDomElement root, const QString &id, const QString &family)
{
    QDomElement e = root.ownerDocument().createElement(kType);
    e.setAttribute(kId, id);
    e.setAttribute(kFamily, family);
    root.appendChild(e);
    return e;
}

bool hasType(const QDomElement &root, const QString &id)
{
    for (QDomElement e = root.firstChildElement(kType); !e.isNull();
         e = e.nextSiblingElement(kType))
        if (e.attribute(kId) == id)
            return true;
    return false;
}

bool removeFirstType(QDomElement root, const QString &id)
{
    for (QDomElement e = root.firstChildElement(kType); !e.isNull();
         e = e.nextSiblingElement(kType)) {
        if (e.attribute(kId) == id) {
            // Stops at the first match, so any later type with the same id stays in the list.
            root.removeChild(e);
            return true;
        }
    }
    return false;
}

bool writeTypeList(const zelk::XmlDocument &doc, const QString &path, QString *error)
{
    return doc.save(path, error, nullptr, 4);
}

} // namespace typeforge
