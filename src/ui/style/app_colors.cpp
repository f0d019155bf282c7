/*
 * Takes a scheme colour, or a substitute when it is not valid, and sets its opacity to a half. The
 * theme is read on each call, so a caller that keeps the result must ask again after a theme
 * change.
 */
#include "style/app_colors.h"

#include "style/app_theme.h"
#include "style/theme.h"

QColor AppColors::settingPageMainBackgroundColor()
{
    const AppColorScheme &s = Theme::instance()->scheme();
    return AppTheme::withAlpha(s.surfaceVariant.isValid() ? s.surfaceVariant : s.surface, 0.5);
}

QColor AppColors::navigationVerticalDividerColor()
{
    const AppColorScheme &s = Theme::instance()->scheme();
    return AppTheme::withAlpha(s.tertiary.isValid() ? s.tertiary : s.secondary, 0.5);
}
