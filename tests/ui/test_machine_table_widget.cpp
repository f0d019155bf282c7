#include "farm_store.h"

#include "i18n/app_locale.h"
#include "mvvm/home/datasource/machine_log_data_source.h"
#include "mvvm/home/home_view_model.h"
#include "mvvm/home/widgets/machine_table_view.h"
#include "mvvm/home/widgets/machine_table_widget.h"
#include "utils/logger.h"

#include <QContextMenuEvent>
#include <QFile>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include <memory>

// The compact table over a loaded view model: the frozen id and ip columns, the selection
// mode, taps and long presses, and the next page at the bottom.
class TestMachineTableWidget final : public QObject {
    Q_OBJECT

    std::unique_ptr<FarmStore> m_store;
    std::unique_ptr<HomeViewModel> m_home;
    std::unique_ptr<MachineTableWidget> m_table;

    void storeRows(int n)
    {
        QList<MachineLogModel> rows;
        for (int i = 1; i <= n; ++i) {
            MachineLogModel row;
            row.ip = QStringLiteral("127.77.40.%1").arg(i);
            row.dna = QStringLiteral("dna-%1").arg(i);
            row.placeId = m_store->places->currentPlaceId();
            row.status = QStringLiteral("ok");
            row.ps = QStringLiteral("[0 1219 1246 12 150 1246 1291]");
            rows << row;
        }
        m_store->logDao->saveBatchMachineLog(rows);
    }

    void show(int rows)
    {
        storeRows(rows);
        m_home->doInit();
        m_table = std::make_unique<MachineTableWidget>(m_home.get());
        m_table->resize(420, 600);
        m_table->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_table.get()));
    }

    qint64 idOf(int row) const { return *m_home->machineList().at(row).id; }

    static void tap(MachineTableView *view, int row, int column)
    {
        const QRect cell = view->visualRect(view->model()->index(row, column));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cell.center());
    }

    static int logCount(const QString &text)
    {
        QFile file(Logger::logFilePath());
        return file.open(QIODevice::ReadOnly) ? int(QString::fromUtf8(file.readAll()).count(text)) : -1;
    }

private slots:
    void initTestCase() { AppLocale::apply(QStringLiteral("en")); }

    void init()
    {
        m_store = std::make_unique<FarmStore>();
        QVERIFY(m_store->isValid());
        m_home = std::make_unique<HomeViewModel>(m_store->logDao.get());
    }

    void cleanup()
    {
        m_table.reset();
        m_home.reset();
        m_store.reset();
    }

    // id and ip lie over the main view and stay when it scrolls sideways; the column flags
    // hide main-view columns only; no column is narrower than its minimum or its header.
    void frozenColumnsAndWidths()
    {
        show(5);
        MachineTableView *main = m_table->mainView();
        MachineTableView *frozen = m_table->frozenView();
        for (int c = 0; c < MachineLogDataSource::columnNames().size(); ++c) {
            QCOMPARE(frozen->isColumnHidden(c), c >= MachineLogDataSource::kFrozenColumns);
            QVERIFY(!main->isColumnHidden(c));
            QVERIFY(main->columnWidth(c) >= MachineLogDataSource::minimumWidth(c));
            QVERIFY(main->columnWidth(c) >= main->horizontalHeader()->sectionSizeHint(c) - 8);
        }
        QCOMPARE(frozen->width(), main->columnWidth(0) + main->columnWidth(1));
        QCOMPARE(frozen->columnWidth(1), main->columnWidth(1));
        QVERIFY(main->rowHeight(0) >= 40);

        const int tmax = MachineLogDataSource::columnOf(QStringLiteral("tmax"));
        m_home->showOrHideColumn(QStringLiteral("TMAX_FIELD"), false);
        QVERIFY(main->isColumnHidden(tmax));
        QVERIFY(!main->isColumnHidden(tmax + 1));
        QVERIFY(!main->isColumnHidden(1));
        QVERIFY(!frozen->isColumnHidden(1));

        main->horizontalScrollBar()->setValue(main->horizontalScrollBar()->maximum());
        QVERIFY(main->horizontalScrollBar()->value() > 0);
        QCOMPARE(frozen->x(), main->x());
        QCOMPARE(frozen->horizontalScrollBar()->value(), 0);
        main->verticalScrollBar()->setValue(30);
        QCOMPARE(frozen->verticalScrollBar()->value(), main->verticalScrollBar()->value());
    }

    // Selection mode: a tap toggles a row (in either view) and tells the view model; the
    // rows of checkedIds show selected after a reload; leaving the mode clears them.
    void selectionFollowsCheckedIds()
    {
        show(10);
        QSignalSpy details(m_table.get(), &MachineTableWidget::detailRequested);
        m_home->setMultiSelect(true);
        tap(m_table->mainView(), 2, 2);
        tap(m_table->frozenView(), 4, 1);
        QCOMPARE(m_home->checkedIds(), (QList<qint64>{idOf(2), idOf(4)}));
        tap(m_table->mainView(), 2, 5);
        QCOMPARE(m_home->checkedIds(), QList<qint64>{idOf(4)});
        tap(m_table->frozenView(), 7, 0);
        QCOMPARE(details.size(), 0);

        m_home->doInit();
        QItemSelectionModel *selection = m_table->mainView()->selectionModel();
        QCOMPARE(selection->selectedRows().size(), 2);
        QVERIFY(selection->isRowSelected(4));
        QVERIFY(selection->isRowSelected(7));
        QCOMPARE(m_home->checkedIds(), (QList<qint64>{idOf(4), idOf(7)}));

        m_home->selectedMachineCard(idOf(4), false);
        QVERIFY(!selection->isRowSelected(4));
        m_home->setMultiSelect(false);
        QVERIFY(!selection->hasSelection());
        QVERIFY(m_home->checkedIds().isEmpty());
    }

    // Outside selection mode: a tap opens the row, a held press or a secondary click goes
    // to the long-press action and opens nothing; nothing gets selected.
    void tapAndLongPress()
    {
        show(10);
        QSignalSpy details(m_table.get(), &MachineTableWidget::detailRequested);
        tap(m_table->mainView(), 3, 2);
        tap(m_table->frozenView(), 5, 1);
        QCOMPARE(details.size(), 2);
        QCOMPARE(details.at(0).at(0).toLongLong(), idOf(3));
        QCOMPARE(details.at(1).at(0).toLongLong(), idOf(5));

        MachineTableView *main = m_table->mainView();
        const QPoint cell = main->visualRect(main->model()->index(6, 2)).center();
        QTest::mousePress(main->viewport(), Qt::LeftButton, {}, cell);
        QTRY_COMPARE(logCount(QStringLiteral("表格 长按 索引 6")), 1);
        QTest::mouseRelease(main->viewport(), Qt::LeftButton, {}, cell);

        QContextMenuEvent menu(QContextMenuEvent::Mouse, cell, main->viewport()->mapToGlobal(cell));
        QCoreApplication::sendEvent(main->viewport(), &menu);
        QCOMPARE(logCount(QStringLiteral("表格 长按 索引 6")), 2);
        QCOMPARE(details.size(), 2);
        QVERIFY(!main->selectionModel()->hasSelection());
        QVERIFY(m_home->checkedIds().isEmpty());
    }

    // Reaching the bottom loads the next page once, under the spinner row; staying there
    // loads nothing more until the bottom is left and reached again.
    void bottomLoadsOncePerArrival()
    {
        show(30);
        const QString loadMore = QStringLiteral("HomeController loadData  加载更多");
        QScrollBar *bar = m_table->mainView()->verticalScrollBar();
        QVERIFY(bar->maximum() > 0);
        bar->setValue(bar->maximum());
        QVERIFY(m_table->isLoadMoreRowShown());
        m_table->loadMoreAtEnd(); // already pending
        QTRY_VERIFY(!m_table->isLoadMoreRowShown());
        QCOMPARE(m_home->machineList().size(), 30);
        QCOMPARE(m_table->mainView()->model()->rowCount(), 30);
        QCOMPARE(logCount(loadMore), 1);

        bar->setValue(bar->maximum()); // the new bottom: one more try, which finds nothing
        QTRY_VERIFY(!m_table->isLoadMoreRowShown());
        QCOMPARE(logCount(loadMore), 2);
        QCOMPARE(m_home->pageIndex(), 2);
        bar->setValue(bar->maximum());
        QTest::qWait(50);
        QCOMPARE(logCount(loadMore), 2);

        bar->setValue(bar->maximum() - 10);
        bar->setValue(bar->maximum());
        QTRY_VERIFY(!m_table->isLoadMoreRowShown());
        QCOMPARE(logCount(loadMore), 3);
        QCOMPARE(m_home->pageIndex(), 2);
    }
};

QTEST_MAIN(TestMachineTableWidget)
#include "test_machine_table_widget.moc"
