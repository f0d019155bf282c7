#pragma once

#include <functional>

class QWidget;

// The home page's empty states and its farm summary, for the gallery: the farm of
// GalleryHomeFarm, with the current farm switched for the picture (to a farm without segments,
// one scanned without answer, none at all) and switched back when the picture's window goes.
class GalleryHomeEmpty final {
public:
    static QWidget *noFarm();
    static QWidget *noSegment();
    static QWidget *noAnswer();
    // Prepare steps: the table read again for the farm switched to; the silent farm's scan
    // recorded as the last one.
    static void reload(QWidget *window);
    static void scannedSilent(QWidget *window);
    // The farm's page with a search that finds nobody.
    static void searchNobody(QWidget *window);
    // The farm's page with the abnormal filter on.
    static void abnormalOnly(QWidget *window);
};
