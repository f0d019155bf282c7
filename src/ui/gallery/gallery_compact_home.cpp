#include "gallery/gallery_compact.h"

#include "gallery/gallery_home_farm.h"

#include "engine/farm_session.h"
#include "mvvm/home/home_page.h"
#include "mvvm/home/home_view_model.h"
#include "mvvm/home/widgets/search_bar_widget.h"
#include "mvvm/operations/home_operations.h"
#include "service/db_service.h"
#include "service/place_service.h"
#include "service/service_registry.h"
#include "widget/icon_button_widget.h"

#include <QLineEdit>
#include <QPushButton>

namespace {


// The farm's main page with a home view model of its own: the toggles of an earlier screen
// stay in the view model otherwise.
QWidget *freshHome()
{
    ServiceRegistry::remove<HomeViewModel>();
    return GalleryHomeFarm::page();
}

HomePage *homeOf(QWidget *window)
{
    return window->findChild<HomePage *>();
}

void tableWithFilter(QWidget *window)
{
    if (HomePage *home = homeOf(window)) {
        home->viewToggle()->click();
        home->filterToggle()->click();
    }
}

void selectTwo(QWidget *window)
{
    HomePage *home = homeOf(window);
    if (!home)
        return;
    home->selectToggle()->click();
    const QList<MachineLogModel> &rows = home->viewModel()->machineList();
    for (int row : {0, 2}) {
        if (row < rows.size() && rows.at(row).id)
            home->viewModel()->selectedMachineCard(*rows.at(row).id, true);
    }
}

void openDetail(QWidget *window)
{
    HomePage *home = homeOf(window);
    if (home && !home->viewModel()->machineList().isEmpty())
        home->openDetail(home->viewModel()->machineList().at(4).id.value_or(-1));
}

// Two miners selected and the LED watch of Change IP opened for them, as a bottom sheet.
void openChangeIp(QWidget *window)
{
    selectTwo(window);
    HomePage *home = homeOf(window);
    if (!home)
        return;
    HomeViewModel *vm = home->viewModel();
    // The gallery registers no program-wide session: the page gets one of its own.
    if (!vm->session()) {
        DbService *db = DbService::to();
        vm->setSession(new FarmSession(PlaceService::to(), db ? db->machineLogDao() : nullptr,
                                       db ? db->scanIpDao() : nullptr, vm));
    }
    vm->operations()->press(Operation::ChangeIp);
}

// A search that matches no miner: the page as it looks without rows.
void searchNothing(QWidget *window)
{
    if (HomePage *home = homeOf(window)) {
        home->searchToggle()->click();
        home->searchBar()->lineEdit()->setText(QStringLiteral("10.99.0.1"));
        home->searchBar()->searchButton()->click();
    }
}

} // namespace

QList<GalleryScreen> GalleryCompact::homeScreens()
{
    return {
        {QStringLiteral("compact_home_cards"), freshHome, {}, GalleryCompact::kSize},
        {QStringLiteral("compact_home_table_filter"), freshHome, tableWithFilter, GalleryCompact::kSize},
        {QStringLiteral("compact_home_selection"), freshHome, selectTwo, GalleryCompact::kSize},
        {QStringLiteral("compact_home_detail"), freshHome, openDetail, GalleryCompact::kSize},
        {QStringLiteral("compact_home_change_ip"), freshHome, openChangeIp, GalleryCompact::kSize},
        {QStringLiteral("compact_home_empty"), freshHome, searchNothing, GalleryCompact::kSize},
    };
}
