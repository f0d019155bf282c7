#pragma once

#include "style/app_color_scheme.h"
#include "style/theme_mode.h"

#include <QLatin1String>
#include <QObject>
#include <QPalette>
#include <QTemporaryDir>

#include <functional>
#include <memory>
#include <optional>

// The theme engine: applies the light or dark theme to the whole application (palette,
// style sheet, font), follows the operating system in "system" mode, and keeps the choice
// in the settings store for the next start.
//
// A switch recolours every open view at once: Qt sends every widget a palette and style
// change; views that paint themselves read scheme() and may also listen to changed().
class Theme final : public QObject {
    Q_OBJECT
public:
    // Where the choice is kept: "light", "dark" or "system".
    static constexpr QLatin1String kThemeModeKey{"themeModeKey"};

    static Theme *instance();

    // Start-up: reads the stored mode (system when none) and applies it. Call once the
    // application object and the settings store exist.
    void init();
    // The mode kept in the settings store, if any.
    static std::optional<ThemeMode> storedMode();

    ThemeMode mode() const { return m_mode; }
    // Applies a mode at once and stores it.
    void setMode(ThemeMode mode);
    // Applies a mode without storing it (start-up, previews, the gallery).
    void apply(ThemeMode mode);

    // The effective brightness: the mode, or for "system" the operating system's preference.
    bool isDark() const;
    const AppColorScheme &scheme() const;

    // Whether the operating system prefers dark: the platform palette's window colour is
    // darker than its text. The platform palette is taken before our own replaces it.
    bool systemPrefersDark() const;
    // Replaces the probe of the system preference (platforms with their own signal, tests).
    void setSystemDarkProbe(std::function<bool()> probe);

signals:
    void changed();

private:
    explicit Theme(QObject *parent);
    void applyScheme();
    QString dropDownArrow(const AppColorScheme &scheme);

    ThemeMode m_mode = ThemeMode::System;
    QPalette m_platformPalette;
    std::function<bool()> m_systemDarkProbe;
    bool m_styleInstalled = false;
    std::unique_ptr<QTemporaryDir> m_pictures;
};
