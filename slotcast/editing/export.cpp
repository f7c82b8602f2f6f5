/*
 * Exports one device output into the device model: its description files, its `type` lines in
 * config/devicetypes.xml and its `instance` lines in config/instances.xml. Each list file is
 * changed through editList, which checks the path and hands an edit callback to
 * zelk::editListFile; the callbacks replace, remove or append whole elements of a
 * zelk::ListFileEdit. DeviceExport keeps the source, the problems met so far and the rename state.
 * addRename must run before writeDeviceTypesFile and writeInstances for those calls to treat old
 * ids as the output's own. templateInstanceLines both builds the instance lines and resets
 * m_leftOut, so leftOutInstances reflects the latest instanceLine or writeInstances call.
 */
#include "export.h"

#include "templates.h"

#include "slotcast/logging.h"

#include "config_alarm_utilities/names.h"
#include "config_alarm_utilities/xmlwriter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <algorithm>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace slotcast {

namespace {

// Root tags of the two list files; listPath turns them into config/devicetypes.xml and
// config/instances.xml under the root.
const QString kTypes = QStringLiteral("devicetypes");
const QString kInstances = QStringLiteral("instances");

// Message form used in the log: prefix, path, " - ", then the reason, e.g. "... Failed to open
// file - /r/config/instances.xml - it is not a file".
QString describe(const QString &prefix, const QString &path, const QString &why)
{
    return prefix + path + QStringLiteral(" - ") + why;
}

// Only these elements are ever replaced, dropped or retyped by writeInstances; an `instance` with
// any other composite value is passed over.
bool isDeviceInstance(const zelk::ListFileEdit::Element &element)
{
    return element.tag == QLatin1String("instance")
        && element.attributeIs(u"composite", u"no");
}

// The elements (by index, in order) of a list held as its bytes whose
// extent holds the bytes of start or a "&".
std::vector<int> elementsHolding(const zelk::ListFileEdit &e, std::string_view start)
{
    // Hit positions in this view are compared with element start and end as offsets into the same
    // original buffer.
    const std::string_view bytes(e.original().constData(), size_t(e.original().size()));
    // Where each hit lies: the last element starting at or before it, when
    // the hit ends within it.
    std::vector<int> out;
    // Binary search over elements ordered by start: lo ends as the number of elements starting at
    // or before the hit. Example: starts 0, 40, 90 and a hit at 50 of size 5 give lo = 2, so
    // element 1, kept only when 55 is within its end. A hit before the first element or running
    // past its element's end is not noted.
    auto note = [&](size_t at, size_t size) {
        int lo = 0;
        int hi = e.count();
        while (lo < hi) {
            const int mid = lo + (hi - lo) / 2;
            if (size_t(e.element(mid).start) <= at)
                lo = mid + 1;
            else
                hi = mid;
        }
        if (lo > 0 && at + size <= size_t(e.element(lo - 1).end))
            out.push_back(lo - 1);
    };
    // Searching again from at + 1 finds overlapping hits too.
    for (size_t at = bytes.find(start); at != std::string_view::npos; at = bytes.find(start, at + 1))
        note(at, start.size());
    // Every "&" counts, because an entity reference can spell a character of the id so that its
    // plain bytes never appear.
    for (size_t at = bytes.find('&'); at != std::string_view::npos; at = bytes.find('&', at + 1))
        note(at, 1);
    // One element can be hit several times and the two passes interleave, so sorting and dropping
    // repeats leaves each index once, in file order.
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

// Ids looked up by their text, with a number each. The export asks it once
// per element of a list of tens of thousands: a QHash of strings would
// first copy each value and then hash it at several times the cost of
// the rest of the loop. The ids are views: the strings given must outlive
// the index.
class IdIndex
{
public:
    // emplace leaves the first value in place when the same id is inserted again.
    void insert(const QString &id, int value) { m_ids.emplace(key(id), value); }
    // Its number; -1 when absent.
    int value(QStringView id) const
    {
        const auto it = m_ids.find(key(id));
        return it == m_ids.end() ? -1 : it->second;
    }
    bool contains(QStringView id) const { return m_ids.count(key(id)) > 0; }

private:
    // The key views the UTF-16 units without copying; a looked-up view only has to live for the
    // call, an inserted one as long as the index.
    static std::u16string_view key(QStringView id) { return {id.utf16(), size_t(id.size())}; }
    std::unordered_map<std::u16string_view, int> m_ids;
};

// Replaces the first `type` element whose id is in anchors by text and
// drops every other `type` whose id is in anchors or drop. Whether text
// went in.
bool editTypes(zelk::ListFileEdit &e, const QSet<QString> &anchors, const QSet<QString> &drop,
               const QString &text)
{
    // Both sets outlive the indexes, as the views in them require.
    IdIndex anchorIds;
    IdIndex dropIds;
    for (const QString &id : anchors)
        anchorIds.insert(id, 0);
    for (const QString &id : drop)
        dropIds.insert(id, 0);
    bool placed = false;
    // The id view is only used within one pass of the loop, before the next element's attribute is
    // read into decoded.
    QString decoded;   // its room reused from element to element
    for (int i = 0; i < e.count(); ++i) {
        const zelk::ListFileEdit::Element &el = e.element(i);
        if (el.tag != QLatin1String("type"))
            continue;
        const QStringView id = el.attributeView(u"id", &decoded);
        const bool anchor = anchorIds.contains(id);
        // The first anchor in file order takes all the new type lines at once; every later anchor
        // is removed, so the lines stand exactly once. Example: with types S1_Old and S1_OutA both
        // present, the earlier of the two gets the text and the other goes.
        if (anchor && !placed) {
            e.replace(i, text);
            placed = true;
        } else if (anchor || dropIds.contains(id)) {
            e.remove(i);
        }
    }
    // False when no anchor type was met; the caller then appends the text.
    return placed;
}

} // namespace

// Example: "S1" and "OutA" give "S1_OutA".
QString outputTypeId(const QString &system, const QString &outputName)
{
    return system + QLatin1Char('_') + outputName;
}

// An empty name yields an empty value and found false without asking the element.
QString xmlAttribute(const zelk::ListFileEdit::Element &element, const QString &name, bool *found)
{
    bool has = false;
    const QString value = name.isEmpty() ? QString() : element.attribute(name, &has);
    if (found)
        *found = has;
    return value;
}

void newXmlDocument(const QString &rootTag, const QString &dtdFile, zelk::XmlDocument *doc)
{
    *doc = zelk::XmlDocument::create(rootTag, dtdFile,
                                     QStringLiteral("<?xml version = '1.0' encoding='windows-1252' ?>"));
}

// Builds the same path as DeviceExport::listPath.
bool saveXmlDocument(const zelk::XmlDocument &doc, const QString &rootDir, const QString &rootTag,
                     QString *error)
{
    return doc.save(rootDir + QStringLiteral("/config/") + rootTag + QStringLiteral(".xml"), error);
}

DeviceExport::DeviceExport(const QString &rootDir, ExportSource source)
    : m_root(rootDir), m_source(std::move(source))
{
}

QString DeviceExport::outputTypeId() const
{
    return slotcast::outputTypeId(m_source.system, m_source.outputName);
}

QString DeviceExport::templateTypeId(const QString &templateName) const
{
    return slotcast::templateTypeId(outputTypeId(), templateName);
}

// Checks run in order and the first failure is the one reported; empty text means both the system
// and the output type id are usable.
QString DeviceExport::idProblem() const
{
    if (!zelk::isValidSystemName(m_source.system))
        return QStringLiteral("\"%1\" is not an alarm system name.").arg(m_source.system);
    if (m_source.outputName.isEmpty() || descriptionRelativePath(outputTypeId()).isEmpty())
        return QStringLiteral("The output's name \"%1\" cannot name a device type file.")
            .arg(m_source.outputName);
    return QString();
}

// Keeps the order of m_source.templates; the pointers stay valid only while that vector is left
// unchanged.
QList<const devTemplate *> DeviceExport::exportedTemplates() const
{
    QList<const devTemplate *> out;
    for (const devTemplate &tpl : m_source.templates) {
        if (!tpl.name().isEmpty() && !descriptionRelativePath(templateTypeId(tpl.name())).isEmpty())
            out.append(&tpl);
    }
    return out;
}

QString DeviceExport::typeLine(const QString &typeId) const
{
    return zelk::elementLine(QStringLiteral("type"),
                             {{QStringLiteral("id"), typeId},
                              {QStringLiteral("family"), QStringLiteral("alarms")},
                              {QStringLiteral("composite"), QStringLiteral("no")}},
                             1);
}

// The output's own instance uses its type id as both id and type, at offset 0 of its infodriver.
QString DeviceExport::outputInstanceLine(const QString &typeId) const
{
    return zelk::elementLine(QStringLiteral("instance"),
                             {{QStringLiteral("id"), typeId},
                              {QStringLiteral("type"), typeId},
                              {QStringLiteral("composite"), QStringLiteral("no")},
                              {QStringLiteral("ref"), QStringLiteral("device=%1,offset=0").arg(m_source.infodriver)}},
                             1);
}

// Builds every template's lines so that left-out ids against earlier templates match what
// writeInstances writes; this also resets m_leftOut. The first exported template with that type id
// wins; none gives an empty list.
QStringList DeviceExport::instanceLine(const QString &wantedType) const
{
    const QString id = wantedType;
    const QList<const devTemplate *> templates = exportedTemplates();
    const std::vector<QStringList> lines = templateInstanceLines(templates);
    for (int k = 0; k < templates.size(); ++k) {
        if (templateTypeId(templates.at(k)->name()) == id)
            return lines[size_t(k)];
    }
    return QStringList();
}

std::vector<QStringList> DeviceExport::templateInstanceLines(const QList<const devTemplate *> &templates) const
{
    // Instance ids are unique in the device model: the output's own, then
    // each template's in name order; a later one that repeats an id is left
    // out (and named once).
    const QString own = outputTypeId();
    QSet<QString> ids{own};
    std::vector<QStringList> lines(size_t(templates.size()));
    QStringList leftOut;
    // The ref prefix and the attribute list are built once; only the id, type and ref values
    // change from line to line.
    const QString device = QStringLiteral("device=") + QString::number(m_source.infodriver)
                           + QStringLiteral(",offset=");
    QList<zelk::XmlAttribute> attributes{{QStringLiteral("id"), QString()},
                                         {QStringLiteral("type"), QString()},
                                         {QStringLiteral("composite"), QStringLiteral("no")},
                                         {QStringLiteral("ref"), QString()}};
    for (int k = 0; k < templates.size(); ++k) {
        const devTemplate *tpl = templates.at(k);
        attributes[1].value = templateTypeId(tpl->name());
        // The offset steps for every instance, left out or not, so later instances keep their
        // slots. Example: base 10, offset 4, instances a, b, c with b left out: a at 10, c at 18.
        int offset = tpl->baseSlot;
        for (const QString &instance : tpl->instanceNames) {
            const QString id = own + QLatin1Char('_') + instance;
            if (ids.contains(id)) {
                leftOut << id + QStringLiteral(" (template ") + tpl->name() + QLatin1Char(')');
            } else {
                ids.insert(id);
                attributes[0].value = id;
                attributes[3].value = device + QString::number(offset);
                lines[size_t(k)] << zelk::elementLine(QStringLiteral("instance"), attributes, 1);
            }
            offset += tpl->slotOffset;
        }
    }
    // Replaced on every call, through the mutable member, even though the method is const.
    m_leftOut = leftOut;
    return lines;
}

QString DeviceExport::writeDevDescFile(const QString &folder, const QString &fileName)
{
    qCDebug(lcSlotcast).noquote() << QStringLiteral("slotcast::writeDevDescFile( sFolderName = '") + folder
            + QStringLiteral("', sFileName = '") + fileName + QStringLiteral("' )");
    // The folder is relative to the root and is made with its parents when missing.
    const QString dir = m_root + QLatin1Char('/') + folder;
    if (!QFileInfo(dir).isDir()) {
        qCDebug(lcSlotcast).noquote() << QStringLiteral("Creating folder ") + dir;
        if (!QDir().mkpath(dir))
            return QStringLiteral("slotcast::writeDevDescFile - Failed to create folder - ") + dir;
    }
    const QString path = dir + QLatin1Char('/') + fileName;
    QString error;
    // Written with the output's own parameters under the output type id.
    if (!writeDescriptionFile(path, outputTypeId(), m_source.params, &error))
        return QStringLiteral("slotcast::writeDevDescFile - Failed to open file - ") + path
            + QStringLiteral(" - ") + error;
    return QString();
}

bool DeviceExport::writeTemplateDescription(const devTemplate &tpl, QString *error)
{
    const QString relative = descriptionRelativePath(templateTypeId(tpl.name()));
    // A type id that cannot name a file gives false without setting error.
    if (relative.isEmpty())
        return false;
    const QString dir = m_root + QStringLiteral("/config/devicetypes");
    if (!QFileInfo(dir).isDir() && !QDir().mkpath(dir)) {
        if (error)
            *error = QStringLiteral("the folder cannot be made");
        return false;
    }
    // saveDevDesc removes the file instead when the template has no parameters.
    return tpl.saveDevDesc(m_root + QLatin1Char('/') + relative, templateTypeId(tpl.name()), error);
}

QString DeviceExport::listPath(const QString &rootTag) const
{
    return m_root + QStringLiteral("/config/") + rootTag + QStringLiteral(".xml");
}

void DeviceExport::noteProblem(const QString &file, const QString &why)
{
    m_problems << file + QStringLiteral(": ") + why;
}

bool DeviceExport::editList(const QString &rootTag, const QString &operation, const QString &readText,
                            const QString &writeText,
                            const std::function<void(zelk::ListFileEdit &)> &edit, zelk::ListFileAhead *ahead)
{
    const QString path = listPath(rootTag);
    const QFileInfo info(path);
    // A missing path is created by the edit; a dangling symbolic link exists() rejects but
    // isSymLink keeps, so it falls to the next branch as "it is not a file".
    if (!info.exists() && !info.isSymLink()) {
        qCDebug(lcSlotcast).noquote() << operation + QStringLiteral(" - Old ") + rootTag
                + QStringLiteral(" file doesn't exist - creating - ") + path;
    } else if (!info.isFile() || !info.isReadable()) {
        const QString why = info.isFile() ? QStringLiteral("it cannot be read") : QStringLiteral("it is not a file");
        qCDebug(lcSlotcast).noquote() << describe(readText, path, why);
        noteProblem(path, why);
        return false;
    }
    QString error;
    // Every failure from here on, a folder that cannot be made or an edit that fails, is logged
    // with writeText and noted.
    if (!QFileInfo(info.absolutePath()).isDir() && !QDir().mkpath(info.absolutePath())) {
        error = QStringLiteral("the folder cannot be made");
    } else if (zelk::editListFile(path, rootTag, edit, &error, nullptr, true, ahead)) {
        return true;
    }
    qCDebug(lcSlotcast).noquote() << describe(writeText, path, error);
    noteProblem(path, error);
    return false;
}

void DeviceExport::addRename(const QString &oldId, const QStringList &oldTemplates)
{
    // A rename to the current id changes nothing. Calls accumulate: each adds its old id and maps
    // each old template's type to the same template name under the current id.
    if (oldId == outputTypeId())
        return;
    m_oldIds.insert(oldId);
    for (const QString &name : oldTemplates)
        m_renamedTypes.insert(slotcast::templateTypeId(oldId, name), templateTypeId(name));
}

bool DeviceExport::removeOldDescriptions(const QString &oldId, const QStringList &oldTemplates)
{
    bool ok = true;
    QStringList ids{oldId};
    for (const QString &name : oldTemplates)
        ids << slotcast::templateTypeId(oldId, name);
    // Ids that cannot name a file are skipped and a missing file is no problem; a failed removal
    // is noted and the rest are still tried.
    for (const QString &id : std::as_const(ids)) {
        const QString relative = descriptionRelativePath(id);
        if (relative.isEmpty())
            continue;
        QFile file(m_root + QLatin1Char('/') + relative);
        if (file.exists() && !file.remove()) {
            noteProblem(file.fileName(), file.errorString());
            ok = false;
        }
    }
    return ok;
}

bool DeviceExport::writeDeviceTypesFile()
{
    const QString own = outputTypeId();
    QStringList lines{typeLine(own)};
    QSet<QString> ids{own};
    // The output's type comes first, then each template type once; a template whose type id
    // repeats an earlier one adds no line.
    for (const devTemplate *tpl : exportedTemplates()) {
        const QString id = templateTypeId(tpl->name());
        if (ids.contains(id))
            continue;
        ids.insert(id);
        lines << typeLine(id);
    }
    const QString text = lines.join(QLatin1Char('\n'));
    // The lines stand where the output's type stood, under its id or one
    // it had before a rename; the types of its old ids and old templates go.
    QSet<QString> anchors = m_oldIds;
    anchors.insert(own);
    // Dropping the new ids as well removes stale copies of the output's own types, and the old
    // template types of renames go too.
    QSet<QString> drop = ids + m_oldIds;
    for (auto it = m_renamedTypes.cbegin(); it != m_renamedTypes.cend(); ++it)
        drop.insert(it.key());
    return editList(kTypes, QStringLiteral("slotcast::changeDevType"),
                    QStringLiteral("slotcast::writeDeviceTypesFile - Failed to open devicetypes file - "),
                    QStringLiteral("slotcast::writeDeviceTypesFile - Failed to open file - "),
                    [&](zelk::ListFileEdit &e) {
                        // With no anchor in the file, the lines go at its end.
                        if (!editTypes(e, anchors, drop, text))
                            e.append(text);
                    });
}

bool DeviceExport::writeInstances()
{
    // Each own type with its lines, the output's first, then the templates'
    // in name order.
    QList<QPair<QString, QStringList>> own;
    // Index 0 is the output; a template type id that repeats keeps only the first template's
    // lines.
    own.append({outputTypeId(), {outputInstanceLine(outputTypeId())}});
    QSet<QString> seen{outputTypeId()};
    const QList<const devTemplate *> templates = exportedTemplates();
    const std::vector<QStringList> lines = templateInstanceLines(templates);
    for (int k = 0; k < templates.size(); ++k) {
        const QString id = templateTypeId(templates.at(k)->name());
        if (seen.contains(id))
            continue;
        seen.insert(id);
        own.append({id, lines[size_t(k)]});
    }
    IdIndex indexOf;
    for (int i = 0; i < own.size(); ++i)
        indexOf.insert(own.at(i).first, i);
    // With renames every element is read, because an old type id need not begin with the current
    // output's id.
    const bool renames = !m_oldIds.isEmpty() || !m_renamedTypes.isEmpty();
    // Every own type id begins with the output's; without renames an
    // element whose bytes hold neither that beginning nor a reference (a
    // value may spell a character as one) names none of them, and its
    // attributes need not be read.
    const QString ownStart = outputTypeId();
    // The byte filter is only used for an ASCII id, so toLatin1 below gives exactly its bytes.
    const bool asciiStart = std::all_of(ownStart.cbegin(), ownStart.cend(),
                                        [](QChar c) { return c.unicode() < 0x80; });
    const QByteArray startBytes = ownStart.toLatin1();
    return editList(kInstances, QStringLiteral("slotcast::writeInstances"),
                    QStringLiteral("slotcast::writeInstances - Failed to open instances file - "),
                    QStringLiteral("slotcast::writeInstances - Failed to open file - "),
                    [&](zelk::ListFileEdit &e) {
                        // The first element of each own type takes all its lines; later ones of
                        // the same type are removed; a type never met is appended at the end.
                        std::vector<bool> pending(size_t(own.size()), true);
                        QString decoded;   // its room reused from element to element
                        // On the file's own bytes (UTF-8, Latin-1 or
                        // windows-1252) an ASCII id stands as its bytes,
                        // and "&" is no part of another character.
                        const bool filter = !renames && asciiStart && !startBytes.isEmpty() && e.onBytes();
                        const std::string_view start(startBytes.constData(), size_t(startBytes.size()));
                        // Filtered, the elements to look at are found in one
                        // pass over the file's bytes.
                        const std::vector<int> found =
                            filter ? elementsHolding(e, start) : std::vector<int>();
                        // Filtered, only the elements found are visited; else every element in
                        // order.
                        const int looked = filter ? int(found.size()) : e.count();
                        const QString instanceTag = QStringLiteral("instance");
                        for (int k = 0; k < looked; ++k) {
                            const int i = filter ? found[size_t(k)] : k;
                            const zelk::ListFileEdit::Element &el = e.element(i);
                            if (el.tag != instanceTag)
                                continue;
                            const QStringView type = el.attributeView(u"type", &decoded);
                            // The type it has after the renames.
                            QString renamedTo;
                            if (renames) {
                                const QString old = type.toString();
                                const auto renamed = m_renamedTypes.constFind(old);
                                // An old output id maps to the current output type, an old
                                // template type to its renamed one, anything else stays. Example:
                                // after S1_Old became S1_OutA, type S1_Old_X reads as S1_OutA_X.
                                renamedTo = m_oldIds.contains(old) ? outputTypeId()
                                            : renamed != m_renamedTypes.constEnd() ? *renamed
                                                                                   : old;
                            }
                            const QStringView now = renames ? QStringView(renamedTo) : type;
                            const int index = indexOf.value(now);
                            // Only device instances of its types (asked
                            // last: most elements are another output's).
                            if ((index < 0 && now == type) || !isDeviceInstance(el))
                                continue;
                            if (index < 0) {
                                // An old template's instance whose template
                                // is gone: it follows the rename alone.
                                if (now != type) {
                                    // All attributes except type are kept as they were, including
                                    // the instance id; the line is rewritten in the shared
                                    // writer's layout.
                                    QList<zelk::XmlAttribute> attributes = el.attributes();
                                    for (zelk::XmlAttribute &a : attributes) {
                                        if (a.name == QLatin1String("type"))
                                            a.value = now.toString();
                                    }
                                    e.replace(i, zelk::elementLine(el.tag, attributes, 1));
                                }
                                continue;
                            }
                            const QStringList &ownLines = own.at(index).second;
                            // An own type without lines, such as a template without instances,
                            // loses every element it had.
                            if (pending[size_t(index)] && !ownLines.isEmpty())
                                e.replace(i, ownLines.join(QLatin1Char('\n')));
                            else
                                e.remove(i);
                            pending[size_t(index)] = false;
                        }
                        // Appended in the order of own: the output first, then the templates.
                        for (int k = 0; k < own.size(); ++k) {
                            if (pending[size_t(k)] && !own.at(k).second.isEmpty())
                                e.append(own.at(k).second.join(QLatin1Char('\n')));
                        }
                    },
                    m_instancesAhead);
}

} // namespace slotcast
