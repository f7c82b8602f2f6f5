#pragma once
// The editor panel of an input-module page, as the page drives it: one
// interface for the device-input and the driver-status panels. A panel
// class need not derive from it: `PanelAdapter<Panel>` forwards to a panel
// that has these operations under these names, and connects the panel's
// four signals (itemsChanged(), markDirty(), setProcsChanged(),
// navigateProc(QString)) to the page.

#include "config_alarm_utilities/modules/inputprocesses.h"

#include <QLabel>
#include <QObject>
#include <QString>
#include <QWidget>

namespace zelk {

class cAcqFile;

class InputPanel
{
public:
    virtual ~InputPanel() = default;

    // The panel widget (a child of the page, which places it).
    virtual QWidget *widget() const = 0;

    // The module file at the absolute path into the panel; false when it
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
    // The process changes not applied yet, taken out of the panel or put
    // back on top of the processes it holds.
    virtual ProcessChanges takeProcessChanges() = 0;
    virtual void restoreProcessChanges(ProcessChanges changes) = 0;
    // Forgets the processes held (the system changes).
    virtual void forgetProcesses() = 0;
    // The module numbers that INPUT processes of the system name.
    virtual QSet<int> modulesNamedByProcesses() const = 0;

    // Empties the panel of its module.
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
    // The absolute path of the module file the panel could not read (empty
    // when the last one was read).
    virtual QString unreadablePath() const = 0;
    // The heading above the inputs (rich text).
    virtual void setModuleHeading(const QString &html) = 0;

    // Connects the panel's signals to the page's slots.
    virtual void connectTo(QObject *page) = 0;
};

// The interface over a panel class that has the operations under these
// names, its heading label `labelFile` and its input processes
// (`inputProcesses()`).
template<class Panel>
class PanelAdapter final : public InputPanel
{
public:
    explicit PanelAdapter(Panel *panel) : m_panel(panel) {}

    QWidget *widget() const override { return m_panel; }
    bool loadFile(const QString &path) override { return m_panel->loadFile(path); }
    bool saveFile(cAcqFile *module, const QString &rootDir, const QString &configTool, bool dirty) override
    {
        return m_panel->saveFile(module, rootDir, configTool, dirty);
    }
    bool loadProcesses(const QString &path) override { return m_panel->loadProcesses(path); }
    bool saveProcesses(const QString &path) override { return m_panel->saveProcesses(path); }
    ProcessChanges takeProcessChanges() override { return m_panel->takeProcessChanges(); }
    void restoreProcessChanges(ProcessChanges changes) override
    {
        m_panel->restoreProcessChanges(std::move(changes));
    }
    void forgetProcesses() override
    {
        m_panel->deleteAllProcesses();
        m_panel->inputProcesses().setUnloaded();
    }
    QSet<int> modulesNamedByProcesses() const override { return m_panel->inputProcesses().modulesNamed(); }
    void clearModule() override { m_panel->clearModule(); }
    void setEnableLevel(int level) override { m_panel->setEnableLevel(level); }
    void setWriteAccess(bool module, bool processes) override { m_panel->setWriteAccess(module, processes); }
    bool applyCurrentInput() override { return m_panel->applyCurrentInput(); }
    void navigateToInput(const QString &name) override { m_panel->navigateToInput(name); }
    QString currentInputName() const override
    {
        return m_panel->currentInput() ? m_panel->currentInput()->name : QString();
    }
    bool isModuleChanged() const override { return m_panel->isModuleChanged(); }
    bool hasProcessChanges() const override { return m_panel->hasProcessChanges(); }
    QString unreadablePath() const override { return m_panel->unreadablePath(); }
    void setModuleHeading(const QString &html) override { m_panel->labelFile->setText(html); }
    void connectTo(QObject *page) override
    {
        QObject::connect(m_panel, SIGNAL(itemsChanged()), page, SLOT(markDirty()));
        QObject::connect(m_panel, SIGNAL(markDirty()), page, SLOT(markDirty()));
        QObject::connect(m_panel, SIGNAL(setProcsChanged()), page, SLOT(setProcsChanged()));
        QObject::connect(m_panel, SIGNAL(navigateProc(QString)), page, SLOT(navigateProc(QString)));
    }

private:
    Panel *m_panel;
};

} // namespace zelk
