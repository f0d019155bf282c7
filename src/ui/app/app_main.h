#pragma once

#include <functional>

class MainWindow;

// The program from start to end; main() is only a call of run().
class AppMain final {
public:
    // Called once the window is shown (the start-up benchmark watches for its first frame).
    using WindowShown = std::function<void(MainWindow *window)>;

    // Start-up, the window's run and the end. Returns the process exit code: 1 when the
    // start-up failed (after the operator has seen why), else the event loop's code.
    static int run(int &argc, char **argv, const WindowShown &windowShown = {});

    // True when a window can be opened: a display, or a platform chosen in QT_QPA_PLATFORM.
    static bool hasDisplay();
};
