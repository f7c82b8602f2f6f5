#pragma once
// The main widget of the instances editor: the page the host lists under
// "Home/System/Instances Editor". It wires the panel, its document
// (rosterbook/editing/rosterdocument.h: the device type list and the instance list) and its
// host session, which asks for the lists, takes the replies, uploads the
// instance list on apply and gives back its lock at close.

#include "rosterbook/editing/rosterdocument.h"
#include "widgets/sessionpage.h"

#include <QPointer>
#include <QString>
#include <QStringList>

class QAction;
class QMenu;
class QPoint;
class QToolBar;

namespace rosterbook {

class rosterbookDlg;

class rosterbook : public zelk::SessionPage
{
    Q_OBJECT
    // Read-only views of the page's state for tests and the host's scripts.
    Q_PROPERTY(bool typesLoaded READ isTypesLoaded)
    Q_PROPERTY(bool instancesHeld READ isInstancesHeld)
    Q_PROPERTY(bool editable READ isEditable)
    Q_PROPERTY(int pendingUploads READ pendingUploadCount)

public:
    rosterbook(const QString &rootDir, const QString &name, const QString &reservedText);

    Q_DISABLE_COPY_MOVE(rosterbook)

    void activate(bool shown) override;
    void apply() override;
    QString about() override;

    bool isTypesLoaded() const { return doc->isTypesLoaded(); }
    // The instance list arrived and loaded (its lock may still be pending).
    bool isInstancesHeld() const { return doc->isInstancesHeld(); }
    // The list loaded and its lock granted: the user may edit.
    bool isEditable() const;
    int pendingUploadCount() const { return session().ledger().pendingUploadCount(); }
    RosterDocument *document() const { return doc; }

public slots:
    void deviceContextMenu(int row, int column, const QPoint &pos);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void commitEdits() override;

private:
    void updateEditable();

    rosterbookDlg *panel = nullptr;
    RosterDocument *doc = nullptr;
    QAction *newAction = nullptr;
    QAction *deleteAction = nullptr;
    QAction *duplicateAction = nullptr;
};

} // namespace rosterbook
