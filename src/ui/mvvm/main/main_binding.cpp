/*
 * Hands the service registry a factory for MainViewModel, building nothing yet.
 */
#include "mvvm/main/main_binding.h"

#include "mvvm/main/main_view_model.h"
#include "service/service_registry.h"

void MainBinding::dependencies()
{
    ServiceRegistry::lazyPut<MainViewModel>([] { return new MainViewModel; });
}
