/*
 * Builds the desktop settings page: a column of category buttons beside a stack of six pages, all
 * working on one shared controller. A click goes to the controller's onCategoryTap(), and its
 * refresh signal comes back to rebuild(), which switches the stack and marks the button. The
 * selected index lives in the controller alone, so the page reads it afresh each time.
 */
#include "mvvm/pc_setting/pc_setting_page.h"

#include "i18n/tr.h"
#include "mvvm/pc_setting/basic/basic_setting.h"
#include "mvvm/pc_setting/pc_setting_controller.h"
#include "mvvm/pc_setting/place/place_setting.h"
#include "mvvm/pc_setting/place/scan_ip_setting.h"
#include "mvvm/pc_setting/pool/pool_setting.h"
#include "mvvm/pc_setting/schedule/schedule_setting.h"
#include "mvvm/pc_setting/setting_sheet_presenter.h"
#include "mvvm/pc_setting/warning/warning_setting.h"
#include "mvvm/pc_setting/widgets/setting_nav_button.h"
#include "service/service_registry.h"
#include "widget/desktop_page_frame.h"

#include <QHBoxLayout>
#include <QStackedWidget>
#include <QVBoxLayout>

PcSettingPage::PcSettingPage(QWidget *parent) : QWidget(parent)
{
    // A controller that is already registered is used as it is: onInit() and onReady() run only
    // for one made here, so a reused one keeps its selected category.
    m_controller = ServiceRegistry::find<PcSettingController>();
    const bool made = !m_controller;
    if (made)
        m_controller = ServiceRegistry::put(new PcSettingController, this);
    // Runs before _build(), so the pages are created on a controller that is already initialised.
    if (made)
        m_controller->onInit();
    _build();
    // Connected after _build(), because rebuild() uses the stack and the buttons, and before
    // onReady(), so that the refresh it sends arrives here.
    connect(m_controller, &ViewController::refresh, this, &PcSettingPage::rebuild);
    if (made)
        m_controller->onReady();
    rebuild({});
}

void PcSettingPage::_build()
{
    auto *body = new QWidget;
    auto *row = new QHBoxLayout(body);
    row->setContentsMargins(16, 16, 16, 16);
    row->setSpacing(24);

    auto *nav = new QWidget;
    nav->setObjectName(QStringLiteral("left_nav"));
    nav->setFixedWidth(kNavWidth);
    auto *navColumn = new QVBoxLayout(nav);
    navColumn->setContentsMargins(0, 0, 0, 0);
    navColumn->setSpacing(kNavSpacing);
    for (const PcSettingCategoryModel &category : m_controller->categoryList()) {
        auto *button = new SettingNavButton(category.name, nav);
        button->setObjectName(QStringLiteral("settingCategory%1").arg(category.id));
        // The id and the controller pointer are captured by value, as the loop variable is gone by
        // the time of a click. With the controller as context, the connection ends when it is
        // destroyed.
        connect(button, &QAbstractButton::clicked, m_controller,
                [c = m_controller, id = category.id] { c->onCategoryTap(id); });
        navColumn->addWidget(button);
        m_categoryButtons.append(button);
    }
    navColumn->addStretch(1);
    row->addWidget(nav);

    m_basic = new BasicSetting(m_controller);
    m_place = new PlaceSetting(m_controller);
    m_scanIp = new ScanIPSetting(m_controller);
    m_pool = new PoolSetting(m_controller);
    m_warning = new WarningSetting(m_controller);
    m_schedule = new ScheduleSetting(m_controller);
    m_pages = new QStackedWidget;
    // The order has to follow the controller's Category values, since the selected index picks the
    // page directly: kWarning is 4 and the warning page is added fifth. Adding a page also gives
    // the stack ownership of it.
    for (QWidget *page : std::initializer_list<QWidget *>{m_basic, m_place, m_scanIp, m_pool, m_warning, m_schedule})
        m_pages->addWidget(page);
    row->addWidget(m_pages, 1);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new DesktopPageFrame(QStringLiteral("设置"), body));

    m_sheets = new SettingSheetPresenter(m_controller, this);
    _markSelected();
}

void PcSettingPage::rebuild(const QStringList &viewIds)
{
    if (PcSettingController::concerns(viewIds, PcSettingController::kLeftNav) ||
        PcSettingController::concerns(viewIds, PcSettingController::kPcSetting))
        _rebuildLeftNav();
}

void PcSettingPage::_rebuildLeftNav()
{
    const int selected = m_controller->selectedCategoryIndex();
    // onCategoryTap() lets through only positions in the category list, so the index has a page as
    // long as the list and the stack match.
    m_pages->setCurrentIndex(selected);
    _markSelected();
}

void PcSettingPage::_markSelected()
{
    const int selected = m_controller->selectedCategoryIndex();
    // Every button is set on each pass, which clears the earlier mark without having to remember
    // it.
    for (int i = 0; i < m_categoryButtons.size(); ++i)
        m_categoryButtons.at(i)->setSelected(i == selected);
}
