#pragma once

#include <QIcon>
#include <QToolButton>

// The flat icon buttons of the settings lists: the delete icon in the theme's error colour,
// or any icon (the current-farm mark). 22 logical pixels unless told otherwise.
class SettingIconButton final {
public:
    static constexpr int kIconSize = 22;

    static QToolButton *make(const QIcon &icon, const QString &objectName, int size = kIconSize,
                             QWidget *parent = nullptr);
    static QToolButton *makeDelete(const QString &objectName, QWidget *parent = nullptr);
};
