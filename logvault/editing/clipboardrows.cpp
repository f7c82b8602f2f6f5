/*
 * Builds the clipboard form of process records and writes such text back into them. clipboardText
 * looks each name up and appends one tab-separated row after the header. pasteProcessRows splits
 * text into lines and cells and overwrites the fields of the records it finds, never making one.
 * Both use the same cell order, so a copied block pastes back onto the same fields.
 */
#include "clipboardrows.h"

#include <QStringView>

namespace logvault {

namespace {

const QLatin1Char kTab('\t');
const QLatin1Char kLf('\n');

} // namespace

QString clipboardHeader()
{
    return QStringLiteral("Process\tDevice\tGroup\tLevel (0-5)\tOk\tFail\tAck.\tIgnore\tLatched\tUnknown\t");
}

QString clipboardText(const ProcessMap &processes, const QStringList &names)
{
    QString text = clipboardHeader();
    for (const QString &name : names) {
        const cProcess *p = findProcess(processes, name);
        if (!p)
            continue;
        // A name without a record adds no row, so there can be fewer rows than names.
        text += kLf + p->name + kTab + p->Device + kTab + p->UserGroup + kTab + QString::number(p->Level)
            + kTab + p->OK + kTab + p->Fail + kTab + p->Ack + kTab + p->Ignore + kTab + p->Latched + kTab
            + p->Unknown;
    }
    return text;
}

int pasteProcessRows(const QString &text, const ProcessMap &processes, const QSet<QString> *only)
{
    if (text.isEmpty())
        return 0;
    QString plain = text;
    plain.remove(QLatin1Char('\r'));
    int changed = 0;
    for (QStringView line : QStringView(plain).split(kLf, Qt::SkipEmptyParts)) {
        // Cell 0 first: most lines of a large paste name no record here.
        const qsizetype firstTab = line.indexOf(kTab);
        const QString name = (firstTab < 0 ? line : line.left(firstTab)).toString();
        if (only && !only->contains(name))
            continue;
        cProcess *p = findProcess(processes, name);
        if (!p)
            continue;
        // Counted before any cell is read: a line holding only a known name counts as changed,
        // though no field is written.
        ++changed;
        if (firstTab < 0)
            continue;
        const QList<QStringView> cells = line.mid(firstTab + 1).split(kTab, Qt::KeepEmptyParts);
        // Indexed by cell position after the name; the null slot is Level, which is parsed rather
        // than copied. For Pump, DevA, an empty cell and 3 separated by tabs, Device becomes DevA,
        // UserGroup becomes empty and Level becomes 3. The text fields keep their values because
        // their cells are absent.
        QString *fields[] = {&p->Device, &p->UserGroup, nullptr, &p->OK, &p->Fail,
                             &p->Ack, &p->Ignore, &p->Latched, &p->Unknown};
        for (qsizetype i = 0; i < cells.size() && i < 9; ++i) {
            const QStringView cell = cells.at(i).trimmed();
            if (fields[i]) {
                *fields[i] = cell.toString();
            } else {
                bool ok = false;
                const int level = cell.toInt(&ok);
                p->Level = ok ? level : 0;
            }
        }
    }
    return changed;
}

} // namespace logvault
