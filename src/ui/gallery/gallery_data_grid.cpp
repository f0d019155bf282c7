/*
 * Builds a table page from the application's own widgets and a database filled with invented rows.
 * The rows are generated and saved once, on the first call of page(); each later call builds new
 * widgets over the same dao. The data source, the selection model and the grid are joined before
 * the first rows are loaded. scrollToEnd() works on a page that already sits in a window.
 */
#include "gallery/gallery_data_grid.h"

#include "gallery/gallery_sheet_samples.h"

#include "db/hi_db_manager.h"
#include "db/machine_log_dao.h"
#include "mvvm/pc_home/datasource/pc_table_data_source.h"
#include "mvvm/pc_home/widgets/custom_data_pager.h"
#include "mvvm/pc_home/widgets/pc_data_grid.h"
#include "mvvm/pc_home/widgets/pc_grid_table_view.h"
#include "mvvm/pc_home/widgets/pc_search_widget.h"
#include "style/app_colors.h"
#include "utils/hi_cache.h"

#include <QDateTime>
#include <QItemSelectionModel>
#include <QPainter>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {

constexpr int kFarmSize = 1250;
const char *const kPlace = "gallery-grid";

MachineLogModel minerRow(int n)
{
    // Up to 250 miners share a third octet, and the last octet runs from 2 to 251: miner 377 gets
    // 192.168.21.129.
    MachineLogModel row = GallerySheetSamples::farmRow(n, QString::fromLatin1(kPlace),
                                                       QStringLiteral("192.168.%1.%2").arg(20 + n / 250).arg(n % 250 + 2),
                                                       QStringLiteral("255.255.0.0"), QStringLiteral("192.168.20.1"));
    if (n % 9 == 4)
        row.pool1Url = QStringLiteral("stratum+tcp://backup.pool.example.org:443");
    if (n == 41 || n == 377)
        row.execType = QStringLiteral("1");
    if (n == 902)
        row.execType = QStringLiteral("2");
    return row;
}

MachineLogDao *galleryDao()
{
    // The function-local static runs the lambda once per process, so another theme or size reuses
    // the same rows.
    static MachineLogDao *dao = [] {
        // Never the operator's own database: the gallery's throwaway settings directory.
        HiDBManager::setStorageDirectory(HiCache::storageDirectory());
        auto *d = new MachineLogDao(HiDBManager::instance(QStringLiteral("gallery_data_grid")));
        d->setPlaceIdProvider([] { return QString::fromLatin1(kPlace); });
        d->cleanMachineLog();
        QList<MachineLogModel> rows;
        for (int n = 0; n < kFarmSize; ++n)
            rows << minerRow(n);
        d->saveBatchMachineLog(rows);
        return d;
    }();
    return dao;
}

// The home page's main panel: rounded, on the surface-variant colour at half opacity.
class Panel final : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(AppColors::settingPageMainBackgroundColor());
        painter.drawRoundedRect(rect().adjusted(8, 8, -8, -8), 15, 15);
    }
};

} // namespace

QWidget *GalleryDataGrid::page()
{
    auto *panel = new Panel;
    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(24, 20, 24, 20);
    layout->setSpacing(12);

    auto *search = new PcSearchWidget(panel);
    search->setText(QStringLiteral("192.168.20"));
    layout->addWidget(search);

    auto *source = new PcTableDataSource(panel);
    source->setMachineLogDao(galleryDao());
    auto *selection = new QItemSelectionModel(source, panel);
    auto *grid = new PcDataGrid(panel);
    grid->setDataSource(source);
    grid->setSelectionModel(selection);
    // Rows 4 and 6 can only be selected once the page is loaded: before that, index() has no rows
    // to point at.
    source->loadPage(1, 15);
    for (int row : {4, 6})
        selection->select(source->index(row, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    layout->addWidget(grid, 1);

    auto *pager = new CustomDataPager(panel);
    pager->setTotalCount(kFarmSize);
    // Uses the page size given to loadPage() above; 1,250 rows fill 83 pages of 15 and leave 5 for
    // one more.
    pager->setPageCount(CustomDataPager::calculatePageCount(kFarmSize, 15));
    layout->addWidget(pager);
    return panel;
}

void GalleryDataGrid::scrollToEnd(QWidget *window)
{
    if (auto *grid = window->findChild<PcDataGrid *>()) {
        QScrollBar *bar = grid->mainView()->horizontalScrollBar();
        // The maximum depends on the laid-out width, so the window has to be shown first, as
        // render() does before its prepare step.
        bar->setValue(bar->maximum());
    }
}
