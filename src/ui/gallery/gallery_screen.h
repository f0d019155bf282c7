#pragma once

#include <QList>
#include <QSize>
#include <QString>

#include <functional>

class QWidget;

// One screen of the gallery: a name (the first part of the PNG file names), a factory for
// its view, and an optional step run once the view is shown in its window (open a sheet,
// show the loading overlay, fill fake state...), and optionally the window sizes it is
// rendered at.
struct GalleryScreen {
    QString name;
    std::function<QWidget *()> make;
    std::function<void(QWidget *window)> prepare = {};
    // Window sizes to render; none = the wide and the narrow default.
    QList<QSize> sizes = {};
};

// Every registered screen, in rendering order (gallery_screens.cpp).
const QList<GalleryScreen> &galleryScreens();
