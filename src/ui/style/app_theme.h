#pragma once

#include "style/app_color_scheme.h"

#include <QFont>
#include <QPalette>
#include <QString>
#include <QStringList>

// The two themes of the application, generated from a handful of scheme colours: the
// surfaces are tinted with the primary colour at one blend level, the window background
// (scaffold) at the lowest tint, and every "on" colour is black or white by contrast.
class AppTheme final {
public:
    static constexpr int kBlendLevel = 10;
    static constexpr const char *kFontFamily = "MiSans";

    static const AppColorScheme &flexLight();
    static const AppColorScheme &flexDark();

    static QPalette palette(const AppColorScheme &scheme);
    // Application-wide style sheet for what a palette cannot express (corner radii,
    // outlines, hover and pressed states). `dropDownArrow` is a picture file for the arrow of
    // the drop-downs; without one the base style draws its own.
    static QString styleSheet(const AppColorScheme &scheme, const QString &dropDownArrow = {});

    // "MiSans" where installed, else the system's sans-serif and a CJK face so that Chinese
    // always renders. Text is sized in pixels: the platform's text scale does not apply.
    static QFont font();
    static QStringList fontFamilies();
    static constexpr int kFontPixelSize = 14;

    // Helpers shared by the views that paint themselves.
    static QColor withAlpha(const QColor &color, double opacity);
    static QColor blend(const QColor &base, const QColor &over, double amount);
    static QColor contrastOn(const QColor &background);
    // Relative luminance (0 black .. 1 white) and the contrast ratio of a text colour on an
    // opaque background (1 .. 21; text wants 4.5 or more), as the web's accessibility rules
    // define them.
    static double luminance(const QColor &color);
    static double contrastRatio(const QColor &text, const QColor &background);
    // A colour as a style sheet writes it: "#rrggbb", or rgba(...) when not opaque.
    static QString css(const QColor &color);
};
