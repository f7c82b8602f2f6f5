// The output pages' steps on a module file and its row that need no page:
// the rename of the open module through its row, a delivered module taken
// into the records and the list, the record of a failed download, the
// removal of a module file and the outputs folder made level by level
// (outputmodulepage.h, namespace zelk::outputpage).

#include "outputmodulepage.h"

#include "config_alarm_utilities/localdirs.h"
#include "config_alarm_utilities/modules/modulenames.h"
#include "sdk/prompt/prompt.h"
#include "sdk/reply_paths.h"
#include "widgets/modulelistview.h"

#include <QDir>
#include <QFileInfo>
#include <QSignalBlocker>

namespace zelk {

namespace outputpage {

bool renameOpenModule(QWidget *parent, ModuleListView *list, OutputModuleList &modules, cOutputFile *current,
                      QTreeWidgetItem *item, int column, const QString &text, bool allowed, const QString &caption,
                      const std::function<QString(const QString &)> &nameProblem,
                      const std::function<QString(const QString &)> &laterProblem)
{
    if (column != 0 || !current || !item)
        return false;
    const QString old = current->name();
    cOutputFile *edited = modules.ofPath(ModuleListView::modulePathOf(item));
    auto putBack = [list, item](const QString &shown) {
        const QSignalBlocker blocker(list);
        item->setText(0, shown);
    };
    if (edited != current) {
        // Only the open module is renamed.
        putBack(edited ? edited->name() : item->text(0));
        return false;
    }
    if (text == old) {
        putBack(old);
        return false;
    }
    QString problem = nameProblem(text);
    if (problem.isEmpty() && modules.nameClashes(current, text))
        problem = QStringLiteral("New name already exist.");
    if (problem.isEmpty() && laterProblem)
        problem = laterProblem(text);
    if (!problem.isEmpty() || !allowed) {
        putBack(old);
        if (!problem.isEmpty()) {
            // The list may be filled again while the box is open (a reply
            // for the folder): the cell is found again by its index.
            const QPersistentModelIndex cell(list->cell(item, 0));
            prompt::critical(parent, caption, problem);
            list->startRenameLater(cell);
        }
        return false;
    }
    current->setName(text);
    putBack(text);
    return true;
}

void takeDelivery(ModuleListView *list, OutputModuleList &modules, const QString &rootDir, const QString &path,
                  const QString &owner, cOutputFile *current, const std::function<void(cOutputFile *)> &dropRecord)
{
    const QString openName = current ? current->name() : QString();
    const OutputModuleList::Delivered delivered = modules.deliver(rootDir, path, owner);
    cOutputFile *const record = delivered.module;
    switch (delivered.what) {
    case OutputModuleList::Delivery::NotModule:
        return;
    case OutputModuleList::Delivery::NotOwned:
        // Delivered again after it passed to another plug-in: not ours now.
        if (record)
            dropRecord(record);
        return;
    case OutputModuleList::Delivery::Updated:
        // Delivered twice: one record and one row, following the file.
        if (record == current) {
            record->setName(openName);
        } else if (QTreeWidgetItem *item = list->moduleRowOf(record->path())) {
            const QSignalBlocker blocker(list);
            item->setText(0, record->name());
        }
        return;
    case OutputModuleList::Delivery::Added:
        list->addModuleRow(record->name(), record->path());
        return;
    }
}

cOutputFile *failedModule(const OutputModuleList &modules, const QString &dir, const QString &path,
                          const cOutputFile *current)
{
    if (replyFolderOfFile({dir}, path).isEmpty())
        return nullptr;
    cOutputFile *listed = modules.ofPath(path);
    return listed == current ? nullptr : listed;
}

bool removeModuleFile(QWidget *parent, const QString &rootDir, cOutputFile *file)
{
    if (OutputModuleList::removeFile(rootDir, file))
        return true;
    prompt::critical(parent, QStringLiteral("Error"),
                     QStringLiteral("Error:\nThe file ") + file->path() + QStringLiteral(" could not be removed."));
    return false;
}

bool makeOutputsDir(QWidget *parent, const QString &rootDir, const QString &dir)
{
    const QString failed = makeFolderLevels(rootDir, dir);
    if (failed.isEmpty())
        return true;
    prompt::critical(parent, QStringLiteral("Alarms/Processes"),
                     QStringLiteral("Could not Create directory\n") + failed + QStringLiteral(".\n\n"));
    return false;
}

} // namespace outputpage
} // namespace zelk
