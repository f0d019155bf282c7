/*
 * Assembles the window's contents, opening the first route last, once the bindings and the page
 * stack exist.
 */
#include "app/my_app.h"

#include "app/main_window.h"
#include "app/window_shortcuts.h"
#include "app/window_title.h"
#include "feedback/dialogs.h"
#include "mvvm/binding/initial_binding.h"
#include "mvvm/routes/app_navigator.h"
#include "mvvm/routes/app_routes.h"
#include "service/place_service.h"

#include <QGuiApplication>

MyApp::MyApp(MainWindow *window) : m_window(window) {}

AppNavigator *MyApp::build()
{
    QGuiApplication::setApplicationDisplayName(kTitle);
    // The window outlives this object, so a repeated build() finds the existing title helper
    // instead of adding a second.
    if (!m_window->findChild<WindowTitle *>(QString(), Qt::FindDirectChildrenOnly))
        new WindowTitle(m_window, PlaceService::to());
    Dialogs::setParentWindow(m_window);
    if (!m_window->findChild<WindowShortcuts *>(QString(), Qt::FindDirectChildrenOnly))
        new WindowShortcuts(m_window);

    // Runs before the navigator opens a route, so pages find their dependencies registered.
    InitialBinding().dependencies();
    auto *navigator = new AppNavigator;
    m_window->setRootView(navigator);
    navigator->offAllNamed(AppRoutes::initial);
    return navigator;
}
