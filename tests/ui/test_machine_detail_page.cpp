/*
 * Runs the compact detail page with real widgets against a simulated miner. Each test stores a
 * row, builds a page from that row as read back, acts through clicks or direct calls, and then
 * checks the widgets, the database, the view model or the log file. The store, the view model and
 * the farm are built anew before each test and released in reverse order, because the view model
 * works on the store's DAO through a plain pointer.
 */
#include "farm_store.h"

#include "feedback/scripted_dialogs.h"
#include "i18n/app_locale.h"
#include "miner_farm.h"
#include "mvvm/home/home_view_model.h"
#include "mvvm/home/machine_detail_page.h"
#include "mvvm/home/widgets/machine_detail_field_list.h"
#include "utils/hi_utils.h"
#include "utils/logger.h"
#include "widget/app_bar.h"
#include "widget/text_widget.h"

#include <QDateTime>
#include <QFile>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include <memory>

namespace {

constexpr int kLimitMs = 20000;
constexpr qint64 kScanTime = 1765800000123;
const QString kMinerIp = QStringLiteral("127.77.20.1");
const QString kAbsentIp = QStringLiteral("127.77.21.9"); // nothing listens there

} // namespace

// The compact detail page of one miner against a simulated miner: the field list, the
// refresh that stores and shows the miner's fresh values, and a miner that does not answer.
class TestMachineDetailPage final : public QObject {
    Q_OBJECT

    std::unique_ptr<FarmStore> m_store;
    std::unique_ptr<HomeViewModel> m_home;
    std::unique_ptr<MinerFarm> m_farm;
    QString m_longPool;

    // Saves a row whose values differ from what the simulated miner later reports, so old and new
    // can be told apart. lw is set but empty while ghsavg is left unset, giving one empty and one
    // absent field to compare. The returned id is how a test reads the row back.
    qint64 storeRow(const QString &ip)
    {
        MachineLogModel row;
        row.placeId = m_store->places->currentPlaceId();
        row.ip = ip;
        row.dna = QStringLiteral("stale-dna-") + ip;
        row.temp = QStringLiteral("3");
        row.lw = QString();
        row.updateAt = kScanTime;
        row.pool1Url = m_longPool;
        row.pool1StratumActive = 1;
        return m_store->logDao->saveMachineLog(row);
    }

    // The id must come from storeRow, since the lookup result is dereferenced at once. A null
    // return means the window was not exposed in time; callers test for it with QVERIFY, which
    // cannot be used in a function that returns a value.
    std::unique_ptr<MachineDetailPage> open(qint64 id)
    {
        auto page = std::make_unique<MachineDetailPage>(*m_store->logDao->selectById(id), m_home.get());
        page->resize(420, 860);
        page->show();
        if (!QTest::qWaitForWindowExposed(page.get()))
            return {};
        return page;
    }

    // Gives -1 when the log cannot be opened, so that failure does not pass for a count of zero.
    // The whole file is searched, so text written before the current step counts too.
    static int logCount(const QString &text)
    {
        QFile file(Logger::logFilePath());
        return file.open(QIODevice::ReadOnly) ? int(QString::fromUtf8(file.readAll()).count(text)) : -1;
    }

private slots:
    void initTestCase()
    {
        MinerFarm::raiseOpenFileLimit();
        AppLocale::apply(QStringLiteral("en"));
        // 36 characters of prefix and 200 of filler make 236, far more than fits on one line of a
        // page 420 pixels wide.
        m_longPool = QStringLiteral("stratum+tcp://pool.example.net:3333/") + QString(200, QLatin1Char('x'));
    }

    void init()
    {
        m_store = std::make_unique<FarmStore>();
        QVERIFY(m_store->isValid());
        m_home = std::make_unique<HomeViewModel>(m_store->logDao.get());
        m_farm = std::make_unique<MinerFarm>();
        m_farm->addMiners(kMinerIp);
        m_farm->start();
    }

    void cleanup()
    {
        m_farm.reset();
        m_home.reset();
        m_store.reset();
    }

    // Every field in record order; absent and empty values show nothing, the scan time is
    // local date and time; a long value is cut on its line and shown whole when tapped.
    void listsTheRecord()
    {
        ScriptedDialogs dialogs;
        const qint64 id = storeRow(kMinerIp);
        std::unique_ptr<MachineDetailPage> page = open(id);
        QVERIFY(page);
        QCOMPARE(logCount(QStringLiteral("MachineDetailPage 矿机详情挂载")), 1);
        QCOMPARE(page->appBar()->title(), kMinerIp);
        QVERIFY(page->appBar()->isBackVisible());

        MachineDetailFieldList *fields = page->fieldList();
        // Both lists are compared unsorted, so the order counts as well as the names.
        QCOMPARE(fields->fieldNames(), MachineLogModel::keys());
        QCOMPARE(fields->shownValue(QStringLiteral("id")), QString::number(id));
        QCOMPARE(fields->shownValue(QStringLiteral("ip")), kMinerIp);
        // The expected text goes through the same local time conversion, so the check holds in any
        // time zone.
        QCOMPARE(fields->shownValue(QStringLiteral("updateAt")),
                 QLocale(QStringLiteral("en"))
                     .toString(QDateTime::fromMSecsSinceEpoch(kScanTime), QStringLiteral("MMM d, yyyy HH:mm:ss")));
        QCOMPARE(fields->shownValue(QStringLiteral("temp")), QStringLiteral("3 °C"));
        QCOMPARE(fields->shownValue(QStringLiteral("ghsavg")), QString()); // absent
        QCOMPARE(fields->shownValue(QStringLiteral("lw")), QString());     // empty
        QCOMPARE(fields->shownValue(QStringLiteral("pool1StratumActive")), QStringLiteral("Yes"));
        QVERIFY(!page->rawReplyView()->isVisible());

        TextWidget *pool = fields->valueWidget(QStringLiteral("pool1Url"));
        // The field may lie below the visible part, and the click needs it on screen with its
        // layout done.
        fields->ensureWidgetVisible(pool);
        QTRY_VERIFY(pool->isVisible() && pool->width() > 0);
        // Narrower than its size hint means the text is cut; the right edge inside the viewport
        // means it does not run out sideways.
        QVERIFY(pool->width() < pool->sizeHint().width());
        QVERIFY(pool->geometry().right() < fields->viewport()->width());
        QVERIFY(pool->height() >= MachineDetailFieldList::kLineHeight);
        QTest::mouseClick(pool, Qt::LeftButton, {}, QPoint(5, pool->height() / 2));
        QCOMPARE(dialogs.questions().size(), 1);
        QCOMPARE(dialogs.questions().first().title, QStringLiteral("Content"));
        QCOMPARE(dialogs.questions().first().message, m_longPool);
        QCOMPARE(dialogs.questions().first().buttons, QStringList{QStringLiteral("Ok")});

        QSignalSpy back(page.get(), &MachineDetailPage::backRequested);
        auto *backButton = page->appBar()->findChild<QToolButton *>();
        QVERIFY(backButton);
        QTest::mouseClick(backButton, Qt::LeftButton);
        QCOMPARE(back.size(), 1);
        page.reset();
        QCOMPARE(logCount(QStringLiteral("MachineDetailPage 矿机详情卸载")), 1);
    }

    // A refresh stores what the miner says now under the same id, shows it, and shows the
    // raw reply; the button stays disabled (and a second press is ignored) until it ends.
    void refreshShowsTheFreshRecord()
    {
        const qint64 id = storeRow(kMinerIp);
        // A second row makes the later count meaningful: an update leaves 2 rows, an insert would
        // make 3.
        storeRow(QStringLiteral("127.77.20.2"));
        m_home->doInit();
        m_farm->updateState(kMinerIp, [](MinerState &s) {
            s.ambientTemp = 41;
            s.dna = QStringLiteral("fresh-dna-0001");
        });
        // The delay keeps the refresh running long enough for the checks on the busy state.
        m_farm->setDelays(300, 0);
        std::unique_ptr<MachineDetailPage> page = open(id);
        QVERIFY(page);
        QPushButton *button = page->refreshButton();
        QCOMPARE(button->text(), QStringLiteral("Refresh"));
        QVERIFY(button->height() >= 40);

        QTest::mouseClick(button, Qt::LeftButton);
        QVERIFY(page->isRefreshing());
        QVERIFY(!button->isEnabled());
        // Called directly because a disabled button would swallow a click; this reaches the page's
        // own guard.
        page->refresh(); // ignored while one runs
        QTRY_VERIFY_WITH_TIMEOUT(!page->isRefreshing(), kLimitMs);
        QVERIFY(button->isEnabled());
        QCOMPARE(logCount(QStringLiteral("获得的新数据: ")), 1);

        const std::optional<MachineLogModel> stored = m_store->logDao->selectById(id);
        QVERIFY(stored);
        QCOMPARE(stored->temp, QStringLiteral("41"));
        QCOMPARE(stored->dna, QStringLiteral("fresh-dna-0001"));
        QCOMPARE(stored->ip, kMinerIp);
        QCOMPARE(m_store->logDao->selectCount(), 2);
        QCOMPARE(page->record().id, std::optional<qint64>(id));
        QCOMPARE(page->fieldList()->shownValue(QStringLiteral("temp")), QStringLiteral("41 °C"));
        QCOMPARE(page->fieldList()->shownValue(QStringLiteral("dna")), QStringLiteral("fresh-dna-0001"));
        // The view model was loaded before the refresh and is not reloaded here, so the new value
        // has to reach its list through the refresh.
        QCOMPARE(m_home->machineList().first().dna, QStringLiteral("fresh-dna-0001"));

        QPlainTextEdit *raw = page->rawReplyView();
        QVERIFY(page->rawReply().contains(QStringLiteral("Temp[41]")));
        QCOMPARE(raw->toPlainText(), page->rawReply());
        QTRY_VERIFY(raw->isVisible());
        QVERIFY(raw->isReadOnly());
        QVERIFY(raw->textInteractionFlags() & Qt::TextSelectableByMouse);
        QCOMPARE(raw->font().pixelSize(), MachineDetailPage::kRawPixelSize);
    }

    // A miner that does not answer: the "Tips" box, nothing stored, nothing shown.
    void unreachableMinerChangesNothing()
    {
        ScriptedDialogs dialogs;
        const qint64 id = storeRow(kAbsentIp);
        // Kept as a full copy, since the later check compares records rather than single fields.
        const MachineLogModel before = *m_store->logDao->selectById(id);
        std::unique_ptr<MachineDetailPage> page = open(id);
        QVERIFY(page);
        page->refresh();
        QVERIFY(!page->refreshButton()->isEnabled());
        QTRY_VERIFY_WITH_TIMEOUT(!page->isRefreshing(), kLimitMs);
        QVERIFY(page->refreshButton()->isEnabled());
        // Read without a wait: the box has to be raised by the time the refresh counts as ended.
        QCOMPARE(dialogs.questions().size(), 1);
        QCOMPARE(dialogs.questions().first().title, QStringLiteral("Tips"));
        QCOMPARE(dialogs.questions().first().message,
                 QStringLiteral("Not connected to the miner, please try again later"));
        QCOMPARE(*m_store->logDao->selectById(id), before);
        QCOMPARE(page->fieldList()->shownValue(QStringLiteral("dna")), before.dna.value_or(QString()));
        QVERIFY(page->rawReply().isEmpty());
        QVERIFY(!page->rawReplyView()->isVisible());
    }

    // Closed while the miner is still being asked: the answer finds no page and the row is
    // stored all the same.
    void closedBeforeTheAnswer()
    {
        const qint64 id = storeRow(kMinerIp);
        // 37 differs from the stored 3, so the wait at the end can succeed only once the answer
        // has been saved.
        m_farm->updateState(kMinerIp, [](MinerState &s) { s.ambientTemp = 37; });
        m_farm->setDelays(300, 0);
        std::unique_ptr<MachineDetailPage> page = open(id);
        QVERIFY(page);
        page->refresh();
        // Destroys the page while the delayed reply is outstanding; whatever finishes the refresh
        // must not depend on the page object.
        page.reset();
        QTRY_VERIFY_WITH_TIMEOUT(m_store->logDao->selectById(id)->temp == QStringLiteral("37"), kLimitMs);
    }
};

QTEST_MAIN(TestMachineDetailPage)
#include "test_machine_detail_page.moc"
