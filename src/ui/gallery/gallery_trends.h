#pragma once

#include "model/trend_point.h"

#include <QList>

class QWidget;

// The trend charts as the gallery shows them: the machine detail with a week of a miner's
// samples (a board that failed for two hours yesterday and an outage two days ago) and the
// desktop report with a month of a 60-miner farm. The samples are made up here, thinned as
// the trend store thins them, and end at a fixed time so the pictures never change.
class GalleryTrends final {
public:
    static constexpr qint64 kNow = 1765804500;

    static void openMachineDetailDay(QWidget *window);
    static void openMachineDetailWeek(QWidget *window);
    static QWidget *pcReportPage();
    static void showMonth(QWidget *window);

    static QList<TrendPoint> minerSeries(qint64 from, qint64 to);
    static QList<FarmTrendPoint> farmSeries(qint64 from, qint64 to);
};
