/*
 * Generates the trend samples and connects them to the machine detail and the desktop report. The
 * panel and the card are given a reader that calls the series functions and a clock that stands at
 * kNow, and reload() comes after both are set. The series come from fixed seeds, so the same range
 * gives the same points each time.
 */
#include "gallery/gallery_trends.h"

#include "db/trend_downsampler.h"
#include "db/trend_store.h"
#include "gallery/gallery_report_farm.h"
#include "gallery/gallery_sheet_samples.h"
#include "mvvm/pc_home/widgets/sheet_page/detail_content.h"
#include "mvvm/pc_home/widgets/sheet_page/machine_detail_sheet_page.h"
#include "mvvm/pc_home/widgets/sheet_page/miner_trend_panel.h"
#include "mvvm/pc_report/pc_report_page.h"
#include "mvvm/report/widgets/farm_trend_card.h"
#include "mvvm/report/widgets/trend_span_toggle.h"
#include "responsive/responsive_widget.h"

#include <QPushButton>
#include <QRandomGenerator>

#include <cmath>

namespace {

// In seconds: a sample every quarter of an hour, 96 a day.
constexpr qint64 kStep = 900;
constexpr qint64 kDay = 86400;

// A wave between -1 and 1 that repeats daily: 0 at midnight UTC, 1 at 06:00, -1 at 18:00.
double daily(qint64 t)
{
    return std::sin(2 * M_PI * double(t % kDay) / double(kDay));
}

void openDetail(QWidget *window, qint64 span)
{
    auto reader = [](qint64) -> std::optional<MachineLogModel> { return GallerySheetSamples::machineRow(); };
    auto *page = new MachineDetailSheetPage(7, {}, reader);
    MinerTrendPanel *panel = page->content()->trendPanel();
    // The miner's key is ignored; whichever miner is asked for gets the same series.
    panel->setReader([](const QString &, qint64 from, qint64 to) { return GalleryTrends::minerSeries(from, to); });
    panel->setClock([] { return GalleryTrends::kNow; });
    panel->toggle()->setSpan(span);
    panel->reload();
    ResponsiveWidget::showModalSheet(window, page);
}

} // namespace

QList<TrendPoint> GalleryTrends::minerSeries(qint64 from, qint64 to)
{
    QRandomGenerator rng(17);
    QList<TrendPoint> points;
    // Walks the whole week even for a short range, so a given time draws the same random numbers
    // whatever range is asked for. Starting at from would change the curve.
    for (qint64 t = kNow - 7 * kDay; t <= kNow; t += kStep) {
        const qint64 ago = kNow - t;
        const bool outage = ago > 2 * kDay && ago < 2 * kDay + 5 * 3600;
        const bool weakBoard = ago > 20 * 3600 && ago < 22 * 3600;
        const double noise = rng.bounded(2000) - 1000;
        TrendPoint point;
        point.time = t;
        if (outage) // the miner did not answer: no sample
            continue;
        // 73500 is about two thirds of 110500. The noise runs from -1000 to 999.
        point.ghs = (weakBoard ? 73500.0 : 110500.0) + 1200 * daily(t) + noise;
        // The shift of a quarter day puts the warmest point six hours before the highest hashrate.
        point.celsius = std::round((weakBoard ? 86.0 : 75.0) + 3.5 * daily(t + kDay / 4) + rng.bounded(10) / 10.0);
        if (t >= from && t <= to)
            points.append(point);
    }
    return TrendDownsampler::miner(points, from, to, TrendStore::kMaxChartPoints);
}

QList<FarmTrendPoint> GalleryTrends::farmSeries(qint64 from, qint64 to)
{
    QRandomGenerator rng(23);
    QList<FarmTrendPoint> points;
    for (qint64 t = kNow - 30 * kDay; t <= kNow; t += kStep) {
        const qint64 ago = kNow - t;
        const bool outage = ago > 3 * kDay && ago < 3 * kDay + 2 * 3600; // a switch of one rack failed
        // Usually 60, and 59 about one time in twelve.
        const int online = outage ? 41 : (rng.bounded(12) == 0 ? 59 : 60);
        // Ten miners more from twelve days ago on.
        const int installed = ago < 12 * kDay ? online : online - 10;
        // Follows the number of miners, so the outage lowers both curves: 60 miners give about
        // 7050000, 41 about 4817500.
        const double ghs = installed * (117500.0 + 800 * daily(t)) + rng.bounded(25000);
        if (t >= from && t <= to)
            points.append(FarmTrendPoint{t, ghs, double(installed)});
    }
    return TrendDownsampler::farm(points, from, to, TrendStore::kMaxChartPoints);
}

void GalleryTrends::openMachineDetailDay(QWidget *window)
{
    openDetail(window, TrendSpanToggle::kDay);
}

void GalleryTrends::openMachineDetailWeek(QWidget *window)
{
    openDetail(window, TrendSpanToggle::kWeek);
}

QWidget *GalleryTrends::pcReportPage()
{
    // The cast is not checked at run time, so GalleryReportFarm::pcReportPage() has to return a
    // PcReportPage.
    auto *page = static_cast<PcReportPage *>(GalleryReportFarm::pcReportPage());
    FarmTrendCard *card = page->trendCard();
    card->setReader([](qint64 from, qint64 to) { return GalleryTrends::farmSeries(from, to); });
    card->setClock([] { return kNow; });
    card->reload();
    return page;
}

void GalleryTrends::showMonth(QWidget *window)
{
    // Changes every farm trend card below the window, and does nothing if there is none.
    for (FarmTrendCard *card : window->findChildren<FarmTrendCard *>()) {
        card->toggle()->setSpan(TrendSpanToggle::kMonth);
        card->reload();
    }
}
