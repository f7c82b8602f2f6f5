#include "processlist.h"

#include "logicbench/records/process.h"
#include "widgets/column_widths.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSignalBlocker>

#include <array>

#include <algorithm>
#include <utility>
#include <vector>

namespace logicbench {

namespace {

// A role no view or delegate reads (see the row's constructor).
constexpr int kColumnsRole = Qt::UserRole + 0x1ff;

bool selectable(const QTreeWidgetItem *item)
{
    return !item->isHidden() && (item->flags() & Qt::ItemIsSelectable)
        && (item->flags() & Qt::ItemIsEnabled);
}

void takeRow(QTreeWidget *view, QTreeWidgetItem *item, bool clearFirst)
{
    if (!item)
        return;
    view->scrollToItem(item);
    if (clearFirst)
        view->clearSelection();
    item->setSelected(true);
    view->setCurrentItem(item, 0, QItemSelectionModel::NoUpdate);
}

} // namespace

ProcessListView::ProcessListView(QWidget *parent, const char *name, Qt::WindowFlags flags)
    : QTreeWidget(parent)
{
    if (name)
        setObjectName(QString::fromLatin1(name));
    if (flags)
        setWindowFlags(flags);
    setFocusPolicy(Qt::StrongFocus);
    setItemDelegate(new RenameDelegate(this));
    // Every row is one line of text: the view need not measure the rows
    // above one to place it (which made showing a row grow with the list).
    setUniformRowHeights(true);
}

ProcessListView::~ProcessListView() = default;

void ProcessListView::setSortedAscending(int column)
{
    QHeaderView *head = header();
    {
        // No column to sort by: turning sorting on sorts nothing.
        const QSignalBlocker quiet(head);
        head->setSortIndicator(-1, Qt::AscendingOrder);
    }
    setSortingEnabled(true);
    // The indicator's change would sort again; the rows are in its order.
    const QSignalBlocker quiet(head);
    head->setSortIndicator(column, Qt::AscendingOrder);
}

void ProcessListView::resizeColumnToTexts(int column)
{
    zelk::resizeColumnToTexts(this, column);
}

void ProcessListView::keyPressEvent(QKeyEvent *event)
{
    const bool plain = event->modifiers() == Qt::NoModifier;
    if (event->key() == Qt::Key_Home) {
        selectFirstRow(this, plain);
        event->accept();
        return;
    }
    if (event->key() == Qt::Key_End) {
        selectLastRow(this, plain);
        event->accept();
        return;
    }
    QTreeWidget::keyPressEvent(event);
}

bool ProcessListView::edit(const QModelIndex &index, EditTrigger trigger, QEvent *event)
{
    const bool started = QTreeWidget::edit(index, trigger, event);
    if (started && index.isValid()) {
        m_editIndex = index;
        m_editOriginal = index.data(Qt::DisplayRole).toString();
    }
    return started;
}

void ProcessListView::commitData(QWidget *editor)
{
    // The view also commits when the current row changes under the editor;
    // only Enter renames.
    auto *delegate = qobject_cast<RenameDelegate *>(itemDelegate());
    if (delegate && !delegate->takeConfirmed()) {
        m_editIndex = QPersistentModelIndex();
        return;
    }
    QTreeWidget::commitData(editor);
    if (!m_editIndex.isValid())
        return;
    const QModelIndex index = m_editIndex;
    m_editIndex = QPersistentModelIndex();
    if (QTreeWidgetItem *item = itemFromIndex(index))
        emit itemRenamed(item, index.column(), item->text(index.column()));
}

// --- rows ---------------------------------------------------------------------

ProcessListViewItem::ProcessListViewItem(QTreeWidget *view, const cProcess *process)
    : QTreeWidgetItem(view, Type)
{
    if (process && view) {
        // In a list: it is told of each text.
        setText(2, process->ruleText);
        setText(1, process->group);
        setText(0, process->name());
    } else if (process) {
        m_texts = { process->name(), process->group, process->ruleText };
        m_textsSet = 0b111;
    }
    // The columns it has (columnCount()) are those of its texts, as when
    // they are set: an empty value of a role nothing reads gives them.
    if (process && columnCount() < int(m_texts.size()))
        QTreeWidgetItem::setData(int(m_texts.size()) - 1, kColumnsRole, QVariant());
    setFlags(flags() | Qt::ItemIsEditable);
}

void ProcessListViewItem::setData(int column, int role, const QVariant &value)
{
    if ((role == Qt::DisplayRole || role == Qt::EditRole) && column >= 0
        && column < int(m_texts.size())) {
        const unsigned bit = 1u << column;
        QString text = value.toString();
        if ((m_textsSet & bit) && text == m_texts[std::size_t(column)])
            return;   // as the item does with an unchanged text
        m_texts[std::size_t(column)] = std::move(text);
        m_textsSet |= bit;
    }
    QTreeWidgetItem::setData(column, role, value);
}

void ProcessListViewItem::setValid(bool valid)
{
    if (m_valid == valid)
        return;
    m_valid = valid;
    emitDataChanged();
}

QVariant ProcessListViewItem::data(int column, int role) const
{
    if (column == 3 && role == Qt::DisplayRole)
        return m_valid ? QStringLiteral("Valid") : QStringLiteral("Not Valid");
    if ((role == Qt::DisplayRole || role == Qt::EditRole) && column >= 0
        && column < int(m_texts.size()) && (m_textsSet & (1u << column)))
        return m_texts[std::size_t(column)];
    if (!m_valid) {
        switch (role) {
        case Qt::BackgroundRole: return unknownNameBackground();   // yellow
        case Qt::ForegroundRole: return unknownNameText();         // red
        case SelectedBackgroundRole: return unknownNameSelected(); // dark red
        default: break;
        }
    }
    return QTreeWidgetItem::data(column, role);
}

// --- in-place rename ----------------------------------------------------------

bool RenameDelegate::eventFilter(QObject *object, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        m_confirmed = key == Qt::Key_Return || key == Qt::Key_Enter;
    } else if (event->type() == QEvent::FocusOut) {
        if (auto *editor = qobject_cast<QLineEdit *>(object)) {
            // Only Enter confirms a rename; losing the focus abandons it.
            emit closeEditor(editor, QAbstractItemDelegate::RevertModelCache);
            return false;
        }
    }
    return SelectionColourDelegate::eventFilter(object, event);
}

// --- order ----------------------------------------------------------------------

std::vector<qsizetype> nameOrder(const QStringList &names)
{
    std::vector<qsizetype> order(std::size_t(names.size()));
    for (qsizetype i = 0; i < names.size(); ++i)
        order[std::size_t(i)] = i;
    // The list's sort compares texts by the locale (QTreeWidgetItem's
    // operator<) and keeps the order given where they compare equal.
    const auto byName = [&names](qsizetype a, qsizetype b) {
        const QString &x = names.at(a);
        const QString &y = names.at(b);
        const int byLocale = x.localeAwareCompare(y);
        return byLocale != 0 ? byLocale < 0 : x < y;
    };
    // A file written by the page is in name order already; one another
    // page added processes to has them at its end. So the names are taken
    // as the runs already in order, merged two by two (stable).
    std::vector<std::size_t> bounds { 0 };
    for (std::size_t i = 1; i < order.size(); ++i)
        if (byName(order[i], order[i - 1]))
            bounds.push_back(i);
    bounds.push_back(order.size());
    while (bounds.size() > 2) {
        const std::size_t runs = bounds.size() - 1;
        std::vector<std::size_t> merged { 0 };
        for (std::size_t j = 0; j < runs; j += 2) {
            if (j + 1 < runs) {
                std::inplace_merge(order.begin() + std::ptrdiff_t(bounds[j]),
                                   order.begin() + std::ptrdiff_t(bounds[j + 1]),
                                   order.begin() + std::ptrdiff_t(bounds[j + 2]), byName);
                merged.push_back(bounds[j + 2]);
            } else {
                merged.push_back(bounds[j + 1]);
            }
        }
        bounds = std::move(merged);
    }
    return order;
}

QList<QTreeWidgetItem *> inNameOrder(QList<QTreeWidgetItem *> rows)
{
    QStringList names;
    names.reserve(rows.size());
    for (const QTreeWidgetItem *row : std::as_const(rows))
        names << row->text(0);
    const std::vector<qsizetype> order = nameOrder(names);
    QList<QTreeWidgetItem *> sorted;
    sorted.reserve(rows.size());
    for (const qsizetype i : order)
        sorted << rows.at(i);
    return sorted;
}

// --- Home and End -------------------------------------------------------------

void selectFirstRow(QTreeWidget *view, bool clearFirst)
{
    if (!view)
        return;
    for (int i = 0; i < view->topLevelItemCount(); ++i) {
        // The rows in the order shown (the view sorts its top level).
        QTreeWidgetItem *item = view->topLevelItem(i);
        if (selectable(item)) {
            takeRow(view, item, clearFirst);
            return;
        }
    }
}

void selectLastRow(QTreeWidget *view, bool clearFirst)
{
    if (!view)
        return;
    for (int i = view->topLevelItemCount() - 1; i >= 0; --i) {
        QTreeWidgetItem *item = view->topLevelItem(i);
        if (selectable(item)) {
            takeRow(view, item, clearFirst);
            return;
        }
    }
}

} // namespace logicbench
