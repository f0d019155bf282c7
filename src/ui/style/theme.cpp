#include "style/theme.h"

#include "style/app_theme.h"
#include "utils/hi_cache.h"

#include <QApplication>
#include <QPointer>
#include <QStyleFactory>

Theme *Theme::instance()
{
    // Owned by the application object: palettes and fonts die with it.
    static QPointer<Theme> theme;
    if (!theme)
        theme = new Theme(QCoreApplication::instance());
    return theme;
}

Theme::Theme(QObject *parent) : QObject(parent), m_platformPalette(QGuiApplication::palette()) {}

void Theme::init()
{
    apply(storedMode().value_or(ThemeMode::System));
}

std::optional<ThemeMode> Theme::storedMode()
{
    const std::optional<QString> stored = HiCache::getInstance()->getString(kThemeModeKey);
    if (!stored)
        return std::nullopt;
    return ThemeModes::fromStoredValue(*stored);
}

void Theme::setMode(ThemeMode mode)
{
    apply(mode);
    HiCache::getInstance()->setString(kThemeModeKey, ThemeModes::storedValue(mode));
}

void Theme::apply(ThemeMode mode)
{
    m_mode = mode;
    applyScheme();
    emit changed();
}

bool Theme::isDark() const
{
    switch (m_mode) {
    case ThemeMode::Light:
        return false;
    case ThemeMode::Dark:
        return true;
    case ThemeMode::System:
        break;
    }
    return systemPrefersDark();
}

const AppColorScheme &Theme::scheme() const
{
    return isDark() ? AppTheme::flexDark() : AppTheme::flexLight();
}

bool Theme::systemPrefersDark() const
{
    if (m_systemDarkProbe)
        return m_systemDarkProbe();
    return m_platformPalette.color(QPalette::Window).lightness() <
           m_platformPalette.color(QPalette::WindowText).lightness();
}

void Theme::setSystemDarkProbe(std::function<bool()> probe)
{
    m_systemDarkProbe = std::move(probe);
}

void Theme::applyScheme()
{
    auto *app = qobject_cast<QApplication *>(QCoreApplication::instance());
    if (!app)
        return;
    if (!m_styleInstalled) {
        // Fusion draws every control from the palette, so both themes look the same on
        // every platform.
        if (QStyle *fusion = QStyleFactory::create(QStringLiteral("Fusion")))
            QApplication::setStyle(fusion);
        QApplication::setFont(AppTheme::font());
        m_styleInstalled = true;
    }
    const AppColorScheme &s = scheme();
    QApplication::setPalette(AppTheme::palette(s));
    app->setStyleSheet(AppTheme::styleSheet(s));
}
