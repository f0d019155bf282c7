/*
 * Holds the ordered table of screens to render, together with the few page factories and prepare
 * steps that belong to no other gallery class. Each entry joins a name, a function that makes the
 * view, an optional step run on the shown window and optional window sizes. The table is built on
 * the first call of galleryScreens(), but the pages are made only when an entry's function is
 * called. Many entries share a factory and differ just in the prepare step, so factories reset
 * what a previous screen may have left in the service registry.
 */
#include "gallery/gallery_screen.h"

#include "feedback/loading.h"
#include "feedback/loading_overlay.h"
#include "gallery/gallery_compact.h"
#include "gallery/gallery_data_grid.h"
#include "gallery/gallery_home_empty.h"
#include "gallery/gallery_home_farm.h"
#include "gallery/gallery_home_layout.h"
#include "gallery/gallery_links.h"
#include "gallery/gallery_operation_sheets.h"
#include "gallery/gallery_readable_detail.h"
#include "gallery/gallery_report_farm.h"
#include "gallery/gallery_scan_history.h"
#include "gallery/gallery_settings.h"
#include "gallery/gallery_sheet_samples.h"
#include "gallery/gallery_trends.h"
#include "gallery/widget_showcase.h"
#include "i18n/tr.h"
#include "mvvm/binding/initial_binding.h"
#include "mvvm/main/main_page.h"
#include "mvvm/main/main_view_model.h"
#include "mvvm/pc_navigator/pc_navigator_controller.h"
#include "mvvm/pc_setting/pc_setting_controller.h"
#include "responsive/responsive_widget.h"
#include "service/service_registry.h"
#include "widget/modal_sheet_title.h"
#include "widget/text_widget.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {

// The window's main page with fresh controllers: the compact layout's view model is kept
// for the whole run, so a previous picture's choice must not show.
QWidget *freshMainPage()
{
    ServiceRegistry::remove<MainViewModel>();
    // The bindings run after the removal, so a new view model can take the old one's place, and
    // before MainPage is built, so the page finds its services registered.
    InitialBinding().dependencies();
    return new MainPage;
}

// Used as the prepare step of shell_settings. It switches the desktop and the compact navigation
// alike, so the settings show at either window width.
void chooseSettings(QWidget *)
{
    // The desktop controller is optional here.
    if (auto *desktop = ServiceRegistry::find<PcNavigatorController>())
        desktop->handleScreenChanged(PcNavigatorController::kSetting);
    ServiceRegistry::find<MainViewModel>()->changeIndex(MainViewModel::kSetting);
}

// A small sheet, presented as a dialog in the wide window and from the bottom in the narrow one.
void openSheet(QWidget *window)
{
    // Created without a parent; it is handed to showModalSheet once it is complete.
    auto *content = new QWidget;
    auto *layout = new QVBoxLayout(content);
    // The side margins are zero so that the title can take the full width; the text gets its side
    // space from the row further down.
    layout->setContentsMargins(0, 20, 0, 24);
    // No parent is needed: addWidget() below gives it to content, because the layout is installed
    // there.
    auto *title = new ModalSheetTitle;
    title->setTitleKey(QStringLiteral("发送指令"));
    auto *text = new TextWidget(QString(), content);
    // Title and text are set as keys, not as translated strings, which leaves the translation to
    // the widgets.
    text->setTextKey(QStringLiteral("此操作会打开浏览器"));
    layout->addWidget(title);
    layout->addSpacing(12);
    // A nested row only for its margins: it insets the text by kSideSpace on both sides, which the
    // outer layout does not do.
    auto *row = new QHBoxLayout;
    row->setContentsMargins(ModalSheetTitle::kSideSpace, 0, ModalSheetTitle::kSideSpace, 0);
    row->addWidget(text);
    layout->addLayout(row);
    // Keeps the sheet from shrinking to the height of its title and one line of text.
    content->setMinimumSize(360, 160);
    ResponsiveWidget::showModalSheet(window, content);
}

// The settings pages are drawn for the wide window; their sheets also as the narrow window
// presents them (from the bottom edge).
const QList<QSize> kWide{QSize(1400, 900)};
// These two lists are set up when the program starts and copied into the table on its first use.
// Calling galleryScreens() from another file's static initialiser could therefore find them still
// empty.
const QList<QSize> kSheetSizes{QSize(1400, 900), QSize(700, 900)};

} // namespace

// Adding a screen is one line: {"name", [] { return new MyPage; }}, with an optional
// prepare step that runs once the page is shown in its window.
const QList<GalleryScreen> &galleryScreens()
{
    // Built once, on the first call. Entries are filled by position, so a screen that needs sizes
    // but no prepare step passes {} in between, as pc_report does; the caller has to check for an
    // empty prepare function before running it. Expressions such as
    // GalleryOperationSheets::open("7") or GallerySettings::category(...) run while the table is
    // built and only return the function to call later. Names start the PNG file names, so two
    // entries must not share one.
    static const QList<GalleryScreen> screens{
        {QStringLiteral("widgets"), [] { return new WidgetShowcase; }},
        {QStringLiteral("loading"), [] { return new WidgetShowcase; },
         [](QWidget *window) {
             // The overlay is tied to this screen's window before it is shown; otherwise it could
             // still refer to the window of an earlier screen.
             Loading::configure(window);
             Loading::show();
         }},
        {QStringLiteral("loading_text"), [] { return new WidgetShowcase; },
         [](QWidget *window) {
             Loading::configure(window);
             // Translated inside the lambda, so the text follows the language set when the screen
             // is prepared, not when the table was built.
             Loading::show(0, Tr::t(QStringLiteral("指令正在执行中")));
         }},
        {QStringLiteral("toast_success"), [] { return new WidgetShowcase; },
         [](QWidget *window) {
             // Configured again here because every entry has to work alone and cannot count on the
             // loading screens having run before it.
             Loading::configure(window);
             Loading::success();
         }},
        {QStringLiteral("toast_error"), [] { return new WidgetShowcase; },
         [](QWidget *window) {
             Loading::configure(window);
             // Passed as translated text, unlike the success toast above, which is called without
             // any.
             Loading::error(Tr::t(QStringLiteral("请重试")));
         }},
        {QStringLiteral("shell_home"), freshMainPage},
        {QStringLiteral("shell_settings"), GallerySettings::page, chooseSettings},
        {QStringLiteral("shell_modal_sheet"), freshMainPage, openSheet},
        {QStringLiteral("dialog_open_link"), freshMainPage, GalleryLinks::showConfirmation, kWide},
        {QStringLiteral("dialog_open_link_failed"), freshMainPage, GalleryLinks::showFailure, kWide},
        {QStringLiteral("pc_report"), GalleryReportFarm::pcReportPage, {}, {QSize(1400, 900), QSize(700, 900)}},
        {QStringLiteral("pc_home_farm"), GalleryHomeFarm::page, GalleryHomeFarm::selectSome},
        {QStringLiteral("pc_home_last_scan"),
         GalleryHomeFarm::page,
         GalleryHomeLayout::showLastScan,
         {QSize(1400, 900), QSize(800, 900), QSize(700, 900), QSize(600, 900)}},
        {QStringLiteral("pc_home_scan_stopped"),
         GalleryHomeFarm::page,
         GalleryHomeLayout::showStoppedScan,
         {QSize(700, 900)}},
        {QStringLiteral("pc_home_scanning"),
         GalleryHomeFarm::page,
         GalleryHomeLayout::showScanning,
         {QSize(1400, 900), QSize(600, 900)}},
        {QStringLiteral("pc_home_scan_diff"), GalleryHomeFarm::page, GalleryScanHistory::showBanner, kWide},
        {QStringLiteral("sheet_scan_diff"), GalleryHomeFarm::page, GalleryScanHistory::openList, kWide},
        {QStringLiteral("pc_home_summary"), GalleryHomeFarm::page, {}, {QSize(1400, 900), QSize(800, 900)}},
        {QStringLiteral("pc_home_summary_narrow"), GalleryHomeFarm::page, {}, {QSize(600, 900)}},
        {QStringLiteral("pc_home_abnormal_only"), GalleryHomeFarm::page, GalleryHomeEmpty::abnormalOnly, kWide},
        {QStringLiteral("pc_home_empty_no_farm"), GalleryHomeEmpty::noFarm, GalleryHomeEmpty::reload, kWide},
        {QStringLiteral("pc_home_empty_no_segment"), GalleryHomeEmpty::noSegment, GalleryHomeEmpty::reload, kWide},
        {QStringLiteral("pc_home_empty_no_answer"), GalleryHomeEmpty::noAnswer, GalleryHomeEmpty::scannedSilent, kWide},
        {QStringLiteral("pc_home_empty_no_match"), GalleryHomeFarm::page, GalleryHomeEmpty::searchNobody, kWide},
        {QStringLiteral("pc_data_grid"), GalleryDataGrid::page},
        {QStringLiteral("pc_data_grid_scrolled"), GalleryDataGrid::page, GalleryDataGrid::scrollToEnd},
        {QStringLiteral("sheet_custom_columns"), freshMainPage, GallerySheetSamples::openColumnChooser},
        {QStringLiteral("home_run_progress"), freshMainPage, GallerySheetSamples::showRunProgress, kWide},
        {QStringLiteral("snack_bar_result"), freshMainPage, GallerySheetSamples::showResultSnackBar},
        {QStringLiteral("snack_bar_readback"), freshMainPage, GallerySheetSamples::showReadbackSnackBar},
        {QStringLiteral("sheet_machine_detail"), freshMainPage, GallerySheetSamples::openMachineDetail},
        {QStringLiteral("sheet_machine_detail_raw"), freshMainPage, GallerySheetSamples::openMachineDetailRawReply},
        {QStringLiteral("sheet_machine_detail_performance"), freshMainPage, GalleryReadableDetail::openAtPerformance},
        {QStringLiteral("sheet_machine_detail_pools"), freshMainPage, GalleryReadableDetail::openAtPools},
        {QStringLiteral("trend_machine_detail_day"), freshMainPage, GalleryTrends::openMachineDetailDay},
        {QStringLiteral("trend_machine_detail_week"), freshMainPage, GalleryTrends::openMachineDetailWeek},
        {QStringLiteral("trend_pc_report"), GalleryTrends::pcReportPage, {}, {QSize(1400, 900), QSize(700, 900)}},
        {QStringLiteral("trend_pc_report_month"), GalleryTrends::pcReportPage, GalleryTrends::showMonth, kWide},
        {QStringLiteral("sheet_change_pool"), GallerySettings::page, GalleryOperationSheets::open(QStringLiteral("7")),
         kSheetSizes},
        {QStringLiteral("sheet_switch_mode"), GallerySettings::page, GalleryOperationSheets::open(QStringLiteral("5")),
         kSheetSizes},
        {QStringLiteral("sheet_change_ip"), GallerySettings::page, GalleryOperationSheets::open(QStringLiteral("4")),
         kSheetSizes},
        {QStringLiteral("sheet_upgrade"), GallerySettings::page, GalleryOperationSheets::open(QStringLiteral("9")),
         kSheetSizes},
        {QStringLiteral("sheet_send_command"), GallerySettings::page, GalleryOperationSheets::open(QStringLiteral("6")),
         kSheetSizes},
        {QStringLiteral("settings_basic"), GallerySettings::page,
         GallerySettings::category(PcSettingController::kBasic), kWide},
        {QStringLiteral("settings_place"), GallerySettings::page,
         GallerySettings::category(PcSettingController::kPlace), kWide},
        {QStringLiteral("settings_scan_ip"), GallerySettings::page,
         GallerySettings::category(PcSettingController::kScanIp), kWide},
        {QStringLiteral("settings_pool"), GallerySettings::page, GallerySettings::category(PcSettingController::kPool),
         kWide},
        {QStringLiteral("settings_warning"), GallerySettings::page,
         GallerySettings::category(PcSettingController::kWarning), kWide},
        {QStringLiteral("settings_schedule"), GallerySettings::page,
         GallerySettings::category(PcSettingController::kSchedule), kWide},
        {QStringLiteral("settings_sheet_place"), GallerySettings::page,
         GallerySettings::sheet(PcSettingController::kPlaceSheet), kSheetSizes},
        {QStringLiteral("settings_sheet_scan_ip"), GallerySettings::page,
         GallerySettings::sheet(PcSettingController::kScanIpSheet), kSheetSizes},
        {QStringLiteral("settings_sheet_scan_ip_refused"), GallerySettings::page,
         GallerySettings::sheet(GallerySettings::kRefusedSegmentSheet), kSheetSizes},
        {QStringLiteral("settings_sheet_pool"), GallerySettings::page,
         GallerySettings::sheet(PcSettingController::kPoolSheet), kSheetSizes},
        {QStringLiteral("settings_sheet_trigger"), GallerySettings::page,
         GallerySettings::sheet(PcSettingController::kTriggerSheet), kSheetSizes},
        {QStringLiteral("settings_sheet_schedule"), GallerySettings::page,
         GallerySettings::sheet(PcSettingController::kScheduleSheet), kSheetSizes},
    };
    // Joined into a second static list, since screens is const and adding to it makes a new list.
    // The compact groups come after all entries above, in the order home, report, settings, and
    // are rendered in that order. A new group of screens is added to this sum.
    static const QList<GalleryScreen> all =
        screens + GalleryCompact::homeScreens() + GalleryCompact::reportScreens() + GalleryCompact::settingScreens();
    // A reference to a static list, so callers may keep it, and pointers to its entries, while the
    // program runs.
    return all;
}
