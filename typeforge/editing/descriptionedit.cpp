#include "descriptionedit.h"

#include "typeforge/constants.h"
#include "typeforge/logging.h"

#include <utility>

namespace typeforge {

namespace {

const QString kParamTag = QStringLiteral("param");
const QString kName = QStringLiteral("name");
const QString kState = QStringLiteral("state");

QList<QDomElement> stateElements(const QDomElement &param)
{
    QList<QDomElement> out;
    for (QDomElement e = param.firstChildElement(kState); !e.isNull();
         e = e.nextSiblingElement(kState))
        out.append(e);
    return out;
}

} // namespace

ParamFields readParamFields(const QDomElement &param)
{
    ParamFields f;
    f.slot = slotOf(param);
    f.style = param.attribute(QStringLiteral("style"));
    f.access = accessIndex(param.attribute(QStringLiteral("access")));
    f.templateName = param.attribute(QStringLiteral("template"));
    f.cls = classIndex(param.attribute(QStringLiteral("class")));
    f.string.maxLength = kLengthMin;
    switch (f.cls) {
    case kEnum:
        f.states = readStateRows(param);
        break;
    case kRange:
        f.range = readRangeFields(param);
        break;
    case kString:
        f.string = readStringFields(param);
        break;
    default:
        break;
    }
    return f;
}

QStringList writeParamFields(QDomElement e, const ParamFields &fields, bool *refilled)
{
    if (refilled)
        *refilled = false;
    e.setAttribute(QStringLiteral("slot"), QString::number(fields.slot));
    e.setAttribute(QStringLiteral("style"), fields.style);
    e.setAttribute(QStringLiteral("access"), accessText(fields.access));
    if (fields.templateName.isEmpty())
        e.removeAttribute(QStringLiteral("template"));
    else
        e.setAttribute(QStringLiteral("template"), fields.templateName);
    QStringList missing;
    const QString present = e.attribute(QStringLiteral("class"));
    switch (fields.cls) {
    case kEnum:
        if (present != QLatin1String("enum")) {
            removeClassChildren(e, present);
            // The states went with the old class: the view shows the
            // element's own (none), never rows of an earlier enum.
            if (refilled)
                *refilled = true;
            missing = writeStateRows(e, readStateRows(e));
        } else {
            missing = writeStateRows(e, fields.states);
        }
        break;
    case kRange:
        if (present != QLatin1String("range"))
            removeClassChildren(e, present);
        writeRangeFields(e, fields.range);
        break;
    case kString:
        if (present != QLatin1String("string"))
            removeClassChildren(e, present);
        writeStringFields(e, fields.string);
        break;
    default:
        // "[Not Set]" and "list" leave the class and its children alone.
        break;
    }
    return missing;
}

DescriptionEdit::DescriptionEdit(QObject *parent)
    : QObject(parent), m_read(std::make_unique<DescriptionRead>())
{
}

DescriptionEdit::~DescriptionEdit() = default;

// --- the file ----------------------------------------------------------------------

void DescriptionEdit::reset(const QString &type)
{
    // What was still being read for the type shown before.
    m_read->clear();
    m_shownAlone = QDomDocument();
    m_aloneEdited = false;
    forgetCurrent();
    m_paramOfName.clear();
    m_listed.clear();
    m_repeatedNames = false;
    m_loaded = false;
    m_loadedType = type;
    m_shownDriver = 0;
}

bool DescriptionEdit::load(const QString &dir, const QString &type)
{
    m_changedNames.clear();
    m_driverChanged = false;
    return loadDescription(dir, type, nullptr);
}

void DescriptionEdit::clearPending()
{
    reset(QString());
    if (typeDocument)
        *typeDocument.held = zelk::XmlDocument();
}

bool DescriptionEdit::loadDescription(const QString &dir, const QString &type,
                                      zelk::XmlDocument *given)
{
    m_loadError.clear();
    reset(type);
    if (!typeDocument.held)
        typeDocument.held = std::make_unique<zelk::XmlDocument>();

    // A file the line editor follows is listed from that pass, its document
    // parsed meanwhile on a thread (settle takes it at its first use); any
    // other file (a new type, one refused) is read here.
    QString drivertype;
    QList<RowCells> parsedCells;
    if (!given && m_read->start(dir, type)) {
        *typeDocument.held = zelk::XmlDocument();
        drivertype = m_read->drivertype();
    } else {
        zelk::XmlDocument doc;
        QString why;
        if (given) {
            doc = *given;
        } else if (!readDescription(dir, type, doc, &why)) {
            *typeDocument.held = zelk::XmlDocument();
            m_loadError = why;
            qCDebug(lcTypeforge, "device_type_edit: %s", qUtf8Printable(why));
            emit refused();
            return false;
        }
        *typeDocument.held = doc;
        const QDomElement root = doc.root();
        drivertype = root.attribute(QStringLiteral("drivertype"));
        parsedCells = paramRowCells(root);
        takeParamNames();
    }
    const QList<RowCells> &cells = m_read->isStarted() ? m_read->rows() : parsedCells;
    m_shownDriver = driverIndex(drivertype);
    // One row per name.
    QSet<zelk::NameKey> listed;
    listed.reserve(cells.size());
    m_listed.reserve(cells.size());
    for (const RowCells &c : cells) {
        if (listed.contains(c[0])) {
            m_repeatedNames = true;
            qCDebug(lcTypeforge,
                    "device_type_edit: parameter %s is repeated in type %s - the first one is shown "
                    "and edited",
                    qUtf8Printable(c[0]), qUtf8Printable(type));
            continue;
        }
        listed.insert(c[0]);
        m_listed.append(c);
    }
    m_loaded = true;
    emit loaded();
    return true;
}

bool DescriptionEdit::reloadKeepingChanges(const QString &dir)
{
    settle();
    if (!typeDocument || !m_loaded)
        return false;
    emit flushRequested();
    const QString type = m_loadedType;
    zelk::XmlDocument file;
    QString why;
    if (!readDescription(dir, type, file, &why)) {
        m_loadError = why;
        qCDebug(lcTypeforge, "device_type_edit: %s", qUtf8Printable(why));
        return false;
    }
    // Each parameter changed here: this page's first element of the name
    // in the place of the file's first one (appended when the file has
    // none, in this page's order), or the file's one removed when this
    // page has none any more.
    QDomElement root = file.root();
    QHash<QString, QDomElement> inFile;   // the file's first of each changed name
    for (QDomElement e = root.firstChildElement(kParamTag); !e.isNull();
         e = e.nextSiblingElement(kParamTag)) {
        const QString name = e.attribute(kName);
        if (m_changedNames.contains(name) && !inFile.contains(name))
            inFile.insert(name, e);
    }
    QSet<QString> placed;
    for (QDomElement own = typeDocument->root().firstChildElement(kParamTag); !own.isNull();
         own = own.nextSiblingElement(kParamTag)) {
        const QString name = own.attribute(kName);
        if (!m_changedNames.contains(name) || placed.contains(name))
            continue;
        placed.insert(name);
        const QDomElement copy = file.dom().importNode(own, true).toElement();
        const QDomElement there = inFile.value(name);
        if (there.isNull())
            root.appendChild(copy);
        else
            root.replaceChild(copy, there);
    }
    for (const QString &name : std::as_const(m_changedNames)) {
        const QDomElement there = inFile.value(name);
        if (!placed.contains(name) && !there.isNull())
            root.removeChild(there);
    }
    if (m_driverChanged) {
        const QString attribute = QStringLiteral("drivertype");
        const QDomElement ownRoot = typeDocument->root();
        if (ownRoot.hasAttribute(attribute))
            root.setAttribute(attribute, ownRoot.attribute(attribute));
        else
            root.removeAttribute(attribute);
    }
    const QSet<QString> names = m_changedNames;
    const bool driver = m_driverChanged;
    if (!loadDescription(dir, type, &file))
        return false;
    m_changedNames = names;
    m_driverChanged = driver;
    return true;
}

bool DescriptionEdit::save(const QString &dir, const QString &type)
{
    m_saveError.clear();
    QString why;
    bool taken = false;
    bool saved = false;
    bool flushed = false;
    if (m_loaded && type == m_loadedType && m_read->isStarted()) {
        // The document is still on its way, so the one change there can be
        // is the parameter shown alone (every operation takes the document
        // first). Its element goes into the file's bytes in its place when
        // that gives the bytes the whole document would: no wait for it.
        emit flushRequested();
        flushed = true;
        saved = m_read->saveWithParam(dir, type, currentName, m_aloneEdited ? currentParam : QDomElement(),
                                      &taken, &why);
    }
    if (!taken) {
        settle();
        if (!typeDocument || !m_loaded) {
            m_saveError = QStringLiteral("No device description is loaded; type %1 is not saved").arg(type);
            return false;
        }
        if (type != m_loadedType) {
            m_saveError = QStringLiteral("The description shown is of type %1, not %2; nothing is saved")
                              .arg(m_loadedType, type);
            return false;
        }
        // Flushed above, the views' fields are in the parameter shown alone,
        // which settle put in the document's place: a second flush would
        // write the same again and tell its warnings twice.
        if (!flushed)
            emit flushRequested();
        saved = writeDescription(*typeDocument, dir, type, &why);
    }
    if (!saved) {
        m_saveError = why;
        qCDebug(lcTypeforge, "device_type_edit: %s", qUtf8Printable(why));
        return false;
    }
    m_changedNames.clear();
    m_driverChanged = false;
    return true;
}

bool DescriptionEdit::readyToEdit()
{
    settle();
    return typeDocument && m_loaded;
}

void DescriptionEdit::settle()
{
    if (!m_read->isStarted())
        return;
    QString why;
    const bool read = m_read->takeDocument(*typeDocument.held, &why);
    const QDomDocument alone = std::exchange(m_shownAlone, QDomDocument());
    const bool edited = std::exchange(m_aloneEdited, false);
    if (read) {
        takeParamNames();
        if (!currentParam.isNull()) {
            // The parameter shown alone: from now on its element in the
            // document, and each state the state at its place there.
            // Edited meanwhile, it takes the place of the document's element
            // (the writer writes an element by its content alone).
            QDomElement own = m_paramOfName.value(currentName);
            if (edited && !own.isNull()) {
                QDomElement copy = typeDocument.held->dom().importNode(currentParam, true).toElement();
                own.parentNode().replaceChild(copy, own);
                own = copy;
                m_paramOfName.insert(currentName, own);
            }
            const QList<QDomElement> from = stateElements(currentParam);
            const QList<QDomElement> to = stateElements(own);
            currentParam = own;
            if (own.isNull())
                forgetCurrent();
            emit statesMoved(from, to);
        }
        return;
    }
    // The parser refused what the line editor followed (they take the same
    // files, so this is not expected): nothing of the file is edited or
    // saved, as for a refused load.
    m_loaded = false;
    m_loadError = why;
    qCDebug(lcTypeforge, "device_type_edit: %s", qUtf8Printable(why));
    forgetCurrent();
    emit settleFailed();
}

void DescriptionEdit::takeParamNames()
{
    m_paramOfName.clear();
    for (QDomElement e = typeDocument.held->root().firstChildElement(kParamTag); !e.isNull();
         e = e.nextSiblingElement(kParamTag)) {
        const QString name = e.attribute(kName);
        if (!m_paramOfName.contains(name))
            m_paramOfName.insert(name, e);
    }
}

void DescriptionEdit::findFirstParam(const QString &name)
{
    settle();
    m_paramOfName.remove(name);
    if (!typeDocument)
        return;
    for (QDomElement e = typeDocument->root().firstChildElement(kParamTag); !e.isNull();
         e = e.nextSiblingElement(kParamTag)) {
        if (e.attribute(kName) == name) {
            m_paramOfName.insert(name, e);
            return;
        }
    }
}

// --- the parameter shown -----------------------------------------------------------

void DescriptionEdit::forgetCurrent()
{
    currentName.clear();
    currentParam = QDomElement();
}

QDomElement DescriptionEdit::showParam(const QString &name, bool find)
{
    emit flushRequested();
    if (m_aloneEdited)
        settle();   // the edited parameter into the document first
    forgetCurrent();
    QDomElement found;
    if (find && typeDocument) {
        // While the document is on its way the parameter is shown from its
        // own text, so a row picked right after a load shows at once.
        if (m_read->isStarted())
            found = m_read->paramAlone(name, m_shownAlone);
        if (found.isNull()) {
            settle();
            found = m_paramOfName.value(name);
        }
    }
    if (found.isNull()) {
        qCDebug(lcTypeforge, "Element not found - %s", qUtf8Printable(name));
        return found;
    }
    currentName = name;
    currentParam = found;
    return found;
}

QStringList DescriptionEdit::writeCurrent(const ParamFields &fields, bool *refilled)
{
    if (refilled)
        *refilled = false;
    if (currentParam.isNull())
        return {};
    const bool alone = m_read->isStarted() && currentParam.ownerDocument() == m_shownAlone;
    if (!alone) {
        settle();   // written into the document's own element
        if (currentParam.isNull())
            return {};
    }
    // The parameter shown alone while the document is on its way: the
    // edit goes into it, and settle puts it in the place of the document's
    // own element (an edit does not wait for the whole description's
    // parse).
    const QDomNode before = alone ? currentParam.cloneNode(true) : QDomNode();
    const QStringList missing = writeParamFields(currentParam, fields, refilled);
    if (alone && !zelk::sameXmlTree(before, currentParam))
        m_aloneEdited = true;
    emit paramWritten(currentName, currentParam);
    return missing;
}

void DescriptionEdit::noteCurrentChanged()
{
    if (!currentParam.isNull())
        noteChanged(currentName);
}

// --- operations ----------------------------------------------------------------------

bool DescriptionEdit::isNameUsed(const QString &name)
{
    settle();
    return m_paramOfName.contains(name);
}

QDomElement DescriptionEdit::newParam(const QString &name)
{
    settle();
    if (!typeDocument || !m_loaded)
        return QDomElement();
    forgetCurrent();
    QDomElement e = typeDocument->dom().createElement(kParamTag);
    e.setAttribute(kName, name);
    typeDocument->root().appendChild(e);
    m_paramOfName.insert(name, e);
    noteChanged(name);
    emit paramWritten(name, e);
    return e;
}

bool DescriptionEdit::renameCurrent(const QString &newName)
{
    settle();
    if (currentParam.isNull())
        return false;
    const QString oldName = currentName;
    noteChanged(oldName);
    noteChanged(newName);
    currentParam.setAttribute(kName, newName);
    m_paramOfName.insert(newName, currentParam);
    findFirstParam(oldName);   // a later one of the old name, if any
    emit paramWritten(oldName, currentParam);
    currentName = newName;
    return true;
}

QList<QDomElement> DescriptionEdit::deleteParams(const QStringList &names)
{
    settle();
    QList<QDomElement> next;
    if (!typeDocument || !m_loaded)
        return next;
    QDomElement root = typeDocument->root();
    for (const QString &name : names) {
        noteChanged(name);
        if (!currentParam.isNull() && name == currentName)
            forgetCurrent();
        const QDomElement first = m_paramOfName.value(name);
        if (!first.isNull()) {
            root.removeChild(first);
            // A later one of that name, if any: only a loaded file repeats
            // names (New, Rename and Paste never make a second), and looking
            // for one walks the whole description.
            if (m_repeatedNames)
                findFirstParam(name);
            else
                m_paramOfName.remove(name);
        }
    }
    // A name the file repeats keeps its row for its next element.
    for (const QString &name : names)
        next.append(m_paramOfName.value(name));
    return next;
}

QString DescriptionEdit::clipboardText(const QStringList &names)
{
    settle();
    if (!typeDocument || !m_loaded)
        return QString();
    emit flushRequested();
    QList<QDomElement> params;
    if (!m_repeatedNames) {
        // Every name has one element: the first of its name.
        for (const QString &name : names) {
            const QDomElement e = m_paramOfName.value(name);
            if (!e.isNull())
                params.append(e);
        }
        return parameterClipboardText(params);
    }
    QHash<zelk::NameKey, QList<QDomElement>> byName;
    if (!names.isEmpty()) {
        for (QDomElement e = typeDocument->root().firstChildElement(kParamTag); !e.isNull();
             e = e.nextSiblingElement(kParamTag))
            byName[e.attribute(kName)].append(e);
    }
    for (const QString &name : names)
        params += byName.value(name);
    return parameterClipboardText(params);
}

QDomElement DescriptionEdit::pasteParam(const QDomElement &param, bool *currentReplaced)
{
    settle();
    if (currentReplaced)
        *currentReplaced = false;
    if (!typeDocument || !m_loaded)
        return QDomElement();
    const QString name = param.attribute(kName);
    qCDebug(lcTypeforge, "Name for pasting is %s", qUtf8Printable(name));
    noteChanged(name);
    QDomElement copy = typeDocument->dom().importNode(param, true).toElement();
    const QDomElement found = m_paramOfName.value(name);
    if (found.isNull())
        typeDocument->root().appendChild(copy);
    else
        typeDocument->root().replaceChild(copy, found);
    m_paramOfName.insert(name, copy);
    if (!currentParam.isNull() && name == currentName) {
        currentParam = copy;
        if (currentReplaced)
            *currentReplaced = true;
    }
    return copy;
}

bool DescriptionEdit::setDriver(int index)
{
    settle();
    if (!typeDocument || !m_loaded || index == m_shownDriver)
        return false;
    QDomElement root = typeDocument->root();
    const QString value = driverText(index);
    if (value.isEmpty())
        root.removeAttribute(QStringLiteral("drivertype"));
    else
        root.setAttribute(QStringLiteral("drivertype"), value);
    m_shownDriver = index;
    m_driverChanged = true;
    return true;
}

QDomElement DescriptionEdit::appendState(const StateRow &row)
{
    settle();
    if (currentParam.isNull() || !typeDocument)
        return QDomElement();
    QDomElement s = typeDocument->dom().createElement(kState);
    s.setAttribute(QStringLiteral("value"), row.value);
    s.setAttribute(QStringLiteral("caption"), row.caption);
    s.setAttribute(QStringLiteral("style"), row.style);
    s.setAttribute(QStringLiteral("msg"), row.msg);
    currentParam.appendChild(s);
    return s;
}

bool DescriptionEdit::removeState(const QString &value)
{
    settle();
    if (currentParam.isNull())
        return false;
    for (QDomElement s = currentParam.firstChildElement(kState); !s.isNull();
         s = s.nextSiblingElement(kState)) {
        if (s.attribute(QStringLiteral("value")) == value) {
            currentParam.removeChild(s);
            return true;
        }
    }
    return false;
}

bool DescriptionEdit::removeStateOf(const QString &value, const QDomElement &own)
{
    return own.isNull() ? removeState(value) : removeStateElement(own);
}

bool DescriptionEdit::removeStateElement(const QDomElement &state)
{
    settle();
    if (currentParam.isNull() || state.isNull() || state.parentNode() != currentParam)
        return false;
    currentParam.removeChild(state);
    return true;
}

} // namespace typeforge

namespace typeforge {

QList<StateRow> DescriptionEdit::pasteStates(const QString &text, QList<StateRow> rows,
                                             QStringList *notFound, bool *pasted)
{
    if (pasted)
        *pasted = false;
    {
        // Rows of the parameter shown alone stand for the document's
        // states once it is taken.
        const QList<QDomElement> from = stateElements(currentParam);
        settle();
        if (from != stateElements(currentParam)) {
            const QList<QDomElement> to = stateElements(currentParam);
            for (StateRow &row : rows) {
                const qsizetype at = from.indexOf(row.element);
                row.element = at >= 0 ? to.value(at) : QDomElement();
            }
        }
    }
    if (currentParam.isNull() || !typeDocument)
        return rows;
    QString lines = text;
    lines.remove(QLatin1Char('\r'));
    for (const QString &line : lines.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const QStringList fields = line.split(QLatin1Char('\t'));
        const QString value = fields.value(0);
        if (value.contains(QLatin1Char(','))) {
            qCDebug(lcTypeforge, "device_type_edit: state value %s contains ',' - not pasted",
                    qUtf8Printable(value));
            continue;
        }
        qsizetype at = 0;
        while (at < rows.size() && rows.at(at).value != value)
            ++at;
        if (at < rows.size()) {
            const QDomElement own = rows.at(at).element;
            const bool removed = own.isNull() ? removeState(value) : removeStateElement(own);
            if (!removed && notFound)
                notFound->append(value);
        } else {
            rows.append({value, {}, {}, {}, {}});
        }
        StateRow &row = rows[at];
        row = {fields.value(0), fields.value(1), fields.value(2), fields.value(3), {}};
        row.element = appendState(row);
        if (pasted)
            *pasted = true;
    }
    return rows;
}

} // namespace typeforge
