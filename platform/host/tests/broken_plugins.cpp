// Plug-in libraries that fail in one way each, for the host's error paths.
#include <QtGlobal>

#if defined(BROKEN_NO_EXPORT)

extern "C" __attribute__((visibility("default"))) int not_a_plugin() { return 1; }

#else

#include "sdk/plugin_export.h"

#include <QPixmap>
#include <stdexcept>

namespace broken {

#if defined(BROKEN_NULL_PAGE)
// Its construction throws: createPlugin must give null, not the exception.
class Page : public config_plugin_base
{
public:
    Page(const QString &r, const QString &n, const QString &t) : config_plugin_base(r, n, t)
    {
        throw std::runtime_error("page cannot be built");
    }
};
#elif defined(BROKEN_NO_SIGNAL)
// No command signal: the host cannot connect to it.
class Page : public config_plugin_base
{
public:
    using config_plugin_base::config_plugin_base;
};
#endif

class Desc : public config_plugin_desc_base
{
public:
    Desc()
    {
#if defined(BROKEN_NO_DESC)
        throw std::runtime_error("descriptor cannot be built");
#endif
    }
    QStringList menuPaths() override
    {
#if defined(BROKEN_NULL_PAGE)
        return {QStringLiteral("Home/Broken/Null Page")};
#else
        return {QStringLiteral("Home/Broken/No Signal")};
#endif
    }
    QPixmap icon() override { return QPixmap(); }
    config_plugin_base *createPlugin(const QString &rootDir, const QString &name,
                                     const QString &reservedText) override
    {
#if defined(BROKEN_NO_DESC)
        Q_UNUSED(rootDir);
        Q_UNUSED(name);
        Q_UNUSED(reservedText);
        return nullptr;
#else
        return zelkCreatePage<Page>(rootDir, name, reservedText);
#endif
    }
};

} // namespace broken

ZELK_DEFINE_PLUGIN_EXPORT(broken::Desc)

#endif
