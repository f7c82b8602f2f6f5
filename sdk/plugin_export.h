#pragma once
#include "logging.h"
#include "config_plugin_base.h"
#include "zelk_export.h"

#include <QDebug>
#include <exception>

// Defines the C entry points of a plug-in. No exception may cross them: a
// failure gives the host a null descriptor.
#define ZELK_DEFINE_PLUGIN_EXPORT(DescClass)                                            \
    ZELK_C_EXPORT config_plugin_desc_base *load_zelk_config_plugin_desc()               \
    {                                                                                   \
        try {                                                                           \
            return new DescClass;                                                       \
        } catch (const std::exception &e) {                                             \
            qCWarning(zelk::lcFrame, "load_zelk_config_plugin_desc: %s", e.what());                     \
        } catch (...) {                                                                 \
        }                                                                               \
        return nullptr;                                                                 \
    }

// Only plug-ins built for debugging export this.
#define ZELK_DEFINE_PLUGIN_DEBUG_EXPORT()                                                \
    ZELK_C_EXPORT bool zelk_config_plugin_debug() { return true; }

// Body helper for createPlugin: builds the main widget, null on failure.
template <typename Page>
config_plugin_base *zelkCreatePage(const QString &rootDir, const QString &name,
                                   const QString &reservedText)
{
    try {
        return new Page(rootDir, name, reservedText);
    } catch (const std::exception &e) {
        qCWarning(zelk::lcFrame, "createPlugin: %s", e.what());
    } catch (...) {
    }
    return nullptr;
}
