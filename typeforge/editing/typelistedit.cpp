#include "typelistedit.h"

#include "typeforge/logging.h"

namespace typeforge {

TypeListEdit::TypeListEdit(QObject *parent) : QObject(parent) {}

TypeListEdit::~TypeListEdit() = default;

bool TypeListEdit::load(const QString &path)
{
    m_loadError.clear();
    // A file the line editor takes is listed from its pass, its document
    // parsed meanwhile on a thread (settle takes it at its first use); any
    // other is read here, and a refused one leaves everything as it was.
    QList<TypeRow> listed;
    auto next = std::make_unique<zelk::ListRead>();
    if (next->start(path, QStringLiteral("devicetypes"))) {
        const zelk::ListFileEdit &editor = next->editor();
        listed.reserve(editor.count());
        for (int i = 0; i < editor.count(); ++i) {
            const zelk::ListFileEdit::Element &e = editor.element(i);
            if (e.tag == QLatin1String("type"))
                listed.append({e.attribute(u"id"), e.attribute(u"family")});
        }
        m_read.swap(next);
        if (!typesDocument)
            typesDocument.held = std::make_unique<zelk::XmlDocument>();
        *typesDocument.held = zelk::XmlDocument();
    } else {
        zelk::XmlDocument read;
        if (!readTypeList(path, read, &m_loadError)) {
            qCDebug(lcTypeforge, "device_type_edit: %s", qUtf8Printable(m_loadError));
            m_loaded = false;
            emit refused();
            return false;
        }
        m_read->clear();
        if (!typesDocument)
            typesDocument.held = std::make_unique<zelk::XmlDocument>();
        *typesDocument.held = read;
        listed = typeRows(read.root());
    }
    next.reset();   // the read of the list shown before, if any
    if (!m_changes.isEmpty()) {
        // The file as it is now, with the changes made here on top.
        if (!replayChanges()) {
            emit refused();
            return false;
        }
        listed = typeRows(typesDocument->root());
    }
    for (const TypeRow &row : std::as_const(listed)) {
        if (!families.contains(row.family))
            families.append(row.family);
    }
    m_rows = listed;
    m_loaded = true;
    emit loaded();
    return true;
}

bool TypeListEdit::replayChanges()
{
    m_loaded = true;   // settle clears it when it refuses the document
    if (!settle())
        return false;
    QDomElement root = typesDocument->root();
    for (const Change &c : std::as_const(m_changes)) {
        if (!c.add) {
            removeFirstType(root, c.id);
        } else if (typeforge::hasType(root, c.id)) {
            // Another page made and applied a type of this id meanwhile:
            // the type the file has stays.
            qCDebug(lcTypeforge, "device_type_edit: type %s is in the list already - not added again",
                    qUtf8Printable(c.id));
        } else {
            appendType(root, c.id, c.family);
        }
    }
    return true;
}

bool TypeListEdit::settle()
{
    if (!m_read->isStarted())
        return m_loaded;
    QString why;
    if (m_read->takeDocument(*typesDocument.held, &why))
        return m_loaded;
    // The parser refused what the line editor took (they take the same
    // files, so this is not expected): the list is not edited or written.
    m_loadError = why;
    qCDebug(lcTypeforge, "device_type_edit: %s", qUtf8Printable(why));
    m_loaded = false;
    emit settleFailed();
    return false;
}

bool TypeListEdit::save(const QString &path)
{
    m_saveError.clear();
    settle();
    if (!typesDocument || !m_loaded) {
        m_saveError = QStringLiteral("%1: the type list was not loaded, so it is not written")
                          .arg(path);
        return false;
    }
    if (!writeTypeList(*typesDocument, path, &m_saveError)) {
        qCDebug(lcTypeforge, "device_type_edit: %s", qUtf8Printable(m_saveError));
        return false;
    }
    return true;
}

bool TypeListEdit::hasType(const QString &id)
{
    settle();
    return typesDocument && typeforge::hasType(typesDocument->root(), id);
}

bool TypeListEdit::newType(const QString &id, const QString &family)
{
    settle();
    if (!typesDocument || !m_loaded)
        return false;
    if (!families.contains(family))
        families.append(family);
    appendType(typesDocument->root(), id, family);
    m_changes.append({true, id, family});
    return true;
}

bool TypeListEdit::deleteType(const QString &id)
{
    settle();
    if (!typesDocument || !m_loaded)
        return false;
    removeFirstType(typesDocument->root(), id);
    m_changes.append({false, id, QString()});
    return true;
}

} // namespace typeforge
