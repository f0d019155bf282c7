#pragma once

#include "model/scan_alert.h"

#include <QLatin1StringView>
#include <QObject>
#include <QPointer>
#include <QStringList>

#include <utility>

class MainWindow;
class QAction;
class QMenu;
class QSystemTrayIcon;

// Shows that the program runs while its window is minimised: an icon in the system tray
// with "显示" (the window back) and "退出" (the end of the program); a click on the icon
// shows the window too. Where the desktop has no tray (or the platform none, as offscreen),
// there is no icon and closing the window minimises it as before.
//
// The first time ever that closing the window only minimises it, the operator is told so
// (a tray message, or an alert where there is no tray); the settings store remembers it.
class TrayIcon final : public QObject {
    Q_OBJECT
public:
    static constexpr QLatin1StringView noticeShownKey{"closeMinimizesNoticeShownKey"};

    explicit TrayIcon(MainWindow *window, QObject *parent = nullptr);
    ~TrayIcon() override;

    // An icon shows in the tray.
    bool isShown() const;
    QMenu *menu() const { return m_menu; }
    QAction *showAction() const { return m_show; }
    QAction *quitAction() const { return m_quit; }

    // The window back from the taskbar or the tray, raised and focused.
    void showWindow();
    // Answers the window listener's closingToMinimize: the note, the first time only.
    void onClosingToMinimize();

    // A scan alert as a desktop notification (title, text), at most a few addresses named.
    static std::pair<QString, QString> alertMessage(const ScanAlert &alert);
    // Shows it through the tray (where there is none: logged only; the home page's banner
    // still shows the missing miners). A click on it shows the window and alertClicked.
    void showAlert(const ScanAlert &alert);
    // A message from the tray; false where there is no tray to show it.
    bool showNote(const QString &title, const QString &text);

signals:
    // After showAlert, whether or not a tray showed it.
    void alertShown(const QString &title, const QString &text);
    // The notification was clicked: the window is shown; these are the miners it named.
    void alertClicked(const QStringList &ips);

private:
    void _retranslate();

    QPointer<MainWindow> m_window;
    QSystemTrayIcon *m_icon = nullptr;
    QMenu *m_menu = nullptr;
    QAction *m_show = nullptr;
    QAction *m_quit = nullptr;
    QStringList m_alertIps; // of the last notification shown
};
