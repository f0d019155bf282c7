#pragma once

class QWidget;

// The report screens of the gallery over a status table of their own: 60 miners as a scan
// of a working farm leaves them (three without hashrate, two weak ones, the rest between
// 100 and 140 TH/s), or none. The farm of GalleryHomeFarm is left as it is; the home view
// model made here goes with the page and the usual one is registered again.
class GalleryReportFarm final {
public:
    // The window's main page (GalleryHomeFarm's services) over the 60 miners or none.
    static QWidget *mainPage();
    static QWidget *emptyMainPage();
    // The desktop report page alone over the 60 miners.
    static QWidget *pcReportPage();
    // Shows the report destination of whichever layout the window shows.
    static void chooseReport(QWidget *window);
};
