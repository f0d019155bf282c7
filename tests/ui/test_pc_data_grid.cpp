/*
 * Exercises the miner table from the stored rows up to painted pixels: a DAO on a sandboxed
 * database feeds a data source, which serves as the model of a grid made of a scrolling main view
 * and a frozen overlay. init() builds that chain from the bottom and loads a page of thirty rows,
 * and cleanup() takes it down from the top. The two views share one model and one selection model,
 * so tests act on one and look for the effect in the other. Clicks and context menu events go to
 * the viewports, and results are read from the selection, the source's sort state, the column
 * widths or a grabbed image. Visible cells matter throughout: a test scrolls first when its target
 * may be out of sight.
 */
#include "db/hi_db_manager.h"
#include "db/machine_log_dao.h"
#include "i18n/app_locale.h"
#include "model/custom_columns_model.h"
#include "model/machine_log_model.h"
#include "mvvm/pc_home/datasource/pc_table_data_source.h"
#include "mvvm/pc_home/widgets/pc_data_grid.h"
#include "mvvm/pc_home/widgets/pc_grid_row_header.h"
#include "mvvm/pc_home/widgets/pc_grid_table_view.h"
#include "settings_sandbox.h"
#include "style/app_theme.h"
#include "style/theme.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include <memory>

using DS = PcTableDataSource;

namespace {

// Also used as the page size, so one page holds the whole farm and a row number in the view equals
// the index in farm().
constexpr int kRows = 30;

// Row i: 10.0.0.(i+1); rows 0 and 1 are abnormal (pool, temperature) and come first.
QList<MachineLogModel> farm()
{
    // Values are built from the row number, so a test can work out what a row must show. The hash
    // average climbs by 37 and wraps at 900: row 24 has 13888 and row 25 has 13025. The
    // temperature repeats after nine rows, from 60 to 68.
    QList<MachineLogModel> out;
    for (int i = 0; i < kRows; ++i) {
        QVariantMap map{{"placeId", "p1"},
                        {"ip", QStringLiteral("10.0.0.%1").arg(i + 1)},
                        {"dna", QStringLiteral("dna-%1").arg(i)},
                        {"ghsavg", QString::number(13000 + (i * 37) % 900)},
                        {"temp", QString::number(60 + i % 9)},
                        {"status", "ok"},
                        {"pool1Url", QStringLiteral("stratum+tcp://a-rather-long-pool-address-%1.example:3333").arg(i)},
                        {"pool1StratumActive", 1}};
        // Two different abnormality codes, since the orange address is tested for both kinds.
        if (i == 0)
            map.insert("execType", "1");
        if (i == 1)
            map.insert("execType", "2");
        // Goes through the JSON reader, so the rows have the form of models built from named
        // fields.
        out << MachineLogModel::fromJson(map);
    }
    return out;
}

} // namespace

class TestPcDataGrid : public QObject {
    Q_OBJECT

    std::unique_ptr<SettingsSandbox> m_sandbox;
    // From here down each object uses the ones declared above it: the source reads the DAO, the
    // selection refers to the source, and the grid shows both.
    std::unique_ptr<MachineLogDao> m_dao;
    std::unique_ptr<DS> m_source;
    // Owned by the test rather than by a view, because both views of the grid are given the same
    // one.
    std::unique_ptr<QItemSelectionModel> m_selection;
    std::unique_ptr<PcDataGrid> m_grid;

    PcGridTableView *mainView() const { return m_grid->mainView(); }
    PcGridTableView *frozenView() const { return m_grid->frozenView(); }

    // The result is in coordinates of the view's viewport, which is where the clicks are sent. A
    // row scrolled out of sight gives a point outside it.
    QPoint cellCenter(PcGridTableView *view, int row, int column) const
    {
        return view->visualRect(m_source->index(row, column)).center();
    }

    // Asks for the address column, so a fully selected row yields one index rather than one per
    // cell. The list is sorted because selection ranges come in no promised order.
    QList<int> selectedRows() const
    {
        QList<int> rows;
        for (const QModelIndex &index : m_selection->selectedRows(DS::Ip))
            rows << index.row();
        std::sort(rows.begin(), rows.end());
        return rows;
    }

    // Sends the event straight to the target and returns once it is handled, so no platform rule
    // about which mouse event opens a menu is involved.
    void sendContextMenu(QWidget *target, const QPoint &pos)
    {
        QContextMenuEvent event(QContextMenuEvent::Mouse, pos, target->mapToGlobal(pos));
        QApplication::sendEvent(target, &event);
    }

private slots:
    void initTestCase() { AppLocale::apply(QStringLiteral("en")); }

    void init()
    {
        m_sandbox = std::make_unique<SettingsSandbox>();
        QVERIFY(m_sandbox->isValid());
        // Must come before the database is first asked for, so that its file is created inside the
        // sandbox.
        HiDBManager::setStorageDirectory(m_sandbox->path());
        m_dao = std::make_unique<MachineLogDao>(HiDBManager::instance(QStringLiteral("machine_log_table")));
        // The provider returns the same place id that farm() writes, so the saved rows belong to
        // the current place.
        m_dao->setPlaceIdProvider([] { return QStringLiteral("p1"); });
        m_dao->saveBatchMachineLog(farm());
        m_source = std::make_unique<DS>();
        m_source->setMachineLogDao(m_dao.get());
        m_selection = std::make_unique<QItemSelectionModel>(m_source.get());
        m_grid = std::make_unique<PcDataGrid>();
        m_grid->setDataSource(m_source.get());
        // Follows setDataSource(), since a view takes a selection model only for the model it
        // already shows, and setting a model replaces the selection.
        m_grid->setSelectionModel(m_selection.get());
        // Small enough that thirty rows and the columns do not fit, which the scrolling tests
        // need.
        m_grid->resize(900, 420);
        m_grid->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_grid.get()));
        // Loaded after the grid is connected, so the views receive the rows through the model's
        // signals, as they do in later reloads.
        m_source->loadPage(1, kRows);
        QCOMPARE(m_source->rowCount(), kRows);
        QApplication::processEvents(); // the views lay out the new rows
    }

    void cleanup()
    {
        // Taken down in the reverse order of init(), so no object outlives one it points to. The
        // databases are closed before the sandbox folder is removed.
        m_grid.reset();
        m_selection.reset();
        m_source.reset();
        m_dao.reset();
        HiDBManager::closeAll();
        HiDBManager::setStorageDirectory(QString());
        m_sandbox.reset();
    }

    void frozenColumnsFollowTheMainView()
    {
        // The same model and selection objects, not equal copies: this is what lets a click in one
        // view show in the other without any syncing.
        QCOMPARE(frozenView()->model(), mainView()->model());
        QCOMPARE(frozenView()->selectionModel(), m_selection.get());
        QCOMPARE(mainView()->selectionModel(), m_selection.get());
        // The overlay shows only IP and hash average; the id stays hidden everywhere.
        for (int c = 0; c < DS::ColumnCount; ++c)
            QCOMPARE(frozenView()->isColumnHidden(c), c != DS::Ip && c != DS::Ghsavg);
        QVERIFY(mainView()->isColumnHidden(DS::Id));

        // Sideways the overlay stays put; up and down it follows the main view row for row.
        const QRect before = frozenView()->geometry();
        mainView()->horizontalScrollBar()->setValue(mainView()->horizontalScrollBar()->maximum());
        // Guards the test itself: if the columns fitted the window, nothing would scroll and the
        // next checks would prove nothing.
        QVERIFY(mainView()->horizontalScrollBar()->value() > 0);
        QCOMPARE(frozenView()->geometry(), before);
        QCOMPARE(frozenView()->columnViewportPosition(DS::Ip), 0);
        mainView()->verticalScrollBar()->setValue(mainView()->verticalScrollBar()->maximum());
        // A first visible row above 0 shows that the main view really moved before the overlay is
        // compared with it.
        QVERIFY(mainView()->rowAt(0) > 0);
        QCOMPARE(frozenView()->rowAt(0), mainView()->rowAt(0));
        QCOMPARE(frozenView()->rowViewportPosition(kRows - 1), mainView()->rowViewportPosition(kRows - 1));

        // A click on the frozen IP cell selects the row in both views.
        const int row = kRows - 1;
        // The last row is used because scrolling to the end has just brought it into view.
        QTest::mouseClick(frozenView()->viewport(), Qt::LeftButton, {}, cellCenter(frozenView(), row, DS::Ip));
        QCOMPARE(selectedRows(), QList<int>{row});
        QVERIFY(frozenView()->rowHeader()->isRowChecked(row));
        // ... and the main view stays scrolled to the right.
        QCOMPARE(mainView()->horizontalScrollBar()->value(), mainView()->horizontalScrollBar()->maximum());
        // The empty index stands for the root of the table, the parent of its rows.
        QVERIFY(mainView()->selectionModel()->isRowSelected(row, {}));
        // The frozen widths follow the main view's.
        QCOMPARE(frozenView()->columnWidth(DS::Ip), mainView()->columnWidth(DS::Ip));
        QCOMPARE(frozenView()->columnWidth(DS::Ghsavg), mainView()->columnWidth(DS::Ghsavg));

        // A reload (a model reset) keeps which columns each view shows.
        m_source->loadPage(2, kRows);
        for (int c = 0; c < DS::ColumnCount; ++c)
            QCOMPARE(frozenView()->isColumnHidden(c), c != DS::Ip && c != DS::Ghsavg);
        QVERIFY(mainView()->isColumnHidden(DS::Id));
        QVERIFY(!mainView()->isColumnHidden(DS::Type));
    }

    void headerCheckBoxSelectsAndClearsThePage()
    {
        QCOMPARE(m_grid->headerCheckState(), Qt::Unchecked);
        // Five pixels below the top of row 2, inside the check box column. One row out of thirty
        // gives the partial state.
        QTest::mouseClick(frozenView()->rowHeader()->viewport(), Qt::LeftButton, {},
                          QPoint(10, frozenView()->rowViewportPosition(2) + 5));
        QCOMPARE(selectedRows(), QList<int>{2});
        QCOMPARE(m_grid->headerCheckState(), Qt::PartiallyChecked);

        // The header check box is found by position, in the middle of the check column and ten
        // pixels down, so this also shows that it sits above that column.
        QWidget *headerCheck = frozenView()->childAt(QPoint(PcDataGrid::kCheckColumnWidth / 2, 10));
        QVERIFY(headerCheck);
        // Created after the single row was chosen, so it counts just the change made by the header
        // click.
        QSignalSpy changed(m_selection.get(), &QItemSelectionModel::selectionChanged);
        QTest::mouseClick(headerCheck, Qt::LeftButton, {}, headerCheck->rect().center());
        QCOMPARE(selectedRows().size(), kRows);
        QCOMPARE(m_grid->headerCheckState(), Qt::Checked);
        // Selecting row by row would give many signals, and listeners would do their work for each
        // of them.
        QCOMPARE(changed.size(), 1); // one change for the whole page

        QTest::mouseClick(headerCheck, Qt::LeftButton, {}, headerCheck->rect().center());
        QVERIFY(selectedRows().isEmpty());
        QCOMPARE(m_grid->headerCheckState(), Qt::Unchecked);

        // A new page starts unchecked.
        m_grid->setPageChecked(true);
        // Ten per page, so this page has rows of its own, and the unchecked state does not come
        // from an empty table.
        m_source->loadPage(2, 10);
        QCOMPARE(m_grid->headerCheckState(), Qt::Unchecked);
    }

    void headerClickSortsSortableColumns_data()
    {
        QTest::addColumn<int>("column");
        QTest::addColumn<bool>("sortable");
        QTest::newRow("ip (frozen)") << int(DS::Ip) << true;
        QTest::newRow("hash average (frozen)") << int(DS::Ghsavg) << true;
        QTest::newRow("temperature") << int(DS::Temp) << true;
        QTest::newRow("pool") << int(DS::Pool) << false;
        QTest::newRow("status") << int(DS::Status) << false;
    }

    void headerClickSortsSortableColumns()
    {
        QFETCH(int, column);
        QFETCH(bool, sortable);
        const bool frozen = column == DS::Ip || column == DS::Ghsavg;
        // The overlay covers the frozen columns, so their clicks must go to its header and not to
        // the main view's header beneath.
        QHeaderView *header = (frozen ? frozenView() : mainView())->horizontalHeader();
        // Later columns may lie beyond the right edge; the check below confirms that the click
        // point is inside the header.
        mainView()->scrollTo(m_source->index(0, column));
        const QPoint at(header->sectionViewportPosition(column) + header->sectionSize(column) / 2, 10);
        QVERIFY(header->viewport()->rect().contains(at));

        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
        // -1 means no sorting, the state after init(), so a click on a plain column must leave it
        // as it was.
        QCOMPARE(m_source->sortColumn(), sortable ? column : -1);
        if (!sortable)
            return;
        QCOMPARE(m_source->sortOrder(), Qt::AscendingOrder);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
        QCOMPARE(m_source->sortOrder(), Qt::DescendingOrder);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
        // The third click returns to ascending: the order toggles between two states and has no
        // unsorted step.
        QCOMPARE(m_source->sortOrder(), Qt::AscendingOrder);
    }

    void columnVisibilityFollowsTheChoice()
    {
        CustomColumnsModel none;
        // Switches off each key the model knows, so whatever remains visible does not depend on
        // the operator's choice.
        for (const QString &key : CustomColumnsModel::keys())
            none.setFlag(key, false);
        m_grid->applyCustomColumns(none);
        QList<int> shown;
        for (int c = 0; c < DS::ColumnCount; ++c) {
            if (!mainView()->isColumnHidden(c))
                shown << c;
        }
        QCOMPARE(shown, (QList<int>{DS::Ip, DS::Status}));
        QVERIFY(frozenView()->isColumnHidden(DS::Ghsavg));
        // With the hash average hidden the overlay must shrink to check column plus address, or it
        // would cover part of the scrolling columns.
        QCOMPARE(frozenView()->width(), PcDataGrid::kCheckColumnWidth + mainView()->columnWidth(DS::Ip));

        // A default model shows everything but the id, which must bring back the columns hidden
        // above.
        m_grid->applyCustomColumns(CustomColumnsModel{});
        for (int c = 0; c < DS::ColumnCount; ++c)
            QCOMPARE(mainView()->isColumnHidden(c), c == DS::Id);

        // The first two requests go against fixed rules and must have no effect: the id stays
        // hidden and the address stays shown. The temperature is an ordinary column and obeys.
        m_grid->setColumnVisible(DS::Id, true);
        m_grid->setColumnVisible(DS::Ip, false);
        m_grid->setColumnVisible(DS::Temp, false);
        QVERIFY(mainView()->isColumnHidden(DS::Id));
        QVERIFY(!mainView()->isColumnHidden(DS::Ip));
        QVERIFY(mainView()->isColumnHidden(DS::Temp));
    }

    void columnsFitTextsAndMinimums()
    {
        // Measured with the view's own font, since another font would give another width for the
        // same text.
        const QFontMetrics metrics(mainView()->font());
        const int poolText = metrics.horizontalAdvance(m_source->index(0, DS::Pool).data().toString());
        // The text needs a margin on both sides, hence twice kCellMargin. The long pool address
        // makes the text, rather than the minimum, likely to set this width.
        QVERIFY(mainView()->columnWidth(DS::Pool) >= poolText + 2 * PcDataGrid::kCellMargin);
        for (int c = 0; c < DS::ColumnCount; ++c) {
            if (!mainView()->isColumnHidden(c))
                QVERIFY2(mainView()->columnWidth(c) >= DS::minimumWidth(c), qPrintable(DS::columnName(c)));
        }
    }

    void secondaryClickOnBodyRequestsMenu()
    {
        QSignalSpy spy(m_grid.get(), &PcDataGrid::contextMenuRequested);
        // Three different widgets can receive the click: the main body, the frozen body and the
        // check column. The rows 3, 1 and 4 differ so that a mixed-up report is noticed.
        sendContextMenu(mainView()->viewport(), cellCenter(mainView(), 3, DS::Status));
        sendContextMenu(frozenView()->viewport(), cellCenter(frozenView(), 1, DS::Ip));
        sendContextMenu(frozenView()->rowHeader()->viewport(), QPoint(10, frozenView()->rowViewportPosition(4) + 5));
        QCOMPARE(spy.size(), 3);
        QCOMPARE(spy.at(0).at(1).toInt(), 3);
        QCOMPARE(spy.at(1).at(1).toInt(), 1);
        QCOMPARE(spy.at(2).at(1).toInt(), 4);
        const QPoint local = cellCenter(mainView(), 3, DS::Status);
        // The first argument is a screen position, ready for placing a menu, so the local point is
        // converted before comparing.
        QCOMPARE(spy.at(0).at(0).toPoint(), mainView()->viewport()->mapToGlobal(local));

        // The header and the empty space below the rows stay silent; the selection is untouched.
        spy.clear();
        sendContextMenu(mainView()->horizontalHeader()->viewport(), QPoint(200, 10));
        sendContextMenu(frozenView()->horizontalHeader()->viewport(), QPoint(80, 10));
        // Two rows leave most of the viewport empty, so a point five pixels above its bottom edge
        // lies below the last row.
        m_source->loadPage(1, 2);
        sendContextMenu(mainView()->viewport(), QPoint(300, mainView()->viewport()->height() - 5));
        QCOMPARE(spy.size(), 0);
        QVERIFY(selectedRows().isEmpty());
    }

    void abnormalIpCellIsOrange_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<bool>("orange");
        QTest::newRow("pool abnormality") << 0 << true;
        QTest::newRow("temperature abnormality") << 1 << true;
        QTest::newRow("normal") << 5 << false;
    }

    void abnormalIpCellIsOrange()
    {
        QFETCH(int, row);
        QFETCH(bool, orange);
        // The overlay is grabbed because it is the view that shows the address column to the
        // operator.
        const QImage image = frozenView()->viewport()->grab().toImage();
        const QRect cell = frozenView()->visualRect(m_source->index(row, DS::Ip));
        // A point near the cell's corner shows background rather than text. The image is in device
        // pixels, so the point is scaled: at ratio 2, (3, 4) becomes (6, 8).
        const QColor pixel = image.pixelColor(QPoint(cell.left() + 3, cell.top() + 4) * image.devicePixelRatio());
        // Compares two truth values, so a normal row painted orange fails just as an abnormal row
        // left plain does.
        QCOMPARE(pixel == QColor::fromRgba(DS::abnormalIpColor), orange);
        // The text shown is the bare address.
        QCOMPARE(m_source->index(row, DS::Ip).data().toString(), QStringLiteral("10.0.0.%1").arg(row + 1));
    }

    void ipTextOpensForCopyingWithoutChangingSelection()
    {
        const QPoint at = cellCenter(frozenView(), 0, DS::Ip);
        // Row 0 is abnormal, so this also covers opening the text of a highlighted cell.
        QTest::mouseDClick(frozenView()->viewport(), Qt::LeftButton, {}, at);
        auto *field = qobject_cast<QLineEdit *>(frozenView()->textField());
        QVERIFY(field);
        QVERIFY(field->isReadOnly());
        // The whole address is already selected, so it can be copied at once.
        QCOMPARE(field->selectedText(), QStringLiteral("10.0.0.1"));
        QVERIFY(selectedRows().isEmpty());

        // A new page closes the field; a double-click on a plain cell opens nothing.
        m_source->loadPage(1, kRows);
        // The field belongs to a cell of the old page; left open, it would lie over a row that may
        // now be another miner.
        QVERIFY(!frozenView()->textField());
        QTest::mouseDClick(mainView()->viewport(), Qt::LeftButton, {}, cellCenter(mainView(), 2, DS::Status));
        QVERIFY(!mainView()->textField());
    }

    // A theme switch restyles the open table at once: the body takes the new surface and the
    // painted texts keep their contrast, both ways.
    void themeSwitchRestylesTheBody()
    {
        Theme::instance()->apply(ThemeMode::Light);
        // Samples row 4, a normal row, three pixels in from the cell's corner, where the body
        // colour shows. It grabs anew on each call, so it can be polled.
        const auto bodyPixel = [this] {
            const QRect cell = mainView()->visualRect(m_source->index(4, DS::Temp));
            return QColor(mainView()->viewport()->grab().toImage().pixel(cell.left() + 3, cell.top() + 3));
        };
        QTRY_COMPARE(bodyPixel().rgb(), AppTheme::flexLight().surface.rgb());
        // Starting from light, this order covers both directions and one repeat, so a switch that
        // works just the first time is caught.
        for (ThemeMode mode : {ThemeMode::Dark, ThemeMode::Light, ThemeMode::Dark}) {
            Theme::instance()->setMode(mode);
            const AppColorScheme &s = Theme::instance()->scheme();
            QCOMPARE(s.dark, mode == ThemeMode::Dark);
            // Polled, because the new colours may reach the screen only after further events have
            // run.
            QTRY_COMPARE(bodyPixel().rgb(), s.surface.rgb());
            for (PcGridTableView *view : {mainView(), frozenView()}) {
                QCOMPARE(view->viewport()->palette().color(QPalette::Base).rgb(), s.surface.rgb());
                QCOMPARE(view->palette().color(QPalette::Text).rgb(), s.onSurface.rgb());
            }
            // The painted text of a plain cell is the theme's text colour on its body.
            const QRect cell = mainView()->visualRect(m_source->index(4, DS::Temp));
            const QImage shot = mainView()->viewport()->grab().toImage();
            bool textOfTheme = false;
            // Smoothed glyph edges are blends, so the search looks for one pixel of the pure text
            // colour. Both loop conditions test the flag, which ends the search at the first
            // match.
            for (int x = cell.left(); x <= cell.right() && !textOfTheme; ++x) {
                for (int y = cell.top(); y < cell.bottom() && !textOfTheme; ++y)
                    textOfTheme = QColor(shot.pixel(x, y)).rgb() == s.onSurface.rgb();
            }
            QVERIFY2(textOfTheme, s.dark ? "dark" : "light");
        }
        // The theme outlives this test object's grid, so light is restored for whatever runs next
        // in the process.
        Theme::instance()->apply(ThemeMode::Light);
    }
};

QTEST_MAIN(TestPcDataGrid)
#include "test_pc_data_grid.moc"
