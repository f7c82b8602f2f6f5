#pragma once
#include "config_plugin_reply.h"

#include <QList>
#include <QString>
#include <QWidget>

class QDockWidget;
class QMenu;

// Lists handed to the host. They never own the windows and menus they carry:
// the host may destroy a list without touching its elements. A list of dock
// windows may also carry tool bars; the host places each by its kind.
using QDockWindowList = QList<QWidget *>;
using QPopupMenuList = QList<QMenu *>;

// Base of every plug-in's main widget. It declares no signals of its own: the
// concrete main widget declares command(QString,QString), which the host
// connects by signature.
class config_plugin_base : public QWidget
{
public:
    config_plugin_base(const QString &rootDir, const QString &name, const QString &reservedText);
    ~config_plugin_base() override;

    // The nine operations the host calls, in slot order.
    virtual QDockWindowList dockWindows();
    virtual QPopupMenuList popupMenus();
    virtual bool reservedFlag();
    virtual bool isDirty();
    virtual void activate(bool shown);
    virtual void navigateTo(const QString &menuPath, const QString &context);
    virtual void commandReply(config_plugin_reply *reply);
    virtual void apply();
    virtual QString about();

    QString name() const { return m_name; }
    QString rootDir() const { return m_rootDir; }

    // The text about() gives when a plug-in defines none.
    static QString defaultAboutText(const QString &name);

protected:
    void closeEvent(QCloseEvent *event) override;

    QString m_rootDir;
    QString m_name;
    QString m_reservedText;
};

// The plug-in's descriptor. Every plug-in derives its own plugindesc.
class config_plugin_desc_base
{
public:
    virtual ~config_plugin_desc_base() = default;
    virtual QStringList menuPaths() = 0;
    virtual QPixmap icon() = 0;
    virtual config_plugin_base *createPlugin(const QString &rootDir, const QString &name,
                                             const QString &reservedText) = 0;
};

// Signatures of the exports the host resolves by name.
using load_zelk_config_plugin_desc_fn = config_plugin_desc_base *(*)();
using zelk_config_plugin_debug_fn = bool (*)();
