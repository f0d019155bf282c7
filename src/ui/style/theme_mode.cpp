/*
 * Converts theme modes to and from text; both parsers compare against the text the writers
 * produce, so the two directions cannot drift apart.
 */
#include "style/theme_mode.h"

namespace ThemeModes {

QString name(ThemeMode mode)
{
    switch (mode) {
    case ThemeMode::Light:
        return QStringLiteral("Light");
    case ThemeMode::Dark:
        return QStringLiteral("Dark");
    case ThemeMode::System:
        break;
    }
    return QStringLiteral("System");
}

std::optional<ThemeMode> fromName(const QString &name)
{
    for (ThemeMode m : {ThemeMode::Light, ThemeMode::Dark, ThemeMode::System}) {
        // The match is exact: "dark" finds no mode here, while "Dark" finds none in
        // fromStoredValue().
        if (ThemeModes::name(m) == name)
            return m;
    }
    return std::nullopt;
}

QString storedValue(ThemeMode mode)
{
    // Renaming a mode in name() also changes the stored text, so saved values would stop matching.
    return name(mode).toLower();
}

std::optional<ThemeMode> fromStoredValue(const QString &value)
{
    for (ThemeMode m : {ThemeMode::Light, ThemeMode::Dark, ThemeMode::System}) {
        if (storedValue(m) == value)
            return m;
    }
    return std::nullopt;
}

} // namespace ThemeModes
