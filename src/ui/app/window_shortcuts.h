#pragma once

#include "widget/shortcut_list.h"

#include <QMap>
#include <QObject>

class MainWindow;
class PcHomePage;
class QShortcut;

// The keyboard shortcuts of the main window (ShortcutList). They act on the desktop shell:
// the home page's search, rescan, page selection and export, the settings page, the list of
// shortcuts and the end of the program. While a sheet shows, the page behind it takes no
// input: only the list of shortcuts and Quit answer then (Escape is the sheets' own,
// SheetKeyboard). A field that uses a key itself (Ctrl+A in a text field) keeps it.
class WindowShortcuts final : public QObject {
    Q_OBJECT
public:
    explicit WindowShortcuts(MainWindow *window);

    QShortcut *shortcut(ShortcutList::Action action) const { return m_shortcuts.value(action); }

    // What each shortcut does, callable on its own.
    void focusSearch();
    void rescan();
    void selectPage();
    void exportTable();
    void openSettings();
    void showHelp();

private:
    void _add(ShortcutList::Action action, void (WindowShortcuts::*slot)());
    void _quit();
    bool _sheetOpen() const;
    // The desktop home page, shown first (nullptr in the compact layout).
    PcHomePage *_showHome();
    PcHomePage *_homePage() const;

    MainWindow *m_window;
    QMap<ShortcutList::Action, QShortcut *> m_shortcuts;
};
