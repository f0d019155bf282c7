/*
 * Types raw commands into the sheet of the real window and checks each from both ends: the sheet's
 * result list shows what came back, and the simulated miners' history shows what went out. Qt Test
 * runs the private slots in the order they are declared, and each builds on the one before: the
 * scan fills the table, the selection made there serves every later step, and the sheet opened for
 * the first command is still open for the second.
 */
#include "app_window_fixture.h"

#include "miner_farm.h"
#include "mvvm/operations/home_operations.h"
#include "mvvm/operations/send_command_operation.h"
#include "mvvm/operations/sheet/command_result_list.h"
#include "mvvm/operations/sheet/send_command_sheet_page.h"
#include "mvvm/pc_home/home_sheet_presenter.h"
#include "mvvm/pc_home/pc_home_controller.h"
#include "mvvm/pc_home/pc_home_page.h"
#include "service/place_service.h"
#include "utils/logger.h"
#include "widget/circular_elevated_button.h"
#include "widget/linear_progress_indicator.h"
#include "widget/modal_sheet_close_button.h"
#include "widget/sheet_top_bar.h"
#include "widget/text_form_widget.h"

#include <QAbstractButton>
#include <QFile>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <memory>

namespace {

constexpr int kLimitMs = 60000;
const QString kRange = QStringLiteral("127.75.0.1-8");
const QString kSilent = QStringLiteral("127.75.0.5");
// The order counts: the "Send To" text is compared with this list joined as it stands, and the
// rows are clicked in the same order.
const QStringList kChosen{QStringLiteral("127.75.0.2"), kSilent, QStringLiteral("127.75.0.7")};
const QString kAdminPassword = QStringLiteral("Adm1nPw-e2e");
const QString kPoolPassword = QStringLiteral("secretpw");
const QString kPoolUrl = QStringLiteral("stratum+tcp://127.75.0.200:3333");

} // namespace

// The real window on a profile of its own, over a simulated farm of 8 miners on 127.75.0.x:
// the operator scans, selects three miners (one of which has fallen silent), and sends raw
// commands from the "Command" sheet. The steps run in order on one window.
class TestSendCommandE2e final : public QObject {
    Q_OBJECT

    AppWindowFixture m_app;
    std::unique_ptr<MinerFarm> m_farm;
    // Set at the end of initTestCase(); Qt Test skips the steps if that fails, so they use it
    // unchecked.
    PcHomePage *m_page = nullptr;

    PcHomeController *home() const { return m_app.home(); }

    // Looked up afresh on each call, as reopening may bring another page. Null when no operation
    // sheet is open or it is of another kind, which lets the steps wait for it to appear or to go.
    SendCommandSheetPage *sheet() const
    {
        return qobject_cast<SendCommandSheetPage *>(m_page->sheets()->operationSheet());
    }

    void openSheet()
    {
        QAbstractButton *command = m_app.actionButton(QStringLiteral("Command"));
        QVERIFY(command);
        command->click();
        QTRY_VERIFY(sheet());
        QTRY_VERIFY(sheet()->isVisible());
    }

    void sendTyped(const QString &command)
    {
        // The sheet stays open between commands, so the earlier text has to go first or the new
        // one would be typed into it.
        QPlainTextEdit *edit = sheet()->commandInput()->textEdit();
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, command);
        QTest::mouseClick(sheet()->sendButton(), Qt::LeftButton);
        // Checked without a wait: sending must have begun, and the bar be showing, by the time the
        // click returns.
        QVERIFY(home()->operations()->command()->isSending());
        QVERIFY(sheet()->progressBar()->isVisible());
        QTRY_VERIFY_WITH_TIMEOUT(!home()->operations()->command()->isSending(), kLimitMs);
        QVERIFY(!sheet()->progressBar()->isVisible());
    }

    // An address without an entry gives an empty string, so a missing result fails the caller's
    // comparison with "No response".
    QString shown(const QString &ip) const
    {
        for (const CommandResultList::Entry &entry : sheet()->resultList()->entries()) {
            if (entry.first == ip)
                return entry.second;
        }
        return {};
    }

    // Sorted, so the order of the entries does not matter, but duplicates are kept: a miner listed
    // twice would give four addresses for three chosen and fail.
    QStringList shownIps() const
    {
        QStringList ips;
        for (const CommandResultList::Entry &entry : sheet()->resultList()->entries())
            ips << entry.first;
        ips.sort();
        return ips;
    }

    static QStringList sorted(QStringList list)
    {
        list.sort();
        return list;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_app.prepareProfile());

        FarmOptions options;
        // The same password is typed into the pool command later, where the answering miners must
        // report success.
        options.adminPassword = kAdminPassword;
        m_farm = std::make_unique<MinerFarm>(options);
        m_farm->addMiners(kRange);
        m_farm->start();

        QVERIFY(m_app.openServices());

        PlaceService *places = PlaceService::to();
        QCOMPARE(places->addNetworkSegmentAndExpand(*places->currentPlace(), kRange, QString()), 8);
        places->scanSettings()->changeThreadDelay(0);

        QVERIFY(m_page = m_app.showWindow());
    }

    void cleanupTestCase()
    {
        // The window goes before the farm, so the application is not left running against miners
        // that are gone.
        m_app.close();
        m_farm.reset();
    }

    void scanAndSelect()
    {
        m_app.scan(kLimitMs);
        QCOMPARE(home()->totalCount(), 8);
        MinerBehavior silent;
        silent.replyMode = MinerBehavior::ReplyMode::Silent;
        // Only now, after the scan: all 8 miners had to answer to be listed, and the row of the
        // silent one is still there to be clicked.
        m_farm->setBehavior(kSilent, silent);
        for (const QString &ip : kChosen)
            m_app.clickRowOf(ip);
        QCOMPARE(home()->multipleMap().size(), 3);
    }

    void sendVersionListsEveryReply()
    {
        openSheet();
        QCOMPARE(sheet()->sendToField()->text(), QStringLiteral("Send To: ") + kChosen.join(QStringLiteral(" , ")));
        sendTyped(QStringLiteral("version"));
        QCOMPARE(shownIps(), sorted(kChosen));
        // A miner that does not answer still gets an entry of its own, which is why all three
        // addresses are expected above.
        QCOMPARE(shown(kSilent), QStringLiteral("No response"));
        for (const QString &ip : kChosen) {
            if (ip == kSilent)
                continue;
            QVERIFY(shown(ip).contains(QStringLiteral("VERSION,CGMiner=")));
            QCOMPARE(m_farm->state(ip).history.last(), QStringLiteral("version"));
        }
        // Only the selected miners were asked.
        for (const QString &ip : m_farm->minerAddresses()) {
            if (!kChosen.contains(ip))
                QVERIFY(!m_farm->state(ip).history.contains(QStringLiteral("version")));
        }
        // The command went out without a question to confirm.
        QVERIFY(m_app.dialogs()->questions().isEmpty());
    }

    // A typed pool command goes out exactly as typed; the log keeps both passwords masked.
    void typedPoolCommandIsSentAsTypedAndLoggedMasked()
    {
        const QString command = QStringLiteral("ascset|0,setpool,root,") + kAdminPassword + QStringLiteral(",0,") +
                                kPoolUrl + QStringLiteral(",w,") + kPoolPassword;
        sendTyped(command);
        QCOMPARE(shown(kSilent), QStringLiteral("No response"));
        for (const QString &ip : kChosen) {
            const MinerState state = m_farm->state(ip);
            // Checked before the silent miner is skipped: it receives the command like the others
            // and only its reply is missing.
            QCOMPARE(state.history.last(), command);
            if (ip == kSilent)
                continue;
            QVERIFY(shown(ip).contains(QStringLiteral("success setpool")));
            QCOMPARE(state.pools.at(0).url, kPoolUrl);
            QCOMPARE(state.pools.at(0).password, kPoolPassword);
        }

        QFile file(Logger::logFilePath());
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString log = QString::fromUtf8(file.readAll());
        // This has to be there for the next two checks to mean anything, as an empty log would
        // pass them. Those two search the whole file, so a password printed by any other line
        // fails as well.
        QVERIFY(log.contains(QStringLiteral("setpool,root,******,0,") + kPoolUrl + QStringLiteral(",w,******")));
        QVERIFY(!log.contains(kPoolPassword));
        QVERIFY(!log.contains(kAdminPassword));
    }

    void closeAndReopenStartsEmpty()
    {
        QTest::mouseClick(sheet()->topBar()->closeButton()->button(), Qt::LeftButton);
        QTRY_VERIFY(!m_page->sheets()->topSheet());
        // The old page must be gone before openSheet() runs, or its wait could be met by the page
        // that is closing.
        QTRY_VERIFY(!sheet());
        // The selection stays; the sheet's own state does not.
        QCOMPARE(home()->multipleMap().size(), 3);
        openSheet();
        // The step before left a typed command and three entries, so anything carried over would
        // show here.
        QCOMPARE(sheet()->commandInput()->text(), QString());
        QVERIFY(sheet()->resultList()->entries().isEmpty());
        QVERIFY(!sheet()->progressBar()->isVisible());
        QCOMPARE(sheet()->sendToField()->text(), QStringLiteral("Send To: ") + kChosen.join(QStringLiteral(" , ")));
        home()->closeDialog();
        QTRY_VERIFY(!m_page->sheets()->topSheet());
    }
};

QTEST_MAIN(TestSendCommandE2e)
#include "test_send_command_e2e.moc"
