// The device type editor on arbitrary bytes. The first byte's low bit picks
// the mode, the rest is the input:
//   0: a description file: loaded into the edit state, every parameter
//      shown (each written back; bit 1 of the first byte also switches each
//      one's class through the classes, bit 2 types into its fields), the
//      rows copied as clipboard text, saved, loaded again: the same
//      parameters with the same slots, classes and states as the document
//      held before the save. A file the editor refuses is never written.
//   1: a clipboard text: recognised and parsed as copied parameters; what it
//      accepts are named `param` elements, and their clipboard text parses
//      back to the same names.
//   With the low bit set and bit 3 too, bits 4 and 5 pick instead:
//   0 (and 3): a type list file: loaded into its edit state, saved, loaded
//      again: the same rows and families; a file it refuses is never
//      written.
//   1: copied parameters pasted into a loaded description: every row names
//      a parameter of the document, and the document saves and loads again
//      with the same parameters.
//   2: state lines pasted into the current enum parameter: the rows and the
//      parameter's states agree, and no value holds ",".
// The editor is driven without a widget (typeforge/editing/): the target
// links no Qt Widgets. No input may crash, assert or leak.
#include "typeforge/constants.h"
#include "typeforge/editing/descriptionedit.h"
#include "typeforge/editing/typelistedit.h"
#include "typeforge/records/typelist.h"
#include "typeforge/records/description.h"

#include "fuzz/fuzz_check.h"

#include <QHash>
#include <QDir>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>

namespace {

using zelk::fuzz::check;
using typeforge::DescriptionEdit;
using typeforge::ParamFields;

struct ParamState
{
    QString name, slot, cls;
    QStringList states;
    bool operator==(const ParamState &o) const
    {
        return name == o.name && slot == o.slot && cls == o.cls && states == o.states;
    }
};

QList<ParamState> paramsOf(const QDomElement &root)
{
    QList<ParamState> out;
    for (QDomElement p = root.firstChildElement("param"); !p.isNull();
         p = p.nextSiblingElement("param")) {
        ParamState s{p.attribute("name"), p.attribute("slot"), p.attribute("class"), {}};
        for (QDomElement st = p.firstChildElement("state"); !st.isNull();
             st = st.nextSiblingElement("state"))
            s.states << st.attribute("value") + '\x1f' + st.attribute("caption") + '\x1f'
                    + st.attribute("style") + '\x1f' + st.attribute("msg");
        out << s;
    }
    return out;
}

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QTemporaryDir *tmp = nullptr;
DescriptionEdit *edit = nullptr;

void description(quint8 steer, const QByteArray &bytes)
{
    const QString dir = tmp->path() + "/";
    const QString path = dir + "F.xml";
    {
        QFile f(path);
        check(f.open(QIODevice::WriteOnly | QIODevice::Truncate), "fixture written");
        f.write(bytes);
    }
    zelk::XmlDocument direct;
    QString why;
    const bool readable = typeforge::readDescription(dir, "F", direct, &why);
    const bool loaded = edit->load(dir, "F");
    check(loaded == readable, "the editor takes the files the reader takes");
    if (!loaded) {
        check(edit->loadError() == why, "refused with the reader's reason");
        check(!edit->save(dir, "F"), "refused file not saved");
        check(readAll(path) == bytes, "refused file unchanged");
        return;
    }
    QStringList names;
    {
        // The rows (listed before the document may be there) are the
        // document's: one per name, the cells of its first parameter.
        QHash<QString, typeforge::RowCells> first;
        for (const typeforge::RowCells &cells : typeforge::paramRowCells(direct.root()))
            if (!first.contains(cells[0]))
                first.insert(cells[0], cells);
        check(edit->listedRows().size() == first.size(), "a row per name");
        for (const typeforge::RowCells &row : edit->listedRows()) {
            check(row == first.value(row[0]), "row cells as the document reads them");
            names << row[0];
        }
        check(edit->driverShown() == typeforge::driverIndex(direct.root().attribute("drivertype")),
              "driver kind as the document reads it");
    }
    check(edit->currentParam.isNull(), "nothing current");
    for (int i = 0; i < names.size(); ++i) {
        if (edit->showParam(names.at(i)).isNull())
            continue;
        check(edit->currentName == names.at(i), "shown row is current");
        ParamFields fields = typeforge::readParamFields(edit->currentParam);
        if (steer & 2)
            fields.cls = (i + steer) % 5;
        if (steer & 4) {
            fields.style = names.at(i) + QChar(0x01) + QChar(0xfffe) + "x";
            fields.range.min = QString::number(i);
            fields.slot = qMin(i * 37, typeforge::kSlotMax);
        }
        if (steer & 6)
            edit->noteCurrentChanged();
        edit->writeCurrent(fields);   // written back, as the view does when the next is shown
    }
    // Copying every row gives every parameter that has a row.
    const QString copied = edit->clipboardText(names);
    QDomDocument holder;
    QList<QDomElement> pasted;
    // (Prefixed names parse only where their namespace is declared, which a
    // copy of single parameters may lack.)
    if (!copied.isEmpty() && !copied.contains(':') && copied.size() <= typeforge::kClipboardCap)
        check(typeforge::parseParameterClipboard(copied, holder, &pasted),
              "copied parameters recognised");

    const QList<ParamState> before = paramsOf(edit->typeDocument->root());
    if (!edit->save(dir, "F"))
        return;   // a document the writer cannot write (an encoding it lacks)
    check(edit->load(dir, "F"), "saved file loads again");
    const QList<ParamState> after = paramsOf(edit->typeDocument->root());
    check(before == after, "same parameters, classes and states");
}

void clipboard(const QByteArray &bytes)
{
    const QString text = QString::fromUtf8(bytes);
    QDomDocument holder;
    QList<QDomElement> params;
    if (!typeforge::parseParameterClipboard(text, holder, &params))
        return;
    QStringList names;
    for (const QDomElement &p : params) {
        check(p.tagName() == "param" && p.hasAttribute("name"), "named params only");
        names << p.attribute("name");
    }
    const QString again = typeforge::parameterClipboardText(params);
    if (again.isEmpty())
        return;   // the writer refuses a name it cannot write
    if (again.contains(':') || again.size() > typeforge::kClipboardCap)
        return;   // see description()
    QDomDocument holder2;
    QList<QDomElement> back;
    check(typeforge::parseParameterClipboard(again, holder2, &back), "clipboard form parses back");
    QStringList backNames;
    for (const QDomElement &p : back)
        backNames << p.attribute("name");
    check(backNames == names, "same names back");
}

typeforge::TypeListEdit *typeListEdit = nullptr;

QStringList listRows()
{
    QStringList out;
    for (const typeforge::TypeRow &row : typeListEdit->rows())
        out << row.id + '\x1f' + row.family;
    return out;
}

void typeList(const QByteArray &bytes)
{
    const QString path = tmp->path() + "/devicetypes.xml";
    {
        QFile f(path);
        check(f.open(QIODevice::WriteOnly | QIODevice::Truncate), "fixture written");
        f.write(bytes);
    }
    const QStringList rowsBefore = listRows();
    const QStringList familiesBefore = typeListEdit->families;
    if (!typeListEdit->load(path)) {
        check(listRows() == rowsBefore && typeListEdit->families == familiesBefore,
              "refused list leaves rows and families");
        check(!typeListEdit->save(path), "refused list not saved");
        check(readAll(path) == bytes, "refused list unchanged");
        return;
    }
    const QList<typeforge::TypeRow> rows = typeforge::typeRows(typeListEdit->typesDocument->root());
    check(typeListEdit->rows() == rows, "one row per type");
    const QStringList shown = listRows();
    const QStringList families = typeListEdit->families;
    if (!typeListEdit->save(path))
        return;   // a document the writer cannot write
    check(typeListEdit->load(path), "saved list loads again");
    check(typeforge::typeRows(typeListEdit->typesDocument->root()) == rows, "same types");
    check(listRows() == shown && typeListEdit->families == families, "same rows and families");
}

const QByteArray kPasteTarget = R"(<?xml version="1.0"?>
<!DOCTYPE device_description SYSTEM "device_description.dtd">
<device_description name="F">
    <param name="A" slot="1" class="enum"><state value="0" caption="Off" style="" msg=""/><state value="1" caption="On" style="" msg=""/></param>
    <param name="B" slot="2" class="range"><values min="0" max="9"/></param>
</device_description>
)";

bool loadPasteTarget()
{
    const QString dir = tmp->path() + "/";
    QFile f(dir + "F.xml");
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    f.write(kPasteTarget);
    f.close();
    return edit->load(dir, "F");
}

bool namesParam(const QString &name)
{
    for (QDomElement p = edit->typeDocument->root().firstChildElement("param"); !p.isNull();
         p = p.nextSiblingElement("param"))
        if (p.attribute("name") == name)
            return true;
    return false;
}

void paramPaste(const QByteArray &bytes)
{
    check(loadPasteTarget(), "paste target loads");
    QStringList names;
    for (const typeforge::RowCells &row : edit->listedRows())
        names << row[0];
    edit->showParam(names.value(0));
    QDomDocument holder;
    QList<QDomElement> params;
    if (typeforge::parseParameterClipboard(QString::fromUtf8(bytes), holder, &params)) {
        for (const QDomElement &p : std::as_const(params)) {
            bool current = false;
            edit->pasteParam(p, &current);
            names << p.attribute("name");
        }
    }
    for (const QString &name : std::as_const(names))
        check(namesParam(name), "every row names a param");
    const QList<ParamState> before = paramsOf(edit->typeDocument->root());
    const QString dir = tmp->path() + "/";
    if (!edit->save(dir, "F"))
        return;   // a name or text the writer cannot write
    check(edit->load(dir, "F"), "pasted document loads again");
    check(paramsOf(edit->typeDocument->root()) == before, "same parameters after the paste");
}

void statePaste(const QByteArray &bytes)
{
    check(loadPasteTarget(), "paste target loads");
    check(!edit->showParam("A").isNull(), "enum parameter current");
    check(edit->currentName == "A", "enum parameter current");
    QStringList notFound;
    bool pasted = false;
    const QList<typeforge::StateRow> shown = edit->pasteStates(
        QString::fromUtf8(bytes), typeforge::readParamFields(edit->currentParam).states, &notFound,
        &pasted);
    edit->writeCurrent(typeforge::readParamFields(edit->currentParam));
    QStringList rows;
    QStringList values;
    for (const typeforge::StateRow &r : shown) {
        rows << r.value + '\x1f' + r.caption + '\x1f' + r.style + '\x1f' + r.msg;
        values << r.value;
    }
    QStringList states = paramsOf(edit->typeDocument->root()).value(0).states;
    rows.sort();
    states.sort();
    check(rows == states, "rows and states agree");
    for (const QString &v : std::as_const(values))
        check(!v.contains(','), "no value with a comma");
    check(QSet<QString>(values.begin(), values.end()).size() == values.size(), "values unique");
    check(notFound.isEmpty(), "each row's state found");
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    zelk::fuzz::startHeadless(argc, argv);
    tmp = &zelk::fuzz::runFolder();
    edit = new DescriptionEdit;
    typeListEdit = new typeforge::TypeListEdit;
    return 0;
}
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const quint8 steer = data[0];
    const QByteArray bytes(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    if ((steer & 9) == 9) {
        switch ((steer >> 4) & 3) {
        case 1:
            paramPaste(bytes);
            break;
        case 2:
            statePaste(bytes);
            break;
        default:
            typeList(bytes);
            break;
        }
    } else if (steer & 1)
        clipboard(bytes);
    else
        description(steer, bytes);
    return 0;
}
