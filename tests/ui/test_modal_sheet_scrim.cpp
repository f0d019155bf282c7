#include "responsive/modal_sheet.h"
#include "settings_sandbox.h"
#include "style/app_theme.h"
#include "style/theme.h"

#include <QPointer>
#include <QSignalSpy>
#include <QtTest>

#include <cmath>
#include <memory>

// A modal sheet must stand apart from the page it covers: the page is shaded and the sheet's
// panel clearly differs from what is left of the page, in both themes (on the dark theme every
// surface is near black, so an unraised sheet melts into the page).
class TestModalSheetScrim final : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { m_sandbox = std::make_unique<SettingsSandbox>(); }
    void cleanupTestCase()
    {
        Theme::instance()->apply(ThemeMode::Light);
        m_sandbox.reset();
    }

    void sheetStandsApartFromTheShadedPage_data()
    {
        QTest::addColumn<ThemeMode>("mode");
        QTest::newRow("light") << ThemeMode::Light;
        QTest::newRow("dark") << ThemeMode::Dark;
    }
    void sheetStandsApartFromTheShadedPage()
    {
        QFETCH(ThemeMode, mode);
        Theme::instance()->apply(mode);
        const AppColorScheme &s = Theme::instance()->scheme();

        // A page of the window's background with a panel in the lightest page surface.
        QWidget window;
        window.setAutoFillBackground(true);
        auto *panel = new QWidget(&window);
        panel->setAutoFillBackground(true);
        QPalette palette = panel->palette();
        palette.setColor(QPalette::Window, s.surfaceVariant);
        panel->setPalette(palette);
        panel->setGeometry(0, 0, 150, 600);
        window.resize(900, 600);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        auto *content = new QWidget;
        content->setMinimumSize(300, 200);
        QPointer<ModalSheet> sheet = new ModalSheet(&window, content, ModalType::Dialog);
        QSignalSpy opened(sheet.data(), &ModalSheet::opened);
        sheet->open();
        QVERIFY(opened.wait(3000));

        const QImage picture = window.grab().toImage();
        const QColor sheetColour = picture.pixel(sheet->panel()->geometry().center());
        QCOMPARE(sheetColour.rgb(), s.surfaceRaised.rgb());
        const QColor shadedPanel = picture.pixel(20, 20);
        const QColor shadedBackground = picture.pixel(880, 20);
        QVERIFY(luminance(shadedPanel) < luminance(s.surfaceVariant)); // the page is shaded
        for (const QColor &page : {shadedPanel, shadedBackground}) {
            const double ratio = contrast(sheetColour, page);
            QVERIFY2(ratio >= kMinContrast, qPrintable(QStringLiteral("sheet %1 over page %2: %3")
                                                           .arg(sheetColour.name(), page.name())
                                                           .arg(ratio, 0, 'f', 2)));
        }
        delete sheet;
    }

private:
    // Relative luminance and contrast ratio as the web's accessibility rules define them.
    static double luminance(const QColor &c)
    {
        auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
        return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
    }
    static double contrast(const QColor &a, const QColor &b)
    {
        const double la = luminance(a);
        const double lb = luminance(b);
        return (qMax(la, lb) + 0.05) / (qMin(la, lb) + 0.05);
    }

    static constexpr double kMinContrast = 1.5;
    std::unique_ptr<SettingsSandbox> m_sandbox;
};

QTEST_MAIN(TestModalSheetScrim)
#include "test_modal_sheet_scrim.moc"
