/*
 * Runs the language and theme steps by calling the functions handed in through setHooks(). A hook
 * that is not set makes its step do nothing, so setHooks() has to come before init() for the
 * stored choices to be applied.
 */
#include "service/config_service.h"

#include "service/service_registry.h"

ConfigService::ConfigService(QObject *parent) : QObject(parent) {}

ConfigService::~ConfigService() = default;

ConfigService *ConfigService::to()
{
    return ServiceRegistry::find<ConfigService>();
}

void ConfigService::setHooks(Hooks hooks)
{
    m_hooks = std::move(hooks);
}

ConfigService *ConfigService::init()
{
    initLocale();
    getTheme();
    return this;
}

void ConfigService::initLocale()
{
    if (m_hooks.initLocale)
        m_hooks.initLocale();
}

void ConfigService::getTheme()
{
    if (m_hooks.getTheme)
        m_hooks.getTheme();
}

void ConfigService::onLocaleUpdate(const QString &code)
{
    if (m_hooks.onLocaleUpdate)
        m_hooks.onLocaleUpdate(code);
}
