#pragma once

#include <QKeySequence>
#include <QList>
#include <QString>

class QWidget;

// The program's keyboard shortcuts in one place: what the window installs, what the help
// sheet (F1) lists and what the tooltips of the buttons name.
class ShortcutList final {
public:
    enum class Action { Search, Rescan, CloseSheet, SelectPage, Export, Settings, Quit, Help };

    struct Entry {
        Action action;
        QKeySequence keys;
        QString descriptionKey; // translation key of what it does
    };

    static const QList<Entry> &entries();
    static QKeySequence keys(Action action);
    // The keys as the platform writes them ("Ctrl+E").
    static QString keysText(Action action);

    // Sets the tooltip "<translated text> (<keys>)" on `widget`, again after every language
    // change while the widget lives.
    static void bindToolTip(QWidget *widget, const QString &textKey, Action action);
};
