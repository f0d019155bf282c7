/*
 * Drives a batch address change from the selected rows, through typed inputs and button clicks, to
 * what simulated miners received. The farm lives for the whole run; init() resets its miners and
 * builds a new store, dialogs and home controller, and a test must call openWith() before it uses
 * the sheet helpers. Outcomes are read on both sides: form errors, grid texts and asked questions
 * on the screen side, and the recorded MinerState on the other. Polling and saving go on after a
 * click returns, so their results are waited for, while dialog answers are queued before the click
 * that asks.
 */
#include "farm_store.h"
#include "engine/farm_session.h"
#include "home_views.h"
#include "mvvm/pc_home/run_summaries.h"

#include "engine/batch_runner.h"
#include "engine/led_watch.h"
#include "engine/worker_thread.h"
#include "feedback/scripted_dialogs.h"
#include "i18n/app_locale.h"
#include "i18n/tr.h"
#include "miner_farm.h"
#include "mvvm/binding/sheet_form.h"
#include "mvvm/operations/change_ip_operation.h"
#include "mvvm/operations/home_operations.h"
#include "mvvm/operations/sheet/change_ip_grid.h"
#include "mvvm/operations/sheet/change_ip_inputs.h"
#include "mvvm/operations/sheet/change_ip_sheet_page.h"
#include "mvvm/operations/sheet/change_ip_spinner.h"
#include "mvvm/operations/sheet/change_ip_table_model.h"
#include "mvvm/operations/sheet/change_ip_widget.h"
#include "mvvm/pc_home/pc_home_controller.h"
#include "utils/hi_cache.h"
#include "widget/text_form_widget.h"

#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace {

// Upper bound for waits on the watch and on saves. QTRY macros return as soon as the condition
// holds, so the full 30 seconds are spent only on a failure.
constexpr int kLimitMs = 30000;
// ledQueries() counts this exact text, so it has to stay equal to the command the watch sends.
const QString kLedQuery = QStringLiteral("ascset|0,led,0-5");
const QString kMask = QStringLiteral("255.255.0.0");
const QString kGateway = QStringLiteral("127.73.0.1");
const QString kDns1 = QStringLiteral("127.73.0.2");
const QString kDns2 = QStringLiteral("127.73.0.3");

using C = PcHomeController;

} // namespace

// The change IP sheet over the home controller with its real collaborators: the sandboxed
// database holds the rows of four simulated miners on 127.73.100.x, which the tests select
// as the grid does, then drive the sheet's inputs and buttons.
class TestChangeIpSheet final : public QObject {
    Q_OBJECT

    std::unique_ptr<MinerFarm> m_farm;
    // The order of these members matters: m_home is built over raw pointers taken from m_store,
    // and m_page over an operation of m_home. Members are destroyed last to first, the same order
    // cleanup() uses.
    std::unique_ptr<FarmStore> m_store;
    std::unique_ptr<ScriptedDialogs> m_dialogs;
    std::unique_ptr<PcHomeController> m_home;
    // Null until openWith() makes it; sheet(), input() and gridTexts() all go through it.
    std::unique_ptr<ChangeIpSheetPage> m_page;
    QStringList m_miners;

    PcHomeController *home() const { return m_home.get(); }
    LedWatch *watch() const { return m_home->operations()->changeIp()->ledWatch(); }
    ChangeIpWidget *sheet() const { return m_page->widget(); }
    TextFormWidget *input(const QString &field) const { return sheet()->inputs()->input(field); }

    // Selects the stored rows of these miners, in this order, then opens the sheet.
    void openWith(const QStringList &ips)
    {
        // The outer loop below runs over the addresses asked for, not over the table, so the
        // selection order is the caller's. Select without Clear adds to what is already selected.
        const QList<PcTableDataSource::GridRow> rows = home()->dataSource()->rows();
        for (const QString &ip : ips) {
            for (int row = 0; row < rows.size(); ++row) {
                if (PcTableDataSource::bareIp(rows.at(row)) == ip)
                    home()->dataGridController()->select(home()->dataSource()->index(row, PcTableDataSource::Ip),
                                                         QItemSelectionModel::Select | QItemSelectionModel::Rows);
            }
        }
        // An address without a stored row selects nothing, and this count shows it.
        QCOMPARE(home()->multipleMap().size(), ips.size());
        m_page = std::make_unique<ChangeIpSheetPage>(home()->operations()->changeIp());
        m_page->resize(ChangeIpSheetPage::kWidth, 700);
        // The page has to be shown: isVisible() is false for children of a hidden window, and two
        // tests check whether the listen button is visible.
        m_page->show();
    }

    // Sends key clicks instead of calling setText(), so the edit signals fire as they do for an
    // operator. An empty text leaves the field cleared with no key pressed.
    void type(const QString &field, const QString &text)
    {
        QLineEdit *edit = input(field)->lineEdit();
        edit->clear();
        QTest::keyClicks(edit, text);
    }

    // The segment is the part the tests vary; the other four fields get constants that fit
    // together. An empty segment leaves that field blank for the caller to type later.
    void fill(const QString &segment)
    {
        type(ChangeIpOperation::kFieldSegment, segment);
        type(ChangeIpOperation::kFieldMask, kMask);
        type(ChangeIpOperation::kFieldGateway, kGateway);
        type(ChangeIpOperation::kFieldDns1, kDns1);
        type(ChangeIpOperation::kFieldDns2, kDns2);
    }

    // The grid as shown: one "order|ip|led|target" text per row.
    QStringList gridTexts() const { return HomeViews::changeIpGridTexts(sheet()->grid()->model()); }

    // Changes only the simulated miner. The grid learns of it when the running watch next asks
    // that miner, so callers wait for the grid afterwards.
    void light(const QString &ip)
    {
        m_farm->updateState(ip, [](MinerState &s) { s.led = true; });
    }

    // Sum over all four miners since init() cleared their counts, so a query to a miner outside
    // the selection would show up too.
    int ledQueries() const
    {
        int total = 0;
        for (const QString &ip : m_miners)
            total += m_farm->state(ip).count(kLedQuery);
        return total;
    }

    // Confirmations and alerts are listed together in the order they were asked, each as "title:
    // message", which lets a test check a whole dialogue at once.
    QStringList questionTexts() const
    {
        QStringList texts;
        for (const ScriptedDialogs::Question &q : m_dialogs->questions())
            texts << q.title + QStringLiteral(": ") + q.message;
        return texts;
    }

    // Takes the Chinese keys and runs them through Tr::t, so the expected text is in the language
    // the dialogs use.
    static QString question(const char *title, const char *message)
    {
        return Tr::t(QString::fromUtf8(title)) + QStringLiteral(": ") + Tr::t(QString::fromUtf8(message));
    }

private slots:
    void initTestCase()
    {
        MinerFarm::raiseOpenFileLimit();
        // Several checks compare with literal English such as "Listen start", so the language is
        // fixed before any sheet is built.
        AppLocale::apply(QStringLiteral("en"));
        m_farm = std::make_unique<MinerFarm>();
        m_miners = m_farm->addMiners(QStringLiteral("127.73.100.1-4"));
        m_farm->start();
    }

    void cleanupTestCase() { m_farm.reset(); }

    void init()
    {
        for (const QString &ip : std::as_const(m_miners)) {
            // The farm outlives the single test, so an address set by an earlier save, or its
            // counts, would leak into the next one. A fresh SimNetwork has DHCP on, which the
            // lighting test relies on for the miner it leaves untouched.
            m_farm->updateState(ip, [](MinerState &s) {
                s.led = false;
                s.network = SimNetwork();
                s.counts.clear();
                s.history.clear();
                s.connections = 0;
                s.rebootCount = 0;
            });
        }
        m_store = std::make_unique<FarmStore>();
        QVERIFY(m_store->isValid());
        // These cases check what the sheet sends; the questions after it are another test's.
        HiCache::getInstance()->setBool(QString(HiCache::readbackEnabledKey), false);
        QList<MachineLogModel> rows;
        for (const QString &ip : std::as_const(m_miners)) {
            MachineLogModel row;
            row.ip = ip;
            row.dna = QStringLiteral("dna-") + ip;
            // Status reads are limited to the current place, so a row stored under another place
            // would not appear on the home page.
            row.placeId = m_store->places->currentPlaceId();
            rows << row;
        }
        // The rows go into the table before the controller starts, because openWith() looks for
        // them in the data source and no test saves more later.
        m_store->logDao->saveBatchMachineLog(rows);
        m_dialogs = std::make_unique<ScriptedDialogs>();
        m_home =
            std::make_unique<PcHomeController>(m_store->places.get(), m_store->logDao.get(), m_store->scanIpDao.get());
        // Two tests wait for exactly two stop ports, and one also for two workers, even with three
        // miners selected. Changing this number means changing those checks.
        m_home->session()->batchRunner()->setThreadCountProvider([] { return 2; });
        m_home->onInit();
        m_home->onReady();
    }

    void cleanup()
    {
        // Users go before what they use: the page, then the controller, then the dialogs, and the
        // store with its database last.
        m_page.reset();
        m_home.reset();
        m_dialogs.reset();
        m_store.reset();
    }

    // Each input checks as typed: required first, then its format.
    void inputChecks_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        const QString required = QStringLiteral("该字段为必填项");
        const QString address = QStringLiteral("e.g. 192.168.3.1");
        const QString segment = QStringLiteral("e.g. 192.168.3.1\ne.g. 192.168.3.1-10");
        // An empty message column means the text is accepted. The messages are untranslated keys,
        // as the form keeps them.
        QTest::newRow("segment empty") << ChangeIpOperation::kFieldSegment << QString() << required;
        QTest::newRow("segment single") << ChangeIpOperation::kFieldSegment << QStringLiteral("10.0.0.50") << QString();
        QTest::newRow("segment range") << ChangeIpOperation::kFieldSegment << QStringLiteral("10.0.0.10-12") << QString();
        // A range may start and end on the same number. 10-10 passes, while 12-10 is refused for
        // running backwards and 1-256 for passing the largest octet, 255.
        QTest::newRow("segment one-address range")
            << ChangeIpOperation::kFieldSegment << QStringLiteral("10.0.0.10-10") << QString();
        QTest::newRow("segment backwards") << ChangeIpOperation::kFieldSegment << QStringLiteral("10.0.0.12-10") << segment;
        QTest::newRow("segment octet too big") << ChangeIpOperation::kFieldSegment << QStringLiteral("10.0.0.1-256") << segment;
        // A range is accepted in the last octet only; here the third one has it as well.
        QTest::newRow("segment third-octet range")
            << ChangeIpOperation::kFieldSegment << QStringLiteral("10.0.1-2.1-5") << segment;
        // The blank is not trimmed away: the form keeps the text as typed, and the format check
        // refuses it.
        QTest::newRow("segment blank after") << ChangeIpOperation::kFieldSegment << QStringLiteral("10.0.0.1 ") << segment;
        QTest::newRow("mask empty") << ChangeIpOperation::kFieldMask << QString() << required;
        QTest::newRow("mask ok") << ChangeIpOperation::kFieldMask << QStringLiteral("255.255.255.0") << QString();
        // Ranges belong to the segment field alone. The same notation in the mask gets the message
        // for a single address.
        QTest::newRow("mask range") << ChangeIpOperation::kFieldMask << QStringLiteral("255.255.255.0-5") << address;
        QTest::newRow("gateway words") << ChangeIpOperation::kFieldGateway << QStringLiteral("gateway") << address;
        QTest::newRow("dns 1 three numbers") << ChangeIpOperation::kFieldDns1 << QStringLiteral("8.8.8") << address;
        QTest::newRow("dns 2 ok") << ChangeIpOperation::kFieldDns2 << QStringLiteral("8.8.4.4") << QString();
        QTest::newRow("dns 2 empty") << ChangeIpOperation::kFieldDns2 << QString() << required;
    }
    void inputChecks()
    {
        QFETCH(QString, field);
        QFETCH(QString, text);
        QFETCH(QString, message);
        openWith({m_miners.at(0)});
        // As the operator types, then deletes: the empty field says so too.
        type(field, text.isEmpty() ? QStringLiteral("1") : text);
        // Clearing a field that is already empty changes nothing and would trigger no check.
        // Typing "1" and deleting it makes a real change to empty, which brings up the required
        // message.
        if (text.isEmpty())
            QTest::keyClick(input(field)->lineEdit(), Qt::Key_Backspace);
        QCOMPARE(home()->operations()->changeIp()->form()->text(field), text);
        // The form holds the message key and the input shows its translation, so the two are
        // compared separately. No error is an empty optional in the form and an empty text in the
        // input.
        QCOMPARE(home()->operations()->changeIp()->form()->error(field).value_or(QString()), message);
        QCOMPARE(input(field)->errorText(), message.isEmpty() ? QString() : Tr::t(message));
    }

    // Addresses no miner can take under the mask and gateway typed are refused with the reason,
    // as typed and when the watch would start.
    void unusableTargets_data()
    {
        QTest::addColumn<QString>("mask");
        QTest::addColumn<QString>("gateway");
        QTest::addColumn<QString>("segment");
        QTest::addColumn<QString>("segmentMessage");
        QTest::addColumn<QString>("maskMessage");
        const QString c24 = QStringLiteral("255.255.255.0");
        const QString gw9 = QStringLiteral("127.73.9.1");
        QTest::newRow("usable range") << kMask << kGateway << QStringLiteral("127.73.9.10-12") << QString()
                                      << QString();
        QTest::newRow("0.0.0.0") << kMask << kGateway << QStringLiteral("0.0.0.0")
                                 << QStringLiteral("目标不能为0.0.0.0") << QString();
        QTest::newRow("broadcast of the mask")
            << kMask << kGateway << QStringLiteral("127.73.255.255") << QStringLiteral("目标含广播地址") << QString();
        // One bad address refuses the whole range: 250 to 254 would be usable, and only the last
        // one, 255, is the broadcast address.
        QTest::newRow("a range up to the broadcast")
            << c24 << gw9 << QStringLiteral("127.73.9.250-255") << QStringLiteral("目标含广播地址") << QString();
        QTest::newRow("everyone's broadcast")
            << kMask << kGateway << QStringLiteral("255.255.255.255") << QStringLiteral("目标含广播地址") << QString();
        QTest::newRow("multicast") << kMask << kGateway << QStringLiteral("224.0.0.5")
                                   << QStringLiteral("目标含组播地址") << QString();
        // The range 0 to 3 holds both the network address .0 and the gateway .1; the network
        // address is the reason expected.
        QTest::newRow("network address") << c24 << gw9 << QStringLiteral("127.73.9.0-3")
                                         << QStringLiteral("目标含网络地址") << QString();
        QTest::newRow("the gateway") << kMask << kGateway << kGateway << QStringLiteral("目标含网关地址") << QString();
        QTest::newRow("outside the mask") << c24 << kGateway << QStringLiteral("127.73.9.10-12")
                                          << QStringLiteral("目标不在网关的网段内") << QString();
        QTest::newRow("a mask with a hole") << QStringLiteral("255.0.255.0") << kGateway
                                            << QStringLiteral("127.73.9.10") << QString() << QStringLiteral("掩码无效");
    }
    void unusableTargets()
    {
        QFETCH(QString, mask);
        QFETCH(QString, gateway);
        QFETCH(QString, segment);
        QFETCH(QString, segmentMessage);
        QFETCH(QString, maskMessage);
        // Two miners, because the listen button used below is hidden when just one is selected.
        openWith(m_miners.mid(0, 2));
        fill(QString());
        type(ChangeIpOperation::kFieldMask, mask);
        type(ChangeIpOperation::kFieldGateway, gateway);
        // Typed last, so the segment is judged against this row's mask and gateway, not the
        // defaults from fill().
        type(ChangeIpOperation::kFieldSegment, segment);
        SheetForm *form = home()->operations()->changeIp()->form();
        QCOMPARE(form->error(ChangeIpOperation::kFieldSegment).value_or(QString()), segmentMessage);
        QCOMPARE(form->error(ChangeIpOperation::kFieldMask).value_or(QString()), maskMessage);
        QCOMPARE(input(ChangeIpOperation::kFieldSegment)->errorText(),
                 segmentMessage.isEmpty() ? QString() : Tr::t(segmentMessage));
        sheet()->listenButton()->click();
        // Listening starts only in the row with neither message. The second click then stops it,
        // so the test ends with no watch running.
        QCOMPARE(watch()->isListening(), segmentMessage.isEmpty() && maskMessage.isEmpty());
        if (watch()->isListening())
            sheet()->listenButton()->click();
    }

    // An address that a miner of the table answers at is given to another only when the
    // operator says so; a miner keeping its own address is not asked about.
    void takingAnAddressAMinerHoldsAsksFirst_data()
    {
        QTest::addColumn<int>("target"); // the miner whose address is typed
        QTest::addColumn<bool>("asked");
        QTest::addColumn<bool>("take");
        // The miner being changed is number 3. Target 0 is therefore an address held by another
        // row, and target 3 is the miner's own, which must not raise the question.
        QTest::newRow("another miner's, taken") << 0 << true << true;
        QTest::newRow("another miner's, declined") << 0 << true << false;
        QTest::newRow("its own") << 3 << false << true;
    }
    void takingAnAddressAMinerHoldsAsksFirst()
    {
        QFETCH(int, target);
        QFETCH(bool, asked);
        QFETCH(bool, take);
        const QString miner = m_miners.at(3);
        const QString address = m_miners.at(target);
        openWith({miner});
        fill(address);
        // Answers are used in the order queued: the restart warning, the single-row question, then
        // the one about an address in use. The third is queued only where it is expected, so an
        // extra question would count as unanswered.
        m_dialogs->answerConfirm(true);
        m_dialogs->answerConfirm(true);
        if (asked)
            m_dialogs->answerConfirm(take);
        // Created before the click so that a summary sent early is not missed.
        QSignalSpy summary(home()->summaries(), &RunSummaries::snackMessageRequested);
        sheet()->saveButton()->click();
        QStringList expected{question("提示", "修改后机器会自动进行重启"), question("注意", "仅仅改这一条数据吗?")};
        if (asked)
            expected << Tr::t(QStringLiteral("提示")) + QStringLiteral(": ") +
                            Tr::t(QStringLiteral("目标地址已被表中矿机使用"), {{QStringLiteral("ips"), address}});
        QCOMPARE(questionTexts(), expected);
        // The expected list is itself built with Tr::t, so this also pins the English wording and
        // shows that the address was filled in.
        QVERIFY(!asked || questionTexts().last().contains(address + QStringLiteral(" already belong")));
        if (!take) {
            // Declining leaves the fourth cell, the target, empty again. Zero connections then
            // show that the miner was not even contacted.
            QCOMPARE(gridTexts(), QStringList({QStringLiteral("|%1|off|").arg(miner)}));
            QVERIFY(!home()->operations()->changeIp()->isSaving());
            QCOMPARE(m_farm->state(miner).connections, 0);
            return;
        }
        QTRY_COMPARE_WITH_TIMEOUT(summary.size(), 1, kLimitMs);
        QCOMPARE(m_farm->state(miner).network.ip, address);
        QCOMPARE(m_dialogs->unanswered(), 0);
    }

    // The watch finds the miners in the order their LEDs are lit: the grid follows, each
    // gets the next address of the range, and the watch ends by itself after the last one.
    void gridFollowsTheLightingOrder()
    {
        const QString a = m_miners.at(0);
        const QString b = m_miners.at(1);
        const QString c = m_miners.at(2);
        openWith({a, b, c});
        QCOMPARE(gridTexts(), QStringList({QStringLiteral("|%1|off|").arg(a), QStringLiteral("|%1|off|").arg(b),
                                           QStringLiteral("|%1|off|").arg(c)}));
        QPushButton *listen = sheet()->listenButton();
        QVERIFY(listen->isVisible());
        QCOMPARE(listen->text(), QStringLiteral("Listen start"));
        fill(QStringLiteral("127.73.9.10-11"));
        listen->click();
        QVERIFY(watch()->isListening());
        QCOMPARE(listen->text(), QStringLiteral("Stop"));
        QVERIFY(sheet()->spinner()->isSpinning());
        QVERIFY(!listen->icon().isNull());

        // The next LED is lit only after the grid shows the previous one. Two lit within the same
        // poll round could be found in either order, and the order decides which address a miner
        // gets.
        light(b);
        QTRY_COMPARE_WITH_TIMEOUT(gridTexts().first(), QStringLiteral("1|%1|on|127.73.9.10").arg(b), kLimitMs);
        light(c);
        QTRY_COMPARE_WITH_TIMEOUT(gridTexts().at(1), QStringLiteral("2|%1|on|127.73.9.11").arg(c), kLimitMs);
        // The range holds two addresses: the third miner found gets none.
        light(a);
        QTRY_VERIFY_WITH_TIMEOUT(!watch()->isListening(), kLimitMs);
        QCOMPARE(gridTexts(),
                 QStringList({QStringLiteral("1|%1|on|127.73.9.10").arg(b),
                              QStringLiteral("2|%1|on|127.73.9.11").arg(c), QStringLiteral("3|%1|on|").arg(a)}));
        QCOMPARE(listen->text(), QStringLiteral("Listen start"));
        QVERIFY(!sheet()->spinner()->isSpinning());
        QVERIFY(!sheet()->inputs()->isReadOnly());

        // Saving sends only to the miners with a target, in grid order.
        m_dialogs->answerConfirm(true);
        QSignalSpy summary(home()->summaries(), &RunSummaries::snackMessageRequested);
        sheet()->saveButton()->click();
        // The click returns while the save is still going, so the busy flag and the disabled
        // button can be seen here.
        QVERIFY(home()->operations()->changeIp()->isSaving());
        QVERIFY(!sheet()->saveButton()->isEnabled());
        QTRY_COMPARE_WITH_TIMEOUT(summary.size(), 1, kLimitMs);
        // Waited for on its own, so the test does not depend on whether the flag clears before or
        // after the summary is sent.
        QTRY_VERIFY(!home()->operations()->changeIp()->isSaving());
        QVERIFY(sheet()->saveButton()->isEnabled());
        // With several miners selected the single-row question is not asked, which is why one
        // queued answer is enough.
        QCOMPARE(questionTexts(), QStringList({question("提示", "修改后机器会自动进行重启")}));
        QCOMPARE(m_farm->state(b).network.ip, QStringLiteral("127.73.9.10"));
        QCOMPARE(m_farm->state(c).network.ip, QStringLiteral("127.73.9.11"));
        QCOMPARE(m_farm->state(c).network.dns2, kDns2);
        // The third miner found had no address left in the range, so it keeps DHCP and is not
        // restarted.
        QVERIFY(m_farm->state(a).network.dhcp);
        QCOMPARE(m_farm->state(a).rebootCount, 0);
    }

    // While the watch runs the inputs cannot change; "停止" gives them back and forgets
    // what was found. A form that fails its checks starts nothing.
    void readOnlyWhileListening()
    {
        const QString a = m_miners.at(0);
        const QString b = m_miners.at(1);
        openWith({a, b});
        QPushButton *listen = sheet()->listenButton();
        // The form is still empty here: the click starts no watch and makes the required messages
        // appear.
        listen->click();
        QVERIFY(!watch()->isListening());
        QCOMPARE(input(ChangeIpOperation::kFieldSegment)->errorText(), Tr::t(QStringLiteral("该字段为必填项")));

        fill(QStringLiteral("127.73.9.20-21"));
        listen->click();
        QVERIFY(watch()->isListening());
        QVERIFY(sheet()->inputs()->isReadOnly());
        for (const QString &field : home()->operations()->changeIp()->form()->fields())
            QVERIFY(input(field)->lineEdit()->isReadOnly());
        // Key presses on a read-only edit are dropped, so the form still holds the mask from
        // fill() without the extra 9.
        QTest::keyClicks(input(ChangeIpOperation::kFieldMask)->lineEdit(), QStringLiteral("9"));
        QCOMPARE(home()->operations()->changeIp()->form()->text(ChangeIpOperation::kFieldMask), kMask);

        light(b);
        QTRY_COMPARE_WITH_TIMEOUT(gridTexts().first(), QStringLiteral("1|%1|on|127.73.9.20").arg(b), kLimitMs);
        // Two ports mean that both workers can be told to stop, so the click below acts on a watch
        // that is fully running.
        QTRY_COMPARE_WITH_TIMEOUT(watch()->listenStopPortList().size(), 2, kLimitMs);
        listen->click();
        QVERIFY(!watch()->isListening());
        QVERIFY(!sheet()->inputs()->isReadOnly());
        QVERIFY(!input(ChangeIpOperation::kFieldMask)->lineEdit()->isReadOnly());
        QCOMPARE(listen->text(), QStringLiteral("Listen start"));
        // The opening order is back although b had moved to the top. The LED cell reads off while
        // the simulated LED is still on, because the grid shows what the watch found and that has
        // been forgotten.
        QCOMPARE(gridTexts(), QStringList({QStringLiteral("|%1|off|").arg(a), QStringLiteral("|%1|off|").arg(b)}));
    }

    // One miner: no listening, the segment's single address is its target after a second
    // question; a cancel there sends nothing and keeps no target.
    void oneMinerPrompt_data()
    {
        QTest::addColumn<bool>("onlyThisOne");
        QTest::newRow("confirmed") << true;
        QTest::newRow("cancelled") << false;
    }
    void oneMinerPrompt()
    {
        QFETCH(bool, onlyThisOne);
        const QString miner = m_miners.at(3);
        openWith({miner});
        QVERIFY(!sheet()->listenButton()->isVisible());
        fill(QStringLiteral("127.73.9.50"));
        m_dialogs->answerConfirm(true);
        m_dialogs->answerConfirm(onlyThisOne);
        QSignalSpy summary(home()->summaries(), &RunSummaries::snackMessageRequested);
        sheet()->saveButton()->click();
        QCOMPARE(questionTexts(),
                 QStringList({question("提示", "修改后机器会自动进行重启"), question("注意", "仅仅改这一条数据吗?")}));
        if (!onlyThisOne) {
            QCOMPARE(gridTexts(), QStringList({QStringLiteral("|%1|off|").arg(miner)}));
            QVERIFY(!home()->operations()->changeIp()->isSaving());
            QCOMPARE(m_farm->state(miner).connections, 0);
            return;
        }
        // With one miner there is no LED order to wait for: the target is in the grid as soon as
        // the click returns, and the order and LED cells stay as they were.
        QCOMPARE(gridTexts(), QStringList({QStringLiteral("|%1|off|127.73.9.50").arg(miner)}));
        QTRY_COMPARE_WITH_TIMEOUT(summary.size(), 1, kLimitMs);
        const MinerState state = m_farm->state(miner);
        // The whole history is compared, so an extra or reordered command fails. DNS goes first,
        // then the static address with mask and gateway, and the reboot last.
        QCOMPARE(state.history,
                 QStringList({QStringLiteral("ascset|0,dns,%1,%2").arg(kDns1, kDns2),
                              QStringLiteral("ascset|0,ip,static,127.73.9.50,%1,%2").arg(kMask, kGateway),
                              QStringLiteral("ascset|0,reboot,1")}));
        QCOMPARE(state.network.ip, QStringLiteral("127.73.9.50"));
        QVERIFY(!state.network.dhcp);
        QCOMPARE(state.rebootCount, 1);
    }

    // Nothing to send: the operator is told and no miner hears anything.
    void noIpData_data()
    {
        QTest::addColumn<int>("miners");
        QTest::addColumn<QString>("segment");
        // Several miners get targets only from a watch, so without one neither a range nor a
        // single address gives them any. A lone miner takes a single address, and a range leaves
        // it without a target.
        QTest::newRow("two miners, none found") << 2 << QStringLiteral("127.73.9.30-31");
        QTest::newRow("two miners, a single address") << 2 << QStringLiteral("127.73.9.30");
        QTest::newRow("one miner, a range") << 1 << QStringLiteral("127.73.9.30-31");
    }
    void noIpData()
    {
        QFETCH(int, miners);
        QFETCH(QString, segment);
        openWith(m_miners.mid(0, miners));
        fill(segment);
        // One answer is enough: the second dialog is an alert, which tells the operator and asks
        // for no choice.
        m_dialogs->answerConfirm(true);
        sheet()->saveButton()->click();
        QCOMPARE(questionTexts(),
                 QStringList({question("提示", "修改后机器会自动进行重启"), question("提示", "无IP数据")}));
        QCOMPARE(m_dialogs->questions().last().kind, ScriptedDialogs::Kind::Alert);
        QVERIFY(!home()->operations()->changeIp()->isSaving());
        for (const QString &ip : m_miners.mid(0, miners))
            QCOMPARE(m_farm->state(ip).connections, 0);
    }

    // However the sheet goes, a running watch stops at once (its ports told, its workers
    // ended, no more LED queries) and the sheet's state is emptied.
    void closingStopsTheWatch_data()
    {
        // 0 goes through closeDialog(), 1 through onOperationSheetClosed() and 2 through
        // onClose(); the same checks follow all three.
        QTest::addColumn<int>("how");
        QTest::newRow("close button") << 0;
        QTest::newRow("sheet dismissed") << 1;
        QTest::newRow("page gone") << 2;
    }
    void closingStopsTheWatch()
    {
        QFETCH(int, how);
        openWith(m_miners.mid(0, 3));
        fill(QStringLiteral("127.73.9.40-42"));
        sheet()->listenButton()->click();
        QTRY_COMPARE_WITH_TIMEOUT(watch()->listenStopPortList().size(), 2, kLimitMs);
        light(m_miners.at(1));
        // The first cell is the place in the lighting order. Waiting for "1" makes sure a miner
        // has been found, so there is a result for the close to clear.
        QTRY_COMPARE_WITH_TIMEOUT(gridTexts().first().section(QLatin1Char('|'), 0, 0), QStringLiteral("1"), kLimitMs);
        // Copied before closing, because the watch empties its own lists. The shared pointers keep
        // the workers alive so that their end can still be checked.
        const QList<StopPortHandle> ports = watch()->listenStopPortList();
        const QList<std::shared_ptr<WorkerThread>> workers = watch()->listenWorkerList();
        QCOMPARE(workers.size(), 2);

        if (how == 0)
            home()->closeDialog();
        else if (how == 1)
            home()->onOperationSheetClosed();
        else
            home()->onClose();

        QVERIFY(!watch()->isListening());
        QVERIFY(watch()->listenStopPortList().isEmpty());
        QVERIFY(watch()->listenWorkerList().isEmpty());
        QVERIFY(watch()->changeIpList().isEmpty());
        // The ports must be over as soon as the close call returns. The threads need a moment to
        // wind down, so they are waited for further below.
        for (const StopPortHandle &port : ports)
            QVERIFY(port->isOver());
        for (const QString &field : home()->operations()->changeIp()->form()->fields())
            QVERIFY(home()->operations()->changeIp()->form()->text(field).isEmpty());
        QVERIFY(gridTexts().isEmpty());
        QVERIFY(!sheet()->spinner()->isSpinning());
        for (const std::shared_ptr<WorkerThread> &worker : workers)
            QTRY_VERIFY_WITH_TIMEOUT(worker->isFinished(), kLimitMs);
        // Counted only after the workers have finished, since a query still under way could raise
        // the number during the wait.
        const int queries = ledQueries();
        QTest::qWait(300); // six poll rounds of a watch that would still run
        QCOMPARE(ledQueries(), queries);
    }
};

QTEST_MAIN(TestChangeIpSheet)
#include "test_change_ip_sheet.moc"
