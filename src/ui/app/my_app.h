#pragma once

#include <QString>

class AppNavigator;
class MainWindow;

// The application object: its title, the keyboard shortcuts, the page stack with the route
// table, and the first route. Language and theme are already in force (ConfigService applied them).
class MyApp final {
public:
    static inline const QString kTitle = QStringLiteral("Tallow");

    explicit MyApp(MainWindow *window);

    // Runs the initial binding and opens the initial route "/main" in the window.
    AppNavigator *build();

private:
    MainWindow *m_window;
};
