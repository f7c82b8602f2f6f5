#include "control_settings.h"

#include <QHeaderView>
#include <QSettings>
#include <QSplitter>
#include <QStringList>
#include <QTableView>
#include <QTreeView>
#include <QVariant>

#include <algorithm>

namespace zelk {

namespace {

const QString kPrefix = QStringLiteral("VX_ConfigEdit/Controls/");

// Column widths beyond this are taken as damage, not as a layout.
constexpr int kMaxColumnWidth = 100000;

QSettings openStore()
{
    return QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("ZELK"),
                     QStringLiteral("zelk-config"));
}

// The stored text cut at "," with empty pieces dropped; false when there is
// no entry.
bool storedPieces(const QString &key, QStringList &pieces)
{
    const QString text = readControlSetting(key);
    if (text.isNull())
        return false;
    pieces = text.split(QLatin1Char(','), Qt::SkipEmptyParts);
    return true;
}

int number(const QString &piece)
{
    return piece.toInt(nullptr, 10); // not a number: 0
}

// A width for a widget or a column: a positive number, or nothing. A piece
// that is not a positive number leaves the width as it is, so a damaged value
// never hides a column (the next save would store the 0 again for good).
bool width(const QString &piece, int limit, int &out)
{
    bool ok = false;
    const int w = piece.toInt(&ok, 10);
    if (!ok || w <= 0)
        return false;
    out = std::min(w, limit);
    return true;
}

QString widthsText(int ownWidth, const QList<int> &columns)
{
    QString text = QString::number(ownWidth);
    for (int w : columns)
        text += QStringLiteral(",%1").arg(w);
    return text;
}

} // namespace

QString controlSettingsFile()
{
    return openStore().fileName();
}

void writeControlSetting(const QString &value, const QString &key)
{
    QSettings store = openStore();
    // The file is rewritten only for a change: closing a window whose
    // layout stayed writes nothing.
    const QVariant stored = store.value(kPrefix + key);
    if (stored.typeId() == QMetaType::QString && stored.toString() == value
        && stored.toString().isNull() == value.isNull())
        return;
    store.setValue(kPrefix + key, value);
}

QString readControlSetting(const QString &key)
{
    QSettings store = openStore();
    const QVariant v = store.value(kPrefix + key);
    if (!v.isValid())
        return QString();
    QString text;
    if (v.typeId() == QMetaType::QStringList)
        text = v.toStringList().join(QLatin1Char(','));
    else
        text = v.toString();
    if (text.isNull())
        text = QLatin1String(""); // an entry, even an empty one, is not "none"
    return text;
}

namespace {

// List views and tables share one form: the widget's width, then each
// column's width.
void saveColumns(QWidget *widget, QHeaderView *header, const QString &key)
{
    QList<int> columns;
    const int count = header->count();
    for (int i = 0; i < count; ++i)
        columns << header->sectionSize(i);
    writeControlSetting(widthsText(widget->width(), columns), key);
}

void restoreColumns(QWidget *widget, QHeaderView *header, bool makeInteractive, const QString &key)
{
    QStringList pieces;
    if (!storedPieces(key, pieces) || pieces.isEmpty())
        return;
    int w = 0;
    if (width(pieces.at(0), QWIDGETSIZE_MAX, w))
        widget->resize(w, widget->height());
    const int count = header->count();
    for (int i = 0; i + 1 < pieces.size() && i < count; ++i) {
        if (!width(pieces.at(i + 1), kMaxColumnWidth, w))
            continue;
        if (makeInteractive && header->sectionResizeMode(i) != QHeaderView::Interactive)
            header->setSectionResizeMode(i, QHeaderView::Interactive);
        header->resizeSection(i, w);
    }
}

} // namespace

void saveListViewState(QTreeView *view, const QString &key)
{
    if (view)
        saveColumns(view, view->header(), key);
}

// A restored column gets a manual width: it no longer follows its contents.
void restoreListViewState(QTreeView *view, const QString &key)
{
    if (view)
        restoreColumns(view, view->header(), true, key);
}

void saveTableState(QTableView *table, const QString &key)
{
    if (table)
        saveColumns(table, table->horizontalHeader(), key);
}

void restoreTableState(QTableView *table, const QString &key)
{
    if (table)
        restoreColumns(table, table->horizontalHeader(), false, key);
}

void saveSplitterState(QSplitter *splitter, const QString &key)
{
    if (!splitter)
        return;
    QString text;
    const QList<int> sizes = splitter->sizes();
    for (int s : sizes)
        text += QStringLiteral("%1,").arg(s);
    writeControlSetting(text, key);
}

void restoreSplitterState(QSplitter *splitter, const QString &key)
{
    QStringList pieces;
    if (!splitter || !storedPieces(key, pieces))
        return;
    QList<int> sizes;
    for (const QString &p : pieces)
        sizes << std::clamp(number(p), 0, QWIDGETSIZE_MAX);
    splitter->setSizes(sizes);
}

void saveWindowState(const QPoint &pos, const QSize &size, const bool &maximized, const QString &key)
{
    writeControlSetting(QStringLiteral("%1,%2,%3,%4,%5")
                            .arg(pos.x())
                            .arg(pos.y())
                            .arg(size.width())
                            .arg(size.height())
                            .arg(maximized ? QStringLiteral("true") : QStringLiteral("false")),
                        key);
}

void saveWindowState(const QWidget *window, const QString &key)
{
    const bool maximized = window->isMaximized();
    const QRect normal = window->normalGeometry();
    const bool useNormal = maximized && normal.isValid();
    saveWindowState(useNormal ? normal.topLeft() : window->pos(), useNormal ? normal.size() : window->size(),
                    maximized, key);
}

void restoreWindowState(QPoint &pos, QSize &size, bool &maximized, const QString &key)
{
    QStringList pieces;
    if (!storedPieces(key, pieces) || pieces.size() < 5)
        return;
    pos = QPoint(number(pieces.at(0)), number(pieces.at(1)));
    size = QSize(number(pieces.at(2)), number(pieces.at(3)));
    maximized = pieces.at(4) == QLatin1String("true");
}

} // namespace zelk
