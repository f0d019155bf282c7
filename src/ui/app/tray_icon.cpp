/*
 * Runs the tray icon, its menu and the messages sent through it. The menu is built in any case,
 * but the icon only where the desktop has a tray, so m_icon may be null and the message functions
 * ask isShown() before using it. Scan alerts leave their addresses in m_alertIps, and a later
 * click on the message passes them on through alertClicked. The window is held by a guarded
 * pointer, because the tray may outlive it.
 */
#include "app/tray_icon.h"

#include "app/main_window.h"
#include "app/my_app.h"
#include "feedback/dialogs.h"
#include "i18n/tr.h"
#include "style/icons.h"
#include "utils/hi_cache.h"
#include "utils/logger.h"
#include "widget/shortcut_list.h"

#include <QAction>
#include <QGuiApplication>
#include <QMenu>
#include <QSystemTrayIcon>

#include <exception>

namespace {

QIcon programIcon(const QWidget *window)
{
    // Tries the window's own icon, then the desktop theme's, then a drawn one, since a tray entry
    // with a null icon would show nothing to click.
    QIcon icon = window ? window->windowIcon() : QIcon();
    if (icon.isNull())
        icon = QIcon::fromTheme(QGuiApplication::desktopFileName());
    if (icon.isNull())
        icon = Icons::icon(QString::fromLatin1(Icons::kHomeFilled), QColor(0x33, 0x66, 0x99), 64);
    return icon;
}

bool noticeShown()
{
    try {
        return HiCache::getInstance()->getBool(QString(TrayIcon::noticeShownKey)).value_or(false);
    } catch (const std::exception &) {
        return false; // a value that is no boolean: tell again, then it is one
    }
}

} // namespace

TrayIcon::TrayIcon(MainWindow *window, QObject *parent) : QObject(parent), m_window(window)
{
    // The menu has no parent, and QSystemTrayIcon does not take ownership of a context menu, so
    // the destructor deletes it.
    m_menu = new QMenu;
    m_show = m_menu->addAction(QString());
    m_show->setObjectName(QStringLiteral("trayShow"));
    m_menu->addSeparator();
    m_quit = m_menu->addAction(QString());
    m_quit->setObjectName(QStringLiteral("trayQuit"));
    m_quit->setShortcut(ShortcutList::keys(ShortcutList::Action::Quit));
    connect(m_show, &QAction::triggered, this, &TrayIcon::showWindow);
    connect(m_quit, &QAction::triggered, this, [this] {
        if (m_window)
            m_window->requestQuit();
    });
    // The actions were made with empty texts and are named through this binding. It stands before
    // the tray check so that the menu is complete without a tray too.
    Tr::bind(this, [this] { _retranslate(); });

    if (!QSystemTrayIcon::isSystemTrayAvailable()) {
        Logger::log(QStringLiteral("系统托盘不可用, 关闭窗口时仅最小化"));
        return;
    }
    m_icon = new QSystemTrayIcon(programIcon(window), this);
    m_icon->setContextMenu(m_menu);
    m_icon->setToolTip(MyApp::kTitle);
    connect(m_icon, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        // Other reasons are left alone: a context click, for one, opens the menu and should not
        // bring up the window as well.
        if (reason == QSystemTrayIcon::Trigger || reason == QSystemTrayIcon::DoubleClick)
            showWindow();
    });
    connect(m_icon, &QSystemTrayIcon::messageClicked, this, [this] {
        // The window comes back first, so that whoever receives alertClicked changes a page that
        // is already in view.
        showWindow();
        if (!m_alertIps.isEmpty())
            emit alertClicked(m_alertIps);
    });
    m_icon->show();
}

TrayIcon::~TrayIcon()
{
    delete m_menu;
}

bool TrayIcon::isShown() const
{
    return m_icon && m_icon->isVisible();
}

void TrayIcon::_retranslate()
{
    m_show->setText(Tr::t(QStringLiteral("显示")));
    m_quit->setText(Tr::t(QStringLiteral("退出")));
}

void TrayIcon::showWindow()
{
    if (!m_window)
        return;
    // Only the minimised bit is cleared, so a window that was maximised before it was minimised
    // comes back maximised.
    m_window->setWindowState(m_window->windowState() & ~Qt::WindowMinimized);
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
}

void TrayIcon::onClosingToMinimize()
{
    if (noticeShown())
        return;
    // The flag is stored before anything is shown, so closing the window again while the alert is
    // open does not repeat the notice.
    HiCache::getInstance()->setBool(QString(noticeShownKey), true);
    const QString title = Tr::t(QStringLiteral("程序仍在运行"));
    if (isShown()) {
        m_icon->showMessage(title, Tr::t(QStringLiteral("关闭窗口最小化到托盘")), QSystemTrayIcon::Information);
        return;
    }
    // No tray to point at: said before the window goes, so it is seen.
    Dialogs::alert(title, Tr::t(QStringLiteral("关闭窗口最小化")));
}

std::pair<QString, QString> TrayIcon::alertMessage(const ScanAlert &alert)
{
    constexpr int kNamed = 5;
    // Only the groups that have miners are mentioned: with 3 newly abnormal and none missing, the
    // title holds the first part alone and no separator.
    QStringList parts;
    if (!alert.newlyAbnormal.isEmpty())
        parts.append(Tr::t(QStringLiteral("新异常 %1 台")).arg(alert.newlyAbnormal.size()));
    if (!alert.newlyMissing.isEmpty())
        parts.append(Tr::t(QStringLiteral("新失联 %1 台")).arg(alert.newlyMissing.size()));
    const QString farm = alert.placeName.isEmpty() ? alert.placeId : alert.placeName;
    // Both values go into one arg call, which replaces the places in a single pass; a farm name
    // that itself contains "%2" is left as it is.
    const QString title = Tr::t(QStringLiteral("场地 %1: %2")).arg(farm, parts.join(QStringLiteral(" · ")));
    const QStringList ips = alert.ips();
    QString text = ips.mid(0, kNamed).join(QStringLiteral(", "));
    // The number added is the total, not the rest: 7 addresses give the first five and then a
    // count of 7, while exactly 5 are listed without a count.
    if (ips.size() > kNamed)
        text += QStringLiteral(" ") + Tr::t(QStringLiteral("等 %1 台")).arg(ips.size());
    return {title, text};
}

bool TrayIcon::showNote(const QString &title, const QString &text)
{
    if (!isShown())
        return false;
    m_alertIps.clear(); // a click on this one names no miners
    m_icon->showMessage(title, text, QSystemTrayIcon::Warning, 15000);
    return true;
}

void TrayIcon::showAlert(const ScanAlert &alert)
{
    if (alert.isEmpty())
        return;
    const auto [title, text] = alertMessage(alert);
    if (isShown()) {
        // All the addresses are kept, not just the five in the text, so a click shows every miner
        // of the alert. They are set before the message appears, ready for the click.
        m_alertIps = alert.ips();
        m_icon->showMessage(title, text, QSystemTrayIcon::Warning, 15000);
    } else {
        Logger::log(QStringLiteral("系统托盘不可用, 提醒未显示: ") + title);
    }
    // Sent with or without a tray, but not for an empty alert, which has already returned above.
    emit alertShown(title, text);
}
