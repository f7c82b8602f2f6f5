#pragma once
// The rows of the device type editor's two lists: `paramLVI`, a parameter
// row sorted in the natural order, and the enum state rows and their list,
// sorted by the locale's collation as the older list views sorted text.

#include "typeforge/records/description.h"

#include "widgets/cfg_listview.h"

#include <QDomElement>
#include <QPointer>
#include <QTreeWidgetItem>

namespace typeforge {

// A row of `lvParams`: cells 0 name, 1 slot, 2 class, 3 style, 4 access.
// Rows sort in the natural order (typeforge::naturalCompare) in every
// column, so the slots sort by value.
class paramLVI : public QTreeWidgetItem
{
public:
    paramLVI() = default;
    bool operator<(const QTreeWidgetItem &other) const override;
};

// A row of `lvStates`: cells value, caption, style, msg, and the `state`
// element it stands for (none for a row that has no element yet).
class StateItem : public QTreeWidgetItem
{
public:
    StateItem() = default;
    bool operator<(const QTreeWidgetItem &other) const override;

    static constexpr int kElementRole = Qt::UserRole + 1;
    static QDomElement element(const QTreeWidgetItem *item);
    static void setElement(QTreeWidgetItem *item, const QDomElement &element);
};

// `lvStates`: a cfg_ListView whose pasted rows are StateItems too.
class StateListView : public cfg_ListView
{
    Q_OBJECT

public:
    explicit StateListView(QWidget *parent = nullptr, const char *name = nullptr);

    // Commits and closes a cell editor that is open (before a save, a
    // change of parameter or type, a copy): what the user typed is kept.
    void commitEditor();
    // The rows as the state fields they show, in list order; the rows
    // made again from states (the list's signals blocked, sorted once).
    QList<StateRow> stateRows() const;
    void setStateRows(const QList<StateRow> &states);
    // The first row of a value; null when none has it.
    QTreeWidgetItem *rowOfValue(const QString &value) const;
    // Each row standing for an element of from stands for the element at
    // the same place in to (none when to has no such place).
    void moveElements(const QList<QDomElement> &from, const QList<QDomElement> &to);
    bool isEditing() const { return !m_editor.isNull(); }

protected:
    QTreeWidgetItem *newItem(QTreeWidget *view, QTreeWidgetItem *after) override;

protected slots:
    void commitData(QWidget *editor) override;
    void closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint) override;

private:
    class Delegate;
    QPointer<QWidget> m_editor;
    bool m_committing = false;
};

} // namespace typeforge

Q_DECLARE_METATYPE(QDomElement)
