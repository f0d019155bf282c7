/*
 * Shows one widget at a time in its chosen state under the dark theme, takes a picture of the
 * marked part and checks that its most frequent strong colour is close in hue to the scheme's
 * primary colour. Each data row carries a Probe, a function that builds the widget in a host
 * window and returns the picture; the test owns the host, so the widget goes away with it. A null
 * picture means the state could not be brought about and fails the test.
 */
#include "mvvm/pc_home/widgets/custom_data_pager.h"
#include "mvvm/pc_navigator/navigation_rail.h"
#include "mvvm/pc_navigator/pc_navigator_controller.h"
#include "settings_sandbox.h"
#include "style/app_theme.h"
#include "style/theme.h"
#include "widget/check_box_widget.h"
#include "widget/nav_destination_button.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QHash>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtTest>

#include <functional>
#include <memory>

// The dark theme speaks with one accent: whatever marks a choice (the rail's chosen
// destination, the current page, the picked entry of a drop-down, a ticked box) is drawn in
// the primary colour's family, never in a second hue.
class TestThemeAccent final : public QObject {
    Q_OBJECT

public:
    // Builds a widget showing a chosen state inside `host` and returns where to look.
    using Probe = std::function<QImage(QWidget *host)>;

private slots:
    void initTestCase() { m_sandbox = std::make_unique<SettingsSandbox>(); }
    void init() { Theme::instance()->apply(ThemeMode::Dark); }
    void cleanupTestCase()
    {
        Theme::instance()->apply(ThemeMode::Light);
        m_sandbox.reset();
    }

    void chosenStatesUseTheAccent_data();
    void chosenStatesUseTheAccent();

private:
    std::unique_ptr<SettingsSandbox> m_sandbox;
};

// Lets a std::function travel in a test-data column; it has to stand outside the class and ahead
// of its first use as a column.
Q_DECLARE_METATYPE(TestThemeAccent::Probe)

namespace {

// The most frequent coloured (not grey, not black) pixel of a picture: the fill of the
// marked shape, whatever text or icon lies on it.
QColor dominantColour(const QImage &image)
{
    QHash<QRgb, int> counts;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = QColor::fromRgb(image.pixel(x, y));
            // Both limits still let the dark theme's blues through: primary 0xFF9FC9FF has
            // saturation 0.38 and value 1.0, primaryContainer 0xFF00325B has 1.0 and 0.36.
            if (c.hsvSaturationF() >= 0.3f && c.valueF() >= 0.3f)
                ++counts[c.rgb()];
        }
    }
    QRgb best = 0;
    int most = 0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (it.value() > most) {
            best = it.key();
            most = it.value();
        }
    }
    // An empty picture, or one with only grey or very dark pixels, gives an invalid colour, which
    // the test reports as no accent drawn.
    return most == 0 ? QColor() : QColor::fromRgb(best);
}

int hueDistance(int a, int b)
{
    // Hue is a circle of 360 degrees: 350 and 10 differ by 340 one way and 20 the other, and 20 is
    // returned.
    const int d = qAbs(a - b) % 360;
    return qMin(d, 360 - d);
}

} // namespace

void TestThemeAccent::chosenStatesUseTheAccent_data()
{
    QTest::addColumn<Probe>("probe");

    QTest::newRow("rail, chosen destination") << Probe([](QWidget *host) {
        auto *rail = new NavigationRail(PcNavigatorController().destinations(), host);
        host->layout()->addWidget(rail);
        rail->setSelectedIndex(1);
        NavDestinationButton *chosen = rail->destinationButtons().at(1);
        // The host is already visible, so the new child is laid out and shown only once events are
        // processed.
        QCoreApplication::processEvents();
        return chosen->grab().toImage();
    });
    QTest::newRow("pager, current page") << Probe([](QWidget *host) {
        auto *pager = new CustomDataPager(host);
        host->layout()->addWidget(pager);
        pager->setPageCount(4);
        pager->setCurrentPage(2);
        QCoreApplication::processEvents();
        for (QToolButton *button : pager->findChildren<QToolButton *>(QStringLiteral("pager_page"))) {
            if (button->isChecked())
                return button->grab().toImage();
        }
        return QImage();
    });
    QTest::newRow("drop-down, picked entry") << Probe([](QWidget *host) {
        auto *combo = new QComboBox(host);
        host->layout()->addWidget(combo);
        combo->addItems({QStringLiteral("15"), QStringLiteral("30"), QStringLiteral("50")});
        combo->setCurrentIndex(1);
        combo->showPopup();
        QAbstractItemView *list = combo->view();
        // The list opens in a window of its own, which has to be on screen before the pointer can
        // be moved onto one of its rows.
        if (!QTest::qWaitForWindowExposed(list->window()))
            return QImage();
        // The entry under the pointer is the one the list marks.
        const QRect item = list->visualRect(list->model()->index(1, 0));
        QTest::mouseMove(list->viewport(), item.center());
        QCoreApplication::processEvents();
        const QImage picture = list->viewport()->grab(item).toImage();
        combo->hidePopup();
        return picture;
    });
    QTest::newRow("drop-down, focused") << Probe([](QWidget *host) {
        auto *combo = new QComboBox(host);
        host->layout()->addWidget(combo);
        combo->addItem(QStringLiteral("English"));
        QApplication::setActiveWindow(host);
        combo->setFocus(Qt::TabFocusReason);
        QCoreApplication::processEvents();
        // Without focus the picture would show the plain state, so an empty image is returned to
        // fail the row.
        return combo->hasFocus() ? combo->grab().toImage() : QImage();
    });
    QTest::newRow("check box, ticked") << Probe([](QWidget *host) {
        auto *box = new CheckBoxWidget(true, {}, host);
        host->layout()->addWidget(box);
        QCoreApplication::processEvents();
        return box->grab().toImage();
    });
}

void TestThemeAccent::chosenStatesUseTheAccent()
{
    QFETCH(Probe, probe);
    QWidget host;
    // The probes add their widget through host->layout(), so the layout must exist before one is
    // called.
    new QVBoxLayout(&host);
    host.resize(400, 400);
    host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host));

    const QImage picture = probe(&host);
    QVERIFY(!picture.isNull());
    const QColor colour = dominantColour(picture);
    QVERIFY2(colour.isValid(), "no accent colour drawn");
    const QColor primary = AppTheme::flexDark().primary;
    // Primary has a hue near 214 and primaryContainer near 207, so either passes; the scheme's
    // secondary 0xFFFFB59D is near 15, 161 degrees away, and fails.
    QVERIFY2(hueDistance(colour.hsvHue(), primary.hsvHue()) <= 30,
             qPrintable(QStringLiteral("%1 is not of the accent family of %2").arg(colour.name(), primary.name())));
}

QTEST_MAIN(TestThemeAccent)
#include "test_theme_accent.moc"
