/*
 * Binds the ShortcutList actions registered here to slots that act on the home page, the
 * navigator, the help list or the window. The constructor makes the QShortcut objects through
 * _add. After that the slots look up the page and the navigator afresh on each call, because
 * neither is held as a member. Search and rescan go through _showHome and so switch pages first,
 * while page selection and export use _homePage and leave the page on display as it is.
 */
#include "app/window_shortcuts.h"

#include "app/main_window.h"
#include "app/sheet_keyboard.h"
#include "app/shortcut_help.h"
#include "mvvm/main/main_view_model.h"
#include "mvvm/pc_home/pc_home_controller.h"
#include "mvvm/pc_home/pc_home_page.h"
#include "mvvm/pc_home/widgets/home_header_row.h"
#include "mvvm/pc_home/widgets/pc_data_grid.h"
#include "mvvm/pc_home/widgets/pc_search_widget.h"
#include "mvvm/pc_navigator/pc_navigator_controller.h"
#include "service/service_registry.h"
#include "utils/logger.h"

#include <QLineEdit>
#include <QShortcut>

WindowShortcuts::WindowShortcuts(MainWindow *window) : QObject(window), m_window(window)
{
    using A = ShortcutList::Action;
    _add(A::Search, &WindowShortcuts::focusSearch);
    _add(A::Rescan, &WindowShortcuts::rescan);
    _add(A::SelectPage, &WindowShortcuts::selectPage);
    _add(A::Export, &WindowShortcuts::exportTable);
    _add(A::Settings, &WindowShortcuts::openSettings);
    _add(A::Help, &WindowShortcuts::showHelp);
    _add(A::Quit, &WindowShortcuts::_quit);
}

void WindowShortcuts::_add(ShortcutList::Action action, void (WindowShortcuts::*slot)())
{
    // The window is the parent: it owns the shortcut, and Qt::WindowShortcut is judged against it,
    // so the keys answer while this window is active.
    auto *shortcut = new QShortcut(ShortcutList::keys(action), m_window);
    shortcut->setContext(Qt::WindowShortcut);
    connect(shortcut, &QShortcut::activated, this, slot);
    m_shortcuts.insert(action, shortcut);
}

bool WindowShortcuts::_sheetOpen() const
{
    return SheetKeyboard::topSheet(m_window) != nullptr;
}

PcHomePage *WindowShortcuts::_homePage() const
{
    return m_window->findChild<PcHomePage *>();
}

PcHomePage *WindowShortcuts::_showHome()
{
    if (!ServiceRegistry::isPrepared<PcNavigatorController>())
        return nullptr;
    ServiceRegistry::find<PcNavigatorController>()->handleScreenChanged(PcNavigatorController::kHome);
    // The lookup runs after the switch, so it sees the children the window has by then.
    return _homePage();
}

void WindowShortcuts::focusSearch()
{
    if (_sheetOpen())
        return;
    PcHomePage *page = _showHome();
    if (!page)
        return;
    QLineEdit *field = page->headerRow()->search()->lineEdit();
    field->setFocus(Qt::ShortcutFocusReason);
    // With the old text selected, the next typed character replaces it.
    field->selectAll();
}

void WindowShortcuts::rescan()
{
    if (_sheetOpen())
        return;
    if (PcHomePage *page = _showHome()) {
        Logger::log(QStringLiteral("快捷键: 重新扫描"));
        page->controller()->reScan();
    }
}

void WindowShortcuts::selectPage()
{
    if (_sheetOpen())
        return;
    PcHomePage *page = _homePage();
    // Only the rows in sight: the home page must be the one shown.
    if (page && page->isVisible())
        page->grid()->setPageChecked(true);
}

void WindowShortcuts::exportTable()
{
    if (_sheetOpen())
        return;
    // There is no visibility test here, unlike in selectPage: export runs with another page on
    // display, as long as the home page exists.
    if (PcHomePage *page = _homePage())
        page->controller()->exportTable();
}

void WindowShortcuts::openSettings()
{
    if (_sheetOpen())
        return;
    // The main view model is used only when no navigator is prepared; with neither, the key does
    // nothing.
    if (ServiceRegistry::isPrepared<PcNavigatorController>())
        ServiceRegistry::find<PcNavigatorController>()->handleScreenChanged(PcNavigatorController::kSetting);
    else if (ServiceRegistry::isPrepared<MainViewModel>())
        ServiceRegistry::find<MainViewModel>()->changeIndex(MainViewModel::kSetting);
}

void WindowShortcuts::showHelp()
{
    ShortcutHelp::showOver(m_window);
}

void WindowShortcuts::_quit()
{
    Logger::log(QStringLiteral("快捷键: 退出程序"));
    m_window->requestQuit();
}
