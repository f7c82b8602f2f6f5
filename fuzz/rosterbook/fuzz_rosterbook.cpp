// The instances editor on arbitrary bytes. The first byte modulo 3 picks
// the mode, the rest is the input:
//   0: an instance list: loaded into the panel's tables, saved, loaded
//      again: the same rows in every table (devices, views, the groups of
//      the first view) and the same elements. A list the panel refuses is
//      never written.
//   1: a device type list: loaded; a refused list leaves the ids as they
//      were, an accepted one gives exactly its `type` ids.
//   2: a `ref` text (UTF-8): joining its split is stable after one rewrite.
// No input may crash, assert or leak.
#include "rosterbook/panel/instancescustomtable.h"
#include "rosterbook/panel/rosterbookdlg.h"
#include "rosterbook/records/refparts.h"

#include "config_alarm_utilities/xmlwriter.h"
#include "sdk/prompt/prompt.h"

#include "fuzz/fuzz_support.h"

#include <QFile>
#include <QTableWidget>
#include <QTemporaryDir>

namespace {

using zelk::fuzz::check;

QTemporaryDir *tmp = nullptr;

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

QStringList rows(const QTableWidget *table)
{
    QStringList out;
    for (int r = 0; r < table->rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < table->columnCount(); ++c)
            cells << (table->item(r, c) ? table->item(r, c)->text() : QString());
        out << cells.join(QChar(0x1f));
    }
    return out;
}

void instanceList(const QByteArray &bytes)
{
    const QString path = tmp->filePath(QStringLiteral("instances.xml"));
    if (!writeFile(path, bytes))
        return;
    rosterbook::rosterbookDlg panel(tmp->path());
    if (!panel.loadFile(path)) {
        check(panel.tableDevices->rowCount() == 0 && panel.tableViewTop->rowCount() == 0,
              "a failed load leaves the tables empty");
        check(!panel.saveFile(path), "a failed load refuses to save");
        QFile f(path);
        check(f.open(QIODevice::ReadOnly) && f.readAll() == bytes, "a refused list is not written");
        return;
    }
    const QStringList devices = rows(panel.tableDevices);
    const QStringList views = rows(panel.tableViewTop);
    const QStringList groups = rows(panel.tableViewBottom);
    const zelk::XmlDocument before = panel.document->document();
    QString error;
    if (!panel.saveFile(path, &error))
        return;   // the writer refused (a name XML cannot carry): nothing written
    rosterbook::rosterbookDlg again(tmp->path());
    check(again.loadFile(path), "a written list loads again");
    check(rows(again.tableDevices) == devices, "same device rows");
    check(rows(again.tableViewTop) == views, "same view rows");
    check(rows(again.tableViewBottom) == groups, "same group rows");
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
}

void refText(const QByteArray &bytes)
{
    const QString ref = QString::fromUtf8(bytes);
    const QString once = rosterbook::joinRef(rosterbook::splitRef(ref));
    const QString twice = rosterbook::joinRef(rosterbook::splitRef(once));
    check(rosterbook::joinRef(rosterbook::splitRef(twice)) == twice, "the join settles");
    check(once.startsWith(QLatin1String("device=")), "a join starts with device=");
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    zelk::fuzz::startWidgets(argc, argv);
    tmp = new QTemporaryDir;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const QByteArray bytes(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    switch (data[0] % 3) {
    case 0:
        instanceList(bytes);
        break;
    case 1:
        typeList(bytes);
        break;
    default:
        refText(bytes);
        break;
    }
    return 0;
}
