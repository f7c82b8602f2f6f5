#pragma once
// A slot editor page for tests: rows from a compact description, the
// prompts answered through the recorder, and the page's signal counted.

#include "slotcast/panel/dialog.h"
#include "slotcast/panel/slotlistview.h"

#include "sdk/prompt/prompt.h"
#include "widgets/modulelistview.h"

#include <QItemSelectionModel>

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace slotcast::test {

// One row: process, group, slot; a non-empty template name makes the row
// template-assigned (with instance "I1").
struct Row
{
    QString process;
    QString group;
    QString slot;
    QString templateName;
};

class Page
{
public:
    explicit Page(const QList<Row> &rows = {})
    {
        page = std::make_unique<dialog>(nullptr, "page");
        page->resize(900, 760);
        fill(rows);
        changed = std::make_unique<QSignalSpy>(page.get(), &dialog::itemsChanged);
    }

    void fill(const QList<Row> &rows)
    {
        QList<QPair<QString, QString>> processes;
        for (const Row &r : rows)
            processes.append({r.process, r.group});
        page->setProcesses(processes);
        // By name and group: a name may be given twice.
        for (const int row : page->rows()) {
            for (const Row &r : rows) {
                if (model().process(row) != r.process || model().group(row) != r.group)
                    continue;
                model().setSlot(row, r.slot);
                if (!r.templateName.isEmpty()) {
                    model().setTemplateCells(row, r.templateName, QStringLiteral("I1"));
                    model().setTemplateAssigned(row, true);
                }
            }
        }
        page->checkForDuplicates();
        if (changed)
            changed->clear();
    }

    SlotListView *list() const { return page->procList; }
    SlotModel &model() const { return page->slotRows(); }
    // The model row of a process (the first in display order); -1: none.
    int row(const QString &name) const { return page->findProcess(name); }
    QString slot(const QString &name) const { return model().slotText(row(name)); }
    // The view's cell of a process's row.
    QModelIndex cell(const QString &name, int column) const { return page->cell(row(name), column); }
    // What the view shows in a cell of a process's row.
    QVariant shown(const QString &name, int column, int role) const { return cell(name, column).data(role); }

    // Column `column` of every row in display order.
    QStringList column(int column) const
    {
        QStringList texts;
        for (const int r : page->rows())
            texts << model().text(r, column);
        return texts;
    }
    QStringList order() const { return column(SlotModel::ColProcess); }
    QStringList slotTexts() const { return column(SlotModel::ColSlot); }

    void select(const QStringList &names)
    {
        list()->clearSelection();
        for (const QString &name : names)
            page->setSelected(row(name), true);
    }

    // Makes a process's row current as a click does (it alone selected).
    void makeCurrent(const QString &name) { list()->setCurrentIndex(cell(name, 0)); }
    void setCurrent(const QString &name)
    {
        list()->selectionModel()->setCurrentIndex(name.isEmpty() ? QModelIndex() : cell(name, 0),
                                                  QItemSelectionModel::NoUpdate);
    }

    // The open rename editor, if any.
    QLineEdit *editor() const
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return list()->viewport()->findChild<QLineEdit *>();
    }

    // Types text into the slot cell of a row as the user does and confirms
    // it with Return.
    void typeSlot(const QString &name, const QString &text)
    {
        page->show();
        QVERIFY(QTest::qWaitForWindowExposed(page.get()));
        QVERIFY(list()->startRename(cell(name, SlotModel::ColSlot)));
        QLineEdit *line = editor();
        QVERIFY(line);
        line->selectAll();
        line->setText(text);
        QTest::keyClick(line, Qt::Key_Return);
        // The delegate commits once the event loop comes round.
        QCoreApplication::processEvents();
    }

    static void setClipboard(const QString &text) { QApplication::clipboard()->setText(text); }
    static QString clipboard() { return QApplication::clipboard()->text(); }

    zelk::prompt::Recorder recorder;
    std::unique_ptr<dialog> page;
    std::unique_ptr<QSignalSpy> changed;
};

} // namespace slotcast::test
