#pragma once

class QWidget;

// The home page's scan banner and its list for the gallery, over the farm of GalleryHomeFarm:
// the comparison of two made-up scans of that farm (two miners gone, one added, one moved by
// DHCP, one upgraded), shown without touching the farm's stored scans.
class GalleryScanHistory final {
public:
    static void showBanner(QWidget *window);
    static void openList(QWidget *window);
};
