#pragma once
// The device type editor's page: the panel of the shown type, the type
// list window in the "Tools Window" dock, the tool bar and the "&Edit" menu
// with the action "new". It wires them to its document (typedocument.h)
// and its host session (widgets/sessionpage.h), which speaks the host
// protocol.

#include "typeforge/editing/typedocument.h"
#include "typeforge/panel/toolwindow.h"
#include "widgets/sessionpage.h"

#include <QHash>
#include <QPointer>
#include <QStringList>

class QAction;
class QDockWidget;
class QMenu;
class QToolBar;

namespace typeforge {

class device_type_editDlg;

class device_type_edit : public zelk::SessionPage
{
    Q_OBJECT

public:
    device_type_edit(const QString &rootDir, const QString &name, const QString &reserved);
    ~device_type_edit() override;

    Q_DISABLE_COPY_MOVE(device_type_edit)

    void activate(bool shown) override;
    void apply() override;
    QString about() override;

    toolWindow *typeListWindow() const { return typeList; }
    device_type_editDlg *panel() const { return form; }
    TypeDocument *document() const { return doc; }

    // The design's state, as views of the session's books.
    bool listLocked() const;
    QStringList lockedTypeFiles() const;
    QString shownType() const { return doc->currentType(); }

public slots:
    void deleteType(const QString &type);
    void selectType(const QString &type);
    void markDirty();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void commitEdits() override;
    QDockWindowList moreDockWindows() override;
    QStringList unlockFirst() const override { return {TypeDocument::kList}; }

private:
    QString local(const QString &path) const;
    void updateState();
    void fileArrived(const QString &path);
    void downloadFailed(const QString &path, const config_plugin_reply &reply);

    QPointer<QDockWidget> toolsDock;
    QPointer<toolWindow> typeList;
    QHash<QString, QAction *> actions;
    device_type_editDlg *form = nullptr;
    TypeDocument *doc = nullptr;
};

} // namespace typeforge
