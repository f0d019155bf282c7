#include "app/app_main.h"

#include <QGuiApplication>

#include <cstdio>
#include <cstring>

// Both come from the project's version and app id (packaging/CMakeLists.txt), so that the program
// and its package can never disagree.
#if !defined(TALLOW_VERSION) || !defined(TALLOW_APP_ID)
#error "TALLOW_VERSION and TALLOW_APP_ID are defined for this target in packaging/CMakeLists.txt"
#endif

int main(int argc, char *argv[])
{
    // Answered before any window, display check or settings: installers and scripts ask it on
    // machines without a desktop session.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("tallow %s\n", TALLOW_VERSION);
            return 0;
        }
    }
    // Lets the desktop match the program's windows to its launcher entry and icon.
    QGuiApplication::setDesktopFileName(QStringLiteral(TALLOW_APP_ID));
    return AppMain::run(argc, argv);
}
