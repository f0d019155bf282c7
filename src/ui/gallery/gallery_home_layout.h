#pragma once

class QWidget;

// The home page's bottom line about the last scan, and the page at the narrow desktop widths
// (600 to 800 pixels), for the gallery.
class GalleryHomeLayout final {
public:
    // A completed scan of the farm a few minutes ago: 57 of 60 answered in 8.1 s.
    static void showLastScan(QWidget *window);
    // The same farm's scan stopped by the operator after 24 of its 60 addresses.
    static void showStoppedScan(QWidget *window);
    // The header row as a scan shows it: progress words and the stop button.
    static void showScanning(QWidget *window);
};
