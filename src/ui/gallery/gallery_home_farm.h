#pragma once

class QWidget;

// The window's main page over a farm of 60 miners as a scan left them (three abnormal, a few
// selected), for the gallery. The database and the settings live in the gallery's throwaway
// directory; the services are registered the first time and kept for the rest of the run.
class GalleryHomeFarm final {
public:
    static QWidget *page();
    // Selects a few rows so the selection row and its buttons show.
    static void selectSome(QWidget *window);
};
