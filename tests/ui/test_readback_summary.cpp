#include "farm_store.h"

#include "engine/batch_runner.h"
#include "engine/farm_session.h"
#include "i18n/app_locale.h"
#include "miner_farm.h"
#include "mvvm/pc_home/home_sheet_presenter.h"
#include "mvvm/pc_home/pc_home_controller.h"
#include "mvvm/pc_home/run_summaries.h"
#include "mvvm/pc_setting/basic/basic_setting.h"
#include "mvvm/pc_setting/pc_setting_controller.h"
#include "service/service_registry.h"
#include "utils/hi_cache.h"
#include "utils/hi_constant.h"
#include "widget/snack_bar.h"
#include "widget/switch_widget.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include <memory>

namespace {

constexpr int kLimitMs = 30000;
const QStringList kMiners{QStringLiteral("127.98.5.1"), QStringLiteral("127.98.5.2"), QStringLiteral("127.98.5.3")};

// The LED run that lit the first miner and not the two others, as the runner reports it.
ReadbackSummary ledSummary(const QStringList &notApplied)
{
    ReadbackSummary summary;
    for (const QString &ip : kMiners) {
        ScanIpModel device;
        device.ip = ip;
        device.port = 4028;
        summary.devices << device;
        (notApplied.contains(ip) ? summary.notApplied : summary.applied) << ip;
    }
    summary.cmdList = {QString(HiConstant::CMD_LED_ON)};
    summary.plan = ReadbackPlan::fromCommands(summary.cmdList);
    return summary;
}

} // namespace

// The summary of a batch run with its read-back: the counts in the snack bar, "Retry not
// applied" sending the operation again to exactly those miners, and the switch that turns
// the read-back off.
class TestReadbackSummary final : public QObject {
    Q_OBJECT

    std::unique_ptr<FarmStore> m_store;
    PcHomeController *m_home = nullptr; // owned by the registry
    std::unique_ptr<QWidget> m_host;

    BatchRunner *runner() const { return m_home->session()->batchRunner(); }

    void finishRun(const std::optional<ReadbackSummary> &readback)
    {
        BatchRunSummary summary;
        summary.successList = kMiners;
        summary.readback = readback;
        emit runner()->summaryReady(summary);
    }

private slots:
    void initTestCase() { MinerFarm::raiseOpenFileLimit(); }

    void init()
    {
        m_store = std::make_unique<FarmStore>();
        QVERIFY(m_store->isValid());
        AppLocale::apply(QStringLiteral("en"));
        m_home = ServiceRegistry::put(
            new PcHomeController(m_store->places.get(), m_store->logDao.get(), m_store->scanIpDao.get()));
        runner()->setThreadDelayProvider([] { return 0.0; });
        runner()->setThreadCountProvider([] { return 2; });
        m_host = std::make_unique<QWidget>();
        m_host->resize(1000, 700);
        new HomeSheetPresenter(m_home, m_host.get());
        m_host->show();
    }

    void cleanup()
    {
        m_host.reset();
        ServiceRegistry::remove<PcHomeController>();
        m_home = nullptr;
        m_store.reset();
    }

    void summaryText_data()
    {
        QTest::addColumn<bool>("readBack");
        QTest::addColumn<QStringList>("notApplied");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("retry");
        QTest::newRow("not read back") << false << QStringList() << QStringLiteral("3 successful") << false;
        QTest::newRow("all applied") << true << QStringList()
                                     << QStringLiteral("3 successful\nApplied 3 · Not applied 0 · Unreachable 0")
                                     << false;
        QTest::newRow("two not applied") << true << kMiners.mid(1)
                                         << QStringLiteral("3 successful\nApplied 1 · Not applied 2 · Unreachable 0")
                                         << true;
    }
    void summaryText()
    {
        QFETCH(bool, readBack);
        QFETCH(QStringList, notApplied);
        QFETCH(QString, text);
        QFETCH(bool, retry);
        finishRun(readBack ? std::optional(ledSummary(notApplied)) : std::nullopt);
        SnackBar *bar = SnackBar::current(m_host.get());
        QVERIFY(bar);
        QCOMPARE(bar->text(), text);
        QCOMPARE(bar->extraActions().size(), retry ? 1 : 0);
        if (retry)
            QCOMPARE(bar->extraActions().first()->text(), QStringLiteral("Retry"));
        // A summary without read-back after one with it shows no stale counts.
        finishRun(std::nullopt);
        QCOMPARE(SnackBar::current(m_host.get())->text(), QStringLiteral("3 successful"));
    }

    // The summary's list names every miner that needs a look with its reason, as the miner put
    // it or as the read-back found it; the retry goes to the not applied and unreachable ones,
    // with or without a failure beside them; "Check" keeps the selection.
    void failureListNamesEachMinerWithItsReason()
    {
        ReadbackSummary readback = ledSummary({});
        readback.applied = {kMiners.at(0)};
        readback.notApplied = {kMiners.at(1)};
        readback.unreachable = {kMiners.at(2)};
        readback.notVerifiable = {QStringLiteral("127.98.5.4")};
        BatchRunSummary summary;
        summary.operation = QStringLiteral("开灯");
        summary.successList = kMiners + QStringList{QStringLiteral("127.98.5.4")};
        summary.failList = {QStringLiteral("127.98.5.5"), QStringLiteral("127.98.5.6")};
        summary.failReasons = {{QStringLiteral("127.98.5.5"), QStringLiteral("ASC 0 set failed: locked")},
                               {QStringLiteral("127.98.5.6"), QString(HiConstant::resultNoResponse())}};
        summary.readback = readback;
        emit runner()->summaryReady(summary);
        SnackBar *bar = SnackBar::current(m_host.get());
        QVERIFY(bar);
        QCOMPARE(bar->text(), QStringLiteral("LED ON: 4 successful, 2 failed\nApplied 1 · Not applied 1 · "
                                             "Unreachable 1 · Not verifiable 1"));
        QCOMPARE(bar->details(),
                 QStringList({QStringLiteral("127.98.5.5: ASC 0 set failed: locked"),
                              QStringLiteral("127.98.5.6: No response"), QStringLiteral("127.98.5.2: Not applied"),
                              QStringLiteral("127.98.5.3: No answer to the read-back"),
                              QStringLiteral("127.98.5.4: Not verifiable: the answer does not show the change")}));
        QVERIFY(bar->detailsView()->isVisible());
        QCOMPARE(bar->extraActions().size(), 1);
        QCOMPARE(m_home->summaries()->readback()->retryable(), kMiners.mid(1));

        // No failure, one miner that did not answer the read-back: the retry is offered all the same.
        BatchRunSummary quiet;
        quiet.successList = kMiners;
        ReadbackSummary lost = ledSummary({});
        lost.applied = kMiners.mid(0, 2);
        lost.unreachable = {kMiners.at(2)};
        quiet.readback = lost;
        emit runner()->summaryReady(quiet);
        bar = SnackBar::current(m_host.get());
        QVERIFY(bar);
        QVERIFY(bar->hasAction());
        QCOMPARE(bar->details(), QStringList{QStringLiteral("127.98.5.3: No answer to the read-back")});
        QCOMPARE(bar->extraActions().size(), 1);
        QVERIFY(m_home->summaries()->canRetry());
    }

    // Three actions leave a narrow window's bar no room for the text: they go under it, whole.
    void actionsFitANarrowWindow()
    {
        m_host->resize(420, 860);
        finishRun(ledSummary(kMiners.mid(1)));
        SnackBar *bar = SnackBar::current(m_host.get());
        QVERIFY(bar);
        QCOMPARE(bar->width(), 420 - 2 * SnackBar::kSideMargin);
        const auto *label = bar->findChild<QLabel *>();
        QVERIFY(label);
        QPushButton *retry = bar->extraActions().value(0);
        QVERIFY(retry);
        // The bar lays itself out when shown; its children's places are final after that.
        QTRY_VERIFY(retry->mapTo(bar, QPoint(0, 0)).y() >= label->geometry().bottom());
        for (const QPushButton *button : bar->findChildren<QPushButton *>()) {
            QVERIFY(button->width() >= button->sizeHint().width());
            QVERIFY(bar->rect().contains(button->mapTo(bar, button->rect().bottomRight())));
        }
    }

    void retrySendsToTheNotAppliedMinersOnly()
    {
        MinerFarm farm;
        farm.addMiners(QStringLiteral("127.98.5.1-3"));
        farm.start();
        finishRun(ledSummary(kMiners.mid(1)));
        SnackBar *bar = SnackBar::current(m_host.get());
        QVERIFY(bar);
        bar->extraActions().first()->click();

        // The progress sheet, then the summary of the second run: both miners lit now.
        QTRY_VERIFY_WITH_TIMEOUT(SnackBar::current(m_host.get()) &&
                                     SnackBar::current(m_host.get())->text().startsWith(QLatin1String("2 successful")),
                                 kLimitMs);
        QCOMPARE(SnackBar::current(m_host.get())->text(),
                 QStringLiteral("2 successful\nApplied 2 · Not applied 0 · Unreachable 0"));
        QCOMPARE(farm.state(kMiners.at(0)).count(QString(HiConstant::CMD_LED_ON)), 0);
        for (const QString &ip : kMiners.mid(1)) {
            QCOMPARE(farm.state(ip).count(QString(HiConstant::CMD_LED_ON)), 1);
            QVERIFY(farm.state(ip).led);
        }
    }

    void switchTurnsTheReadbackOff()
    {
        PcSettingController settings(m_store->places.get(), m_store->logDao.get());
        settings.onInit();
        BasicSetting page(&settings);
        QVERIFY(page.readbackSwitch()->isChecked()); // on unless switched off
        QVERIFY(runner()->readbackEnabled());
        page.readbackSwitch()->click();
        QCOMPARE(HiCache::getInstance()->getBool(QString(HiCache::readbackEnabledKey)), std::optional<bool>(false));
        QVERIFY(!page.readbackSwitch()->isChecked());
        QVERIFY(!runner()->readbackEnabled());
        BasicSetting again(&settings);
        QVERIFY(!again.readbackSwitch()->isChecked());
    }
};

QTEST_MAIN(TestReadbackSummary)
#include "test_readback_summary.moc"
