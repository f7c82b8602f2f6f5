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
// No input may crash, assert or leak.
#include "typeforge/constants.h"
#include "typeforge/panel/device_type_editdlg.h"
#include "typeforge/records/description.h"

#include "sdk/prompt/prompt.h"

#include "fuzz/fuzz_support.h"

#include <QComboBox>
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
    if (!panel->loadTypeFile(dir, "F")) {
        check(!panel->saveTypeFile(dir, "F"), "refused file not saved");
        check(readAll(path) == bytes, "refused file unchanged");
        return;
    }
    QTreeWidget *list = panel->lvParams;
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

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    zelk::fuzz::startWidgets(argc, argv);
    tmp = new QTemporaryDir;
    zelk::prompt::setHandler(new Answers);
    panel = new typeforge::device_type_editDlg;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const quint8 steer = data[0];
    const QByteArray bytes(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    if (steer & 1)
        clipboard(bytes);
    else
        description(steer, bytes);
    return 0;
}
