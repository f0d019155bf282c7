/*
 * Gives the registry a factory for the view model instead of a finished object.
 */
#include "mvvm/report/report_binding.h"

#include "mvvm/report/report_view_model.h"
#include "service/service_registry.h"

void ReportBinding::dependencies()
{
    ServiceRegistry::lazyPut<ReportViewModel>([] { return new ReportViewModel; });
}
