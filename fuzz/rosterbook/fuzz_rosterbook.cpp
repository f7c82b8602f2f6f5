// The instances editor on arbitrary bytes. The first byte modulo 8 picks
// the mode, the rest is the input:
//   0: an instance list: its rows read beside the parse are those of a
//      walk over the document; loaded into the editor's tables, saved,
//      loaded again: the same rows in every table (devices, views, the
//      groups of the first view) and the same elements. A list the editor
//      refuses is never written.
//   1: a device type list: loaded; a refused list leaves the ids as they
//      were, an accepted one gives exactly its `type` ids.
//   2 and 7: a `ref` text (UTF-8): joining its split is stable after one
//      rewrite.
//   3, 4, 5: clipboard text (UTF-8) pasted into a loaded list as device
//      rows, as group rows of the view shown, as a views fragment:
//      afterwards every row names an element of its kind and every element
//      has its row, and the list saves and loads again.
//   6: clipboard text: the paste rule (the paste button's) holds exactly
//      when the text is an XML document whose root is `instances`, or is
//      not XML and its first non-empty line holds a tab.
// The editor is driven without a widget (rosterbook/editing/): the target
// links no Qt Widgets. No input may crash, assert or leak.
#include "rosterbook/editing/instancetables.h"
#include "rosterbook/records/refparts.h"

#include "config_alarm_utilities/clipboardtext.h"
#include "config_alarm_utilities/xmlwriter.h"

#include "fuzz/fuzz_check.h"

#include <QDomDocument>
#include <QFile>
#include <QTemporaryDir>

namespace {

using zelk::fuzz::check;

QTemporaryDir *tmp = nullptr;

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

using rosterbook::InstanceTables;

QStringList rows(const rosterbook::InstanceTableModel *table)
{
    QStringList out;
    for (int r = 0; r < table->rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < table->columnCount(); ++c)
            cells << table->text(r, c);
        out << cells.join(QChar(0x1f));
    }
    return out;
}

QStringList flat(const QList<rosterbook::DeviceEntry> &devices,
                 const QList<rosterbook::ViewEntry> &views)
{
    QStringList out;
    for (const rosterbook::DeviceEntry &d : devices)
        out << d.cells().join(QChar(0x1f));
    out << QStringLiteral("--");
    for (const rosterbook::ViewEntry &v : views)
        out << v.cells().join(QChar(0x1f));
    return out;
}

void instanceList(const QByteArray &bytes)
{
    {
        // The rows of a list held line by line are the rows of the document.
        rosterbook::InstanceList list;
        if (list.loadBytes(bytes, QStringLiteral("fuzz"))) {
            QList<rosterbook::DeviceEntry> d1, d2;
            QList<rosterbook::ViewEntry> v1, v2;
            list.rows(d1, v1);
            check(!list.root().isNull(), "a loaded list has a root");
            list.rows(d2, v2);   // a walk over the document
            check(flat(d1, v1) == flat(d2, v2), "the rows read without the document");
        }
    }
    {
        // Saved by line edits or written whole: the same bytes.
        rosterbook::InstanceList lines;
        rosterbook::InstanceList whole;
        if (lines.loadBytes(bytes, QStringLiteral("fuzz"))
            && whole.loadBytes(bytes, QStringLiteral("fuzz"))) {
            check(!whole.root().isNull(), "a loaded list has a root");
            QDomDocument made;
            QDomElement added = made.createElement(QStringLiteral("instance"));
            added.setAttribute(QStringLiteral("id"), QStringLiteral("fuzz_added"));
            for (rosterbook::InstanceList *list : {&lines, &whole}) {
                const QList<rosterbook::DeviceEntry> devices = list->devices();
                if (!devices.isEmpty())
                    list->setInstanceAttribute(devices.first().id, QStringLiteral("location"),
                                               QStringLiteral("f\u00fczz"));
                if (devices.size() > 1)
                    list->removeInstance(devices.last().id);
                list->appendInstance(added);
            }
            const QString linesPath = tmp->filePath(QStringLiteral("lines.xml"));
            const QString wholePath = tmp->filePath(QStringLiteral("whole.xml"));
            QFile::remove(linesPath);
            QFile::remove(wholePath);
            const bool savedLines = lines.save(linesPath);
            const bool savedWhole = whole.save(wholePath);
            check(savedLines == savedWhole, "both saves succeed or both refuse");
            if (savedLines && savedWhole) {
                QFile a(linesPath);
                QFile b(wholePath);
                check(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly)
                          && a.readAll() == b.readAll(),
                      "line edits give the whole write's bytes");
            }
        }
    }
    const QString path = tmp->filePath(QStringLiteral("instances.xml"));
    if (!writeFile(path, bytes))
        return;
    InstanceTables tables;
    if (!tables.loadInstances(path)) {
        check(tables.devices()->rowCount() == 0 && tables.views()->rowCount() == 0,
              "a failed load leaves the tables empty");
        check(!tables.save(path), "a failed load refuses to save");
        QFile f(path);
        check(f.open(QIODevice::ReadOnly) && f.readAll() == bytes, "a refused list is not written");
        return;
    }
    const QStringList devices = rows(tables.devices());
    const QStringList views = rows(tables.views());
    const QStringList groups = rows(tables.groups());
    const zelk::XmlDocument before = tables.document->document();
    QString error;
    if (!tables.save(path, &error))
        return;   // the writer refused (a name XML cannot carry): nothing written
    InstanceTables again;
    check(again.loadInstances(path), "a written list loads again");
    check(rows(again.devices()) == devices, "same device rows");
    check(rows(again.views()) == views, "same view rows");
    check(rows(again.groups()) == groups, "same group rows");
    check(zelk::sameXmlTree(before.root(), again.document->root(), true), "same elements");
}

void typeList(const QByteArray &bytes)
{
    const QString path = tmp->filePath(QStringLiteral("devicetypes.xml"));
    if (!writeFile(path, bytes))
        return;
    QStringList ids{QStringLiteral("old")};
    if (!rosterbook::readTypeIds(path, ids)) {
        check(ids == QStringList{QStringLiteral("old")}, "a refused type list changes nothing");
        return;
    }
    QStringList parsed{QStringLiteral("old")};
    check(rosterbook::parseTypeIds(bytes, parsed) && parsed == ids, "file and bytes agree");
    // The ids are those of the parsed document, whichever way they were read.
    zelk::XmlDocument doc;
    check(doc.setContent(bytes), "a type list read is well-formed");
    QStringList inDocument;
    for (QDomElement e = doc.root().firstChildElement(QStringLiteral("type")); !e.isNull();
         e = e.nextSiblingElement(QStringLiteral("type")))
        inDocument << e.attribute(QStringLiteral("id"));
    check(doc.root().tagName() == QLatin1String("devicetypes") && inDocument == ids,
          "the ids of the document");
}

void refText(const QByteArray &bytes)
{
    const QString ref = QString::fromUtf8(bytes);
    const QString once = rosterbook::joinRef(rosterbook::splitRef(ref));
    const QString twice = rosterbook::joinRef(rosterbook::splitRef(once));
    check(rosterbook::joinRef(rosterbook::splitRef(twice)) == twice, "the join settles");
    check(once.startsWith(QLatin1String("device=")), "a join starts with device=");
}

const QByteArray kLoaded =
    "<instances>\n"
    "    <instance id=\"Cam1\" type=\"Camera\" ref=\"device=1,offset=2\" composite=\"no\" />\n"
    "    <instance id=\"hall\" type=\"View\" composite=\"yes\" >\n"
    "        <group id=\"g1\" instance=\"Cam1\" />\n"
    "        <group id=\"g2\" instance=\"Mix\" />\n"
    "    </instance>\n"
    "    <instance id=\"Mix\" type=\"Mixer\" ref=\"device=4,offset=16,complex=q\" />\n"
    "    <instance id=\"yard\" composite=\"YES\" />\n"
    "</instances>\n";

// Every row of a table names an element of its kind, and every element of
// that kind has one row.
void rowsMatchElements(const InstanceTables &tables)
{
    QStringList deviceIds, viewIds;
    for (QDomElement e = tables.document->root().firstChildElement(QStringLiteral("instance"));
         !e.isNull(); e = e.nextSiblingElement(QStringLiteral("instance")))
        (rosterbook::isView(e) ? viewIds : deviceIds) << e.attribute(QStringLiteral("id"));
    const auto idsOf = [](const rosterbook::InstanceTableModel *t) {
        QStringList ids;
        for (int r = 0; r < t->rowCount(); ++r)
            ids << t->data(t->index(r, 0), InstanceTables::kElementIdRole).toString();
        return ids;
    };
    QStringList devices = idsOf(tables.devices()), views = idsOf(tables.views());
    devices.sort();
    views.sort();
    deviceIds.sort();
    viewIds.sort();
    check(devices == deviceIds, "one device row per device element");
    check(views == viewIds, "one view row per view element");
    QStringList groups = idsOf(tables.groups());
    QStringList groupIds;
    for (const rosterbook::GroupEntry &g : tables.document->groupsOf(tables.currentView))
        groupIds << g.id;
    groups.sort();
    groupIds.sort();
    check(groups == groupIds, "one group row per group of the view shown");
}

void paste(const QByteArray &bytes, int how)
{
    const QString path = tmp->filePath(QStringLiteral("instances.xml"));
    if (!writeFile(path, kLoaded))
        return;
    InstanceTables tables;
    check(tables.loadInstances(path), "the fixture loads");
    tables.setEditable(true);
    const QString text = QString::fromUtf8(bytes);
    if (how == 0)
        tables.pasteDevices(text);
    else if (how == 1)
        tables.pasteGroups(text);
    else
        tables.pasteViews(text);
    rowsMatchElements(tables);
    QString error;
    if (!tables.save(path, &error))
        return;   // the writer refused (a name XML cannot carry): nothing written
    rosterbook::InstanceList again;
    check(again.load(path), "a list written after a paste loads again");
}

bool pasteRule(const QString &text)
{
    if (text.isEmpty() || text.size() > zelk::kClipboardCap)
        return false;
    QDomDocument doc;
    if (zelk::mayBeXmlClipboard(text) && doc.setContent(text, true))
        return doc.documentElement().tagName() == QLatin1String("instances");
    QString rest = text;
    rest.remove(QLatin1Char('\r'));
    const QStringList lines = rest.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    return !lines.isEmpty() && lines.first().contains(QLatin1Char('\t'));
}

void pasteButton(const QByteArray &bytes)
{
    const QString text = QString::fromUtf8(bytes);
    check(InstanceTables::clipboardTextPastable(text) == pasteRule(text), "the paste rule");
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    zelk::fuzz::startHeadless(argc, argv);
    tmp = &zelk::fuzz::runFolder();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const QByteArray bytes(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    switch (data[0] % 8) {
    case 0:
        instanceList(bytes);
        break;
    case 1:
        typeList(bytes);
        break;
    case 3:
    case 4:
    case 5:
        paste(bytes, data[0] % 8 - 3);
        break;
    case 6:
        pasteButton(bytes);
        break;
    default:
        refText(bytes);
        break;
    }
    return 0;
}
