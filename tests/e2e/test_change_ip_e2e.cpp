#include "app_window_fixture.h"
#include "home_views.h"

#include "engine/led_watch.h"
#include "engine/worker_thread.h"
#include "miner_farm.h"
#include "mvvm/binding/sheet_form.h"
#include "mvvm/operations/change_ip_operation.h"
#include "mvvm/operations/home_operations.h"
#include "mvvm/operations/sheet/change_ip_grid.h"
#include "mvvm/operations/sheet/change_ip_inputs.h"
#include "mvvm/operations/sheet/change_ip_sheet_page.h"
#include "mvvm/operations/sheet/change_ip_table_model.h"
#include "mvvm/operations/sheet/change_ip_widget.h"
#include "mvvm/pc_home/home_sheet_presenter.h"
#include "mvvm/pc_home/pc_home_controller.h"
#include "mvvm/pc_home/pc_home_page.h"
#include "responsive/modal_sheet.h"
#include "service/place_service.h"
#include "widget/circular_elevated_button.h"
#include "widget/modal_sheet_close_button.h"
#include "widget/sheet_top_bar.h"
#include "widget/snack_bar.h"
#include "widget/text_form_widget.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <memory>

namespace {

constexpr int kLimitMs = 60000;
// Every miner, and every address given to one, stays inside 127.73.x.y.
const QString kRange = QStringLiteral("127.73.1.1-8");
const QString kLedQuery = QStringLiteral("ascset|0,led,0-5");
const QString kMask = QStringLiteral("255.255.0.0");
const QString kGateway = QStringLiteral("127.73.0.1");
const QString kDns1 = QStringLiteral("127.73.0.2");
const QString kDns2 = QStringLiteral("127.73.0.3");

using C = PcHomeController;

} // namespace

// The real window on a profile of its own over a simulated farm of eight miners on
// 127.73.1.x: the operator scans, selects three miners, opens "Change IP", lights their LEDs
// in the order wanted and saves; then opens the sheet again, listens, and closes it.
class TestChangeIpE2e final : public QObject {
    Q_OBJECT

    AppWindowFixture m_app;
    MinerFarm *m_farm = nullptr;
    PcHomePage *m_page = nullptr;

    PcHomeController *home() const { return m_app.home(); }
    LedWatch *watch() const { return home()->operations()->changeIp()->ledWatch(); }
    ChangeIpSheetPage *sheetPage() const
    {
        return qobject_cast<ChangeIpSheetPage *>(m_page->sheets()->operationSheet());
    }
    ChangeIpWidget *sheet() const { return sheetPage()->widget(); }

    // The action button "Change IP", pressed as the operator does; the sheet opens.
    void openTheSheet()
    {
        m_app.pressAction(QStringLiteral("Change IP"));
        QVERIFY(sheetPage());
        QVERIFY(m_page->sheets()->operation() == Operation::ChangeIp);
        QTRY_VERIFY(sheetPage()->isVisible());
    }

    void type(const QString &field, const QString &text)
    {
        QLineEdit *edit = sheet()->inputs()->input(field)->lineEdit();
        edit->selectAll();
        QTest::keyClicks(edit, text);
    }

    void fill(const QString &segment)
    {
        type(ChangeIpOperation::kFieldSegment, segment);
        type(ChangeIpOperation::kFieldMask, kMask);
        type(ChangeIpOperation::kFieldGateway, kGateway);
        type(ChangeIpOperation::kFieldDns1, kDns1);
        type(ChangeIpOperation::kFieldDns2, kDns2);
    }

    // The grid as drawn by the sheet: "order|ip|led|target" per row.
    QStringList gridTexts() const { return HomeViews::changeIpGridTexts(sheet()->grid()->model()); }

    void light(const QString &ip)
    {
        m_farm->updateState(ip, [](MinerState &s) { s.led = true; });
    }

    int ledQueries() const
    {
        int total = 0;
        for (const QString &ip : m_farm->minerAddresses())
            total += m_farm->state(ip).count(kLedQuery);
        return total;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_farm = m_app.openFarm(kRange));
        QVERIFY(m_page = m_app.showWindow());
    }

    void cleanupTestCase() { m_app.close(); }

    void scanFindsTheFarm()
    {
        m_app.scan(kLimitMs);
        QCOMPARE(m_app.pageIps().size(), 8);
    }

    // Three miners lit in the order 3, 1, 5 get .10, .11, .12 of the target range in that
    // order; saving gives each its address, mask, gateway and DNS servers and reboots it.
    void minersGetTheirAddressesInLightingOrder()
    {
        const QString first = QStringLiteral("127.73.1.3");
        const QString second = QStringLiteral("127.73.1.1");
        const QString third = QStringLiteral("127.73.1.5");
        for (const QString &ip : {second, first, third})
            m_app.clickRowOf(ip);
        QCOMPARE(home()->multipleMap().size(), 3);
        openTheSheet();
        QCOMPARE(gridTexts().size(), 3);
        QPushButton *listen = sheet()->listenButton();
        QVERIFY(listen->isVisible());
        QCOMPARE(listen->text(), QStringLiteral("Listen start"));

        fill(QStringLiteral("127.73.2.10-12"));
        QTest::mouseClick(listen, Qt::LeftButton);
        QVERIFY(watch()->isListening());
        QCOMPARE(listen->text(), QStringLiteral("Stop"));
        QVERIFY(sheet()->inputs()->isReadOnly());

        light(first);
        QTRY_COMPARE_WITH_TIMEOUT(gridTexts().at(0), QStringLiteral("1|%1|on|127.73.2.10").arg(first), kLimitMs);
        QVERIFY(!m_farm->state(first).led); // switched off again once found
        light(second);
        QTRY_COMPARE_WITH_TIMEOUT(gridTexts().at(1), QStringLiteral("2|%1|on|127.73.2.11").arg(second), kLimitMs);
        light(third);
        QTRY_COMPARE_WITH_TIMEOUT(gridTexts().at(2), QStringLiteral("3|%1|on|127.73.2.12").arg(third), kLimitMs);
        // Every miner found: the watch ends by itself and the inputs are editable again.
        QTRY_VERIFY_WITH_TIMEOUT(!watch()->isListening(), kLimitMs);
        QCOMPARE(listen->text(), QStringLiteral("Listen start"));
        QVERIFY(!sheet()->inputs()->isReadOnly());

        m_app.dialogs()->answerConfirm(true);
        QTest::mouseClick(sheet()->saveButton(), Qt::LeftButton);
        QCOMPARE(m_app.dialogs()->questions().size(), 1);
        QCOMPARE(m_app.dialogs()->questions().first().message,
                 QStringLiteral("After modification, the machine will automatically restart"));
        QTRY_VERIFY_WITH_TIMEOUT(SnackBar::current(m_app.window()), kLimitMs);
        // Simulated miners keep answering at their old address after the restart, and report
        // there the new address, mask and gateway: the change is in force.
        QCOMPARE(SnackBar::current(m_app.window())->text(),
                 QStringLiteral("Change IP: 3 successful\nApplied 3 · Not applied 0 · Unreachable 0"));
        // The summary closed the sheet, and with it the sheet's state went.
        QTRY_VERIFY(!m_page->sheets()->topSheet());
        QTRY_VERIFY(!m_page->sheets()->operationSheet());
        QVERIFY(watch()->changeIpList().isEmpty());
        QVERIFY(home()->operations()->changeIp()->form()->text(ChangeIpOperation::kFieldSegment).isEmpty());

        const QStringList order{first, second, third};
        for (int i = 0; i < order.size(); ++i) {
            const MinerState state = m_farm->state(order.at(i));
            QCOMPARE(state.network.ip, QStringLiteral("127.73.2.%1").arg(10 + i));
            QVERIFY(!state.network.dhcp);
            QCOMPARE(state.network.mask, kMask);
            QCOMPARE(state.network.gateway, kGateway);
            QCOMPARE(state.network.dns1, kDns1);
            QCOMPARE(state.network.dns2, kDns2);
            QCOMPARE(state.rebootCount, 1);
        }
        for (const QString &ip : m_farm->minerAddresses()) {
            if (order.contains(ip))
                continue;
            QCOMPARE(m_farm->state(ip).network.ip, ip);
            QCOMPARE(m_farm->state(ip).rebootCount, 0);
        }
    }

    // Closed while listening, however: the watch stops at once and no LED query reaches a
    // miner any more.
    void closingWhileListeningStopsTheWatch_data()
    {
        QTest::addColumn<bool>("clickOutside");
        QTest::newRow("close button") << false;
        QTest::newRow("click outside") << true;
    }
    void closingWhileListeningStopsTheWatch()
    {
        QFETCH(bool, clickOutside);
        openTheSheet();
        fill(QStringLiteral("127.73.3.10-12"));
        QTest::mouseClick(sheet()->listenButton(), Qt::LeftButton);
        QVERIFY(watch()->isListening());
        QTRY_COMPARE_WITH_TIMEOUT(watch()->listenStopPortList().size(), watch()->listenWorkerList().size(), kLimitMs);
        const int before = ledQueries();
        QTRY_VERIFY_WITH_TIMEOUT(ledQueries() > before + 3, kLimitMs); // it polls
        const QList<std::shared_ptr<WorkerThread>> workers = watch()->listenWorkerList();
        QVERIFY(!workers.isEmpty());

        ModalSheet *modal = m_page->sheets()->topSheet();
        QVERIFY(modal);
        if (clickOutside) {
            const QRect panel = modal->openGeometry();
            QVERIFY(panel.left() > 10);
            QTest::mouseClick(modal, Qt::LeftButton, {}, QPoint(panel.left() / 2, modal->height() / 2));
        } else {
            QTest::mouseClick(sheetPage()->topBar()->closeButton()->button(), Qt::LeftButton);
        }
        QTRY_VERIFY(!m_page->sheets()->operationSheet());
        QVERIFY(!watch()->isListening());
        QVERIFY(watch()->listenStopPortList().isEmpty());
        QVERIFY(watch()->changeIpList().isEmpty());
        for (const std::shared_ptr<WorkerThread> &worker : workers)
            QTRY_VERIFY_WITH_TIMEOUT(worker->isFinished(), kLimitMs);
        const int after = ledQueries();
        QTest::qWait(300); // several poll rounds of a watch that would still run
        QCOMPARE(ledQueries(), after);
        QVERIFY(home()->operations()->changeIp()->form()->text(ChangeIpOperation::kFieldSegment).isEmpty());
        QCOMPARE(m_app.dialogs()->unanswered(), 0);
    }
};

QTEST_MAIN(TestChangeIpE2e)
#include "test_change_ip_e2e.moc"
