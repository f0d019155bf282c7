/*
 * Drives the application's main window through a firmware upgrade with real button clicks, then
 * compares two views of the result: the state kept by the simulated miners and the text shown in
 * the sheet. Each slot continues from what the one before left behind: the scan fills m_selected,
 * the sheet opened next stays open for the upgrade, and the last slot closes it. A slot can
 * therefore not be moved or run alone. Loading and upgrading finish later in the event loop, so
 * the slots wait on a condition with a time limit before they check the outcome.
 */
#include "app_window_fixture.h"

#include "miner_farm.h"
#include "mvvm/operations/home_operations.h"
#include "mvvm/operations/sheet/upgrade_drop_area.h"
#include "mvvm/operations/sheet/upgrade_response_list.h"
#include "mvvm/operations/sheet/upgrade_send_to_box.h"
#include "mvvm/operations/sheet/upgrade_sheet_page.h"
#include "mvvm/operations/sheet/upgrade_widget.h"
#include "mvvm/operations/upgrade_operation.h"
#include "mvvm/pc_home/home_sheet_presenter.h"
#include "mvvm/pc_home/pc_home_controller.h"
#include "mvvm/pc_home/pc_home_page.h"
#include "service/place_service.h"
#include "widget/circular_elevated_button.h"
#include "widget/modal_sheet_close_button.h"
#include "widget/sheet_top_bar.h"

#include <QAbstractButton>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

constexpr int kLimitMs = 120000;
// The farm and the network segment of the place are both built from this range, so the two
// addresses below must stay inside it.
const QString kRange = QStringLiteral("127.74.1.1-6");
const QString kRejecting = QStringLiteral("127.74.1.5");
const QString kNotSelected = QStringLiteral("127.74.1.6");
constexpr qsizetype kFirmwareSize = 300 * 1024 + 77; // the last chunk is a short one

// The fixed seed gives the same bytes on each run, so a failure can be repeated. The buffer may
// start uninitialised because the loop writes every byte.
QByteArray randomFirmware()
{
    QByteArray bytes(kFirmwareSize, Qt::Uninitialized);
    QRandomGenerator rng(74);
    for (char &c : bytes)
        c = char(rng.bounded(256));
    return bytes;
}

} // namespace

// The real window on a fresh profile over a simulated farm of six miners on 127.74.1.x, one
// of which refuses the firmware it received. The operator scans, selects five miners,
// loads a firmware file in the Upgrade sheet and confirms; every miner must end up with the
// file byte for byte, and only those that accepted it are rebooted. The steps run in order.
class TestUpgradeE2e final : public QObject {
    Q_OBJECT

    AppWindowFixture m_app;
    QTemporaryDir m_files;
    std::unique_ptr<MinerFarm> m_farm;
    PcHomePage *m_page = nullptr;
    QByteArray m_firmware;
    QStringList m_selected;

    PcHomeController *home() const { return m_app.home(); }
    // Null while no sheet is open or when the open one is of another type. view() goes through it
    // without a check, so it may be used only while the upgrade sheet is open.
    UpgradeSheetPage *sheet() const { return qobject_cast<UpgradeSheetPage *>(m_page->sheets()->operationSheet()); }
    UpgradeWidget *view() const { return sheet()->upgradeWidget(); }

private slots:
    void initTestCase()
    {
        QVERIFY(m_app.prepareProfile() && m_files.isValid());

        m_farm = std::make_unique<MinerFarm>();
        // The refusal is set before start(), and the farm runs before the application opens its
        // services.
        m_farm->addMiners(kRange);
        m_farm->updateBehavior(kRejecting, [](MinerBehavior &b) { b.rejectLastFirmwareChunk = true; });
        m_farm->start();

        QVERIFY(m_app.openServices());
        PlaceService *places = PlaceService::to();
        QCOMPARE(places->addNetworkSegmentAndExpand(*places->currentPlace(), kRange, QString()), 6);
        // The assignment inside the check is intended: a null page fails the setup, and QtTest
        // then skips the test slots.
        QVERIFY(m_page = m_app.showWindow(QSize(1280, 860)));

        m_firmware = randomFirmware();
    }

    void cleanupTestCase()
    {
        // The window closes first, while the miners it talked to still exist.
        m_app.close();
        m_farm.reset();
    }

    void scanAndSelectFiveMiners()
    {
        m_app.scan(kLimitMs);
        QCOMPARE(m_app.pageIps().size(), 6);
        const QStringList ips = m_app.pageIps();
        for (int row = 0; row < ips.size(); ++row) {
            // Skipping this row leaves one scanned miner that the upgrade must not touch, which
            // the later slots check.
            if (ips.at(row) == kNotSelected)
                continue;
            m_app.clickRow(row);
            m_selected << ips.at(row);
        }
        QCOMPARE(home()->multipleMap().size(), 5);
    }

    void openTheSheetAndLoadAFirmwareFile()
    {
        QAbstractButton *action = m_app.actionButton(QStringLiteral("Upgrade"));
        QVERIFY(action);
        action->click();
        QVERIFY(sheet());
        QVERIFY(m_page->sheets()->operation() == Operation::Upgrade);
        // Miners are selected but no file is loaded yet, so there is nothing to send.
        QVERIFY(!view()->upgradeButton()->isEnabled());
        const QString sendTo = view()->sendTo()->toPlainText();
        QVERIFY(sendTo.startsWith(QStringLiteral("Send To: ")));
        for (const QString &ip : std::as_const(m_selected))
            QVERIFY(sendTo.contains(ip));
        QVERIFY(!sendTo.contains(kNotSelected));

        const QString path = m_files.filePath(QStringLiteral("miner-2024.kfw"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(m_firmware), m_firmware.size());
        file.close();
        // Replaces the file dialog with one that answers at once. The path is captured by value
        // because the picker outlives this step's local variables only as a copy.
        home()->operations()->upgrade()->setFilePicker([path](std::function<void(const QString &)> chosen) { chosen(path); });
        QTest::mouseClick(view()->dropArea()->uploadButton(), Qt::LeftButton);
        // The click only starts the load: it is still running when the click returns, and the
        // button becomes enabled once it is done.
        QVERIFY(home()->operations()->upgrade()->isLoading());
        QTRY_VERIFY_WITH_TIMEOUT(view()->upgradeButton()->isEnabled(), kLimitMs);
        QCOMPARE(view()->dropArea()->fileNameLabel()->text(), QStringLiteral("miner-2024.kfw"));
        QCOMPARE(m_app.loading()->count(RecordingLoading::Call::Success), 1);
        QCOMPARE(m_app.loading()->unbalancedShows(), 0);
    }

    void confirmUpgradesEveryMinerButTheRefusingOne()
    {
        // The answer has to be in place before the click, since the question is asked while the
        // click is being handled.
        m_app.dialogs()->answerConfirm(true);
        QTest::mouseClick(view()->upgradeButton(), Qt::LeftButton);
        QCOMPARE(m_app.dialogs()->questions().last().title, QStringLiteral("Confirm upgrade?"));
        QVERIFY(home()->operations()->upgrade()->isUpgrading());
        QVERIFY(!view()->upgradeButton()->isEnabled()); // no second run over this one
        QTRY_VERIFY_WITH_TIMEOUT(!home()->operations()->upgrade()->isUpgrading(), kLimitMs);
        QVERIFY(view()->upgradeButton()->isEnabled());
        QCOMPARE(sheet(), m_page->sheets()->operationSheet()); // the sheet stays open

        // Rounds up to whole chunks of 1300 bytes: 307277 bytes make 236 full chunks and one of
        // 477, so 237.
        const qsizetype chunks = (m_firmware.size() + 1299) / 1300;
        for (const QString &ip : std::as_const(m_selected)) {
            const MinerState state = m_farm->state(ip);
            QVERIFY2(state.firmware == m_firmware, qPrintable(ip));
            // The refusing miner is held to the same count: it gets the whole file and differs
            // only in not accepting it and not being rebooted.
            QCOMPARE(state.firmwareChunks, int(chunks));
            QCOMPARE(state.firmwareAccepted, ip != kRejecting);
            QCOMPARE(state.rebootCount, ip == kRejecting ? 0 : 1);
        }
        const MinerState untouched = m_farm->state(kNotSelected);
        QCOMPARE(untouched.firmwareChunks, 0);
        QCOMPARE(untouched.rebootCount, 0);

        // What the operator reads: one block per miner, the refusal marked as a failure.
        UpgradeResponseList *list = view()->responseList();
        QCOMPARE(list->blockCount(), 5);
        QStringList shown;
        for (int i = 0; i < list->blockCount(); ++i) {
            const QString ip = list->ipLabel(i)->text();
            const QLabel *value = list->valueLabel(i);
            shown << ip;
            // The flag and the wording are checked separately, so a refusal shown with the right
            // text but without its failure mark does not pass.
            const bool failed = value->property(UpgradeResponseList::kFailureProperty).toBool();
            QCOMPARE(failed, ip == kRejecting);
            QVERIFY2(value->text().contains(ip == kRejecting ? QStringLiteral("failed") : QStringLiteral("success")),
                     qPrintable(value->text()));
        }
        // Both lists are sorted because the order of the blocks is not part of the check;
        // m_selected itself keeps its row order.
        shown.sort();
        QStringList selected = m_selected;
        selected.sort();
        QCOMPARE(shown, selected);
    }

    void closingTheSheetForgetsTheUpgrade()
    {
        QAbstractButton *close = sheet()->topBar()->closeButton()->button();
        QTest::mouseClick(close, Qt::LeftButton, {}, close->rect().center());
        // The sheet goes away some time after the click. From here on the checks go through
        // home(), as sheet() is now null.
        QTRY_VERIFY(!m_page->sheets()->operationSheet());
        QVERIFY(home()->operations()->upgrade()->fileName().isEmpty());
        QVERIFY(home()->operations()->upgrade()->commandList().isEmpty());
        QVERIFY(home()->operations()->upgrade()->results().isEmpty());
        QVERIFY(home()->operations()->upgrade()->sendToText().isEmpty());
        QCOMPARE(m_app.dialogs()->unanswered(), 0);
        QCOMPARE(m_app.loading()->unbalancedShows(), 0);
    }
};

QTEST_MAIN(TestUpgradeE2e)
#include "test_upgrade_e2e.moc"
