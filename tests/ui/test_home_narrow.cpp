#include "app_window_fixture.h"

#include "db/machine_log_dao.h"
#include "i18n/app_locale.h"
#include "mvvm/main/bottom_navigator.h"
#include "mvvm/pc_home/home_view_memory.h"
#include "mvvm/pc_home/pc_home_controller.h"
#include "mvvm/pc_home/pc_home_page.h"
#include "mvvm/pc_home/widgets/custom_data_pager.h"
#include "mvvm/pc_home/widgets/home_bottom_bar.h"
#include "mvvm/pc_home/widgets/home_header_row.h"
#include "mvvm/pc_home/widgets/pc_search_widget.h"
#include "service/db_service.h"
#include "service/place_service.h"
#include "service/service_registry.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

namespace {

constexpr int kWide = 1400;
constexpr int kNarrow = 480;

// What the header row and the bottom bar hold, directly, for the checks below.
QList<QWidget *> shownChildren(const QWidget *parent)
{
    QList<QWidget *> shown;
    for (QWidget *child : parent->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        if (child->isVisible() && !child->isWindow())
            shown << child;
    }
    return shown;
}

QString describe(const QWidget *w)
{
    return QStringLiteral("%1 (%2) at %3,%4 %5x%6")
        .arg(w->objectName(), QString::fromLatin1(w->metaObject()->className()))
        .arg(w->x())
        .arg(w->y())
        .arg(w->width())
        .arg(w->height());
}

} // namespace

// The desktop home page between the compact limit and 800 pixels: the header row, the pager and
// the bottom bar wrap instead of being cut; and a trip through the compact layout (narrow, then
// wide again) brings the table back as the operator left it.
class TestHomeNarrow final : public QObject {
    Q_OBJECT

    AppWindowFixture m_app;

    PcHomePage *page() const { return m_app.window()->findChild<PcHomePage *>(); }

    // The bare addresses of the rows the page's table shows, top to bottom.
    static QStringList shownIps(const PcHomePage *home)
    {
        QStringList ips;
        for (const PcTableDataSource::GridRow &row : home->controller()->dataSource()->rows())
            ips << PcTableDataSource::bareIp(row);
        return ips;
    }

    static void settle() { AppWindowFixture::settle(); }
    void resizeWindow(int width) { m_app.resizeWindow(width); }

    // Every shown child inside its parent and clear of its shown siblings; buttons and texts at
    // least as wide as they ask (not squeezed), and the parent inside the window.
    static void checkWhole(const QWidget *parent, const QWidget *window)
    {
        const QRect inWindow(parent->mapTo(window, QPoint(0, 0)), parent->size());
        QVERIFY2(window->rect().contains(inWindow),
                 qPrintable(QStringLiteral("cut by the window: ") + describe(parent)));
        const QList<QWidget *> children = shownChildren(parent);
        for (const QWidget *child : children) {
            QVERIFY2(parent->rect().contains(child->geometry()),
                     qPrintable(describe(child) + QStringLiteral(" outside ") + describe(parent)));
            const bool sized = child->maximumWidth() >= child->sizeHint().width(); // not a fixed size
            if (sized && (qobject_cast<const QAbstractButton *>(child) || qobject_cast<const QLabel *>(child)))
                QVERIFY2(child->width() >= child->sizeHint().width(),
                         qPrintable(QStringLiteral("squeezed: ") + describe(child)));
            for (const QWidget *other : children) {
                if (other != child)
                    QVERIFY2(!child->geometry().intersects(other->geometry()),
                             qPrintable(describe(child) + QStringLiteral(" overlaps ") + describe(other)));
            }
        }
    }

    void storeRows()
    {
        const QString placeId = PlaceService::to()->currentPlaceId();
        QList<MachineLogModel> rows;
        for (int net = 1; net <= 2; ++net) {
            for (int host = 1; host <= (net == 1 ? 40 : 30); ++host) {
                MachineLogModel row;
                row.ip = QStringLiteral("127.106.%1.%2").arg(net).arg(host);
                row.placeId = placeId;
                if (host == 40 || host == 7)
                    row.execType = QStringLiteral("1"); // abnormal
                rows << row;
            }
        }
        DbService::to()->machineLogDao()->saveBatchMachineLog(rows);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_app.prepareProfile());
        QVERIFY(m_app.openServices());
        storeRows();
        QVERIFY(m_app.showWindow(QSize(kWide, 860)));
    }

    void cleanupTestCase()
    {
        AppLocale::apply(QStringLiteral("en"));
        m_app.close();
    }

    void layoutIsWhole_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("language");
        QTest::addColumn<bool>("scanning");
        for (const int width : {600, 700, 800}) {
            for (const QString &language : {QStringLiteral("en"), QStringLiteral("zh")}) {
                QTest::addRow("%d %s", width, qPrintable(language)) << width << language << false;
                QTest::addRow("%d %s scanning", width, qPrintable(language)) << width << language << true;
            }
        }
    }

    void layoutIsWhole()
    {
        QFETCH(int, width);
        QFETCH(QString, language);
        QFETCH(bool, scanning);
        AppLocale::apply(language);
        PcHomePage *home = page();
        QVERIFY(home);
        // The longest line the bar shows: a stopped scan of a large farm.
        HomeViewMemory memory = home->controller()->viewMemory();
        LastScanSummary scan;
        scan.placeId = PlaceService::to()->currentPlaceId();
        scan.endedAt = QDateTime::currentDateTime().addDays(-3);
        scan.total = 65536;
        scan.asked = 40960;
        scan.answered = 38211;
        scan.durationMs = 3599000;
        scan.stopped = true;
        memory.lastScan = scan;
        home->controller()->restoreViewMemory(memory);
        // Progress words and the stop button as a large scan shows them.
        HomeHeaderRow *header = home->headerRow();
        header->setScanning(scanning);
        header->setScanProgress(scanning, 40960, 65536, 38211);
        home->bottomBar()->pager()->setTotalCount(65536);
        resizeWindow(width);

        const QWidget *window = m_app.window();
        HomeBottomBar *bar = home->bottomBar();
        QCOMPARE(bar->lastScanText(), scan.text());
        const QList<const QWidget *> parts{header, header->findChild<QWidget *>(QStringLiteral("homeHeaderActions")),
                                           bar, bar->findChild<QWidget *>(QStringLiteral("homeBottomInfo")),
                                           bar->pager()};
        for (const QWidget *part : parts) {
            QVERIFY(part);
            checkWhole(part, window);
            if (QTest::currentTestFailed())
                return;
        }
        QCOMPARE(header->stopButton()->isVisible(), scanning);
        QCOMPARE(header->scanStatus()->isVisible(), scanning);

        header->setScanning(false);
        header->setScanProgress(false, 0, 0, 0);
        AppLocale::apply(QStringLiteral("en"));
        resizeWindow(kWide);
        // Wide, everything is on one line again.
        QVERIFY(!header->isStacked());
        QVERIFY(!bar->isStacked());
    }

    // Narrow shows the compact layout (the desktop page and its controller go); wide again
    // builds a new desktop page that shows the same search, page and rows per page.
    void narrowAndBackKeepsTheTable()
    {
        PcHomePage *home = page();
        QVERIFY(home);
        PcSearchWidget *search = home->headerRow()->search();
        search->lineEdit()->clear();
        QTest::keyClicks(search->lineEdit(), QStringLiteral("127.106.1."));
        QTest::keyClick(search->lineEdit(), Qt::Key_Return);
        CustomDataPager *pager = home->bottomBar()->pager();
        pager->findChild<QComboBox *>(QStringLiteral("pager_rows"))->setCurrentIndex(1); // 30
        pager->navigateTo(1);
        // Typed after the search, not submitted: kept as typed, the table still filtered.
        QTest::keyClicks(search->lineEdit(), QStringLiteral("2"));
        const QStringList shown = shownIps(home);
        QCOMPARE(shown.size(), 10);
        for (const QString &ip : shown)
            QVERIFY(ip.startsWith(QStringLiteral("127.106.1.")));

        resizeWindow(kNarrow);
        QTRY_VERIFY(m_app.window()->findChild<BottomNavigator *>());
        QVERIFY(!page());
        QVERIFY(!ServiceRegistry::find<PcHomeController>());

        resizeWindow(kWide);
        QTRY_VERIFY(page() && page()->isVisible());
        home = page();
        PcHomeController *controller = home->controller();
        QCOMPARE(controller->appliedSearch(), QStringLiteral("127.106.1."));
        QCOMPARE(home->headerRow()->search()->text(), QStringLiteral("127.106.1.2"));
        QCOMPARE(controller->rowsPerPage(), 30);
        QCOMPARE(controller->totalCount(), 40);
        pager = home->bottomBar()->pager();
        QCOMPARE(pager->rowsPerPage(), 30);
        QCOMPARE(pager->pageCount(), 2);
        QCOMPARE(pager->currentPage(), 1);
        QCOMPARE(shownIps(home), shown);
        // Taken once: a later desktop page of its own starts afresh.
        QVERIFY(!ServiceRegistry::isRegistered<HomeViewMemory>());
    }

    void narrowAndBackKeepsTheAbnormalFilter()
    {
        page()->controller()->setAbnormalOnly(true);
        QCOMPARE(page()->controller()->totalCount(), 2); // 127.106.1.7 and .40 under the search
        resizeWindow(kNarrow);
        QTRY_VERIFY(!page());
        resizeWindow(kWide);
        QTRY_VERIFY(page() && page()->isVisible());
        QVERIFY(page()->controller()->abnormalOnly());
        QCOMPARE(page()->controller()->totalCount(), 2);
        QCOMPARE(shownIps(page()), QStringList({QStringLiteral("127.106.1.7"), QStringLiteral("127.106.1.40")}));
    }
};

QTEST_MAIN(TestHomeNarrow)
#include "test_home_narrow.moc"
