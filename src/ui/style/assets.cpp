/*
 * Maps picture names to paths in the compiled resource system, and registers those resources
 * before any path is handed out.
 */
#include "style/assets.h"

// The macro inside must expand outside any namespace, hence a global function.
static void registerTallowAssets()
{
    Q_INIT_RESOURCE(tallow_assets);
}

void Assets::ensureRegistered()
{
    static const bool registered = [] {
        registerTallowAssets();
        return true;
    }();
    Q_UNUSED(registered);
}

QString Assets::path(const QString &name)
{
    ensureRegistered();
    return QStringLiteral(":/assets/images/") + name;
}

QString Assets::resolve(const QString &pathOrName)
{
    static const QString prefix = QStringLiteral("assets/images/");
    if (pathOrName.startsWith(prefix))
        return path(pathOrName.mid(prefix.size()));
    ensureRegistered();
    return pathOrName;
}
