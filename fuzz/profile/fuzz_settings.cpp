// Feeds arbitrary stored values to the control-settings restore functions:
// the first byte picks how the value reaches the store (through
// writeControlSetting, or typed into the INI file by hand, where commas make
// a list), the rest is the value. Checks: no crash, nothing read beyond the
// stored fields, column widths either restored within their limits or left
// as they were, window arguments untouched when fewer than five fields;
// the database output page's text defaults read from the value stay within
// their items and levels, and what is written from them reads back the
// same.
#include "widgets/control_settings.h"

#include "logvault/records/textdefaults.h"

#include "fuzz/fuzz_support.h"

#include <QApplication>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QSplitter>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <cstdio>
#include <cstdlib>

namespace {

using zelk::fuzz::check;

const QString kKey = QStringLiteral("Home/Fuzz/Value");

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    zelk::fuzz::startWidgets(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const int mode = data[0] % 3;
    const QByteArray raw(reinterpret_cast<const char *>(data + 1), int(size - 1));
    if (mode == 0) {
        zelk::writeControlSetting(QString::fromUtf8(raw), kKey);
    } else {
        // By hand: the value as typed after "=" (mode 1), or a whole file.
        QFile f(zelk::controlSettingsFile());
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        if (mode == 1)
            f.write("[VX_ConfigEdit]\nControls\\Home\\Fuzz\\Value=" + raw + "\n");
        else
            f.write(raw);
        f.close();
    }

    static QTreeWidget *view = [] {
        auto *v = new QTreeWidget;
        v->setColumnCount(3);
        return v;
    }();
    for (int i = 0; i < 3; ++i)
        view->setColumnWidth(i, 50);
    view->resize(300, 100);
    zelk::restoreListViewState(view, kKey);
    for (int i = 0; i < 3; ++i)
        check(view->columnWidth(i) >= 1 && view->columnWidth(i) <= 100000, "list column width");
    check(view->width() >= 1, "list width");

    static QTableWidget *table = new QTableWidget(1, 2);
    table->setColumnWidth(0, 50);
    table->setColumnWidth(1, 50);
    zelk::restoreTableState(table, kKey);
    for (int i = 0; i < 2; ++i)
        check(table->columnWidth(i) >= 1 && table->columnWidth(i) <= 100000, "table column width");

    static QSplitter *splitter = [] {
        auto *s = new QSplitter;
        s->addWidget(new QLabel(QStringLiteral("a")));
        s->addWidget(new QLabel(QStringLiteral("b")));
        s->resize(300, 100);
        return s;
    }();
    zelk::restoreSplitterState(splitter, kKey);
    for (int s : splitter->sizes())
        check(s >= 0, "splitter size");

    QPoint pos(7, 8);
    QSize sz(9, 10);
    bool maximized = true;
    zelk::restoreWindowState(pos, sz, maximized, kKey);
    const QString text = zelk::readControlSetting(kKey);
    const int fields = text.split(QLatin1Char(','), Qt::SkipEmptyParts).size();
    if (fields < 5)
        check(pos == QPoint(7, 8) && sz == QSize(9, 10) && maximized, "window untouched");

    logvault::TextDefaults defaults;
    logvault::readDefaultsValue(text, &defaults);
    check(defaults.level >= 0 && defaults.level <= 5, "default level");
    for (const QString &s : defaults.separators)
        check(s == QLatin1String("<sp>") || s == QLatin1String("_") || s == QLatin1String("-"),
              "separator item");
    logvault::TextDefaults back;
    back.altId = !defaults.altId;
    logvault::readDefaultsValue(logvault::defaultsValue(defaults), &back);
    check(back == defaults, "text defaults written and read back");
    return 0;
}
