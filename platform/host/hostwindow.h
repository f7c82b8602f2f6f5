#pragma once
#include "host.h"

#include <QMainWindow>
#include <QMap>
#include <QPointer>

class QAction;
class QLabel;
class QStackedWidget;
class QTreeWidget;
class QTreeWidgetItem;

namespace zelk {
namespace host {

class ShownRepaints;

// The host's main window: the plug-ins' menu tree, the current page in the
// middle with its dock windows, tool bars and menus placed around it, and
// the host's own Apply, About, Close page, Back and Forward actions.
class ZELK_HOST_EXPORT HostWindow : public QMainWindow
{
    Q_OBJECT
public:
    explicit HostWindow(Host *host, QWidget *parent = nullptr);
    ~HostWindow() override;

    // Fills the menu tree from the host's menu paths (call after loading).
    void rebuildTree();
    // Saves a picture of the window (PNG); false on failure.
    bool saveScreenshot(const QString &file);
    QTreeWidget *menuTree() const { return m_tree; }

public slots:
    void applyPage();
    void aboutPage();
    void closePage();
    void back();
    void forward();

protected:
    bool event(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    struct Placed
    {
        QList<QPointer<QWidget>> docks;     // dock widgets and tool bars
        QList<QPointer<QWidget>> wrappers;  // docks the window made around plain widgets
        QList<QPointer<QMenu>> menus;
        bool done = false;
    };
    void showPage(const QString &menuPath, config_plugin_base *page);
    void setPlacedVisible(Placed &placed, bool visible);
    void unplace(const QString &menuPath);
    void dropPlaced(const QString &menuPath);
    void itemChosen(QTreeWidgetItem *item);
    void updateTitle();
    void updateActions();

    Host *m_host;
    QTreeWidget *m_tree = nullptr;
    QStackedWidget *m_stack = nullptr;
    QLabel *m_welcome = nullptr;
    QMenu *m_helpMenu = nullptr;
    QAction *m_apply = nullptr;
    QAction *m_about = nullptr;
    QAction *m_close = nullptr;
    QAction *m_back = nullptr;
    QAction *m_forward = nullptr;
    QMap<QString, Placed> m_placed;
    ShownRepaints *m_shownRepaints = nullptr;
    QString m_shown;
    QStringList m_history;
    int m_historyPos = -1;
    bool m_travelling = false;
    bool m_heapAsked = false;   // holdHeapAhead() queued
};

} // namespace host
} // namespace zelk
