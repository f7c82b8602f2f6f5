#include "devtemplate.h"

#include "slotcast/constants.h"
#include "slotcast/logging.h"

#include "config_alarm_utilities/xmlwriter.h"

#include <QFile>
#include <QFileInfo>

namespace slotcast {

namespace {

// A decimal number; no number reads as 0.
int numberOf(const QString &text)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok, 10);
    return ok ? value : 0;
}

} // namespace

QString templateLineName(const QString &line)
{
    const qsizetype eq = line.indexOf(QLatin1Char('='));
    return eq < 0 ? line : line.left(eq);
}

QString templateLineValue(const QString &line)
{
    const qsizetype eq = line.indexOf(QLatin1Char('='));
    return eq < 0 ? QString() : line.mid(eq + 1);
}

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
        if (prefix.size() >= 2 && prefix.startsWith(QLatin1Char('\'')) && prefix.endsWith(QLatin1Char('\'')))
            prefix = prefix.mid(1, prefix.size() - 2);
    }
}

devTemplate::~devTemplate() = default;

QString devTemplate::templateLine() const
{
    return templateName + QLatin1Char('=') + QString::number(baseSlot) + QLatin1Char(',')
        + QString::number(slotOffset) + QStringLiteral(",'") + prefix + QLatin1Char('\'');
}

QString devTemplate::instancesText() const
{
    QString text;
    for (const QString &instance : instanceNames)
        text += instance + QLatin1Char(',');
    return text.isEmpty() ? QStringLiteral(",") : text;
}

void devTemplate::setInstancesText(const QString &text)
{
    instanceNames = text.split(QLatin1Char(','), Qt::SkipEmptyParts);
}

bool devTemplate::loadDevDesc(const QString &path, const QString &id)
{
    paramSlots.clear();
    zelk::XmlDocument doc;
    QString error;
    if (!doc.readFile(path, &error)) {
        qCDebug(lcSlotcast).noquote() << QStringLiteral("devTemplate::loadDevDesc - ") + path + QStringLiteral(" - ")
                + error;
        return false;
    }
    const QDomElement root = doc.root();
    if (root.tagName() != QLatin1String("device_description") || root.attribute(QStringLiteral("name")) != id)
        return false;
    for (QDomElement param = root.firstChildElement(QStringLiteral("param")); !param.isNull();
         param = param.nextSiblingElement(QStringLiteral("param"))) {
        const QString name = param.attribute(QStringLiteral("name"));
        const int slot = numberOf(param.attribute(QStringLiteral("slot")));
        if (!name.isEmpty() && slot != 0)
            paramSlots.insert(name, slot);
    }
    return true;
}

bool devTemplate::saveDevDesc(const QString &path, const QString &id, QString *error) const
{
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
        if (it.value() >= 1 && it.value() <= kMaxSlot)
            params.append({it.key(), it.value()});
    }
    return writeDescriptionFile(path, id, params, error);
}

bool writeDescriptionFile(const QString &path, const QString &id, const QList<DescriptionParam> &params,
                          QString *error)
{
    // The shared writer's document with its root still empty, and each
    // parameter's line as the writer gives it (zelk::elementLine) before the
    // root's end tag: the bytes the writer makes of the whole document, at a
    // fraction of the cost of building it.
    const zelk::XmlDocument doc = zelk::XmlDocument::newDescription(id);
    QString why;
    QByteArray bytes = doc.toBytes(4, &why);
    if (bytes.isEmpty()) {
        if (error)
            *error = QStringLiteral("%1 was not written: %2").arg(path, why);
        return false;
    }
    const QByteArray endTag = "</device_description>\n";
    if (!bytes.endsWith(endTag)) {
        if (error)
            *error = QStringLiteral("%1 was not written: the description's root is not open for lines")
                         .arg(path);
        return false;
    }
    QString lines;
    for (const DescriptionParam &param : params) {
        lines += zelk::elementLine(QStringLiteral("param"),
                                   {{QStringLiteral("name"), param.name},
                                    {QStringLiteral("slot"), QString::number(param.slot)},
                                    {QStringLiteral("class"), QStringLiteral("enum")},
                                    {QStringLiteral("style"), QStringLiteral("popup_list")},
                                    {QStringLiteral("access"), QStringLiteral("readwrite")},
                                    {QStringLiteral("template"), QStringLiteral("alarmButton")}},
                                   1);
        lines += QLatin1Char('\n');
    }
    bool encoded = false;
    const QByteArray lineBytes = zelk::TextEncoding(doc.encoding()).encode(lines, true, &encoded);
    if (!encoded) {
        if (error)
            *error = QStringLiteral("%1 was not written: its lines cannot be written in %2")
                         .arg(path, doc.encoding());
        return false;
    }
    bytes.insert(bytes.size() - endTag.size(), lineBytes);
    return zelk::saveFileBytes(path, bytes, error);
}

} // namespace slotcast
