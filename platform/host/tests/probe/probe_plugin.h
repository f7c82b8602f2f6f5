/*
 * ProbeDesc<Page> keeps the macro's menu text and splits it again on each menuPaths call. icon
 * builds a fresh pixmap from the inline XPM array on every call, and createPlugin leaves the
 * building of the page to zelkCreatePage.
 */
#pragma once
// The descriptor of a probe plug-in: ZELK_PROBE_PLUGIN(PageClass, menus)
// gives a library whose pages are PageClass objects, listed under the menu
// paths of `menus` (separated by ";"). It also exports the debug entry.

#include "sdk/plugin_export.h"

#include <QPainter>
#include <QPixmap>

namespace probe {

template <typename Page>
class ProbeDesc : public config_plugin_desc_base
{
public:
    explicit ProbeDesc(const char *menus) : m_menus(QString::fromUtf8(menus)) {}
    // Empty parts are skipped: "Home/Test/Probe;Home/Test/Second Probe;" gives two paths.
    QStringList menuPaths() override { return m_menus.split(QLatin1Char(';'), Qt::SkipEmptyParts); }
    QPixmap icon() override
    {
        static const char *const xpm[] = {
            "14 14 4 1", ". c None", "# c #202020", "o c #F0A000", "w c #FFFFFF",
            "....######....", "...#oooooo#...", "..#oowwwwoo#..", ".#oow####woo#.",
            "#oow#....#woo#", "#ow#......#wo#", "#ow#......#wo#", "#ow#......#wo#",
            "#ow#......#wo#", "#oow#....#woo#", ".#oow####woo#.", "..#oowwwwoo#..",
            "...#oooooo#...", "....######....",
        };
        return QPixmap(xpm);
    }
    config_plugin_base *createPlugin(const QString &rootDir, const QString &name,
                                     const QString &reservedText) override
    {
        return zelkCreatePage<Page>(rootDir, name, reservedText);
    }

private:
    QString m_menus;
};

} // namespace probe

// The subclass in an anonymous namespace fixes `menus` in a constructor that takes no arguments,
// which is the type handed to the export macro.
#define ZELK_PROBE_PLUGIN(PageClass, menus)                                      \
    namespace {                                                                  \
    struct ProbePluginDesc : probe::ProbeDesc<PageClass>                         \
    {                                                                            \
        ProbePluginDesc() : probe::ProbeDesc<PageClass>(menus) {}                \
    };                                                                           \
    }                                                                            \
    ZELK_DEFINE_PLUGIN_EXPORT(ProbePluginDesc)                                   \
    ZELK_DEFINE_PLUGIN_DEBUG_EXPORT()
