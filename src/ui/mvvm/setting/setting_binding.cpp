/*
 * Hands the registry a factory, so registering builds no view model.
 */
#include "mvvm/setting/setting_binding.h"

#include "mvvm/setting/setting_view_model.h"
#include "service/service_registry.h"

void SettingBinding::dependencies()
{
    ServiceRegistry::lazyPut<SettingViewModel>([] { return new SettingViewModel; });
}
