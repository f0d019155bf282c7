/*
 * Opens the machine detail sheet on a sample row and scrolls it to a given field. Both public
 * methods only choose the field key; _openAt builds the page, shows it and scrolls later from a
 * timer.
 */
#include "gallery/gallery_readable_detail.h"

#include "gallery/gallery_sheet_samples.h"
#include "mvvm/pc_home/widgets/sheet_page/detail_field_line.h"
#include "mvvm/pc_home/widgets/sheet_page/machine_detail_sheet_page.h"
#include "responsive/responsive_widget.h"

#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>

void GalleryReadableDetail::_openAt(QWidget *window, const char *field)
{
    auto reader = [](qint64) -> std::optional<MachineLogModel> { return GallerySheetSamples::machineRow(); };
    auto *page = new MachineDetailSheetPage(42, {}, reader);
    ResponsiveWidget::showModalSheet(window, page);
    // Once the sheet has its size: the chosen line at the top of the list.
    QPointer<MachineDetailSheetPage> guard(page);
    const QString key = QString::fromLatin1(field);
    // The page is the timer's context object, so Qt drops the call if the page is destroyed first.
    QTimer::singleShot(150, page, [guard, key] {
        auto *area = guard->findChild<QScrollArea *>(QStringLiteral("machine_detail_list_area"));
        // A line at y = 300 scrolls to 272; values outside the scroll bar's range are clamped to
        // it.
        DetailFieldLine *line = guard->content()->line(key);
        if (!area || !line)
            return;
        // The group's title sits just above its first line.
        area->verticalScrollBar()->setValue(line->mapTo(area->widget(), QPoint()).y() - 28);
    });
}

void GalleryReadableDetail::openAtPerformance(QWidget *window)
{
    _openAt(window, "ghsspd");
}

void GalleryReadableDetail::openAtPools(QWidget *window)
{
    _openAt(window, "pool1Url");
}
