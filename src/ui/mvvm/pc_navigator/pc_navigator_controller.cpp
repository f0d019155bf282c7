/*
 * Keeps the chosen destination index and opens two web pages after a confirmation. A valid index
 * is stored first and then announced through update(), so a listening view reads the new value.
 */
#include "mvvm/pc_navigator/pc_navigator_controller.h"

#include "feedback/external_link.h"
#include "style/icons.h"
#include "utils/hi_constant.h"
#include "utils/logger.h"

#include <QDesktopServices>

// The order must match kHome, kReport and kSetting (0, 1, 2), because callers use these numbers as
// list positions.
PcNavigatorController::PcNavigatorController(QObject *parent)
    : ViewController(parent),
      m_destinations{
          {QStringLiteral("主页"), QString::fromLatin1(Icons::kHome), QString::fromLatin1(Icons::kHomeFilled)},
          {QStringLiteral("报告"), QString::fromLatin1(Icons::kBarChart), QString::fromLatin1(Icons::kBarChart)},
          {QStringLiteral("设置"), QString::fromLatin1(Icons::kSettings), QString::fromLatin1(Icons::kSettingsFilled)},
      },
      m_urlOpener([](const QUrl &url) { return QDesktopServices::openUrl(url); })
{
}

void PcNavigatorController::handleScreenChanged(int index)
{
    // With three destinations, -1 and 3 are both dropped without a refresh.
    if (index < 0 || index >= m_destinations.size())
        return;
    m_selectedIndex = index;
    update({kViewId});
}

void PcNavigatorController::onReady()
{
    _initData();
}

void PcNavigatorController::_initData()
{
    update({kViewId});
}

void PcNavigatorController::onClose()
{
    // The page switcher belongs to the view, which is going away with this controller.
    m_closed = true;
}

void PcNavigatorController::jumpToOrlendHomePage()
{
    _openAfterConfirmation(HiConstant::orlend_home_url());
}

void PcNavigatorController::jumpToAfterSalePage()
{
    _openAfterConfirmation(HiConstant::orlend_after_url());
}

void PcNavigatorController::setUrlOpener(UrlOpener opener)
{
    // Affects later jumps only; the opener is handed over at each call.
    m_urlOpener = std::move(opener);
}

void PcNavigatorController::_openAfterConfirmation(const QString &address)
{
    // Only NotOpened is logged; other outcomes leave no log line.
    if (ExternalLink::confirmAndOpen(address, m_urlOpener) == ExternalLink::Outcome::NotOpened)
        Logger::log(QStringLiteral("失败, 无法打开 ") + address + QStringLiteral(" "));
}
