#include "farm_store.h"

#include "i18n/app_locale.h"
#include "mvvm/home/datasource/machine_log_data_source.h"
#include "mvvm/home/home_view_model.h"
#include "utils/logger.h"

#include <QAbstractItemModelTester>
#include <QFile>
#include <QSignalSpy>
#include <QTest>

#include <memory>

// The compact home's loading and toggles over a status table of its own: pages of 20,
// the search, the selection, the column flags, a failing read, and the table model that
// mirrors the loaded rows.
class TestHomeViewModel final : public QObject {
    Q_OBJECT

    std::unique_ptr<FarmStore> m_store;
    std::unique_ptr<HomeViewModel> m_home;
    std::unique_ptr<QAbstractItemModelTester> m_tester;

    // Rows 127.77.<block>.1 .. n of the current place, stored in that order.
    void storeRows(int block, int n)
    {
        QList<MachineLogModel> rows;
        for (int i = 1; i <= n; ++i) {
            MachineLogModel row;
            row.ip = QStringLiteral("127.77.%1.%2").arg(block).arg(i);
            row.dna = QStringLiteral("dna-%1-%2").arg(block).arg(i);
            row.placeId = m_store->places->currentPlaceId();
            row.temp = QStringLiteral("25");
            rows << row;
        }
        m_store->logDao->saveBatchMachineLog(rows);
    }

    QStringList loadedIps() const
    {
        QStringList ips;
        for (const MachineLogModel &row : m_home->machineList())
            ips << row.ip.value_or(QString());
        return ips;
    }

    static QString logText()
    {
        QFile file(Logger::logFilePath());
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

private slots:
    void initTestCase() { AppLocale::apply(QStringLiteral("en")); }

    void init()
    {
        m_store = std::make_unique<FarmStore>();
        QVERIFY(m_store->isValid());
        m_home = std::make_unique<HomeViewModel>(m_store->logDao.get());
        m_tester = std::make_unique<QAbstractItemModelTester>(m_home->dataSource(),
                                                              QAbstractItemModelTester::FailureReportingMode::QtTest);
    }

    void cleanup()
    {
        m_tester.reset();
        m_home.reset();
        m_store.reset();
    }

    // Page 1 at start, one page more per load-more; past the last row the page index stays
    // where it was, however often the end is reached. The table model follows every step.
    void pagesOfTwentyWithLoadMore()
    {
        storeRows(0, 45);
        QVERIFY(m_home->isLoading());
        m_home->doInit();
        QVERIFY(!m_home->isLoading());
        QCOMPARE(m_home->machineList().size(), 20);
        QCOMPARE(m_home->pageIndex(), 1);
        QCOMPARE(m_home->machineList().first().ip, QStringLiteral("127.77.0.1"));

        m_home->handleLoadMoreRows();
        QCOMPARE(m_home->pageIndex(), 2);
        m_home->loadMoreCards();
        QCOMPARE(m_home->pageIndex(), 3);
        QCOMPARE(m_home->machineList().size(), 45);
        QCOMPARE(loadedIps().last(), QStringLiteral("127.77.0.45"));

        for (int i = 0; i < 3; ++i) {
            m_home->handleLoadMoreRows();
            QCOMPARE(m_home->pageIndex(), 3);
            QCOMPARE(m_home->machineList().size(), 45);
        }
        QCOMPARE(m_home->dataSource()->rowCount(), 45);
        const QModelIndex ip = m_home->dataSource()->index(44, MachineLogDataSource::columnOf(QStringLiteral("ip")));
        QCOMPARE(ip.data().toString(), QStringLiteral("127.77.0.45"));
        QVERIFY(logText().contains(QStringLiteral("pageIndex = 4 查询到的数据量: 0")));

        // Pulling the cards down starts again at page 1.
        m_home->reloadCards();
        QCOMPARE(m_home->pageIndex(), 1);
        QCOMPARE(m_home->dataSource()->rowCount(), 20);
    }

    // The search narrows page 1 and the table's next pages; the card list's own loads read
    // without it (the text stays stored for the table).
    void searchThenLoadMore()
    {
        storeRows(0, 30);
        storeRows(1, 25);
        m_home->doInit();
        m_home->search(QStringLiteral("  127.77.1.  "));
        QCOMPARE(m_home->searchText(), QStringLiteral("127.77.1."));
        QCOMPARE(m_home->machineList().size(), 20);
        m_home->handleLoadMoreRows();
        QCOMPARE(m_home->pageIndex(), 2);
        QCOMPARE(m_home->machineList().size(), 25);
        for (const QString &ip : loadedIps())
            QVERIFY2(ip.startsWith(QStringLiteral("127.77.1.")), qPrintable(ip));
        QVERIFY(logText().contains(QStringLiteral("搜索内容: 127.77.1.")));

        m_home->reloadCards();
        QCOMPARE(m_home->machineList().size(), 20);
        QCOMPARE(loadedIps().first(), QStringLiteral("127.77.0.1"));
        m_home->loadMoreCards();
        QCOMPARE(m_home->machineList().size(), 40);
        QCOMPARE(loadedIps().at(30), QStringLiteral("127.77.1.1"));
        QCOMPARE(m_home->searchText(), QStringLiteral("127.77.1."));

        // Closing the search bar forgets the text; the rows stay until the next load.
        m_home->setShowSearchBar(true);
        m_home->setShowSearchBar(false);
        QVERIFY(m_home->searchText().isEmpty());
        QCOMPARE(m_home->machineList().size(), 40);
    }

    // The view switch and leaving selection mode empty the selection; the switch also hides
    // the column filter. Each tells the views that show them.
    void togglesClearTheSelection()
    {
        storeRows(0, 5);
        m_home->doInit();
        QSignalSpy refreshed(m_home.get(), &ViewController::refresh);
        m_home->setMultiSelect(true);
        m_home->selectedMachineCard(3, true);
        m_home->selectedMachineCard(3, true);
        m_home->selectedMachineCard(1, true);
        m_home->selectedMachineCard(7, false);
        QCOMPARE(m_home->checkedIds(), (QList<qint64>{3, 1}));
        QCOMPARE(refreshed.last().at(0).toStringList(), QStringList{HomeViewModel::kCheckMachineList});
        m_home->selectedMachineCard(3, false);
        QCOMPARE(m_home->checkedIds(), QList<qint64>{1});

        m_home->setShowFilterBar(true);
        m_home->setTableView(true);
        QVERIFY(m_home->isTableView());
        QVERIFY(m_home->checkedIds().isEmpty());
        QVERIFY(!m_home->showFilterBar());
        QVERIFY(m_home->isMultiSelect());
        QVERIFY(refreshed.last().at(0).toStringList().contains(HomeViewModel::kCheckMachineList));

        m_home->selectedMachineCard(2, true);
        m_home->setMultiSelect(true);
        QCOMPARE(m_home->checkedIds(), QList<qint64>{2});
        m_home->setMultiSelect(false);
        QVERIFY(m_home->checkedIds().isEmpty());
    }

    // Every column starts shown; a flag hides its column and refreshes the table only.
    void showOrHideColumn()
    {
        for (const QString &key : HomeViewModel::columnKeys())
            QVERIFY(m_home->isColumnShown(key));
        QSignalSpy refreshed(m_home.get(), &ViewController::refresh);
        m_home->showOrHideColumn(QStringLiteral("TMAX_FIELD"), false);
        QVERIFY(!m_home->isColumnShown(QStringLiteral("TMAX_FIELD")));
        QVERIFY(m_home->isColumnShown(QStringLiteral("TAVG_FIELD")));
        QCOMPARE(refreshed.size(), 1);
        QCOMPARE(refreshed.first().at(0).toStringList(), QStringList{HomeViewModel::kMachineList});
        m_home->showOrHideColumn(QStringLiteral("TMAX_FIELD"), true);
        QVERIFY(m_home->isColumnShown(QStringLiteral("TMAX_FIELD")));
        m_home->showOrHideColumn(QStringLiteral("NO_SUCH_FIELD"), false);
        QCOMPARE(refreshed.size(), 2);
    }

    // A read that fails is logged; the rows loaded so far and the page index stay.
    void failingLoadKeepsTheRows_data()
    {
        QTest::addColumn<bool>("loadMore");
        QTest::newRow("load more") << true;
        QTest::newRow("reload") << false;
    }

    void failingLoadKeepsTheRows()
    {
        QFETCH(bool, loadMore);
        storeRows(0, 45);
        m_home->doInit();
        m_home->handleLoadMoreRows();
        QCOMPARE(m_home->machineList().size(), 40);
        HiDBManager::instance(QStringLiteral("machine_log_table"))->exec(QStringLiteral("DROP TABLE tb_machine_log"));

        const QList<MachineLogModel> rows = m_home->loadData(loadMore);
        QVERIFY(rows.isEmpty());
        QCOMPARE(m_home->machineList().size(), 40);
        QCOMPARE(m_home->dataSource()->rowCount(), 40);
        QCOMPARE(m_home->pageIndex(), loadMore ? 2 : 1);
        QVERIFY(!m_home->isLoading());
        QVERIFY(!m_home->isLoadingMore());
        QVERIFY(logText().contains(QStringLiteral("HomeController loadData 出现异常 ")));
    }
};

QTEST_MAIN(TestHomeViewModel)
#include "test_home_view_model.moc"
