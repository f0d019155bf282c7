#include "app_window_fixture.h"

#include "miner_farm.h"
#include "model/pool_model.h"
#include "mvvm/operations/change_pool_operation.h"
#include "mvvm/operations/home_operations.h"
#include "mvvm/operations/sheet/change_pool_card.h"
#include "mvvm/operations/sheet/change_pool_sheet_page.h"
#include "mvvm/operations/sheet/switch_mode_sheet_page.h"
#include "mvvm/operations/switch_mode_operation.h"
#include "mvvm/pc_home/home_sheet_presenter.h"
#include "mvvm/pc_home/run_summaries.h"
#include "mvvm/pc_home/pc_home_controller.h"
#include "mvvm/pc_home/pc_home_page.h"
#include "mvvm/pc_home/widgets/home_header_row.h"
#include "mvvm/pc_home/widgets/home_selection_row.h"
#include "mvvm/pc_home/widgets/pc_search_widget.h"
#include "mvvm/pc_navigator/pc_navigator_controller.h"
#include "mvvm/pc_setting/pc_setting_controller.h"
#include "mvvm/pc_setting/pc_setting_page.h"
#include "mvvm/pc_setting/widgets/setting_choice.h"
#include "service/place_service.h"
#include "widget/modal_sheet_close_button.h"
#include "widget/run_progress_strip.h"
#include "widget/segmented_buttons_widget.h"
#include "widget/sheet_top_bar.h"
#include "widget/snack_bar.h"
#include "widget/text_form_widget.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTest>

#include <memory>

namespace {

constexpr int kLimitMs = 60000;
const QString kRange = QStringLiteral("127.72.0.1-6");
// Configured with another administrator password than the one the program sends.
const QString kOtherAdmin = QStringLiteral("127.72.0.6");
const QString kPoolUrl1 = QStringLiteral("stratum+tcp://new-a.example.org:3333");
const QString kPoolUrl2 = QStringLiteral("stratum+tcp://new-b.example.org:443");

// The worker name a miner gets with the form worker.ip.
QString workerWithIp(const QString &worker, const QString &ip)
{
    return worker + QLatin1Char('.') + QString(ip).replace(QLatin1Char('.'), QLatin1Char('x'));
}

} // namespace

// The real window on a fresh profile over six simulated miners on 127.72.0.x: the operator
// scans, selects every miner, is sent to the pool settings while no pool is configured,
// then moves the miners to a new pool in both worker name forms and switches their work mode.
// The steps run in order on one window, as an operator would go through them.
class TestPoolModeE2e final : public QObject {
    Q_OBJECT

    AppWindowFixture m_app;
    std::unique_ptr<MinerFarm> m_farm;
    PcHomePage *m_page = nullptr;
    QHash<QString, int> m_reboots;

    PcHomeController *home() const { return m_app.home(); }
    PlaceService *places() const { return PlaceService::to(); }

    template <typename Sheet> Sheet *openSheet(const QString &label)
    {
        m_app.pressAction(label);
        return qobject_cast<Sheet *>(m_page->sheets()->operationSheet());
    }

    void rememberReboots()
    {
        for (const QString &ip : m_farm->minerAddresses())
            m_reboots[ip] = m_farm->state(ip).rebootCount;
    }

    int rebootsSince(const QString &ip) const { return m_farm->state(ip).rebootCount - m_reboots.value(ip); }

    // Waits for the summary of the run just confirmed: its progress showed over the table, and
    // went with the summary; gives the summary's text.
    QString waitForSummary()
    {
        if (m_page->runStrip()->runCount() != 1)
            return QStringLiteral("no run progress");
        if (!QTest::qWaitFor([this] { return SnackBar::current(m_app.window()) != nullptr; }, kLimitMs))
            return QStringLiteral("no summary");
        // Gone for good, not only closing: a sheet still closing resets the operation state
        // when it goes.
        if (!QTest::qWaitFor([this] { return !m_page->sheets()->topSheet() && !m_page->sheets()->operationSheet(); },
                             kLimitMs))
            return QStringLiteral("a sheet stayed open");
        return SnackBar::current(m_app.window())->text();
    }

    // Closes the summary so the next run's bar is its own.
    void closeSummary()
    {
        if (SnackBar *bar = SnackBar::current(m_app.window()))
            bar->dismiss();
        QTRY_VERIFY(!SnackBar::current(m_app.window()));
    }

    void runPoolChange(int workType)
    {
        auto *sheet = openSheet<ChangePoolSheetPage>(QStringLiteral("Change pool"));
        QVERIFY(sheet);
        QCOMPARE(sheet->cards().size(), 1);
        // A new sheet: no card chosen yet.
        QVERIFY(!sheet->cards().first()->isSelected());
        QTest::mouseClick(sheet->cards().first(), Qt::LeftButton);
        QVERIFY(sheet->cards().first()->isSelected());
        QTest::mouseClick(sheet->workTypeButton(workType), Qt::LeftButton);
        QVERIFY(sheet->workTypeButton(workType)->isChecked());
        rememberReboots();
        m_app.dialogs()->answerConfirm(true);
        QTest::mouseClick(sheet->actionButton(), Qt::LeftButton);
        QCOMPARE(m_app.dialogs()->questions().last().message,
                 QStringLiteral("After modifying the mining pool, the machine will automatically restart"));
        // The miner with another administrator password refuses the pool commands.
        QCOMPARE(waitForSummary(),
                 QStringLiteral("Change pool: 5 successful, 1 failed\nApplied 5 · Not applied 0 · Unreachable 0"));
        QCOMPARE(home()->summaries()->failList(), QStringList{kOtherAdmin});
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_app.prepareProfile());

        m_farm = std::make_unique<MinerFarm>();
        m_farm->addMiners(kRange);
        m_farm->updateState(kOtherAdmin, [](MinerState &s) { s.adminPassword = QStringLiteral("not-the-default"); });
        m_farm->start();

        QVERIFY(m_app.openServices());
        QCOMPARE(places()->addNetworkSegmentAndExpand(*places()->currentPlace(), kRange, QString()), 6);

        QVERIFY(m_page = m_app.showWindow());
    }

    void cleanupTestCase()
    {
        m_app.close();
        m_farm.reset();
    }

    void scanAndSelectEveryMiner()
    {
        m_app.scan(kLimitMs);
        QCOMPARE(home()->dataSource()->rowCount(), 6);
        for (int row = 0; row < 6; ++row)
            m_app.clickRow(row);
        QCOMPARE(home()->multipleMap().size(), 6);
    }

    // No pool configured yet: the sheet offers to make one and leads to the pool settings.
    void withoutPoolsTheButtonLeadsToThePoolSettings()
    {
        auto *sheet = openSheet<ChangePoolSheetPage>(QStringLiteral("Change pool"));
        QVERIFY(sheet);
        QVERIFY(sheet->cards().isEmpty());
        QCOMPARE(sheet->actionButton()->text(), QStringLiteral("Add Mining Pool"));
        QTest::mouseClick(sheet->actionButton(), Qt::LeftButton);
        QTRY_VERIFY(!m_page->sheets()->operationSheet());
        auto *settings = m_app.window()->findChild<PcSettingPage *>();
        QVERIFY(settings);
        QTRY_VERIFY(settings->isVisible());
        QCOMPARE(settings->pages()->currentIndex(), int(PcSettingController::kPool));
        QVERIFY(m_app.dialogs()->questions().isEmpty());

        // The operator configures the pool, then goes back to the miners, still selected.
        places()->pools()->addPool(PoolModel{QStringLiteral("p-new"), QStringLiteral("New pools"), QStringLiteral("w1"),
                                             kPoolUrl1, kPoolUrl2, QString(), QStringLiteral("pw")});
        ServiceRegistry::find<PcNavigatorController>()->handleScreenChanged(PcNavigatorController::kHome);
        QTRY_VERIFY(m_page->isVisible());
        QCOMPARE(home()->multipleMap().size(), 6);
    }

    void changePoolWithWorkerDotIp()
    {
        runPoolChange(ChangePoolOperation::kWorkTypeWorkerIp);
        for (const QString &ip : m_farm->minerAddresses()) {
            const MinerState miner = m_farm->state(ip);
            if (ip == kOtherAdmin) {
                // Refused at the first command: nothing changed, no reboot.
                QVERIFY(miner.pools.at(0).url != kPoolUrl1);
                QCOMPARE(rebootsSince(ip), 0);
                QCOMPARE(miner.count(QStringLiteral("ascset|0,reboot,1")), 0);
                continue;
            }
            QCOMPARE(miner.pools.at(0).url, kPoolUrl1);
            QCOMPARE(miner.pools.at(1).url, kPoolUrl2);
            QCOMPARE(miner.pools.at(2).url, QString());
            for (const SimPool &pool : miner.pools)
                QCOMPARE(pool.user, workerWithIp(QStringLiteral("w1"), ip));
            QCOMPARE(miner.pools.at(0).password, QStringLiteral("pw"));
            QCOMPARE(rebootsSince(ip), 1);
        }
        closeSummary();
    }

    void changePoolWithWorkerAlone()
    {
        runPoolChange(ChangePoolOperation::kWorkTypeWorker);
        for (const QString &ip : m_farm->minerAddresses()) {
            if (ip == kOtherAdmin)
                continue;
            for (const SimPool &pool : m_farm->state(ip).pools)
                QCOMPARE(pool.user, QStringLiteral("w1"));
            QCOMPARE(rebootsSince(ip), 1);
        }
        // The worker form stays for the next sheet.
        auto *sheet = openSheet<ChangePoolSheetPage>(QStringLiteral("Change pool"));
        QVERIFY(sheet);
        QVERIFY(sheet->workTypeButton(ChangePoolOperation::kWorkTypeWorker)->isChecked());
        QTest::mouseClick(sheet->topBar()->closeButton()->findChild<QAbstractButton *>(), Qt::LeftButton);
        QTRY_VERIFY(!m_page->sheets()->operationSheet());
        closeSummary();
    }

    // Firmware generations acknowledge a mode change in three ways; each counts. A miner that
    // refuses counts as failed and keeps running: no reboot.
    void switchModeCountsEveryAcknowledgement()
    {
        const QStringList ips = m_farm->minerAddresses();
        const QString refusing = ips.at(3);
        const QList<MinerBehavior::ModeAck> acks{MinerBehavior::ModeAck::Success, MinerBehavior::ModeAck::PlainOk,
                                                 MinerBehavior::ModeAck::Info};
        for (int i = 0; i < ips.size(); ++i) {
            m_farm->updateBehavior(ips.at(i), [&](MinerBehavior &b) {
                b.modeAck = acks.at(i % 3);
                b.refuseModeChange = ips.at(i) == refusing;
            });
        }

        auto *sheet = openSheet<SwitchModeSheetPage>(QStringLiteral("Change Mode"));
        QVERIFY(sheet);
        QVERIFY(sheet->modeChoice()->pick(SwitchModeOperation::kPowerMode));
        QVERIFY(sheet->isPowerLevelShown());
        // Saving without a level only shows the message.
        QTest::mouseClick(sheet->saveButton(), Qt::LeftButton);
        QCOMPARE(sheet->powerLevelInput()->errorText(), QStringLiteral("This field is required"));
        const int asked = int(m_app.dialogs()->questions().size());
        QTest::keyClicks(sheet->powerLevelInput()->lineEdit(), QStringLiteral("5"));
        QVERIFY(sheet->restartButton(SwitchModeOperation::kRestartYes)->isChecked());

        rememberReboots();
        m_app.dialogs()->answerConfirm(true);
        QTest::mouseClick(sheet->saveButton(), Qt::LeftButton);
        QCOMPARE(m_app.dialogs()->questions().size(), asked + 1);
        QCOMPARE(m_app.dialogs()->questions().last().message,
                 QStringLiteral("After modification, the machine will automatically restart"));
        QCOMPARE(waitForSummary(),
                 QStringLiteral("Change Mode: 5 successful, 1 failed\nApplied 5 · Not applied 0 · Unreachable 0"));
        QCOMPARE(home()->summaries()->failList(), QStringList{refusing});

        for (const QString &ip : ips) {
            const MinerState miner = m_farm->state(ip);
            if (ip == refusing) {
                QVERIFY(miner.workMode != 2);
                QCOMPARE(miner.count(QStringLiteral("ascset|0,power-level-set,5")), 0);
                QCOMPARE(rebootsSince(ip), 0);
                continue;
            }
            QCOMPARE(miner.workMode, 2);
            QCOMPARE(miner.powerLevel, 5);
            QCOMPARE(rebootsSince(ip), 1);
        }

        // The summary's "Check" lists the refusing miner in the table, exactly that address.
        SnackBar::current(m_app.window())->triggerAction();
        QCOMPARE(m_page->headerRow()->search()->text(), refusing + QLatin1Char(','));
        QCOMPARE(m_app.pageIps(), QStringList{refusing});
        QTRY_VERIFY(!SnackBar::current(m_app.window()));
        // The next sheet starts over at the normal mode without a level; the restart stays.
        QVERIFY(home()->operations()->mode()->selectMode() == QStringLiteral("1") && home()->operations()->mode()->powerLevel().isEmpty());
        QCOMPARE(home()->operations()->mode()->restartType(), SwitchModeOperation::kRestartYes);
    }
};

QTEST_MAIN(TestPoolModeE2e)
#include "test_pool_mode_e2e.moc"
