// The device type editor on arbitrary bytes. The first byte's low bit picks
// the mode, the rest is the input:
//   0: a description file: loaded in the panel, every parameter shown (each
//      written back when the next is shown; bit 1 of the first byte also
//      switches each one's class through the class entries, bit 2 types
//      into its fields), the rows copied as clipboard text, saved, loaded
//      again: the same parameters with the same slots, classes and states as
//      the document held before the save. A file the panel refuses is never
//      written.
//   1: a clipboard text: recognised and parsed as copied parameters; what it
//      accepts are named `param` elements, and their clipboard text parses
//      back to the same names.
//   With the low bit set and bit 3 too, bits 4 and 5 pick instead:
//   0 (and 3): a type list file: loaded into the list window, saved, loaded
//      again: the same rows and families; a file the window refuses is
//      never written.
//   1: copied parameters pasted into a loaded description: every row names
//      a parameter of the document, and the document saves and loads again
//      with the same parameters.
//   2: state lines pasted into the current enum parameter: the rows and the
//      parameter's states agree, and no value holds ",".
// No input may crash, assert or leak.
#include "typeforge/constants.h"
#include "typeforge/panel/device_type_editdlg.h"
#include "typeforge/panel/toolwindow.h"
#include "typeforge/records/typelist.h"
#include "typeforge/records/description.h"

#include "sdk/prompt/prompt.h"
#include "widgets/cfg_listview.h"

#include "fuzz/fuzz_support.h"

#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QHash>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTreeWidget>

namespace {

using zelk::fuzz::check;

// Answers every box with OK.
class Answers : public zelk::prompt::Handler
{
public:
    zelk::prompt::Answer ask(const zelk::prompt::Request &) override
    {
        zelk::prompt::Answer a;
        a.button = QMessageBox::Ok;
        return a;
    }
};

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
typeforge::device_type_editDlg *panel = nullptr;

void description(quint8 steer, const QByteArray &bytes)
{
    const QString dir = tmp->path() + "/";
    const QString path = dir + "F.xml";
    {
        QFile f(path);
        check(f.open(QIODevice::WriteOnly | QIODevice::Truncate), "fixture written");
        f.write(bytes);
    }
    panel->setEnabled(true);   // as the page does for a type it holds
    zelk::XmlDocument direct;
    QString why;
    const bool readable = typeforge::readDescription(dir, "F", direct, &why);
    const bool loaded = panel->loadTypeFile(dir, "F");
    check(loaded == readable, "the panel takes the files the reader takes");
    if (!loaded) {
        check(panel->loadError() == why, "refused with the reader's reason");
        check(!panel->saveTypeFile(dir, "F"), "refused file not saved");
        check(readAll(path) == bytes, "refused file unchanged");
        return;
    }
    QTreeWidget *list = panel->lvParams;
    {
        // The rows (listed before the document may be there) are the
        // document's: one per name, the cells of its first parameter.
        QHash<QString, typeforge::RowCells> first;
        for (const typeforge::RowCells &cells : typeforge::paramRowCells(direct.root()))
            if (!first.contains(cells[0]))
                first.insert(cells[0], cells);
        check(list->topLevelItemCount() == first.size(), "a row per name");
        for (int i = 0; i < list->topLevelItemCount(); ++i) {
            const QTreeWidgetItem *row = list->topLevelItem(i);
            const typeforge::RowCells cells = first.value(row->text(0));
            for (int c = 0; c < int(cells.size()); ++c)
                check(row->text(c) == cells[size_t(c)], "row cells as the document reads them");
        }
        check(panel->comboDevType->currentIndex()
                  == typeforge::driverIndex(direct.root().attribute("drivertype")),
              "driver kind as the document reads it");
    }
    check(list->selectedItems().isEmpty() && panel->currentParam.isNull(), "nothing current");
    const int rows = list->topLevelItemCount();
    for (int i = 0; i < rows; ++i) {
        QTreeWidgetItem *row = list->topLevelItem(i);
        list->setCurrentItem(row);
        if (panel->currentParam.isNull())
            continue;
        check(panel->currentName == row->text(0), "shown row is current");
        if (steer & 2) {
            const int cls = (i + steer) % 5;
            panel->comboType->setCurrentIndex(cls);
            emit panel->comboType->activated(cls);
        }
        if (steer & 4) {
            panel->txtStyle->setText(row->text(0) + QChar(0x01) + QChar(0xfffe) + "x");
            panel->txtRangeMin->setText(QString::number(i));
            panel->spinSlot->setValue(i * 37);
        }
    }
    // Copying every row gives every parameter that has a row.
    list->selectAll();
    const QString copied = panel->selectedParamsClipboardText();
    QDomDocument holder;
    QList<QDomElement> pasted;
    // (Prefixed names parse only where their namespace is declared, which a
    // copy of single parameters may lack.)
    if (!copied.isEmpty() && !copied.contains(':') && copied.size() <= typeforge::kClipboardCap)
        check(typeforge::device_type_editDlg::parseParamClipboard(copied, holder, &pasted),
              "copied parameters recognised");
    list->clearSelection();

    panel->writeCurrentParam();
    const QList<ParamState> before = paramsOf(panel->typeDocument->root());
    if (!panel->saveTypeFile(dir, "F"))
        return;   // a document the writer cannot write (an encoding it lacks)
    check(panel->loadTypeFile(dir, "F"), "saved file loads again");
    const QList<ParamState> after = paramsOf(panel->typeDocument->root());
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

typeforge::toolWindow *window = nullptr;

QStringList windowRows()
{
    QStringList out;
    for (int i = 0; i < window->lvTypes->topLevelItemCount(); ++i)
        out << window->lvTypes->topLevelItem(i)->text(0) + '\x1f'
                + window->lvTypes->topLevelItem(i)->text(1);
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
    const QStringList rowsBefore = windowRows();
    const QStringList familiesBefore = window->families;
    if (!window->loadTypeList(path)) {
        check(windowRows() == rowsBefore && window->families == familiesBefore,
              "refused list leaves rows and families");
        check(!window->saveTypeList(path), "refused list not saved");
        check(readAll(path) == bytes, "refused list unchanged");
        return;
    }
    const QList<typeforge::TypeRow> rows = typeforge::typeRows(window->typesDocument->root());
    check(window->lvTypes->topLevelItemCount() == rows.size(), "one row per type");
    const QStringList shown = windowRows();
    const QStringList families = window->families;
    if (!window->saveTypeList(path))
        return;   // a document the writer cannot write
    check(window->loadTypeList(path), "saved list loads again");
    check(typeforge::typeRows(window->typesDocument->root()) == rows, "same types");
    check(windowRows() == shown && window->families == families, "same rows and families");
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
    panel->setEnabled(true);
    return panel->loadTypeFile(dir, "F");
}

bool namesParam(const QString &name)
{
    for (QDomElement p = panel->typeDocument->root().firstChildElement("param"); !p.isNull();
         p = p.nextSiblingElement("param"))
        if (p.attribute("name") == name)
            return true;
    return false;
}

void paramPaste(const QByteArray &bytes)
{
    check(loadPasteTarget(), "paste target loads");
    QGuiApplication::clipboard()->setText(QString::fromUtf8(bytes));
    panel->lvParams->setCurrentItem(panel->lvParams->topLevelItem(0));
    panel->paramPaste();
    for (int i = 0; i < panel->lvParams->topLevelItemCount(); ++i)
        check(namesParam(panel->lvParams->topLevelItem(i)->text(0)), "every row names a param");
    panel->writeCurrentParam();
    const QList<ParamState> before = paramsOf(panel->typeDocument->root());
    const QString dir = tmp->path() + "/";
    if (!panel->saveTypeFile(dir, "F"))
        return;   // a name or text the writer cannot write
    check(panel->loadTypeFile(dir, "F"), "pasted document loads again");
    check(paramsOf(panel->typeDocument->root()) == before, "same parameters after the paste");
}

void statePaste(const QByteArray &bytes)
{
    check(loadPasteTarget(), "paste target loads");
    QTreeWidgetItem *row = nullptr;
    for (int i = 0; i < panel->lvParams->topLevelItemCount(); ++i)
        if (panel->lvParams->topLevelItem(i)->text(0) == "A")
            row = panel->lvParams->topLevelItem(i);
    check(row, "enum parameter listed");
    panel->lvParams->setCurrentItem(row);
    check(panel->currentName == "A", "enum parameter current");
    QGuiApplication::clipboard()->setText(QString::fromUtf8(bytes));
    panel->enumPaste();
    panel->writeCurrentParam();
    QStringList rows;
    QStringList values;
    for (int i = 0; i < panel->lvStates->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *r = panel->lvStates->topLevelItem(i);
        rows << r->text(0) + '\x1f' + r->text(1) + '\x1f' + r->text(2) + '\x1f' + r->text(3);
        values << r->text(0);
    }
    QStringList states = paramsOf(panel->typeDocument->root()).value(0).states;
    rows.sort();
    states.sort();
    check(rows == states, "rows and states agree");
    for (const QString &v : std::as_const(values))
        check(!v.contains(','), "no value with a comma");
    check(QSet<QString>(values.begin(), values.end()).size() == values.size(), "values unique");
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    zelk::fuzz::startWidgets(argc, argv);
    tmp = new QTemporaryDir;
    zelk::prompt::setHandler(new Answers);
    panel = new typeforge::device_type_editDlg;
    window = new typeforge::toolWindow;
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
