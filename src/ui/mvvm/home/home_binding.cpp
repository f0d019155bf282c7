/*
 * Registers the home view model through a factory, run on first lookup.
 */
#include "mvvm/home/home_binding.h"

#include "mvvm/home/home_view_model.h"
#include "service/service_registry.h"

void HomeBinding::dependencies()
{
    ServiceRegistry::lazyPut<HomeViewModel>([] { return new HomeViewModel; });
}
