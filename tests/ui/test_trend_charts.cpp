/*
 * Drives the trend widgets with stub readers passed as lambdas, so no history database is needed
 * for the charts. A stub records the range it was asked for and returns a few fixed points; the
 * tests then compare the recorded range and the points, units and runs that the charts expose. The
 * clock is replaced wherever an exact range is compared. Settings live in a sandbox that is
 * rebuilt around every test function, and the two pure chart helpers are checked by data tables.
 */
#include "setting_fixture.h"
#include "settings_sandbox.h"

#include "db/trend_retention.h"
#include "model/machine_log_model.h"
#include "mvvm/pc_home/widgets/sheet_page/detail_content.h"
#include "mvvm/pc_home/widgets/sheet_page/miner_trend_panel.h"
#include "mvvm/pc_setting/basic/basic_setting.h"
#include "mvvm/pc_setting/widgets/setting_choice.h"
#include "mvvm/report/widgets/farm_trend_card.h"
#include "mvvm/report/widgets/trend_chart_widget.h"
#include "mvvm/report/widgets/trend_span_toggle.h"

#include <QPushButton>
#include <QTest>

#include <memory>
#include <stdexcept>

namespace {

// A fixed "now", so the lower edge of a range can be compared exactly as kNow minus the span
// instead of drifting with the real clock.
constexpr qint64 kNow = 1'790'000'000;

// One recorded read. The farm reader takes no identity, so its test stores an empty one.
struct Call {
    QString identity;
    qint64 from = 0;
    qint64 to = 0;
};

} // namespace

// The trend charts of the machine detail and the report: the span toggle choosing what is
// read, the figures shown in the operator's units, and where a line breaks.
class TestTrendCharts final : public QObject {
    Q_OBJECT

    std::unique_ptr<SettingsSandbox> m_sandbox;

private slots:
    // Qt Test calls this before each test function and once per data row, so a setting written by
    // one test does not carry into the next. If the check fails, the test function is not run.
    void init()
    {
        m_sandbox = std::make_unique<SettingsSandbox>();
        QVERIFY(m_sandbox->isValid());
    }

    // Runs after failed tests too. Resetting an already empty pointer does nothing, which
    // settingsChooseTheKeptDays relies on after dropping the sandbox itself.
    void cleanup() { m_sandbox.reset(); }

    void minerPanelReadsTheChosenSpan()
    {
        QList<Call> calls;
        MinerTrendPanel panel([&calls](const QString &identity, qint64 from, qint64 to) {
            calls.append({identity, from, to});
            // The three points cover the cases of missing figures: both present, temperature only,
            // hashrate only. They are placed relative to the requested end, so they fall inside
            // whatever span is read.
            return QList<TrendPoint>{{to - 1800, 110000.0, 80.0}, {to - 900, std::nullopt, 81.0}, {to, 112000.0, {}}};
        });
        // Has to come before the first non-empty identity, because setIdentity reads at once and
        // takes the end of the range from this clock.
        panel.setClock([] { return kNow; });
        panel.setIdentity(QString());
        QVERIFY(calls.isEmpty()); // a miner without MAC or DNA has no history to read
        QVERIFY(panel.hashrateChart()->isEmpty());

        panel.setIdentity(QStringLiteral("c4:00:00:00:00:01"));
        // Stops the test here if no read took place, so the indexing below stays within the list.
        QCOMPARE(calls.size(), 1);
        QCOMPARE(calls[0].identity, QStringLiteral("c4:00:00:00:00:01"));
        QCOMPARE(calls[0].from, kNow - TrendSpanToggle::kDay);
        QCOMPARE(calls[0].to, kNow);

        // Clicks the real button, so the whole path from toggle to panel to reader is exercised
        // rather than a setter.
        QTest::mouseClick(panel.toggle()->button(TrendSpanToggle::kWeek), Qt::LeftButton);
        QCOMPARE(panel.span(), TrendSpanToggle::kWeek);
        QCOMPARE(calls.size(), 2);
        QCOMPARE(calls[1].from, kNow - TrendSpanToggle::kWeek);
        QCOMPARE(panel.hashrateChart()->from(), kNow - TrendSpanToggle::kWeek);
        // Points without a figure are left out of that figure's chart only.
        QCOMPARE(panel.hashrateChart()->unit(), QStringLiteral("TH/s"));
        // The reader delivers GH/s, so 110000 becomes 110 TH/s. The middle point has no hashrate
        // and vanishes instead of being drawn as zero.
        QCOMPARE(panel.hashrateChart()->points(),
                 (QList<TrendChartWidget::Point>{{kNow - 1800, 110.0}, {kNow, 112.0}}));
        // 80 and 81 remain; the last point carries no temperature.
        QCOMPARE(panel.temperatureChart()->points().size(), 2);
        QCOMPARE(panel.temperatureChart()->unit(), QStringLiteral("°C"));

        // The same span again reads nothing new.
        QTest::mouseClick(panel.toggle()->button(TrendSpanToggle::kWeek), Qt::LeftButton);
        QCOMPARE(calls.size(), 2);
    }

    void minerPanelFollowsTheTemperatureUnit()
    {
        HiCache::getInstance()->setInt(QString(HiCache::tempUnitKey), 2);
        // A single point with no hashrate, only a temperature in °C.
        MinerTrendPanel panel([](const QString &, qint64, qint64 to) { return QList<TrendPoint>{{to, {}, 100.0}}; });
        panel.setIdentity(QStringLiteral("x"));
        QCOMPARE(panel.temperatureChart()->unit(), QStringLiteral("°F"));
        // 100 °C × 9 / 5 + 32 = 212 °F: the values are converted, not just the label.
        QCOMPARE(panel.temperatureChart()->points().value(0).value, 212.0);
    }

    void aFailingReadShowsNoPoints()
    {
        // The return type is spelled out because a body that only throws would be deduced as void.
        MinerTrendPanel panel([](const QString &, qint64, qint64) -> QList<TrendPoint> {
            throw std::runtime_error("database is locked");
        });
        // The reader throws during this call, so the panel has to catch the exception itself; one
        // that escaped would fail the test.
        panel.setIdentity(QStringLiteral("x"));
        QVERIFY(panel.hashrateChart()->isEmpty());
        QVERIFY(panel.temperatureChart()->isEmpty());
    }

    // The detail files the miner under its lower-cased MAC, else its DNA.
    void detailShowsTheRowsMiner()
    {
        MachineLogModel row;
        row.id = 5;
        row.dna = QStringLiteral("DNA-7");
        row.mac = QStringLiteral("C4:0A:00:00:00:0F");
        // The loader captures row by reference and hands out a copy, so changing row.mac below
        // affects only the second widget. The identity is expected as soon as the constructor
        // returns.
        DetailContent withMac(5, {}, [&row](qint64) { return std::optional<MachineLogModel>(row); });
        QCOMPARE(withMac.trendPanel()->identity(), QStringLiteral("c4:0a:00:00:00:0f"));
        row.mac = QStringLiteral("");
        DetailContent withDna(5, {}, [&row](qint64) { return std::optional<MachineLogModel>(row); });
        QCOMPARE(withDna.trendPanel()->identity(), QStringLiteral("DNA-7"));
    }

    void farmCardReadsTheChosenSpan()
    {
        QList<Call> calls;
        FarmTrendCard card([&calls](qint64 from, qint64 to) {
            calls.append({QString(), from, to});
            return QList<FarmTrendPoint>{{from, 2.4e6, 20}, {to, 2.5e6, 21}};
        });
        card.setClock([] { return kNow; });
        card.reload();
        // value(0) yields a default Call when nothing was read, so a missing read shows up as a
        // failed comparison instead of an out-of-range access.
        QCOMPARE(calls.value(0).from, kNow - TrendSpanToggle::kDay);
        QTest::mouseClick(card.toggle()->button(TrendSpanToggle::kMonth), Qt::LeftButton);
        // Exactly two reads, one from reload and one from the click, which also shows that
        // building the card and setting its clock read nothing.
        QCOMPARE(calls.size(), 2);
        QCOMPARE(calls[1].from, kNow - TrendSpanToggle::kMonth);
        QCOMPARE(card.hashrateChart()->unit(), QStringLiteral("PH/s"));
        // 2.5e6 GH/s divided by 1e6 gives 2.5 PH/s, while the online count below passes through
        // unscaled.
        QCOMPARE(card.hashrateChart()->points().value(1).value, 2.5);
        QCOMPARE(card.onlineChart()->points().value(1).value, 21.0);
    }

    // The general settings offer the kept days; a value written into the file by hand is shown
    // as it is, and a choice is stored at once.
    void settingsChooseTheKeptDays()
    {
        m_sandbox.reset(); // the fixture brings its own
        SettingFixture fixture;
        // Written after the fixture has set up its own settings and before the page is built, so
        // the page finds 45 when it first reads the value.
        HiCache::getInstance()->setInt(QString(HiCache::trendRetentionDaysKey), 45);
        fixture.controller->onInit();
        BasicSetting page(fixture.controller);
        SettingChoice *choice = page.trendRetentionChoice();
        QCOMPARE(choice->value(), QVariant(45));
        QVERIFY(choice->pick(90));
        // Read back through TrendRetention with no save step in between.
        QCOMPARE(TrendRetention::days(), 90);
    }

    void lineBreaksAtGaps_data()
    {
        // Column names and types must match the QFETCH calls in lineBreaksAtGaps.
        QTest::addColumn<QList<qint64>>("times");
        QTest::addColumn<QList<int>>("runLengths");
        QTest::newRow("regular") << QList<qint64>{0, 900, 1800, 2700} << QList<int>{4};
        // The step from 1800 to 5400 is 3600, four times the usual 900, so the line splits into 3
        // and 2 points.
        QTest::newRow("an hour missing") << QList<qint64>{0, 900, 1800, 5400, 6300} << QList<int>{3, 2};
        // The step from 1800 to 3600 is only twice the usual 900 and stays joined.
        QTest::newRow("a slow step is no gap") << QList<qint64>{0, 900, 1800, 3600, 4500} << QList<int>{5};
        QTest::newRow("one point") << QList<qint64>{0} << QList<int>{1};
        // No points give no runs at all, not one empty run.
        QTest::newRow("none") << QList<qint64>{} << QList<int>{};
    }

    void lineBreaksAtGaps()
    {
        QFETCH(QList<qint64>, times);
        QFETCH(QList<int>, runLengths);
        QList<TrendChartWidget::Point> points;
        for (qint64 t : times)
            points.append({t, 1.0});
        // Comparing the list of lengths checks the number of runs and their order as well as their
        // sizes.
        QList<int> lengths;
        for (const auto &run : TrendChartWidget::segments(points))
            lengths.append(int(run.size()));
        QCOMPARE(lengths, runLengths);
    }

    void hashrateUnit_data()
    {
        QTest::addColumn<double>("maxGhs");
        QTest::addColumn<QString>("unit");
        // Zero falls back to the smallest unit.
        QTest::newRow("idle") << 0.0 << QStringLiteral("GH/s");
        QTest::newRow("one miner") << 110000.0 << QStringLiteral("TH/s");
        QTest::newRow("a farm") << 7.04e6 << QStringLiteral("PH/s");
        // The input is in GH/s, so 2.1e9 reads as 2.1 EH/s.
        QTest::newRow("a large farm") << 2.1e9 << QStringLiteral("EH/s");
    }

    void hashrateUnit()
    {
        QFETCH(double, maxGhs);
        QFETCH(QString, unit);
        QCOMPARE(TrendChartWidget::hashrateUnit(maxGhs).second, unit);
    }
};

// Supplies main with the application object that widgets need. The moc include after it is
// required because a Q_OBJECT class is defined in this source file.
QTEST_MAIN(TestTrendCharts)
#include "test_trend_charts.moc"
