/*
 * Drives the process-wide Theme object through its modes and checks what comes out: scheme
 * colours, derived colours, the application palette and font, and the value kept in HiCache. The
 * tests rely on two ways in: setMode() is expected to store the choice, while apply() is expected
 * to switch the theme and leave the store alone. Because Theme outlives each test, init() and
 * cleanup() put the settings, the dark probe and the light theme back around every test run.
 */
#include "settings_sandbox.h"

#include "style/app_colors.h"
#include "style/app_theme.h"
#include "style/theme.h"
#include "mvvm/pc_home/widgets/pc_grid_palette.h"
#include "utils/hi_cache.h"

#include <QApplication>
#include <QLineEdit>
#include <QVBoxLayout>
#include <QtTest>

// Light and dark themes from their scheme colours, the switch recolouring what is open,
// the stored choice, and "system" following the operating system.
class TestTheme final : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        m_sandbox = std::make_unique<SettingsSandbox>();
        Theme::instance()->setSystemDarkProbe({});
    }
    void cleanup()
    {
        // systemFollowsTheOperatingSystem() installs a lambda that refers to its own local
        // variable, which is gone once that test returns. The probe is therefore dropped first,
        // before apply() or anything else can ask it.
        Theme::instance()->setSystemDarkProbe({});
        Theme::instance()->apply(ThemeMode::Light);
        m_sandbox.reset();
    }

    void schemeColours_data();
    void schemeColours();
    void onColoursContrast();
    void textPairsMeetContrast_data();
    void textPairsMeetContrast();
    void derivedColours();
    void switchRecoloursOpenViews();
    void choiceSurvivesRestart_data();
    void choiceSurvivesRestart();
    void nothingStoredMeansSystem();
    void systemFollowsTheOperatingSystem();
    void fontFallsBackToInstalledFaces();

private:
    // Empty outside a test run, and so also while a data function fills its rows.
    std::unique_ptr<SettingsSandbox> m_sandbox;
};

void TestTheme::schemeColours_data()
{
    QTest::addColumn<bool>("dark");
    QTest::addColumn<QString>("role");
    QTest::addColumn<QColor>("expected");
    // The values are 0xAARRGGBB; fromRgba() keeps the alpha byte, where fromRgb() would ignore it.
    // The row name, such as "dark primary", is what a failure report shows.
    const auto row = [](bool dark, const char *role, QRgb argb) {
        QTest::addRow("%s %s", dark ? "dark" : "light", role)
            << dark << QString::fromLatin1(role) << QColor::fromRgba(argb);
    };
    row(false, "primary", 0xFFDDDCE9);
    row(false, "primaryContainer", 0xFFEDEDED);
    row(false, "secondary", 0xFF000000);
    row(false, "secondaryContainer", 0xFFFFFFFF);
    row(false, "tertiary", 0xFF333333);
    row(false, "tertiaryContainer", 0xFFDDDCE9);
    row(false, "appBar", 0xFFFFFFFF);
    row(false, "error", 0xFFB00020);
    row(true, "primary", 0xFF9FC9FF);
    row(true, "primaryContainer", 0xFF00325B);
    row(true, "secondary", 0xFFFFB59D);
    row(true, "secondaryContainer", 0xFF872100);
    row(true, "tertiary", 0xFF86D2E1);
    row(true, "tertiaryContainer", 0xFF004E59);
    row(true, "appBar", 0xFF872100);
    row(true, "error", 0xFFCF6679);
}

void TestTheme::schemeColours()
{
    QFETCH(bool, dark);
    QFETCH(QString, role);
    QFETCH(QColor, expected);
    const AppColorScheme &s = dark ? AppTheme::flexDark() : AppTheme::flexLight();
    // A role name with no entry here yields an invalid QColor from value(), which equals none of
    // the expected colours, so a misspelt row fails instead of passing unseen.
    const QHash<QString, QColor> roles{{"primary", s.primary},     {"primaryContainer", s.primaryContainer},
                                       {"secondary", s.secondary}, {"secondaryContainer", s.secondaryContainer},
                                       {"tertiary", s.tertiary},   {"tertiaryContainer", s.tertiaryContainer},
                                       {"appBar", s.appBar},       {"error", s.error}};
    QCOMPARE(roles.value(role), expected);
}

void TestTheme::onColoursContrast()
{
    // Text on a colour must stay readable: light colours carry black, dark ones white.
    QCOMPARE(AppTheme::flexLight().onPrimary, QColor(Qt::black));
    // The light secondaryContainer is white in the table above (0xFFFFFFFF) and the dark one is
    // 0xFF872100, so the same role has to flip its text colour between the schemes.
    QCOMPARE(AppTheme::flexLight().onSecondaryContainer, QColor(Qt::black));
    QCOMPARE(AppTheme::flexDark().onSecondaryContainer, QColor(Qt::white));
    QCOMPARE(AppTheme::flexDark().onPrimaryContainer, QColor(Qt::white));
    QVERIFY(AppTheme::flexDark().background.lightness() < 50);
    QVERIFY(AppTheme::flexLight().background.lightness() > 240);
    // The scaffold is the least tinted surface.
    QVERIFY(AppTheme::flexDark().background.lightness() <= AppTheme::flexDark().surface.lightness());
}

// Every text the themes draw on a surface reads at 4.5:1 or more (the web's AA level for
// text), in both themes: the scheme's pairs, the application palette's, the machine table's.
void TestTheme::textPairsMeetContrast_data()
{
    QTest::addColumn<bool>("dark");
    QTest::addColumn<QColor>("text");
    QTest::addColumn<QColor>("background");
    for (bool dark : {false, true}) {
        // The theme is applied before the colours are read because PcGridPalette::current() takes
        // no scheme and goes by the applied one. The rows hold copies, so they stay valid after
        // the next switch.
        Theme::instance()->apply(dark ? ThemeMode::Dark : ThemeMode::Light);
        const AppColorScheme &s = Theme::instance()->scheme();
        const QPalette p = AppTheme::palette(s);
        const PcGridPalette grid = PcGridPalette::current();
        const auto row = [dark](const char *name, const QColor &text, const QColor &background) {
            QTest::addRow("%s %s", dark ? "dark" : "light", name) << dark << text << background;
        };
        row("onSurface/surface", s.onSurface, s.surface);
        row("onSurface/background", s.onSurface, s.background);
        row("onSurface/surfaceVariant", s.onSurface, s.surfaceVariant);
        row("onSurface/surfaceRaised", s.onSurface, s.surfaceRaised);
        row("onSurfaceVariant/surface", s.onSurfaceVariant, s.surface);
        row("onSurfaceVariant/surfaceVariant", s.onSurfaceVariant, s.surfaceVariant);
        row("onSurfaceVariant/surfaceRaised", s.onSurfaceVariant, s.surfaceRaised);
        row("onPrimary/primary", s.onPrimary, s.primary);
        row("onPrimaryContainer/primaryContainer", s.onPrimaryContainer, s.primaryContainer);
        row("onSecondary/secondary", s.onSecondary, s.secondary);
        row("onSecondaryContainer/secondaryContainer", s.onSecondaryContainer, s.secondaryContainer);
        row("onTertiary/tertiary", s.onTertiary, s.tertiary);
        row("onTertiaryContainer/tertiaryContainer", s.onTertiaryContainer, s.tertiaryContainer);
        row("onAppBar/appBar", s.onAppBar, s.appBar);
        row("onError/error", s.onError, s.error);
        row("errorText/surface", s.errorText, s.surface);
        row("errorText/surfaceRaised", s.errorText, s.surfaceRaised);
        row("errorText/surfaceVariant", s.errorText, s.surfaceVariant);
        row("palette Text/Base", p.color(QPalette::Text), p.color(QPalette::Base));
        row("palette Text/AlternateBase", p.color(QPalette::Text), p.color(QPalette::AlternateBase));
        row("palette WindowText/Window", p.color(QPalette::WindowText), p.color(QPalette::Window));
        row("palette ButtonText/Button", p.color(QPalette::ButtonText), p.color(QPalette::Button));
        row("palette HighlightedText/Highlight", p.color(QPalette::HighlightedText), p.color(QPalette::Highlight));
        row("palette ToolTipText/ToolTipBase", p.color(QPalette::ToolTipText), p.color(QPalette::ToolTipBase));
        row("palette Link/Base", p.color(QPalette::Link), p.color(QPalette::Base));
        row("table text/body", grid.text, grid.body);
        row("table text/selected row", grid.text, grid.selectedRow);
        row("table header", grid.headerText, grid.header);
    }
    // The loop ends on the dark theme, and Qt Test runs a data function outside init() and
    // cleanup(), so light is restored here.
    Theme::instance()->apply(ThemeMode::Light);
}

void TestTheme::textPairsMeetContrast()
{
    QFETCH(QColor, text);
    QFETCH(QColor, background);
    // Black on white gives the highest possible ratio, 21:1, and equal colours give 1:1. The
    // message prints two decimals, so a ratio of 4.496 fails yet reads 4.50.
    const double ratio = AppTheme::contrastRatio(text, background);
    QVERIFY2(ratio >= 4.5, qPrintable(QStringLiteral("%1 on %2: %3:1").arg(text.name(QColor::HexArgb),
                                                                          background.name(QColor::HexArgb))
                                          .arg(ratio, 0, 'f', 2)));
}

void TestTheme::derivedColours()
{
    Theme::instance()->apply(ThemeMode::Dark);
    const AppColorScheme &s = AppTheme::flexDark();
    // rgb() always reports full opacity, so colour and transparency are compared apart: the same
    // red, green and blue as the scheme colour, and alpha 128 of 255, about half.
    const QColor panel = AppColors::settingPageMainBackgroundColor();
    QCOMPARE(panel.rgb(), s.surfaceVariant.rgb());
    QCOMPARE(panel.alpha(), 128);
    const QColor divider = AppColors::navigationVerticalDividerColor();
    QCOMPARE(divider.rgb(), s.tertiary.rgb());
    QCOMPARE(divider.alpha(), 128);

    // Asking the same function again after the switch shows that the colour comes from the theme
    // in force and is not kept from the first call.
    Theme::instance()->apply(ThemeMode::Light);
    QCOMPARE(AppColors::navigationVerticalDividerColor().rgb(), AppTheme::flexLight().tertiary.rgb());
}

void TestTheme::switchRecoloursOpenViews()
{
    Theme::instance()->apply(ThemeMode::Light);
    QWidget window;
    window.setAutoFillBackground(true);
    auto *layout = new QVBoxLayout(&window);
    auto *edit = new QLineEdit(&window);
    layout->addWidget(edit);
    // The stretch takes the spare height and keeps the edit at the top, so the pixel at 290, 190
    // of the 300 by 200 window is bare background.
    layout->addStretch(1);
    window.resize(300, 200);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    const auto backgroundPixel = [&window] { return QColor(window.grab().toImage().pixel(290, 190)); };
    QCOMPARE(backgroundPixel().rgb(), AppTheme::flexLight().background.rgb());
    QCOMPARE(edit->palette().color(QPalette::Text), AppTheme::flexLight().onSurface);

    Theme::instance()->setMode(ThemeMode::Dark);
    // QTRY_COMPARE grabs the window again and again while events are processed, which gives the
    // palette change time to reach widgets that are already open.
    QTRY_COMPARE(backgroundPixel().rgb(), AppTheme::flexDark().background.rgb());
    QCOMPARE(edit->palette().color(QPalette::Text), AppTheme::flexDark().onSurface);
    QVERIFY(Theme::instance()->isDark());

    Theme::instance()->setMode(ThemeMode::Light);
    QTRY_COMPARE(backgroundPixel().rgb(), AppTheme::flexLight().background.rgb());
}

void TestTheme::choiceSurvivesRestart_data()
{
    QTest::addColumn<ThemeMode>("mode");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("name");
    QTest::newRow("light") << ThemeMode::Light << QStringLiteral("light") << QStringLiteral("Light");
    QTest::newRow("dark") << ThemeMode::Dark << QStringLiteral("dark") << QStringLiteral("Dark");
    QTest::newRow("system") << ThemeMode::System << QStringLiteral("system") << QStringLiteral("System");
}

void TestTheme::choiceSurvivesRestart()
{
    QFETCH(ThemeMode, mode);
    QFETCH(QString, stored);
    QFETCH(QString, name);
    Theme::instance()->setMode(mode);
    // A missing entry becomes an empty string, which matches none of the stored names and so fails
    // the comparison. The stored form is lower case and separate from the displayed name.
    QCOMPARE(HiCache::getInstance()->getString(Theme::kThemeModeKey).value_or(QString()), stored);
    QCOMPARE(ThemeModes::name(Theme::instance()->mode()), name);

    // The running theme is moved away from the chosen mode without storing it: light for dark,
    // dark for light and system. If init() then reports the chosen mode, it can't be a leftover.
    Theme::instance()->apply(mode == ThemeMode::Dark ? ThemeMode::Light : ThemeMode::Dark);
    m_sandbox->restart();
    Theme::instance()->init();
    QCOMPARE(Theme::instance()->mode(), mode);
    QCOMPARE(ThemeModes::fromName(name), std::optional<ThemeMode>(mode));
}

void TestTheme::nothingStoredMeansSystem()
{
    // Starts from dark so that System afterwards can only come from init(). The check that follows
    // also shows that apply() left nothing in the store.
    Theme::instance()->apply(ThemeMode::Dark);
    QVERIFY(!Theme::storedMode());
    Theme::instance()->init();
    QCOMPARE(Theme::instance()->mode(), ThemeMode::System);
    // A value this version does not know is treated as nothing stored.
    HiCache::getInstance()->setString(Theme::kThemeModeKey, QStringLiteral("sepia"));
    QVERIFY(!Theme::storedMode());
}

void TestTheme::systemFollowsTheOperatingSystem()
{
    bool systemDark = true;
    // The probe stands in for the desktop's own setting and reads the variable on each call, so
    // the test can flip it later.
    Theme::instance()->setSystemDarkProbe([&systemDark] { return systemDark; });
    Theme::instance()->setMode(ThemeMode::System);
    QVERIFY(Theme::instance()->isDark());
    QCOMPARE(QApplication::palette().color(QPalette::Window), AppTheme::flexDark().background);

    systemDark = false;
    // Changing the variable notifies nobody; apply() is what makes the theme ask the probe again.
    Theme::instance()->apply(ThemeMode::System);
    QVERIFY(!Theme::instance()->isDark());
    QCOMPARE(QApplication::palette().color(QPalette::Window), AppTheme::flexLight().background);

    // An explicit choice wins over the system.
    systemDark = true;
    Theme::instance()->apply(ThemeMode::Light);
    QVERIFY(!Theme::instance()->isDark());
}

void TestTheme::fontFallsBackToInstalledFaces()
{
    const QStringList families = AppTheme::fontFamilies();
    QCOMPARE(families.first(), QStringLiteral("MiSans"));
    QVERIFY(families.contains(QStringLiteral("WenQuanYi Micro Hei")));
    Theme::instance()->apply(ThemeMode::Light);
    // QFont::families() gives the requested names, not the face Qt finds, so this holds on
    // machines without MiSans. pixelSize() would be -1 for a font sized in points.
    QCOMPARE(QApplication::font().families().first(), QStringLiteral("MiSans"));
    QCOMPARE(QApplication::font().pixelSize(), AppTheme::kFontPixelSize);
}

QTEST_MAIN(TestTheme)
#include "test_theme.moc"
