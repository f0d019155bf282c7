/*
 * Pairs two report page builders with one shared prepare step, so the four screens differ only in
 * the page and the window sizes.
 */
#include "gallery/gallery_compact.h"

#include "gallery/gallery_report_farm.h"

namespace {

// A size must also occur in variants() of the gallery's main program, or it yields no picture.
const QList<QSize> kDesktop{QSize(1400, 900), QSize(700, 900)};

} // namespace

QList<GalleryScreen> GalleryCompact::reportScreens()
{
    return {
        {QStringLiteral("report_compact"), GalleryReportFarm::mainPage, GalleryReportFarm::chooseReport, GalleryCompact::kSize},
        {QStringLiteral("report_compact_empty"), GalleryReportFarm::emptyMainPage, GalleryReportFarm::chooseReport,
         GalleryCompact::kSize},
        {QStringLiteral("report_desktop"), GalleryReportFarm::mainPage, GalleryReportFarm::chooseReport, kDesktop},
        {QStringLiteral("report_desktop_empty"),
         GalleryReportFarm::emptyMainPage,
         GalleryReportFarm::chooseReport,
         {QSize(1400, 900)}},
    };
}
