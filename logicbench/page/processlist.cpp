#include "processlist.h"

#include "logicbench/records/process.h"

#include <QKeyEvent>
#include <QLineEdit>

#include <algorithm>
#include <utility>
#include <vector>

namespace logicbench {

namespace {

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
    if (process) {
        setText(0, process->name());
        setText(1, process->group);
        setText(2, process->ruleText);
    }
    setFlags(flags() | Qt::ItemIsEditable);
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

QList<QTreeWidgetItem *> inNameOrder(QList<QTreeWidgetItem *> rows)
{
    std::vector<std::pair<QString, QTreeWidgetItem *>> keyed;
    keyed.reserve(std::size_t(rows.size()));
    for (QTreeWidgetItem *row : std::as_const(rows))
        keyed.emplace_back(row->text(0), row);
    const auto byName = [](const auto &a, const auto &b) { return a.first < b.first; };
    // A file written by the page is in name order already.
    if (std::is_sorted(keyed.cbegin(), keyed.cend(), byName))
        return rows;
    std::stable_sort(keyed.begin(), keyed.end(), byName);
    for (qsizetype i = 0; i < rows.size(); ++i)
        rows[i] = keyed[std::size_t(i)].second;
    return rows;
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
