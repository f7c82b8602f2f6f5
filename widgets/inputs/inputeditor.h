#pragma once
// The editor of an input-module page as its document and page ask it
// things, without a widget: the open module's file read and written, the
// system's processes read, written, set aside and put back, and what the
// editor shows and allows. The panels of the device-input and the
// driver-status plug-ins answer it (inputpanel.h adds their widget); the
// document's tests answer it with a stand-in.

#include "config_alarm_utilities/modules/inputprocesses.h"

#include <QSet>
#include <QString>

namespace zelk {

class cAcqFile;

class InputEditor
{
public:
    virtual ~InputEditor() = default;

    // The module file at the absolute path into the editor; false when it
    // could not be read (unreadablePath() then names it).
    virtual bool loadFile(const QString &path) = 0;
    // Writes the module under rootDir (only while `dirty`); false when a
    // file that should be written was not.
    virtual bool saveFile(cAcqFile *module, const QString &rootDir, const QString &configTool,
                          bool dirty) = 0;
    // The system's proc_def.cfg (absolute path): read, and the changes
    // written into it.
    virtual bool loadProcesses(const QString &path) = 0;
    virtual bool saveProcesses(const QString &path) = 0;
    // The process changes not applied yet, taken out of the editor or put
    // back on top of the processes it holds.
    virtual ProcessChanges takeProcessChanges() = 0;
    virtual void restoreProcessChanges(ProcessChanges changes) = 0;
    // Forgets the processes held (the system changes).
    virtual void forgetProcesses() = 0;
    // The module numbers that INPUT processes of the system name.
    virtual QSet<int> modulesNamedByProcesses() const = 0;

    // Empties the editor of its module.
    virtual void clearModule() = 0;
    // 0 disabled, 1 a new module, 2 a module read.
    virtual void setEnableLevel(int level) = 0;
    // Whether the open module and the processes may be changed.
    virtual void setWriteAccess(bool module, bool processes) = 0;
    // The edit fields into the input they show.
    virtual bool applyCurrentInput() = 0;
    virtual void navigateToInput(const QString &name) = 0;
    // The name of the input the fields show (empty with none).
    virtual QString currentInputName() const = 0;

    virtual bool isModuleChanged() const = 0;
    virtual bool hasProcessChanges() const = 0;
    // The absolute path of the module file the editor could not read
    // (empty when the last one was read).
    virtual QString unreadablePath() const = 0;
    // The heading above the inputs (rich text).
    virtual void setModuleHeading(const QString &html) = 0;
};

} // namespace zelk
