#pragma once

#include "gallery/gallery_screen.h"

// The compact layout's screens at 420x860 (and the desktop report), one function per area,
// each in its own file.
class GalleryCompact final {
public:
    // The compact window every one of these screens is rendered in.
    static inline const QList<QSize> kSize{QSize(420, 860)};

    static QList<GalleryScreen> homeScreens();    // gallery_compact_home.cpp
    static QList<GalleryScreen> reportScreens();  // gallery_compact_report.cpp
    static QList<GalleryScreen> settingScreens(); // gallery_compact_settings.cpp
};
