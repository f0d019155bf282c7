#include "app/app_main.h"

#include "app/global.h"
#include "app/main_window.h"
#include "app/my_app.h"
#include "app/my_window_listener.h"
#include "app/scan_alert_relay.h"
#include "app/single_instance.h"
#include "app/tray_icon.h"
#include "app/window_state.h"
#include "db/hi_db_manager.h"
#include "engine/worker_thread.h"
#include "feedback/dialogs.h"
#include "service/service_registry.h"
#include "utils/hi_profile.h"
#include "utils/logger.h"

#include <QApplication>

#include <cstdio>

namespace {

// A worker ends within one exchange's time limits once told to stop.
constexpr int kWorkerEndWaitMs = 5000;

} // namespace

bool AppMain::hasDisplay()
{
#if defined(Q_OS_LINUX) || defined(Q_OS_FREEBSD)
    return qEnvironmentVariableIsSet("DISPLAY") || qEnvironmentVariableIsSet("WAYLAND_DISPLAY") ||
           qEnvironmentVariableIsSet("QT_QPA_PLATFORM");
#else
    return true;
#endif
}

int AppMain::run(int &argc, char **argv, const WindowShown &windowShown)
{
    if (!hasDisplay()) {
        std::fprintf(stderr, "tallow: no display to open the window on (DISPLAY is not set).\n"
                             "Run it in a desktop session, or under a virtual display: xvfb-run -a tallow\n");
        return 1;
    }
    // Text is laid out in logical pixels at its designed size: the platform's text scale
    // (font DPI) is ignored everywhere.
    QApplication::setAttribute(Qt::AA_Use96Dpi);
    QApplication app(argc, argv);
    QApplication::setApplicationName(MyApp::kTitle);

    const QString profile = HiProfile::applyEnvironment();
    if (!profile.isEmpty())
        Logger::log(QStringLiteral("使用配置目录: ") + profile);

    // One window per profile: a second start brings the first one's window forward.
    SingleInstance instance(profile.isEmpty() ? HiProfile::defaultDirectory() : profile);
    switch (instance.claim()) {
    case SingleInstance::Claim::First:
        break;
    case SingleInstance::Claim::Forwarded:
        return 0;
    case SingleInstance::Claim::Refused:
        std::fprintf(stderr, "tallow: %s\n", qPrintable(instance.reason()));
        Dialogs::alert(QStringLiteral("Tallow"), instance.reason());
        return 1;
    }

    int rc = 1;
    {
        MainWindow window;
        if (const std::optional<StartupFailure> failure = Global::init(&window)) {
            failure->report();
        } else {
            MyWindowListener listener(&window);
            MyApp(&window).build();
            WindowState state(&window);
            state.show();
            TrayIcon tray(&window);
            QObject::connect(&instance, &SingleInstance::raiseRequested, &tray, &TrayIcon::showWindow);
            ScanAlertRelay alertRelay(&window, &tray);
            QObject::connect(&window, &MainWindow::quitRequested, &listener, &MyWindowListener::quitProgram);
            QObject::connect(&listener, &MyWindowListener::closingToMinimize, &tray, &TrayIcon::onClosingToMinimize);
            // Written before the event loop ends, while every page still exists.
            QObject::connect(&listener, &MyWindowListener::programEnding, &state, &WindowState::save);
            QObject::connect(&app, &QCoreApplication::aboutToQuit, &state, &WindowState::save);
            if (windowShown)
                windowShown(&window);
            rc = QApplication::exec();
        }
        // Controllers and services go before the window and the application object, and the
        // database is closed after them (a clean close folds the write-ahead log back in).
        ServiceRegistry::clear();
        HiDBManager::closeAll();
    }
    // With the window gone: workers told to stop may still be in a socket wait; they signal
    // this thread as they end, which must not meet the application object half destroyed.
    if (!WorkerThread::waitForAll(kWorkerEndWaitMs))
        Logger::log(QStringLiteral("退出时仍有工作线程未结束"));
    return rc;
}
