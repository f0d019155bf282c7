/*
 * Fills the home page's sheets, run strip and snack bars with fixed values and shows them over a
 * given window. New pages go to ResponsiveWidget and messages to SnackBar, while the run strip is
 * looked up inside the window and has to exist already. Both machine detail functions build their
 * page through one helper, whose reader returns machineRow() and whose query answers with
 * rawStatusReply(). Those two describe the same miner in two forms, so a value changed in one must
 * be changed by hand in the other. farmRow() is separate: it derives a row from a number.
 */
#include "gallery/gallery_sheet_samples.h"

#include "feedback/run_summary_text.h"
#include "i18n/tr.h"
#include "model/custom_columns_model.h"
#include "mvvm/pc_home/pc_home_controller.h"
#include "mvvm/pc_home/pc_home_page.h"
#include "mvvm/pc_home/widgets/sheet_page/custom_columns_sheet_page.h"
#include "mvvm/pc_home/widgets/sheet_page/machine_detail_sheet_page.h"
#include "responsive/responsive_widget.h"
#include "widget/run_progress_strip.h"
#include "widget/snack_bar.h"

#include <QDateTime>

namespace {

// Given to the detail page and also stored as the id in machineRow(), so the page and the row it
// reads agree.
constexpr qint64 kRowId = 42;

// The two lambdas capture nothing, so the page can keep and call them long after this function has
// returned.
MachineDetailSheetPage *detailPage()
{
    auto reader = [](qint64) -> std::optional<MachineLogModel> { return GallerySheetSamples::machineRow(); };
    // Calls done before returning, so the reply arrives inside the very call that asked for it.
    auto query = [](const MachineLogModel &, std::function<void(const QString &)> done) {
        done(GallerySheetSamples::rawStatusReply());
    };
    return new MachineDetailSheetPage(kRowId, query, reader);
}

} // namespace

void GallerySheetSamples::openColumnChooser(QWidget *window)
{
    // Four columns are set to false here and the other fields keep the model's defaults, so a
    // changed default also changes this sheet.
    CustomColumnsModel model;
    model.columnDna = false;
    model.columnBootBy = false;
    model.columnMask = false;
    model.columnGateway = false;
    ResponsiveWidget::showModalSheet(window, new CustomColumnsSheetPage(model));
}

void GallerySheetSamples::showRunProgress(QWidget *window)
{
    // Two runs going on over the table: LED ON half done, a wake waiting for its restarts.
    PcHomePage *page = window->findChild<PcHomePage *>();
    // findChild searches the window's descendants, not the window itself, and gives null when
    // there is no home page among them.
    if (!page)
        return;
    page->runStrip()->showRun(1, QStringLiteral("开灯"), 48, 120);
    page->runStrip()->showRun(2, QStringLiteral("唤醒"), 0, 40);
}

void GallerySheetSamples::showResultSnackBar(QWidget *window)
{
    // Two separately translated sentences joined by a line break; the counts are passed as strings
    // for the "count" parameter.
    const QString text = Tr::t(QStringLiteral("操作成功"), {{QStringLiteral("count"), QStringLiteral("118")}}) +
                         QLatin1Char('\n') +
                         Tr::t(QStringLiteral("操作失败"), {{QStringLiteral("count"), QStringLiteral("3")}});
    SnackBar::showMessage(window, text, QStringLiteral("查看失败列表"));
}

// Shows one run of 121 machines. The lists, the reasons and the counts in the text are written
// separately and have to be kept in agreement.
void GallerySheetSamples::showReadbackSnackBar(QWidget *window)
{
    ReadbackSummary summary;
    // Addresses 1 to 112 are applied, 113 to 116 not applied, 117 and 118 unreachable: 112 + 4 + 2
    // = 118.
    for (int n = 1; n <= 118; ++n) {
        const QString ip = QStringLiteral("10.0.3.%1").arg(n);
        if (n <= 112)
            summary.applied << ip;
        else if (n <= 116)
            summary.notApplied << ip;
        else
            summary.unreachable << ip;
    }
    BatchRunSummary run;
    // The read-back result does not decide success here: machines that did not apply the setting
    // or could not be read back still count among the 118. The failed addresses start at .119, so
    // no address is in both lists.
    run.successList = summary.applied + summary.notApplied + summary.unreachable;
    run.failList = {QStringLiteral("10.0.3.119"), QStringLiteral("10.0.3.120"), QStringLiteral("10.0.3.121")};
    // Keyed by the same three addresses as failList; change both together.
    run.failReasons = {{QStringLiteral("10.0.3.119"), QStringLiteral("ASC 0 set failed: locked")},
                       {QStringLiteral("10.0.3.120"), QStringLiteral("未响应")},
                       {QStringLiteral("10.0.3.121"), QStringLiteral("未响应")}};
    run.readback = summary;
    // 118 and 3 repeat the sizes of successList and failList above; they are not computed from
    // them.
    const QString text =
        RunSummaryText::counts(118, 3) + QLatin1Char('\n') + RunSummaryText::readback(summary);
    SnackBar *bar = SnackBar::showMessage(window, text, QStringLiteral("查看失败列表"), QStringLiteral("导出失败列表"));
    // The details and the retry action are added to the bar that showMessage has returned, which
    // already has its two actions.
    bar->setDetails(RunSummaryText::failureLines(run));
    bar->addExtraAction(QStringLiteral("snack_bar_retry_action"), QStringLiteral("重试"));
}

void GallerySheetSamples::openMachineDetail(QWidget *window)
{
    ResponsiveWidget::showModalSheet(window, detailPage());
}

void GallerySheetSamples::openMachineDetailRawReply(QWidget *window)
{
    // The pointer is kept because the page is used again after showModalSheet, which therefore has
    // to return while the page is still alive.
    MachineDetailSheetPage *page = detailPage();
    ResponsiveWidget::showModalSheet(window, page);
    // Makes the page run its query, which answers with rawStatusReply().
    page->content()->requestLatest();
}

MachineLogModel GallerySheetSamples::machineRow()
{
    // Numbers are given as strings, as they appear in the reply; the id, updateAt and the three
    // StratumActive flags are real numbers. elapsed is in seconds: 1036842 is 12 days and 42
    // seconds. mtmax and mtavg hold one number where the reply has three, 86 from "86 85 84" and
    // 77 from "77 76 77". updateAt is built from local time, so it reads 09:20:21 in whatever time
    // zone the program runs.
    const QVariantMap fields{
        {"id", kRowId},
        {"placeId", "5f0c2a8e9b1d4c7ea3f6b2d8c1e0a947"},
        {"ip", "192.168.10.37"},
        {"status", "S"},
        {"when", "1765804821"},
        {"code", "70"},
        {"ver", "1.0.8.2-4f1a"},
        {"dna", "02010000a3c67e18"},
        {"memfree", "171932"},
        {"netfail", "0 0 0 0 0 0 0 0"},
        {"systemstatu", "Work: In Work, Hash Board: 3"},
        {"elapsed", "1036842"},
        {"bootby", "0x04.00000000"},
        {"lw", "4831920"},
        {"mh", "0 0 0"},
        {"dhw", "0"},
        {"hw", "0"},
        {"dh", "1.283%"},
        {"temp", "27"},
        {"tmax", "81"},
        {"tavg", "74"},
        {"fan1", "4080"},
        {"fan2", "4110"},
        {"fan3", "4050"},
        {"fan4", "4090"},
        {"fanr", "72%"},
        {"vo", "1290"},
        {"ps", "[0 1219 1290 41 3318 1290 3421]"},
        {"ghsspd", "102395.44"},
        {"ghsmm", "102871.06"},
        {"ghsavg", "101254.83"},
        {"wu", "1415082.91"},
        {"freq", "489.07"},
        {"led", "0"},
        {"mtmax", "86"},
        {"mtavg", "77"},
        {"ta", "360"},
        {"core", "A3206S"},
        {"pools", ""},
        {"softoff", "0"},
        {"workmode", "1"},
        {"updateAt", QDateTime(QDate(2026, 12, 15), QTime(9, 20, 21)).toMSecsSinceEpoch()},
        {"type", "T1-110T"},
        {"fanstatus", "Normal"},
        {"cgminer", "4.11.1"},
        {"api", "3.7"},
        {"prod", "T1"},
        {"hwtype", "MM4v2_X3"},
        {"swtype", "MM314"},
        {"version", "24110801_4f1a9c3_7b2e"},
        {"loader", "d0d779de.00"},
        {"mac", "b4a2eb41c9e7"},
        {"upapi", "2"},
        {"pool1Url", "stratum+tcp://btc.pool-east.example.com:3333"},
        {"pool2Url", "stratum+tcp://btc.pool-west.example.com:443"},
        {"pool3Url", "stratum+tcp://backup.example.org:25"},
        {"pool1Accepted", "48211"},
        {"pool2Accepted", "0"},
        {"pool3Accepted", "0"},
        {"pool1Rejected", "37"},
        {"pool2Rejected", "0"},
        {"pool3Rejected", "0"},
        {"pool1Stale", "2"},
        {"pool2Stale", "0"},
        {"pool3Stale", "0"},
        {"pool1LastShareTime", "1765804809"},
        {"pool1StratumActive", 1},
        {"pool2StratumActive", 0},
        {"pool3StratumActive", 0},
        {"ipProtocol", "DHCP"},
        {"mask", "255.255.255.0"},
        {"gateway", "192.168.10.1"},
        {"execType", ""},
    };
    return MachineLogModel::fromJson(fields);
}

QString GallerySheetSamples::rawStatusReply()
{
    // Sections end with "|" and fields are separated by commas, but the SYSTEMSTATU value has a
    // comma inside its brackets, so splitting at commas alone would cut it in two. The adjacent
    // literals form one string without line breaks.
    return QStringLiteral(
        "STATUS=S,When=1765804821,Code=70,Msg=CGMiner stats,Description=cgminer 4.11.1|"
        "STATS=0,ID=AVA100,Elapsed=1036842,Calls=0,Wait=0.000000,Max=0.000000,Min=99999999.000000,"
        "MM ID0=Ver[1.0.8.2-4f1a] DNA[02010000a3c67e18] MEMFREE[171932] NETFAIL[0 0 0 0 0 0 0 0] "
        "SYSTEMSTATU[Work: In Work, Hash Board: 3 ] Elapsed[1036842] BOOTBY[0x04.00000000] LW[4831920] "
        "MH[0 0 0] DHW[0] HW[0] DH[1.283%] Temp[27] TMax[81] TAvg[74] Fan1[4080] Fan2[4110] Fan3[4050] "
        "Fan4[4090] FanR[72%] Vo[1290] PS[0 1219 1290 41 3318 1290 3421] GHSspd[102395.44] "
        "DHspd[1.283%] GHSmm[102871.06] GHSavg[101254.83] WU[1415082.91] Freq[489.07] Led[0] "
        "MGHS[33712.20 33790.51 33752.12] MTmax[86 85 84] MTavg[77 76 77] TA[360] Core[A3206S] "
        "PING[61] POWS[0] EEPROM[0] HASHS[0 0 0] POOLS[0] SoftOFF[0] ECHU[0 0 0] ECMM[0] "
        "SF0[489 507 525 543] SF1[489 507 525 543] SF2[489 507 525 543] "
        "PVT_T0[ 66  67  68  70  71  72  73  74  75  76  77  78] WORKMODE[1]|");
}

// The same arguments give the same row, as nothing here is random or read from the clock. The
// ranges below hold for n from 0 up.
MachineLogModel GallerySheetSamples::farmRow(int n, const QString &placeId, const QString &ip, const QString &mask,
                                             const QString &gateway)
{
    MachineLogModel row;
    row.placeId = placeId;
    row.ip = ip;
    // Hexadecimal, padded to six digits: n = 1 gives 7919, which is 001eef. Different n give
    // different values, and the length stays the same up to n = 2118.
    row.dna = QStringLiteral("0201000032a1%1").arg(n * 7919, 6, 16, QLatin1Char('0'));
    row.type = n % 3 ? QStringLiteral("K7") : QStringLiteral("K7 Pro");
    // Spreads the averages between 90000 and about 128001; n = 1 gives 93571.37.
    row.ghsavg = QString::number(90000 + (n * 3571) % 38000 + (n % 7) * 0.37, 'f', 2);
    // Must follow ghsavg, from which it is computed. The factor runs from 0.992 to 1.008; n = 1
    // gives 93571.37 * 0.996 = 93197.08.
    row.ghsspd = QString::number(row.ghsavg->toDouble() * (1.0 + (n % 5 - 2) * 0.004), 'f', 2);
    row.temp = QString::number(24 + n % 5);
    // At least 72, while tavg below reaches 71 at most, so the maximum stays above the average.
    row.tmax = QString::number(72 + n % 9);
    row.tavg = QString::number(66 + n % 6);
    row.mtmax = QStringLiteral("%1 %2 %3").arg(80 + n % 7).arg(82 + n % 5).arg(79 + n % 8);
    // In seconds, starting at one full day for n = 0.
    row.elapsed = QString::number(86400 + n * 5431);
    row.status = QStringLiteral("S");
    // The last percent sign has no digit after it, so arg() leaves it as text: n = 1 gives "46%".
    row.fanr = QStringLiteral("%1%").arg(45 + n % 30);
    row.fanstatus = QStringLiteral("OK");
    row.ps = QStringLiteral("[0 1214 1248 205 2532 1247 2636]");
    row.ver = QStringLiteral("K7-2024-06-18");
    row.bootby = QStringLiteral("0x01.00000000");
    row.workmode = QString::number(n % 3);
    row.ipProtocol = n % 4 ? QStringLiteral("S") : QStringLiteral("D");
    row.mask = mask;
    row.gateway = gateway;
    row.pool1Url = QStringLiteral("stratum+tcp://pool.example.org:3333");
    row.pool1StratumActive = 1;
    // Milliseconds, so each row is one second later than the row before it.
    row.updateAt = QDateTime(QDate(2026, 12, 15), QTime(9, 30)).toMSecsSinceEpoch() + n * 1000;
    return row;
}
