// Edit Selected Inputs on a row of arbitrary cells: the input is cut at tabs
// into the sixteen cell texts of a row (missing cells empty). The dialog
// opens on that row with the five "Change" boxes ticked and nothing else
// touched, and is applied to the row and to the input the row parser reads
// of it. Nothing may crash, and the result must be stable: a dialog opened
// on the applied row and applied to it again, untouched, leaves a row that
// the row parser reads as the same input, one that saves as the input the
// dialog was applied to.

#include "../fuzz_support.h"

#include "config_alarm_utilities/document.h"
#include "inwatch/dialogs/editselected.h"
#include "inwatch/records/cinput.h"
#include "platform/host/testsupport/owned_documents.h"

#include <QCheckBox>
#include <QDir>
#include <QTreeWidget>

#include <memory>

using inwatch::cInput;

namespace {

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(path.section(u'/', 0, -2));
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// A small device model: an instance with parameters, one whose type has no
// description, one whose description lists none.
struct Model
{
    Model()
    {
        const QString root = dir.path();
        writeFile(root + "/config/instances.xml",
                  "<instances>\n"
                  "<instance id=\"MixA\" type=\"Mixer\" composite=\"no\" ref=\"device=3,offset=100\"/>\n"
                  "<instance id=\"Lamp1\" type=\"Lamp\" composite=\"no\" ref=\"device=5,offset=0\"/>\n"
                  "<instance id=\"Bare1\" type=\"Bare\" composite=\"no\" ref=\"device=6,offset=0\"/>\n"
                  "</instances>\n");
        writeFile(root + "/config/devicetypes/Mixer.xml",
                  "<device_description drivertype=\"infodriver\">\n"
                  "<param name=\"Gain\" slot=\"1\"/><param name=\"Power\" slot=\"2\"/>\n"
                  "</device_description>\n");
        writeFile(root + "/config/devicetypes/Bare.xml", "<device_description/>\n");
        Document::setRootDirectory(root);
        docs.instanceList.load();
    }
    QTemporaryDir &dir = zelk::fuzz::runFolder();
    OwnedDocuments docs;
};

Model *model = nullptr;
QTreeWidget *tree = nullptr;

QStringList cellsOf(const QTreeWidgetItem *row)
{
    QStringList cells;
    for (int c = 0; c < cInput::ColumnCount; ++c)
        cells << row->text(c);
    return cells;
}

// Opens the dialog on row, ticks the five top boxes, applies it.
void applyUntouched(QTreeWidgetItem *row, cInput &input)
{
    inwatch::EditSelected d(&model->docs, row);
    for (QCheckBox *box : {d.checkInputSource, d.checkStatesChange, d.checkHoldoffChange,
                           d.checkChatterChange, d.checkPulseChange})
        box->setChecked(true);
    d.applyToRow(input, row);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    zelk::fuzz::startWidgets(argc, argv);
    model = new Model;
    tree = new QTreeWidget;
    tree->setColumnCount(cInput::ColumnCount);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    QStringList cells = text.split(u'\t');
    cells = cells.mid(0, cInput::ColumnCount);
    while (cells.size() < cInput::ColumnCount)
        cells << QString();

    tree->clear();
    auto *row = new QTreeWidgetItem(tree, cells);
    cInput input(1, cells);
    applyUntouched(row, input);
    zelk::fuzz::check(row->text(0) == cells.at(0) && row->text(12) == cells.at(12),
                      "name and valid cells untouched");

    const cInput first(1, cellsOf(row));
    cInput again(1, cellsOf(row));
    applyUntouched(row, again);
    const cInput second(1, cellsOf(row));
    zelk::fuzz::check(first == second, "a second untouched apply changes what the row means");
    // The input applied to and its row save alike (a field the file does
    // not hold, such as the edge of a pulse stretch that is off, may part).
    QString saved, shown;
    again.write(saved);
    second.write(shown);
    zelk::fuzz::check(saved == shown, "the input and its row part");
    return 0;
}
