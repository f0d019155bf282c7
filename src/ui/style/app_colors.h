#pragma once

#include <QColor>

// Colours derived from the current theme.
class AppColors final {
public:
    // The surface-variant colour at 50 % opacity: the home page's main panel and the
    // settings pages.
    static QColor settingPageMainBackgroundColor();
    // The tertiary colour at 50 % opacity: the divider right of the navigation rail.
    static QColor navigationVerticalDividerColor();
};
