#pragma once
// The editor panel of an input-module page, as the page drives it: one
// interface for the device-input and the driver-status panels, the
// widget-free editor (inputeditor.h) with its widget and signals. A panel
// class need not derive from it: `PanelAdapter<Panel>` forwards to a panel
// that has these operations under these names, and connects the panel's
// four signals (itemsChanged(), markDirty(), setProcsChanged(),
// navigateProc(QString)) to the page.

#include "widgets/inputs/inputeditor.h"

#include <QLabel>
#include <QObject>
#include <QString>
#include <QWidget>

namespace zelk {

class InputPanel : public InputEditor
{
public:
    // The panel widget (a child of the page, which places it).
    virtual QWidget *widget() const = 0;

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
