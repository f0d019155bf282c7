/*
 * Maps route names to factories, so a page or binding is made only when its factory is called. The
 * table is built on the first call of routes and then kept, so the pointers find returns stay
 * valid while the program runs.
 */
#include "mvvm/routes/app_pages.h"

#include "mvvm/home/home_binding.h"
#include "mvvm/home/home_page.h"
#include "mvvm/main/main_binding.h"
#include "mvvm/main/main_page.h"
#include "mvvm/pc_home/pc_home_page.h"
#include "mvvm/pc_report/pc_report_page.h"
#include "mvvm/pc_setting/pc_setting_page.h"
#include "mvvm/report/report_page.h"
#include "mvvm/routes/app_routes.h"
#include "mvvm/setting/setting_binding.h"
#include "mvvm/setting/setting_page.h"

namespace {

// The page is made without a parent, so the caller has to give it one or delete it.
template <typename Page> std::function<QWidget *()> make()
{
    return [] { return new Page; };
}

template <typename Binding> std::function<std::unique_ptr<Bindings>()> bind()
{
    return [] { return std::make_unique<Binding>(); };
}

} // namespace

const QList<AppPage> &AppPages::routes()
{
    static const QList<AppPage> table{
        {AppRoutes::main, make<MainPage>(), bind<MainBinding>()},
        {AppRoutes::home, make<HomePage>(), bind<HomeBinding>()},
        {AppRoutes::setting, make<SettingPage>(), bind<SettingBinding>()},
        {AppRoutes::report, make<ReportPage>(), bind<HomeBinding>()},
        {AppRoutes::pcHome, make<PcHomePage>()},
        {AppRoutes::pcReport, make<PcReportPage>()},
        {AppRoutes::pcSetting, make<PcSettingPage>()},
    };
    return table;
}

// Compares the full name, case included, and takes the first match.
const AppPage *AppPages::find(const QString &name)
{
    for (const AppPage &page : routes()) {
        if (page.name == name)
            return &page;
    }
    return nullptr;
}
