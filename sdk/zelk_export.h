#pragma once
// The C entry points of a plug-in (load_zelk_config_plugin_desc, the debug
// flag). Every deliverable is built with hidden visibility; the shared
// libraries mark their exports with the header the build generates for each
// (see zelk_add_shared), the plug-ins their entry points with this.
#define ZELK_C_EXPORT extern "C" __attribute__((visibility("default")))
