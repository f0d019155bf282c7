#pragma once

#include <QString>

#include <optional>

// Light, dark, or whatever the operating system prefers.
enum class ThemeMode { Light, Dark, System };

namespace ThemeModes {

// The names the settings show: "Light", "Dark", "System".
QString name(ThemeMode mode);
std::optional<ThemeMode> fromName(const QString &name);
// The text kept in the settings store: "light", "dark", "system".
QString storedValue(ThemeMode mode);
std::optional<ThemeMode> fromStoredValue(const QString &value);

} // namespace ThemeModes
