/*
 * Stores miner rows, lets the home view model turn their hashrates into four groups, and checks
 * that the compact page, the desktop page and the ring chart show those groups. init() builds a
 * fresh store and registers a view model for every test, and a change listener on the DAO tells
 * that view model about writes, which is the path a page takes to a new report. The pages are
 * constructed without arguments, so the tests register the view model and run doInit() before
 * building them. The chart test drives a RingChartWidget alone with hand-made sections and stores
 * no rows.
 */
#include "farm_store.h"

#include "i18n/app_locale.h"
#include "model/machine_log_model.h"
#include "mvvm/home/home_view_model.h"
#include "mvvm/pc_report/pc_report_page.h"
#include "mvvm/report/report_page.h"
#include "mvvm/report/widgets/report_card.h"
#include "mvvm/report/widgets/report_card_frame.h"
#include "mvvm/report/widgets/report_empty_state.h"
#include "mvvm/report/widgets/report_legend.h"
#include "mvvm/report/widgets/ring_chart_widget.h"
#include "service/service_registry.h"

#include <QTest>

#include <cmath>
#include <memory>

// The hashrate report: the groups computed from the status table, both report pages built
// from them, the report following writes to the table, and the ring chart's geometry.
class TestReport final : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<FarmStore> m_store;
    // Not owned here: init() hands the object to ServiceRegistry, and cleanup() nulls this pointer
    // once the registry is cleared.
    HomeViewModel *m_viewModel = nullptr;

    // One status row per ghsspd text (GH/s), each its own miner.
    void store(const QStringList &ghsspd, int firstIp = 1)
    {
        QList<MachineLogModel> rows;
        for (int i = 0; i < ghsspd.size(); ++i) {
            MachineLogModel row;
            row.placeId = m_store->places->currentPlaceId();
            row.ip = QStringLiteral("127.64.0.%1").arg(firstIp + i);
            row.dna = QStringLiteral("dna-%1").arg(firstIp + i);
            row.ghsspd = ghsspd.at(i);
            rows << row;
        }
        m_store->logDao->saveBatchMachineLog(rows);
    }

    static QStringList titles(const QList<HomeViewModel::ReportGroup> &groups)
    {
        QStringList made;
        for (const HomeViewModel::ReportGroup &group : groups)
            made << group.title;
        return made;
    }

private slots:
    void init()
    {
        AppLocale::apply(QStringLiteral("en"));
        m_store = std::make_unique<FarmStore>();
        QVERIFY(m_store->isValid());
        m_viewModel = ServiceRegistry::put(new HomeViewModel(m_store->logDao.get()));
        // Writes to the table reach the report through this listener; without it the view model
        // would keep the values it read in doInit().
        m_store->logDao->setChangeListener([this] { m_viewModel->statusTableChanged(); });
    }
    void cleanup()
    {
        // The view model was given the DAO's raw pointer, so the registry is emptied before the
        // store that owns the DAO goes.
        ServiceRegistry::clear();
        m_viewModel = nullptr;
        m_store.reset();
    }

    // The input is in GH/s while the expected columns use thousands of that, so 100000 reads as
    // 100.0. bounds holds the lower quartile, the median and the upper quartile. The legends use
    // the last two alone: bounds 10, 20, 30 give the groups 0, 0 - 20.0, 20.0 - 30.0 and >= 30.0.
    void groupsAndPages_data()
    {
        QTest::addColumn<QStringList>("ghsspd");
        QTest::addColumn<QList<double>>("bounds");
        QTest::addColumn<QStringList>("titles");
        QTest::addColumn<QStringList>("legends");
        QTest::addColumn<QList<int>>("counts");

        // With a single value the three bounds coincide. A value equal to the upper quartile
        // belongs to the last group, so the 100.0 - 100.0 group stays empty.
        QTest::newRow("one miner at 100.0")
            << QStringList{QStringLiteral("100000")} << QList<double>{100.0, 100.0, 100.0}
            << QStringList{QStringLiteral("0.0%"), QStringLiteral("0.0%"), QStringLiteral("0.0%"),
                           QStringLiteral("100.0%")}
            << QStringList{QStringLiteral("0"), QStringLiteral("0 - 100.0"), QStringLiteral("100.0 - 100.0"),
                           QStringLiteral(">= 100.0")}
            << QList<int>{0, 0, 0, 1};
        // Stored out of order on purpose of the quartiles: sorted as 0 10 20 30, the values at
        // positions 1, 2 and 3 are the bounds. The miner at 10 lies below the median and counts in
        // 0 - 20.0, the one at 20 sits on the median and counts in 20.0 - 30.0.
        QTest::newRow("0, 10, 20, 30") << QStringList{QStringLiteral("30000"), QStringLiteral("0"),
                                                      QStringLiteral("20000"), QStringLiteral("10000")}
                                       << QList<double>{10.0, 20.0, 30.0}
                                       << QStringList{QStringLiteral("25.0%"), QStringLiteral("25.0%"),
                                                      QStringLiteral("25.0%"), QStringLiteral("25.0%")}
                                       << QStringList{QStringLiteral("0"), QStringLiteral("0 - 20.0"),
                                                      QStringLiteral("20.0 - 30.0"), QStringLiteral(">= 30.0")}
                                       << QList<int>{1, 1, 1, 1};
        // An absent hashrate counts as 0.
        QTest::newRow("all zero") << QStringList{QStringLiteral("0"), QString(), QStringLiteral("0.0")}
                                  << QList<double>{0.0, 0.0, 0.0}
                                  << QStringList{QStringLiteral("100.0%"), QStringLiteral("0.0%"),
                                                 QStringLiteral("0.0%"), QStringLiteral("0.0%")}
                                  << QStringList{QStringLiteral("0"), QStringLiteral("0 - 0.0"),
                                                 QStringLiteral("0.0 - 0.0"), QStringLiteral(">= 0.0")}
                                  << QList<int>{3, 0, 0, 0};
        // A stored hashrate that is not a number counts as 0; bounds keep their decimal.
        QTest::newRow("not a number, 95.5")
            << QStringList{QStringLiteral("abc"), QStringLiteral("95500")} << QList<double>{0.0, 95.5, 95.5}
            << QStringList{QStringLiteral("50.0%"), QStringLiteral("0.0%"), QStringLiteral("0.0%"),
                           QStringLiteral("50.0%")}
            << QStringList{QStringLiteral("0"), QStringLiteral("0 - 95.5"), QStringLiteral("95.5 - 95.5"),
                           QStringLiteral(">= 95.5")}
            << QList<int>{1, 0, 0, 1};
        // Without values the inner bounds are still there, as zeros, but no groups are made.
        QTest::newRow("empty table") << QStringList() << QList<double>{0.0, 0.0, 0.0} << QStringList() << QStringList()
                                     << QList<int>();
    }
    void groupsAndPages()
    {
        QFETCH(QStringList, ghsspd);
        QFETCH(QList<double>, bounds);
        QFETCH(QStringList, titles);
        QFETCH(QStringList, legends);
        QFETCH(QList<int>, counts);

        store(ghsspd);
        m_viewModel->doInit();
        // Absent and unreadable hashrates stay in the list as 0, so its size matches the stored
        // rows; dropping them would change the shares.
        QCOMPARE(m_viewModel->powerList().size(), ghsspd.size());
        const QList<double> ranges = HomeViewModel::calculateRanges(m_viewModel->powerList());
        // Five edges enclose four intervals. The outer two are infinite, so just the middle three
        // are compared with the bounds column.
        QCOMPARE(ranges.size(), 5);
        QVERIFY(std::isinf(ranges.first()) && ranges.first() < 0);
        QVERIFY(std::isinf(ranges.last()) && ranges.last() > 0);
        QCOMPARE(ranges.mid(1, 3), bounds);
        if (!ghsspd.isEmpty())
            QCOMPARE(m_viewModel->rangeList(), ranges);

        const QList<HomeViewModel::ReportGroup> groups = m_viewModel->reportGroups();
        // Comparing the titles also settles how many groups there are, before the loop below
        // indexes legends and counts by group. The class name is needed because the fetched local
        // variable titles hides the helper.
        QCOMPARE(TestReport::titles(groups), titles);
        QStringList compactLines;
        for (int i = 0; i < groups.size(); ++i) {
            QCOMPARE(groups.at(i).legend, legends.at(i));
            QCOMPARE(groups.at(i).count, counts.at(i));
            // The compact legend puts the count on the line itself, as in "0 - 20.0  ·  1"; the
            // desktop legend shows the range text alone and is checked against legends further
            // down.
            compactLines << legends.at(i) + QStringLiteral("  ·  ") + QString::number(counts.at(i));
        }

        ReportPage compact;
        compact.resize(420, 760);
        compact.show();
        PcReportPage desktop;
        desktop.resize(1300, 840);
        desktop.show();
        QVERIFY(QTest::qWaitForWindowExposed(&desktop));
        // isVisible() is true for a child widget only when its ancestors are shown too, so both
        // pages are shown before their cards are asked.
        const bool hasChart = !ghsspd.isEmpty();
        // The compact page shows nothing below its bar without values; the desktop its empty state.
        QCOMPARE(compact.card()->isVisible(), hasChart);
        QCOMPARE(desktop.card()->isVisible(), hasChart);
        QCOMPARE(desktop.body()->emptyState()->isVisible(), !hasChart);
        if (!hasChart)
            return;

        QCOMPARE(compact.card()->legend()->lineTexts(), compactLines);
        QCOMPARE(desktop.card()->legend()->lineTexts(), legends);
        QCOMPARE(desktop.card()->legend()->total(), ghsspd.size());
        // The compact card is 1.2 times as wide as high, 8 pixels in from the page's sides.
        const QRect card = compact.card()->geometry();
        // The card is 420 - 16 = 404 wide. At a ratio of 1.2 the height would be 336.67, and whole
        // pixels cannot hit that: 337 gives about 1.199, hence the tolerance of 0.01.
        QCOMPARE(card.width(), 420 - 16);
        QVERIFY(qAbs(card.width() / double(card.height()) - ReportCard::kAspectRatio) < 0.01);

        // Both pages draw the same groups, so their charts have to agree in angles and titles
        // although the cards differ in size.
        for (ReportCard *each : {compact.card(), desktop.card()}) {
            RingChartWidget *chart = each->chart();
            QCOMPARE(chart->objectName(), HomeViewModel::kChart);
            QCOMPARE(chart->width(), chart->height());
            QVERIFY(chart->width() > 100);
            QCOMPARE(chart->startAngles().first(), RingChartWidget::kStartAngle);
            QList<int> withTitle;
            for (int i = 0; i < groups.size(); ++i) {
                // share is a percentage and a full circle has 360 degrees, which makes 3.6 degrees
                // per percent: 25 percent spans 90.
                QCOMPARE(chart->spans().at(i), groups.at(i).share * 3.6);
                if (groups.at(i).count > 0)
                    withTitle << i;
            }
            // Empty sections have no title; every share here is large enough for its own.
            QCOMPARE(chart->shownTitles(), withTitle);
        }
        QCOMPARE(compact.objectName(), HomeViewModel::kReport);
        // The log line is expected in Chinese although init() applied English.
        QVERIFY(m_store->box->logText().contains(QStringLiteral("算力计算完毕")));
    }

    // A scan writing to the status table moves both pages to the new report.
    void reportFollowsTheStatusTable()
    {
        // Four miners with one in each group: 25 percent apiece, so four spans of 90 degrees.
        store({QStringLiteral("0"), QStringLiteral("10000"), QStringLiteral("20000"), QStringLiteral("30000")});
        m_viewModel->doInit();
        ReportPage page;
        page.resize(420, 760);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        RingChartWidget *chart = page.card()->chart();
        QCOMPARE(chart->spans(), (QList<double>{90, 90, 90, 90}));

        // Four more miners at 30: of 0 10 20 30 30 30 30 30 the median and the upper quartile are 30.
        store({QStringLiteral("30000"), QStringLiteral("30000"), QStringLiteral("30000"), QStringLiteral("30000")}, 10);
        // The new rows arrive through the change listener, and the macro runs the event loop while
        // it waits, so the refresh need not finish inside the store() call.
        QTRY_COMPARE_WITH_TIMEOUT(m_viewModel->powerList().size(), 8, 5000);
        // Of eight miners one is at 0, two lie below 30, none falls between the equal bounds 30
        // and 30, and five are at 30 or more. The shares 12.5, 25, 0 and 62.5 percent become 45,
        // 90, 0 and 225 degrees.
        QTRY_COMPARE_WITH_TIMEOUT(chart->spans(), (QList<double>{45, 90, 0, 225}), 5000);
        QVERIFY(!chart->isAnimating());
        QCOMPARE(page.card()->legend()->lineTexts().at(3), QStringLiteral(">= 30.0  ·  5"));
        // Section 2 has no miners and therefore no title.
        QCOMPARE(chart->shownTitles(), (QList<int>{0, 1, 3}));

        // Every row deleted: the card goes.
        m_store->logDao->cleanMachineLog();
        QTRY_VERIFY_WITH_TIMEOUT(!page.card()->isVisible(), 5000);
    }

    void ringChartGeometryAndAnimation()
    {
        // Builds sections from percentages, with colours by position. The order matters for the
        // picture check at the end: section 0 is red and section 1 is green.
        const auto sections = [](const QList<double> &shares) {
            const QList<QColor> colors{Qt::red, Qt::green, Qt::blue, Qt::yellow};
            QList<RingChartWidget::Section> made;
            for (int i = 0; i < shares.size(); ++i)
                made << RingChartWidget::Section{shares.at(i), colors.at(i % colors.size()),
                                                 QString::number(shares.at(i), 'f', 1) + QLatin1Char('%')};
            return made;
        };
        RingChartWidget chart;
        chart.resize(300, 300);
        chart.show();
        QVERIFY(QTest::qWaitForWindowExposed(&chart));
        // The first sections are expected in place at once, so the angles are read without
        // waiting; replacing them later starts an animation.
        chart.setSections(sections({10, 20, 30, 40}));
        // Clockwise from the top, without gaps.
        QCOMPARE(chart.startAngles(), (QList<double>{-90, -54, 18, 126}));
        // Each section starts where the previous one ends: -90 + 36 = -54, -54 + 72 = 18, 18 + 108
        // = 126, and the last 144 degrees close the circle at 270.
        QCOMPARE(chart.spans(), (QList<double>{36, 72, 108, 144}));
        QCOMPARE(chart.holeRadius() / chart.outerRadius(), 40.0 / 90.0);
        // Half of the 300 pixel widget is 150, so the ring leaves less than 5 pixels free at its
        // edge.
        QVERIFY(chart.outerRadius() > 145);

        chart.setSections(sections({25, 25, 25, 25}));
        QVERIFY(chart.isAnimating());
        // While the animation runs the spans are in between, so the final values are compared
        // after it has stopped.
        QTRY_VERIFY_WITH_TIMEOUT(!chart.isAnimating(), 5000);
        QCOMPARE(chart.spans(), (QList<double>{90, 90, 90, 90}));

        // A sliver gets no title (it would spill over its neighbours).
        chart.setSections(sections({0.5, 0, 49.5, 50}));
        QTRY_VERIFY_WITH_TIMEOUT(!chart.isAnimating(), 5000);
        // Section 0 covers 0.5 percent, or 1.8 degrees, and section 1 nothing, which leaves the
        // two large ones with titles.
        QCOMPARE(chart.shownTitles(), (QList<int>{2, 3}));

        // One whole ring: neither the empty sections nor the full one leave a line across the
        // ring at the top, where they all start.
        chart.setSections(sections({0, 100, 0, 0}));
        QTRY_VERIFY_WITH_TIMEOUT(!chart.isAnimating(), 5000);
        QCOMPARE(chart.shownTitles(), QList<int>{1});
        QImage picture(chart.size(), QImage::Format_ARGB32);
        // The white ground makes a gap in the ring visible as a high red value in the pixels read
        // below.
        picture.fill(Qt::white);
        chart.render(&picture);
        // Row 40 lies 110 pixels above the centre at 150, between the hole of about 65 pixels and
        // the outer radius above 145. The four columns straddle the vertical line on which the
        // sections start.
        for (int x : {148, 149, 150, 151}) {
            // A white seam would raise red and a red one from section 0 would also lower green, so
            // both channels are checked. The limits leave room for slight blending.
            const QColor top(picture.pixel(x, 40));
            QVERIFY2(top.green() > 230 && top.red() < 30, qPrintable(top.name()));
        }
    }
};

// Widgets need a QApplication, which this macro creates. The moc include has to follow because the
// Q_OBJECT class is defined in this source file.
QTEST_MAIN(TestReport)
#include "test_report.moc"
