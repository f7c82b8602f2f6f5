#include "widgets/inputs/inputmodulelistmodel.h"

#include "config_alarm_utilities/modules/cacqfile.h"
#include "config_alarm_utilities/names.h"

#include <algorithm>

namespace zelk {

InputModuleListModel::InputModuleListModel(InputModules &modules, const QString &rootDir, QObject *parent)
    : QAbstractListModel(parent), m_modules(modules), m_rootDir(rootDir)
{
}

int InputModuleListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant InputModuleListModel::data(const QModelIndex &index, int role) const
{
    const cAcqFile *module = index.isValid() && index.column() == 0 ? moduleAt(index.row()) : nullptr;
    if (!module)
        return {};
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return module->name();
    case PathRole:
        return module->fileName();
    case FileRole:
        return lastPathSegment(module->fileName());
    default:
        return {};
    }
}

cAcqFile *InputModuleListModel::moduleAt(int row) const
{
    return row >= 0 && row < int(m_rows.size()) ? m_rows[size_t(row)] : nullptr;
}

int InputModuleListModel::rowOf(const cAcqFile *module) const
{
    const auto it = std::find(m_rows.begin(), m_rows.end(), module);
    return module && it != m_rows.end() ? int(it - m_rows.begin()) : -1;
}

cAcqFile *InputModuleListModel::moduleOf(const QString &path, const QString &name) const
{
    if (cAcqFile *module = m_modules.records().ofPath(path))
        return module;
    return m_modules.records().lastNamed(name);
}

// ---------------------------------------------------------------------------
// Listing

void InputModuleListModel::add(cAcqFile *module)
{
    if (!module)
        return;
    if (!m_modules.records().contains(module))
        m_modules.records().add(std::unique_ptr<cAcqFile>(module));
    addRow(module);
}

void InputModuleListModel::addRow(cAcqFile *module)
{
    const int row = int(m_rows.size());
    beginInsertRows(QModelIndex(), row, row);
    m_rows.push_back(module);
    endInsertRows();
}

void InputModuleListModel::remove(cAcqFile *module)
{
    if (!module)
        return;
    const bool wasOpen = m_modules.isOpen(module);
    if (wasOpen)
        emit openLeaving();
    const int row = rowOf(module);
    if (row >= 0) {
        beginRemoveRows(QModelIndex(), row, row);
        m_rows.erase(m_rows.begin() + row);
        endRemoveRows();
    }
    m_modules.remove(module);
    if (wasOpen)
        emit openChanged();
}

void InputModuleListModel::clear()
{
    const bool hadOpen = m_modules.open() != nullptr;
    if (hadOpen)
        emit openLeaving();
    beginResetModel();
    m_rows.clear();
    m_modules.clear();
    endResetModel();
    emit openChanged();
}

void InputModuleListModel::refresh(cAcqFile *module)
{
    const int row = rowOf(module);
    if (row >= 0)
        emit dataChanged(index(row), index(row));
    if (module && m_modules.isOpen(module))
        emit openChanged();
}

void InputModuleListModel::deliver(const QString &path)
{
    // A module this page deleted stays unlisted until its Apply; one it
    // keeps a copy of is shown as that copy once the folder is complete.
    const ModuleList::Delivered delivered = m_modules.deliver(m_rootDir, path);
    switch (delivered.what) {
    case ModuleList::Delivery::NotModule:
        return;
    case ModuleList::Delivery::NotOwned:
        // No longer this plug-in's module (or unreadable): not listed.
        if (delivered.module && !m_modules.isOpen(delivered.module))
            remove(delivered.module);
        return;
    case ModuleList::Delivery::Updated:
        // Delivered again: the listed record took the file's keys.
        refresh(delivered.module);
        return;
    case ModuleList::Delivery::Added:
        addRow(delivered.module);
        return;
    }
}

void InputModuleListModel::dropUndelivered(const QString &path)
{
    // What did not arrive is not listed as if it had (a copy left in the
    // working copy from before is not the repository's file).
    cAcqFile *listed = m_modules.records().ofPath(path);
    if (listed && !m_modules.isOpen(listed))
        remove(listed);
}

InputModuleListModel::Rescan InputModuleListModel::rescan(const QString &dir, const QSet<QString> &missing)
{
    Rescan result;
    if (dir.isEmpty())
        return result;
    const ModuleList::Rescan scan = m_modules.rescan(m_rootDir, dir, missing);
    // Files renamed on disk to another letter case: their rows follow them.
    // The page's own copy or delete of the old name gives way below, as for
    // any change of its file.
    for (cAcqFile *module : scan.renamed)
        refresh(module);
    // Records whose file is gone (a new module of the page has none yet);
    // the process changes stay with the editor until Apply.
    for (cAcqFile *module : scan.vanished)
        remove(module);
    // Files changed on disk, read again.
    for (cAcqFile *module : scan.reread) {
        if (m_modules.isOpen(module))
            result.openReread = true;
        refresh(module);
    }
    // Files another plug-in owns now.
    for (cAcqFile *module : scan.disowned) {
        if (m_modules.isOpen(module))
            result.openDisowned = true;
        remove(module);
    }
    // New files of this plug-in.
    for (cAcqFile *module : scan.added)
        addRow(module);
    overlay(dir, missing, result);
    return result;
}

void InputModuleListModel::overlay(const QString &dir, const QSet<QString> &missing, Rescan &result)
{
    const InputModules::Overlay overlay = m_modules.overlayOwnFiles(m_rootDir, dir);
    for (cAcqFile *listed : overlay.dropped) {
        if (!m_modules.isOpen(listed))
            remove(listed);
    }
    for (const auto &added : overlay.added)
        addRow(added.first);
    for (cAcqFile *module : overlay.renamed)
        refresh(module);
    if (overlay.undeleted) {
        const Rescan again = rescan(dir, missing);
        result.openDisowned |= again.openDisowned;
        result.openReread |= again.openReread;
    }
}

// ---------------------------------------------------------------------------
// The open module

cAcqFile *InputModuleListModel::addNew(const QString &path, const QString &entry, int number)
{
    auto *module = new cAcqFile(path, entry, number, m_modules.owner(), false);
    add(module);
    m_modules.setOpen(module);
    return module;
}

cAcqFile *InputModuleListModel::addCopyOfOpen(const QString &path, const QString &copyName, int number)
{
    const cAcqFile *source = m_modules.open();
    auto *copy = new cAcqFile(path, copyName, number, m_modules.owner(), source && source->isDb());
    copy->setModified();
    add(copy);
    m_modules.setOpen(copy);
    return copy;
}

InputModules::Rename InputModuleListModel::renameOpen(const QString &text, QString *why)
{
    const InputModules::Rename rename = m_modules.checkRename(text, why);
    if (rename == InputModules::Rename::Allowed) {
        cAcqFile *module = m_modules.open();
        module->setName(text);
        module->setModified();
        refresh(module);
    }
    return rename;
}

} // namespace zelk
