/*
 * Derives two complete colour schemes from small sets of seed colours and turns a scheme into what
 * Qt widgets consume: a palette and a style sheet. generate() builds on the colour arithmetic here
 * (blend, luminance, contrast), so text colours follow from their backgrounds instead of being
 * listed. The light and dark schemes are each built on first use and then shared. The font
 * functions stand apart from the colours and put together a list of families with fallbacks for
 * Chinese text.
 */
#include "style/app_theme.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QGuiApplication>

#include <cmath>

namespace {

// The scheme colours each theme is generated from.
struct SchemeSeed {
    // Packed as 0xAARRGGBB and read with QColor::fromRgba(), which keeps the alpha byte: a value
    // written without the leading FF would come out fully transparent.
    QRgb primary;
    QRgb primaryContainer;
    QRgb secondary;
    QRgb secondaryContainer;
    QRgb tertiary;
    QRgb tertiaryContainer;
    QRgb appBar;
    QRgb error;
};

// The values are matched to the fields by position, so a field added or moved in SchemeSeed must
// be added or moved in both seeds.
constexpr SchemeSeed kLightSeed{0xFFDDDCE9, 0xFFEDEDED, 0xFF000000, 0xFFFFFFFF,
                                0xFF333333, 0xFFDDDCE9, 0xFFFFFFFF, 0xFFB00020};
constexpr SchemeSeed kDarkSeed{0xFF9FC9FF, 0xFF00325B, 0xFFFFB59D, 0xFF872100,
                               0xFF86D2E1, 0xFF004E59, 0xFF872100, 0xFFCF6679};

// The order of the steps matters: the on-colours need the seed colours, the surfaces need primary,
// and errorText is measured against two finished surfaces.
AppColorScheme generate(const SchemeSeed &seed, bool dark)
{
    AppColorScheme s;
    s.dark = dark;
    s.primary = QColor::fromRgba(seed.primary);
    s.primaryContainer = QColor::fromRgba(seed.primaryContainer);
    s.secondary = QColor::fromRgba(seed.secondary);
    s.secondaryContainer = QColor::fromRgba(seed.secondaryContainer);
    s.tertiary = QColor::fromRgba(seed.tertiary);
    s.tertiaryContainer = QColor::fromRgba(seed.tertiaryContainer);
    s.appBar = QColor::fromRgba(seed.appBar);
    s.error = QColor::fromRgba(seed.error);

    s.onPrimary = AppTheme::contrastOn(s.primary);
    s.onPrimaryContainer = AppTheme::contrastOn(s.primaryContainer);
    s.onSecondary = AppTheme::contrastOn(s.secondary);
    s.onSecondaryContainer = AppTheme::contrastOn(s.secondaryContainer);
    s.onTertiary = AppTheme::contrastOn(s.tertiary);
    s.onTertiaryContainer = AppTheme::contrastOn(s.tertiaryContainer);
    s.onAppBar = AppTheme::contrastOn(s.appBar);
    s.onError = AppTheme::contrastOn(s.error);

    // Surfaces: a neutral base tinted with the primary colour. Every surface sits at the
    // same tint; the scaffold behind them at half of it, the variant panels a step above.
    const QColor base = dark ? QColor(0x12, 0x12, 0x12) : QColor(Qt::white);
    const double level = AppTheme::kBlendLevel / 100.0;
    // The light theme takes half the share of primary that the dark one does, for the surface as
    // for the background.
    s.surface = AppTheme::blend(base, s.primary, dark ? level : level / 2);
    s.background = AppTheme::blend(base, s.primary, dark ? level / 2 : level / 4);
    // For the light seed, white moves 0.6 of the way to #DDDCE9: red goes 255 - 34 * 0.6 = 234.6,
    // rounded to 235, and the whole colour becomes #EBEAF2.
    s.surfaceVariant = AppTheme::blend(base, s.primary, dark ? 0.2 : 0.6);
    s.onSurface = dark ? QColor(0xE3, 0xE2, 0xE6) : QColor(0x1B, 0x1B, 0x1F);
    s.onSurfaceVariant = dark ? QColor(0xC6, 0xC6, 0xD0) : QColor(0x46, 0x46, 0x4F);
    s.outline = dark ? QColor(0x90, 0x90, 0x9A) : QColor(0x77, 0x76, 0x7F);
    s.inversePrimary = AppTheme::blend(s.primary, dark ? QColor(Qt::black) : QColor(0x1B, 0x1B, 0x1F), 0.55);
    s.shadow = QColor(Qt::black);
    // Light: a white sheet over a page shaded like the usual modal barrier. Dark: the page
    // behind shaded deeper and the sheet a tint above the page's panels, or the near-black
    // sheet would melt into the near-black page.
    s.surfaceRaised = dark ? AppTheme::blend(base, s.primary, 0.2) : base;
    s.scrim = AppTheme::withAlpha(QColor(Qt::black), dark ? 0.75 : 0.54);
    s.errorText = s.error;
    const QColor paper = dark ? QColor(Qt::white) : QColor(Qt::black);
    // Moves the error colour towards black or white in steps of 5 % until it reaches 4.5 to 1 on
    // both surfaces. Each step starts from s.error, so the shares do not pile up, and step 20 is
    // plain black or white, which bounds the loop. The light seed's red has about 7.3 to 1 on
    // white and stays as it is; the dark one starts near 3.4 to 1 and is lightened.
    for (int step = 1; step <= 20 && (AppTheme::contrastRatio(s.errorText, s.surfaceRaised) < 4.5 ||
                                      AppTheme::contrastRatio(s.errorText, s.surfaceVariant) < 4.5);
         ++step)
        s.errorText = AppTheme::blend(s.error, paper, step * 0.05);
    return s;
}

// Drop-downs read as fields, like the text inputs, and their lists pick with the accent, like
// menus: Fusion would paint them as gradient buttons in the button colour instead.
QString dropDownSheet(const AppColorScheme &s, const QColor &border, const QString &arrow)
{
    const auto css = [](const QColor &c) { return AppTheme::css(c); };
    // The light theme's primary is a pale grey that would hardly show as a border, so its text
    // colour serves as the accent.
    const QColor accent = s.dark ? s.primary : s.onSurface;
    // With focus the border grows from 1 to 2 pixels and the padding shrinks by 1 (1 + 4 = 2 + 3),
    // so the text does not shift.
    QString sheet = QStringLiteral(R"(
QComboBox { background-color: %1; color: %2; border: 1px solid %3; border-radius: 4px; padding: 4px 8px; }
QComboBox:hover { border-color: %4; }
QComboBox:focus, QComboBox:on { border: 2px solid %4; padding: 3px 7px; }
QComboBox:disabled { color: %5; border-color: %6; }
QComboBox QAbstractItemView { background-color: %1; color: %2; border: 1px solid %6; outline: 0; padding: 2px;
    selection-background-color: %7; selection-color: %8; }
QComboBox::item:selected { background-color: %7; color: %8; }
)")
                        .arg(css(s.surface), css(s.onSurface), css(border), css(accent))
                        .arg(css(AppTheme::withAlpha(s.onSurface, 0.38)), css(AppTheme::withAlpha(s.outline, 0.5)))
                        .arg(css(s.primary), css(s.onPrimary));
    // Without a picture the base style draws its own arrow, on a button of its own.
    if (!arrow.isEmpty()) {
        // The picture's path fills a separate string with its own %1, after the colours are in
        // place, and is quoted so that a path with spaces stays one value.
        sheet += QStringLiteral("QComboBox::drop-down { border: none; width: 24px; }\n"
                                "QComboBox::down-arrow { image: url(\"%1\"); width: 14px; height: 14px; }\n")
                     .arg(arrow);
    }
    return sheet;
}

} // namespace

QString AppTheme::css(const QColor &c)
{
    // The short form carries no alpha, so it serves opaque colours only; white at half opacity
    // becomes "rgba(255, 255, 255, 0.500)".
    if (c.alpha() == 255)
        return c.name(QColor::HexRgb);
    return QStringLiteral("rgba(%1, %2, %3, %4)")
        .arg(c.red())
        .arg(c.green())
        .arg(c.blue())
        .arg(QString::number(c.alphaF(), 'f', 3));
}

const AppColorScheme &AppTheme::flexLight()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid for callers that hold on to it.
    static const AppColorScheme scheme = generate(kLightSeed, false);
    return scheme;
}

const AppColorScheme &AppTheme::flexDark()
{
    static const AppColorScheme scheme = generate(kDarkSeed, true);
    return scheme;
}

QColor AppTheme::withAlpha(const QColor &color, double opacity)
{
    QColor c = color;
    // Replaces the alpha instead of multiplying it: a colour already at 0.5 given 0.5 stays at
    // 0.5.
    c.setAlphaF(static_cast<float>(opacity));
    return c;
}

QColor AppTheme::blend(const QColor &base, const QColor &over, double amount)
{
    // An amount of 0 gives base and 1 gives over, alpha included. For example, 18 towards 159 at
    // 0.2 is 18 + 28.2 = 46.2, rounded to 46.
    auto mix = [amount](int a, int b) { return qRound(a + (b - a) * amount); };
    return QColor(mix(base.red(), over.red()), mix(base.green(), over.green()), mix(base.blue(), over.blue()),
                  mix(base.alpha(), over.alpha()));
}

double AppTheme::luminance(const QColor &color)
{
    // Relative luminance, as the contrast rules of the web define it.
    auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    // The weights add up to 1, so black gives 0 and white gives 1; green counts the most because
    // the eye is most sensitive to it.
    return 0.2126 * channel(color.redF()) + 0.7152 * channel(color.greenF()) + 0.0722 * channel(color.blueF());
}

double AppTheme::contrastRatio(const QColor &text, const QColor &background)
{
    // A translucent text shows the background through it.
    const QColor seen = blend(background, QColor(text.red(), text.green(), text.blue()), text.alphaF());
    const double a = luminance(seen), b = luminance(background);
    // The lighter one goes on top, so the result runs from 1 for equal colours to 1.05 / 0.05 = 21
    // for black on white, whichever of the two is the text.
    return (qMax(a, b) + 0.05) / (qMin(a, b) + 0.05);
}

QColor AppTheme::contrastOn(const QColor &background)
{
    // At 0.179 both choices are about equal: black gives 0.229 / 0.05 = 4.58 and white 1.05 /
    // 0.229 = 4.59. Above it black reads better, below it white.
    return luminance(background) > 0.179 ? QColor(Qt::black) : QColor(Qt::white);
}

QPalette AppTheme::palette(const AppColorScheme &s)
{
    QPalette p;
    // Active and inactive get the same colour, so a window does not change its look when it loses
    // the focus. The disabled group is filled separately further down.
    auto setBoth = [&p](QPalette::ColorRole role, const QColor &c) {
        p.setColor(QPalette::Active, role, c);
        p.setColor(QPalette::Inactive, role, c);
    };
    setBoth(QPalette::Window, s.background);
    setBoth(QPalette::WindowText, s.onSurface);
    setBoth(QPalette::Base, s.surface);
    setBoth(QPalette::AlternateBase, blend(s.surface, s.surfaceVariant, 0.5));
    setBoth(QPalette::Text, s.onSurface);
    setBoth(QPalette::PlaceholderText, withAlpha(s.onSurfaceVariant, 0.7));
    setBoth(QPalette::Button, s.primaryContainer);
    setBoth(QPalette::ButtonText, s.onPrimaryContainer);
    setBoth(QPalette::BrightText, s.error);
    setBoth(QPalette::Highlight, s.primary);
    setBoth(QPalette::HighlightedText, s.onPrimary);
    setBoth(QPalette::ToolTipBase, s.onSurface);
    setBoth(QPalette::ToolTipText, s.surface);
    // The light theme's pale primary would be lost as link text on a light surface, so it uses
    // fixed link colours instead.
    setBoth(QPalette::Link, s.dark ? s.primary : QColor(0x1F, 0x5F, 0xBF));
    setBoth(QPalette::LinkVisited, s.dark ? blend(s.primary, s.onSurfaceVariant, 0.45) : QColor(0x6A, 0x3F, 0xA0));
    setBoth(QPalette::Light, s.primaryContainer.lighter(150));
    setBoth(QPalette::Midlight, s.primaryContainer.lighter(115));
    setBoth(QPalette::Mid, s.outline);
    setBoth(QPalette::Dark, s.outline.darker(150));
    setBoth(QPalette::Shadow, s.shadow);

    // Disabled: the same roles, faded as the design system fades them.
    const QColor disabledText = withAlpha(s.onSurface, 0.38);
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText,
                                     QPalette::HighlightedText, QPalette::PlaceholderText}) {
        // Highlighted text is faded too, to go with the faint disabled highlight set below.
        p.setColor(QPalette::Disabled, role, disabledText);
    }
    p.setColor(QPalette::Disabled, QPalette::Window, s.background);
    p.setColor(QPalette::Disabled, QPalette::Base, s.surface);
    p.setColor(QPalette::Disabled, QPalette::Button, withAlpha(s.onSurface, 0.12));
    p.setColor(QPalette::Disabled, QPalette::Highlight, withAlpha(s.onSurface, 0.12));
    for (QPalette::ColorRole role :
         {QPalette::AlternateBase, QPalette::ToolTipBase, QPalette::ToolTipText, QPalette::Link, QPalette::LinkVisited,
          QPalette::BrightText, QPalette::Light, QPalette::Midlight, QPalette::Mid, QPalette::Dark, QPalette::Shadow}) {
        // Copies the active colour, so this must come after the setBoth() calls; a role moved out
        // of this list needs a disabled colour of its own.
        p.setColor(QPalette::Disabled, role, p.color(QPalette::Active, role));
    }
    return p;
}

QString AppTheme::styleSheet(const AppColorScheme &s, const QString &dropDownArrow)
{
    // Mixed into a solid colour instead of laid over the button. In the light theme #EDEDED moves
    // towards black: 237 * 0.92 = 218 gives #DADADA for hover, and 237 * 0.84 = 199 gives #C7C7C7
    // for pressed.
    const QColor hover = blend(s.primaryContainer, s.onPrimaryContainer, 0.08);
    const QColor pressed = blend(s.primaryContainer, s.onPrimaryContainer, 0.16);
    const QColor inputBorder = s.dark ? s.outline : QColor(Qt::black);
    // The numbers decide which colour goes where, not their place in the text: %18 stands before
    // %17, and %11 and %12 are used in several rules. The tooltip takes the surface as its text
    // and the text colour as its ground, the reverse of the page.
    QString sheet = QStringLiteral(R"(
QToolTip { color: %1; background-color: %2; border: none; border-radius: 4px; padding: 4px 8px; }
QPushButton { background-color: %3; color: %4; border: none; border-radius: 18px; padding: 8px 18px; min-height: 20px; }
QPushButton:hover { background-color: %5; }
QPushButton:pressed { background-color: %6; }
QPushButton:disabled { background-color: %7; color: %8; }
QPushButton[flat="true"] { background-color: transparent; color: %9; }
QPushButton[flat="true"]:hover { background-color: %10; }
QLineEdit, QPlainTextEdit, QTextEdit, QSpinBox, QDoubleSpinBox, QTimeEdit {
    background-color: %11; color: %12; border: 1px solid %13; border-radius: 4px; padding: 6px 8px;
    selection-background-color: %14; selection-color: %15; }
QLineEdit:focus, QPlainTextEdit:focus, QTextEdit:focus, QSpinBox:focus, QDoubleSpinBox:focus, QTimeEdit:focus {
    border: 2px solid %16; }
QHeaderView::section { background-color: %18; color: %12; border: none; border-bottom: 1px solid %17; padding: 6px; }
QTableView { gridline-color: %19; }
QMenu { background-color: %11; color: %12; border: 1px solid %19; border-radius: 6px; padding: 4px; }
QMenu::item { padding: 6px 20px; border-radius: 4px; }
QMenu::item:selected { background-color: %14; color: %15; }
QScrollBar:vertical { background: transparent; width: 10px; margin: 0; }
QScrollBar:horizontal { background: transparent; height: 10px; margin: 0; }
QScrollBar::handle { background: %20; border-radius: 5px; min-width: 24px; min-height: 24px; }
QScrollBar::add-line, QScrollBar::sub-line { width: 0; height: 0; }
QScrollBar::add-page, QScrollBar::sub-page { background: transparent; }
)");
    // Each arg() call fills the lowest numbers still open, so the groups must stay in this order:
    // 2 + 4 + 2 + 2 + 5 + 3 + 2 colours for %1 to %20. A colour added in the middle shifts the
    // numbers after it.
    const QString common =
        sheet.arg(css(s.surface), css(s.onSurface))
            .arg(css(s.primaryContainer), css(s.onPrimaryContainer), css(hover), css(pressed))
            .arg(css(withAlpha(s.onSurface, 0.12)), css(withAlpha(s.onSurface, 0.38)))
            .arg(css(s.dark ? s.primary : s.onSurface), css(withAlpha(s.onSurface, 0.08)))
            .arg(css(s.surface), css(s.onSurface), css(inputBorder), css(s.primary), css(s.onPrimary))
            .arg(css(s.dark ? s.primary : s.onSurface), css(s.outline), css(s.surfaceVariant))
            .arg(css(withAlpha(s.outline, 0.35)), css(withAlpha(s.onSurfaceVariant, 0.45)));
    // The drop-down rules come already filled in and are joined afterwards, since their own
    // numbering starts at %1 again.
    return common + dropDownSheet(s, inputBorder, dropDownArrow);
}

QStringList AppTheme::fontFamilies()
{
    // The order is the preference: Qt takes a character from the first family that has it and
    // turns to later ones for what is missing.
    QStringList families{QString::fromLatin1(kFontFamily)};
    // The face the system's default font resolves to: an alias such as "Sans Serif" would
    // not match inside a family list and let the CJK face below take over Latin text.
    const QString system = QFontInfo(QFontDatabase::systemFont(QFontDatabase::GeneralFont)).family();
    // Left out when it could not be resolved or is the program's own family already.
    if (!system.isEmpty() && !families.contains(system))
        families << system;
    // Faces that carry Chinese, for systems whose default face does not.
    for (const char *cjk : {"Microsoft YaHei", "PingFang SC", "Noto Sans CJK SC", "WenQuanYi Micro Hei"}) {
        const QString name = QString::fromLatin1(cjk);
        // The system face may itself be one of these; it then keeps its earlier place and is not
        // listed twice.
        if (!families.contains(name))
            families << name;
    }
    return families;
}

QFont AppTheme::font()
{
    QFont f;
    f.setFamilies(fontFamilies());
    // Set in pixels, so the size does not depend on the screen's dots per inch as a point size
    // would.
    f.setPixelSize(kFontPixelSize);
    // Guides Qt's choice towards a sans-serif face if none of the listed families is installed.
    f.setStyleHint(QFont::SansSerif);
    return f;
}
