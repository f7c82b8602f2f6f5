#pragma once
// The open device output's rows as the page edits them: the rows
// (SlotModel) in their display order (SlotOrder), and what the page does
// to them, free of widgets: the rows made from the process file (keeping
// what rows of the same processes held), a module file's slots shown, a
// template's rows claimed, the templates applied, automatic numbering,
// a paste of tab-separated lines, and the rows a save and the export read.
// The page's document owns one; the slot editor page shows it.

#include "slotmodel.h"
#include "slotorder.h"

#include "devtemplate.h"
#include "templates.h"

#include "config_alarm_utilities/modules/processlist.h"
#include "slotcast/records/modulefile.h"

#include <QObject>

#include <functional>
#include <vector>

namespace slotcast {

class SlotTable : public QObject
{
    Q_OBJECT

public:
    explicit SlotTable(QObject *parent = nullptr);
    ~SlotTable() override;

    SlotModel &model() { return m_model; }
    const SlotModel &model() const { return m_model; }
    SlotOrder &order() { return m_order; }
    const SlotOrder &order() const { return m_order; }

    // The rows of a process file, in its order. With keep, a process keeps
    // the slot and template cells its first row (in display order) had;
    // otherwise, or for a process new to the rows, `content` (when given)
    // gives its slot when that reads as a slot.
    void setProcesses(const QList<zelk::ProcessEntry> &processes, bool keep, const ModuleFile *content);
    // Every row gets its slot from the module file (outside 1 to
    // kMaxSlot: none), loses its template cells and is selectable.
    void showSlots(const ModuleFile &content);
    // The rows a template claims, found by name: the first claim of a row
    // counts; claimed rows get the template's cells and cannot be selected.
    void claimRows(const devTemplate &tpl);
    // The templates applied afresh: rows no template assigns lose an
    // earlier assignment and its slot and are selectable; the assigned
    // rows get their template, instance and slot. The text of the
    // "Applying template error" box (empty when nothing clashed or was
    // missing).
    QString applyTemplates(const TemplateDict &templates);

    // Automatic numbering in display order from base; a group change in
    // display order steps to the next multiple of offset above base (none
    // when offset is 0). The rows numbered: every selectable one (mode 0),
    // those selected (1), those of `group` (2). Returns whether any row
    // was numbered.
    struct Numbering
    {
        int mode = 0;
        int base = 1;
        int offset = 0;
        QString group;
    };
    void autoNumber(const Numbering &numbering, const std::function<bool(int row)> &selected);

    // A paste of tab-separated lines "process, group, slot": carriage
    // returns dropped, lines with fewer than three fields, unknown names
    // and template-assigned rows skipped, the slot taken as pasted. A line
    // whose group is not the row's asks `ask` (the model told of what was
    // written before it): 0 ignores groups from then on, 1 skips the line,
    // anything else ends the paste. False when the first line is not a row
    // (nothing is pasted).
    bool paste(const QString &text, const std::function<int(const QString &process, const QString &group)> &ask);
    // Whether the clipboard's first line that is not empty is a row.
    static bool pasteable(const QString &text);
    // The lines a copy of these rows gives: process, group, slot.
    QString copyText(const std::vector<int> &rows) const;

    // The rows a module file gets, in display order; params (when given)
    // gets the export's own parameters from the same pass (exportParams).
    QList<ProcessSlot> slotRows(QList<DescriptionParam> *params = nullptr) const;
    // The output's own parameters for the export: the rows not assigned by
    // a template whose slot reads as 1 to kMaxSlot, in display order.
    QList<DescriptionParam> exportParams() const;

private:
    SlotModel m_model;
    SlotOrder m_order;
};

} // namespace slotcast
