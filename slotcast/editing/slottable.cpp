#include "slottable.h"

#include "slotcast/records/slot.h"

#include <QHash>
#include <QSet>

#include <algorithm>

namespace slotcast {

namespace {

// The first three tab-separated fields of a clipboard line (further fields
// are not read); false when the line has fewer than three.
bool rowFields(QStringView line, QStringView fields[3])
{
    const qsizetype tab1 = line.indexOf(QLatin1Char('\t'));
    if (tab1 < 0)
        return false;
    const qsizetype tab2 = line.indexOf(QLatin1Char('\t'), tab1 + 1);
    if (tab2 < 0)
        return false;
    const qsizetype tab3 = line.indexOf(QLatin1Char('\t'), tab2 + 1);
    fields[0] = line.left(tab1);
    fields[1] = line.mid(tab1 + 1, tab2 - tab1 - 1);
    fields[2] = tab3 < 0 ? line.mid(tab2 + 1) : line.mid(tab2 + 1, tab3 - tab2 - 1);
    return true;
}

// The lines of a text without carriage returns, split at line feeds,
// empty lines left out.
QList<QStringView> nonEmptyLines(const QString &text)
{
    QList<QStringView> lines;
    qsizetype start = 0;
    while (start < text.size()) {
        qsizetype end = text.indexOf(QLatin1Char('\n'), start);
        if (end < 0)
            end = text.size();
        if (end > start)
            lines.append(QStringView(text).mid(start, end - start));
        start = end + 1;
    }
    return lines;
}

} // namespace

SlotTable::SlotTable(QObject *parent) : QObject(parent), m_order(m_model) {}

SlotTable::~SlotTable() = default;

void SlotTable::setProcesses(const QList<zelk::ProcessEntry> &processes, bool keep, const ModuleFile *content)
{
    struct Cells
    {
        QString slot, devType, instance;
    };
    QHash<QString, Cells> kept;
    if (keep) {
        for (const int row : m_order.displayRows()) {
            const QString process = m_model.process(row);
            if (!kept.contains(process))
                kept.insert(process, {m_model.slotText(row), m_model.text(row, SlotModel::ColDevType),
                                      m_model.text(row, SlotModel::ColInstance)});
        }
    }
    QList<QPair<QString, QString>> rows;
    rows.reserve(processes.size());
    for (const zelk::ProcessEntry &entry : processes)
        rows.append({entry.name, entry.group});
    m_model.setProcesses(rows);
    if (kept.isEmpty() && !content)
        return;
    SlotModel::Batch batch(m_model);
    batch.wroteAll();
    for (int row = 0; row < m_model.count(); ++row) {
        const QString process = m_model.process(row);
        const auto it = kept.constFind(process);
        if (it != kept.constEnd()) {
            m_model.setSlot(row, it->slot);
            m_model.setTemplateCells(row, it->devType, it->instance);
        } else if (content) {
            const QString slot = content->slotOf(process);
            if (isSlot(slotValue(slot)))
                m_model.setSlot(row, slot);
        }
    }
}

void SlotTable::showSlots(const ModuleFile &content)
{
    SlotModel::Batch batch(m_model);
    batch.wroteAll();
    for (int row = 0; row < m_model.count(); ++row) {
        const QString slot = content.slotOf(m_model.process(row));
        m_model.clearRow(row);
        if (isSlot(slotValue(slot)))
            m_model.setSlot(row, slot);
    }
}

void SlotTable::claimRows(const devTemplate &tpl)
{
    SlotModel::Batch batch(m_model);
    for (const TemplateAssignment &claim : planClaims(tpl)) {
        const int row = m_order.findProcess(claim.process);
        if (row < 0 || !m_model.text(row, SlotModel::ColInstance).isEmpty())
            continue;
        m_model.setTemplateCells(row, claim.templateName, claim.instance);
        m_model.setTemplateAssigned(row, true);
    }
}

QString SlotTable::applyTemplates(const TemplateDict &templates)
{
    // The rows are found before any cell changes. Every other row loses an
    // earlier assignment and is selectable again, then the assigned rows
    // get theirs: the end is the same as clearing all and assigning afresh,
    // without touching rows that keep what they have.
    QHash<QString, int> rowOf;
    const ApplyPlan plan = planApply(templates, [this, &rowOf](const QString &process) {
        const int row = m_order.findProcess(process);
        if (row >= 0)
            rowOf.insert(process, row);
        return row >= 0;
    });
    QSet<int> assigned;
    for (const TemplateAssignment &a : plan.assigned)
        assigned.insert(rowOf.value(a.process));
    {
        SlotModel::Batch batch(m_model);
        for (int row = 0; row < m_model.count(); ++row) {
            if (assigned.contains(row))
                continue;
            if (!m_model.text(row, SlotModel::ColInstance).isEmpty()) {
                m_model.setTemplateCells(row, QString(), QString());
                m_model.setSlot(row, QString());
            }
            m_model.setTemplateAssigned(row, false);
        }
        for (const TemplateAssignment &a : plan.assigned) {
            const int row = rowOf.value(a.process);
            m_model.setTemplateCells(row, a.templateName, a.instance);
            m_model.setSlot(row, QString::number(a.slot));
            m_model.setTemplateAssigned(row, true);
        }
    }
    return applyWarningText(plan.clashes, plan.missing);
}

void SlotTable::autoNumber(const Numbering &numbering, const std::function<bool(int row)> &selected)
{
    // The rows in display order, taken before any slot changes (a sorted
    // order places rows again as they are told).
    const std::vector<int> rows = m_order.displayRows();
    const int base = numbering.base;
    const int offset = numbering.offset;
    qint64 next = base;
    // The first row starts the group walk, template-assigned or not.
    QString previousGroup = rows.empty() ? QString() : m_model.group(rows.front());
    SlotModel::Batch batch(m_model);
    for (const int row : rows) {
        if (!m_model.isSelectable(row))
            continue;
        const QString group = m_model.group(row);
        if (group != previousGroup) {
            previousGroup = group;
            if (offset > 0) {
                // The first base + k * offset (k >= 1) not below next.
                const qint64 k = std::max<qint64>(1, (next - base + offset - 1) / offset);
                next = base + k * offset;
            }
        }
        const bool number = numbering.mode == 0 || (numbering.mode == 1 && selected(row))
            || (numbering.mode == 2 && group == numbering.group);
        if (number)
            m_model.setSlot(row, QString::number(next++));
    }
}

bool SlotTable::pasteable(const QString &text)
{
    qsizetype start = 0;
    while (start < text.size()) {
        qsizetype end = text.indexOf(QLatin1Char('\n'), start);
        if (end < 0)
            end = text.size();
        QString line = text.mid(start, end - start);
        line.remove(QLatin1Char('\r'));
        if (!line.isEmpty()) {
            QStringView fields[3];
            return rowFields(line, fields);
        }
        start = end + 1;
    }
    return false;
}

bool SlotTable::paste(const QString &clipboard,
                      const std::function<int(const QString &process, const QString &group)> &ask)
{
    QString text = clipboard;
    text.remove(QLatin1Char('\r'));
    const QList<QStringView> lines = nonEmptyLines(text);
    QStringView fields[3];
    if (lines.isEmpty() || !rowFields(lines.first(), fields))
        return false;
    bool ignoreGroups = false;
    // Each line names the row that was first of its name when the paste
    // began: slots set by earlier lines (and the order they give) do not
    // change which row a later line means. Rows made again while a box was
    // open are looked up anew.
    QHash<QString, int> byName = m_order.rowsByName();
    quint64 generation = m_model.generation();
    const auto find = [&](const QString &name) {
        if (generation != m_model.generation()) {
            byName = m_order.rowsByName();
            generation = m_model.generation();
        }
        return byName.value(name, -1);
    };
    SlotModel::Batch batch(m_model);
    for (QStringView line : lines) {
        if (!rowFields(line, fields))
            continue;
        const QString name = fields[0].toString();
        int row = find(name);
        if (row < 0 || !m_model.isSelectable(row))
            continue;
        if (!ignoreGroups && m_model.group(row) != fields[1]) {
            // The box's event loop paints the rows as they are.
            batch.release();
            const int answer = ask(name, fields[1].toString());
            batch.hold();
            if (answer == 1)
                continue;
            if (answer != 0)
                break;
            ignoreGroups = true;
            row = find(name);
            if (row < 0 || !m_model.isSelectable(row))
                continue;
        }
        m_model.setSlot(row, fields[2].toString());
    }
    return true;
}

QString SlotTable::copyText(const std::vector<int> &rows) const
{
    QStringList lines;
    lines.reserve(qsizetype(rows.size()));
    for (const int row : rows)
        lines << m_model.process(row) + QLatin1Char('\t') + m_model.group(row) + QLatin1Char('\t')
                     + m_model.slotText(row);
    return lines.join(QLatin1Char('\n'));
}

QList<ProcessSlot> SlotTable::slotRows(QList<DescriptionParam> *params) const
{
    QList<ProcessSlot> rows;
    const std::vector<int> shown = m_order.displayRows();
    rows.reserve(qsizetype(shown.size()));
    for (const int row : shown) {
        rows.append({m_model.process(row), m_model.slotText(row)});
        if (params && m_model.text(row, SlotModel::ColInstance).isEmpty()) {
            const int slot = slotValue(rows.constLast().slot);
            if (isSlot(slot))
                params->append({rows.constLast().process, slot});
        }
    }
    return rows;
}

QList<DescriptionParam> SlotTable::exportParams() const
{
    QList<DescriptionParam> params;
    for (const int row : m_order.displayRows()) {
        if (!m_model.text(row, SlotModel::ColInstance).isEmpty())
            continue;
        const int slot = slotValue(m_model.slotText(row));
        if (isSlot(slot))
            params.append({m_model.process(row), slot});
    }
    return params;
}

} // namespace slotcast
