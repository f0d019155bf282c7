#pragma once

#include <QString>

#include <functional>

class QWidget;

// The settings screen for the gallery: the window's main page over a configured farm (two
// places, segments, pools, triggers and schedules), on one category or with one sheet open.
class GallerySettings final {
public:
    // sheet(): the segment sheet holding a text in no accepted form.
    static inline const QString kRefusedSegmentSheet = QStringLiteral("scan_ip_sheet_refused");

    static QWidget *page();
    // Chooses the settings destination and the category.
    static std::function<void(QWidget *)> category(int index);
    // Chooses the category, fills the sheet's inputs with a sample and opens the sheet.
    static std::function<void(QWidget *)> sheet(const QString &sheetId);
};
