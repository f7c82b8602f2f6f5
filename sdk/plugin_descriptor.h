#pragma once
// The descriptor every plug-in hands the host, written once: a plug-in
// names its page class, its menu path and its icon, and exports it.
//
//   namespace mine {
//   struct plugindesc : zelk::PluginDescriptor<MainWidget> {
//       plugindesc() : PluginDescriptor(kMenuPath, kIconXpm) {}
//   };
//   }
//   ZELK_DEFINE_PLUGIN_EXPORT(mine::plugindesc)

#include "config_plugin_base.h"
#include "plugin_export.h"

#include <QPixmap>
#include <QStringList>

namespace zelk {

template <class Page>
class PluginDescriptor : public config_plugin_desc_base
{
public:
    // `xpm` is the plug-in's compiled-in icon; it must outlive the descriptor.
    PluginDescriptor(QLatin1String menuPath, const char *const *xpm)
        : m_menuPaths{QString(menuPath)}, m_xpm(xpm)
    {
    }

    QStringList menuPaths() override { return m_menuPaths; }
    QPixmap icon() override { return QPixmap(m_xpm); }
    config_plugin_base *createPlugin(const QString &rootDir, const QString &name,
                                     const QString &reservedText) override
    {
        return zelkCreatePage<Page>(rootDir, name, reservedText);
    }

private:
    QStringList m_menuPaths;
    const char *const *m_xpm;
};

} // namespace zelk
