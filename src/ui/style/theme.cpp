/*
 * Holds the current theme mode and pushes the matching colours into the application. Mode changes
 * go through apply(), which records the mode, installs palette and style sheet from the scheme it
 * selects, then signals the views. setMode() adds the write to the settings store that init()
 * reads at start-up. Style and font are set once, on the first pass.
 */
#include "style/theme.h"

#include "style/app_theme.h"
#include "style/icons.h"
#include "utils/hi_cache.h"
#include "utils/logger.h"

#include <QApplication>
#include <QFileInfo>
#include <QPointer>
#include <QStyleFactory>

Theme *Theme::instance()
{
    // Owned by the application object: palettes and fonts die with it.
    static QPointer<Theme> theme;
    // The pointer clears itself when the application object is destroyed, so a later application
    // gets a new theme.
    if (!theme)
        theme = new Theme(QCoreApplication::instance());
    return theme;
}

// Taken here because applyScheme() later overwrites the application palette; systemPrefersDark()
// would otherwise judge our own colours.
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
    // Unknown text gives no mode, so init() falls back to System.
    return ThemeModes::fromStoredValue(*stored);
}

void Theme::setMode(ThemeMode mode)
{
    apply(mode);
    HiCache::getInstance()->setString(kThemeModeKey, ThemeModes::storedValue(mode));
}

void Theme::apply(ThemeMode mode)
{
    // scheme() reads m_mode, so it is set first; listeners run last and find the new colours
    // installed.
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

QString Theme::dropDownArrow(const AppColorScheme &s)
{
    // A style sheet takes pictures from files only: the arrow in the theme's colour is drawn
    // once per theme into a folder that lives as long as the application.
    if (!m_pictures) {
        // A folder that failed is kept as well, so the failure is logged once and not retried.
        m_pictures = std::make_unique<QTemporaryDir>();
        if (!m_pictures->isValid())
            Logger::log(QStringLiteral("主题图片目录创建失败: ") + m_pictures->errorString());
    }
    if (!m_pictures->isValid())
        return {};
    const QString path =
        m_pictures->filePath(s.dark ? QStringLiteral("drop_down_dark.png") : QStringLiteral("drop_down_light.png"));
    if (QFileInfo::exists(path))
        return path;
    // 14 logical pixels at the default ratio of 2 are written as a 28 by 28 picture.
    if (!Icons::pixmap(QString::fromLatin1(Icons::kChevronDown), 14, s.onSurfaceVariant).save(path)) {
        Logger::log(QStringLiteral("主题图片写入失败: ") + path);
        return {};
    }
    return path;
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
    app->setStyleSheet(AppTheme::styleSheet(s, dropDownArrow(s)));
}
