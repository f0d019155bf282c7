/*
 * Drives the send command sheet with key presses and mouse clicks and checks both what it shows
 * and what the simulated miners received. The farm is started once and shared by the tests, while
 * init() rebuilds the store, the dialogs and the home controller around it. A test selects rows in
 * the controller, opens the sheet on the controller's command operation, types and sends; replies
 * come back from the farm through that operation into the result list. Because sending is
 * asynchronous, results are read after isSending() has turned false.
 */
#include "farm_store.h"

#include "engine/ordered_result_map.h"
#include "engine/send_command_run.h"
#include "feedback/scripted_dialogs.h"
#include "i18n/app_locale.h"
#include "miner_farm.h"
#include "mvvm/binding/sheet_form.h"
#include "mvvm/operations/home_operations.h"
#include "mvvm/operations/send_command_operation.h"
#include "mvvm/operations/sheet/command_result_list.h"
#include "mvvm/operations/sheet/send_command_sheet_page.h"
#include "mvvm/pc_home/pc_home_controller.h"
#include "widget/linear_progress_indicator.h"
#include "widget/text_form_widget.h"
#include "widget/text_widget.h"

#include <QItemSelectionModel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>

#include <memory>

namespace {

// An upper limit only: the waits return as soon as their condition holds.
constexpr int kRunLimitMs = 60000;
// Miners of this test; the end-to-end test of the same sheet uses 127.75.0.x.
const QString kRange = QStringLiteral("127.75.1.1-3");
// These are the three addresses that kRange expands to.
const QString kFirst = QStringLiteral("127.75.1.1");
const QString kSecond = QStringLiteral("127.75.1.2");
const QString kThird = QStringLiteral("127.75.1.3");

} // namespace

// The send command sheet over the home controller, its stored rows and a small simulated
// farm: what the operator types, sees while sending and reads afterwards.
class TestSendCommandSheet final : public QObject {
    Q_OBJECT

    std::unique_ptr<MinerFarm> m_farm;
    // Rebuilt by init() for every test, unlike the farm above.
    std::unique_ptr<FarmStore> m_store;
    std::unique_ptr<ScriptedDialogs> m_dialogs;
    std::unique_ptr<PcHomeController> m_home;
    // Made by openSheet() on an operation that belongs to m_home, so it has to be reset before
    // m_home.
    std::unique_ptr<SendCommandSheetPage> m_sheet;

    PcHomeController *home() const { return m_home.get(); }
    SendCommandSheetPage *sheet() const { return m_sheet.get(); }

    void openSheet()
    {
        // When a sheet is already open, the new one is constructed before the assignment destroys
        // the old one, so both exist on the same operation for a moment.
        m_sheet = std::make_unique<SendCommandSheetPage>(home()->operations()->command());
        m_sheet->resize(SendCommandSheetPage::kWidth, 700);
        m_sheet->show();
    }

    // Selects the stored rows of these addresses, in this order, as clicks in the grid do.
    void select(const QStringList &ips)
    {
        // The outer loop runs over the addresses, not the rows, so the selection grows in the
        // order given. The Select flag adds to it without clearing, and the order shows up again
        // in the sheet's target line.
        for (const QString &ip : ips) {
            for (int row = 0; row < home()->dataSource()->rowCount(); ++row) {
                const QModelIndex index = home()->dataSource()->index(row, PcTableDataSource::Ip);
                if (index.data(PcTableDataSource::BareIpRole).toString() == ip)
                    home()->dataGridController()->select(index,
                                                         QItemSelectionModel::Select | QItemSelectionModel::Rows);
            }
        }
        // Catches an address without a stored row. A failing check here leaves this helper only;
        // the calling test carries on, already marked as failed.
        QCOMPARE(home()->multipleMap().size(), int(ips.size()));
    }

    // Replaces the text by real key events. Line breaks are sent as Return: "  \n " becomes two
    // blanks, Return and one blank. An empty command splits into one empty line and types nothing.
    void type(const QString &command)
    {
        QPlainTextEdit *edit = sheet()->commandInput()->textEdit();
        edit->clear();
        const QStringList lines = command.split(QLatin1Char('\n'));
        for (qsizetype i = 0; i < lines.size(); ++i) {
            if (i > 0)
                QTest::keyClick(edit, Qt::Key_Return);
            QTest::keyClicks(edit, lines.at(i));
        }
    }

    void send() { QTest::mouseClick(sheet()->sendButton(), Qt::LeftButton); }

    QList<CommandResultList::Entry> shownResults() const { return sheet()->resultList()->entries(); }

    // Gives the text as listed, in the current language, or an empty string when the address has
    // no entry.
    QString shownValue(const QString &ip) const
    {
        for (const CommandResultList::Entry &entry : shownResults()) {
            if (entry.first == ip)
                return entry.second;
        }
        return {};
    }

    // The farm outlives a single test, so a test that expects no traffic compares this with a
    // count taken beforehand.
    int received(const QString &ip) const { return int(m_farm->state(ip).history.size()); }

private slots:
    void initTestCase()
    {
        // Done first, before the farm is created and started.
        MinerFarm::raiseOpenFileLimit();
        m_farm = std::make_unique<MinerFarm>();
        m_farm->addMiners(kRange);
        m_farm->start();
    }

    void cleanupTestCase() { m_farm.reset(); }

    void init()
    {
        AppLocale::apply(QStringLiteral("en"));
        // The farm is shared, so delays, silence or canned replies set by an earlier test are put
        // back to the defaults here.
        for (const QString &ip : m_farm->minerAddresses())
            m_farm->setBehavior(ip, MinerBehavior());
        m_store = std::make_unique<FarmStore>();
        QVERIFY(m_store->isValid());
        // One stored row per simulated miner, written before the controller starts; these are the
        // rows that select() looks up.
        QList<MachineLogModel> rows;
        for (const QString &ip : m_farm->minerAddresses()) {
            MachineLogModel row;
            row.ip = ip;
            row.dna = QStringLiteral("dna-") + ip;
            row.placeId = m_store->places->currentPlaceId();
            rows << row;
        }
        m_store->logDao->saveBatchMachineLog(rows);
        // Records the questions asked, which lets tests assert that sending raised none.
        m_dialogs = std::make_unique<ScriptedDialogs>();
        m_home =
            std::make_unique<PcHomeController>(m_store->places.get(), m_store->logDao.get(), m_store->scanIpDao.get());
        m_home->onInit();
        m_home->onReady();
    }

    void cleanup()
    {
        // Reverse order of creation: the sheet uses the controller's operation, and the controller
        // holds raw pointers into the store.
        m_sheet.reset();
        m_home.reset();
        m_dialogs.reset();
        m_store.reset();
    }

    // Nothing goes out without a command, and a command of blanks is no command.
    void refusesAnEmptyCommand_data()
    {
        QTest::addColumn<QString>("command");
        QTest::newRow("empty") << QString();
        QTest::newRow("blanks and a line break") << QStringLiteral("  \n ");
    }
    void refusesAnEmptyCommand()
    {
        QFETCH(QString, command);
        // A miner is selected so that the command is the one thing missing; without a target
        // send() would do nothing for another reason.
        select({kFirst});
        openSheet();
        type(command);
        const int before = received(kFirst);
        send();
        QCOMPARE(sheet()->commandInput()->errorText(), QStringLiteral("This field is required"));
        QVERIFY(!home()->operations()->command()->isSending());
        QVERIFY(!sheet()->progressBar()->isVisible());
        QVERIFY(shownResults().isEmpty());
        QCOMPARE(received(kFirst), before);
        QVERIFY(m_dialogs->questions().isEmpty());
    }

    void withoutSelectionSendDoesNothing()
    {
        openSheet();
        QCOMPARE(sheet()->sendToField()->text(), QStringLiteral("Send To: "));
        type(QStringLiteral("version"));
        send();
        // A missing selection is not reported as a fault of the command field, in contrast to an
        // empty command.
        QCOMPARE(sheet()->commandInput()->errorText(), QString());
        QVERIFY(!home()->operations()->command()->isSending());
        QVERIFY(!sheet()->progressBar()->isVisible());
        QVERIFY(m_dialogs->questions().isEmpty());
    }

    // The typed text goes to every selected miner as it stands; the bar shows while the
    // miners answer; each reply is listed under its IP, "未响应" translated.
    void sendsToEverySelectedMinerAndListsTheReplies()
    {
        // One silent, one slow and one normal miner: the run has to wait for all three kinds and
        // still list every one of them.
        MinerBehavior silent;
        silent.replyMode = MinerBehavior::ReplyMode::Silent;
        m_farm->setBehavior(kSecond, silent);
        m_farm->updateBehavior(kThird, [](MinerBehavior &b) { b.delayMs = 300; });
        // Selected backwards, so the target line below proves that it follows the selection and
        // not the address order.
        select({kThird, kSecond, kFirst});
        openSheet();
        QVERIFY(sheet()->topBar());
        QCOMPARE(sheet()->sendToField()->text(), QStringLiteral("Send To: 127.75.1.3 , 127.75.1.2 , 127.75.1.1"));
        QVERIFY(sheet()->sendToField()->textEdit()->isReadOnly());
        QCOMPARE(sheet()->responseTitle()->text(), QStringLiteral("Response: "));

        type(QStringLiteral("version"));
        send();
        // Checked right after the click, with no event loop in between: sending and the progress
        // bar must start within the click itself.
        QVERIFY(home()->operations()->command()->isSending());
        QVERIFY(sheet()->progressBar()->isVisible());
        QVERIFY(sheet()->progressBar()->isRunning());
        QTRY_VERIFY_WITH_TIMEOUT(!home()->operations()->command()->isSending(), kRunLimitMs);
        QVERIFY(!sheet()->progressBar()->isVisible());
        // The sheet stays open with the replies, in the order they arrived.
        QCOMPARE(shownResults().size(), 3);
        // A miner that never answers still gets an entry once the run gives up on it.
        QCOMPARE(shownValue(kSecond), QStringLiteral("No response"));
        for (const QString &ip : {kFirst, kThird}) {
            QVERIFY(shownValue(ip).contains(QStringLiteral("CGMiner versions")));
            // The miner's own record shows that the command arrived exactly as typed.
            QCOMPARE(m_farm->state(ip).history.last(), QStringLiteral("version"));
        }
        const QString document = sheet()->resultList()->toPlainText();
        QVERIFY(document.contains(kSecond + QStringLiteral("\nNo response")));

        // The list and the targets follow the language.
        AppLocale::apply(QStringLiteral("zh"));
        // The texts are allowed to change a little after the language does, so this first check
        // waits; the two after it read directly.
        QTRY_COMPARE(shownValue(kSecond), QStringLiteral("未响应"));
        QVERIFY(sheet()->sendToField()->text().startsWith(QStringLiteral("发送到: ")));
        QCOMPARE(sheet()->sendButton()->text(), QStringLiteral("发送"));
    }

    // Closing forgets the command, the targets and the replies, and ends a send still going:
    // its late replies must not fill the next sheet.
    void closeDialogResetsTheSheet()
    {
        select({kFirst, kSecond});
        openSheet();
        type(QStringLiteral("version"));
        send();
        QTRY_VERIFY_WITH_TIMEOUT(!home()->operations()->command()->isSending(), kRunLimitMs);
        // The first run is finished and holds two replies, so closing has something to clear
        // besides the send still going.
        QCOMPARE(home()->operations()->command()->resultMap().size(), 2);

        // A delay of 1500 ms leaves time to close the sheet between the command's arrival at the
        // miner and its answer.
        m_farm->updateBehavior(kFirst, [](MinerBehavior &b) { b.delayMs = 1500; });
        type(QStringLiteral("pools"));
        send();
        QVERIFY(home()->operations()->command()->isSending());
        // Waiting for the command to arrive makes sure a late reply is really on its way; closing
        // earlier might stop the send before anything went out. No other test here sends "pools",
        // so the count starts from zero.
        QTRY_VERIFY_WITH_TIMEOUT(m_farm->state(kFirst).count(QStringLiteral("pools")) == 1, kRunLimitMs);
        home()->closeDialog();
        QVERIFY(!home()->operations()->command()->isSending());
        QVERIFY(home()->operations()->command()->resultMap().isEmpty());
        QCOMPARE(home()->operations()->command()->commandText(), QString());
        // Longer than the 1500 ms delay, and it keeps the event loop running so that a late reply
        // would be delivered if something still listened.
        QTest::qWait(2000); // past the slow miner's answer
        QVERIFY(home()->operations()->command()->resultMap().isEmpty());

        // Reopened: an empty sheet, the targets of the selection built anew.
        openSheet();
        QCOMPARE(sheet()->commandInput()->text(), QString());
        QCOMPARE(sheet()->commandInput()->errorText(), QString());
        QVERIFY(shownResults().isEmpty());
        QVERIFY(!sheet()->progressBar()->isVisible());
        // Closing clears the target text but not the selected rows, so the same two addresses
        // return in their selection order.
        QCOMPARE(sheet()->sendToField()->text(), QStringLiteral("Send To: 127.75.1.1 , 127.75.1.2"));
    }

    // Replies are the miners' own text: markup shows as typed and nothing becomes a link.
    void repliesShowAsPlainText()
    {
        // If this were read as rich text, the tags would vanish from the plain text and y would
        // turn into a link.
        const QString markup = QStringLiteral("<b>x</b> <a href='http://127.0.0.1'>y</a>");
        m_farm->updateBehavior(kFirst, [&markup](MinerBehavior &b) { b.cannedReply = markup.toUtf8(); });
        select({kFirst});
        openSheet();
        type(QStringLiteral("version"));
        send();
        QTRY_VERIFY_WITH_TIMEOUT(!home()->operations()->command()->isSending(), kRunLimitMs);
        QCOMPARE(shownValue(kFirst), markup);
        const QTextDocument *document = sheet()->resultList()->document();
        QVERIFY(document->toPlainText().contains(markup));
        // A link is a property of a text fragment's format and would not show in the plain text,
        // so the fragments are checked one by one.
        for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
            for (auto it = block.begin(); !it.atEnd(); ++it)
                QVERIFY(!it.fragment().charFormat().isAnchor());
        }
        // Without this flag the widget does not react to clicks on links, a second barrier besides
        // the absence of anchors.
        QVERIFY(!sheet()->resultList()->textInteractionFlags().testFlag(Qt::LinksAccessibleByMouse));
    }
};

QTEST_MAIN(TestSendCommandSheet)
#include "test_send_command_sheet.moc"
