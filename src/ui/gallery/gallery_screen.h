#pragma once

#include <QList>
#include <QString>

#include <functional>

class QWidget;

// One screen of the gallery: a name (the first part of the PNG file names), a factory for
// its view, and an optional step run once the view is shown in its window (open a sheet,
// show the loading overlay, fill fake state...).
struct GalleryScreen {
    QString name;
    std::function<QWidget *()> make;
    std::function<void(QWidget *window)> prepare = {};
};

// Every registered screen, in rendering order (gallery_screens.cpp).
const QList<GalleryScreen> &galleryScreens();
