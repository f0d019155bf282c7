#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>

// Writes an animated GIF (looping forever) from ARGB frames of equal size. Pixels under
// half opacity become transparent, the rest opaque; colours are reduced to one shared
// palette of 255 entries plus transparency.
class ArtworkGifWriter final {
public:
    static QByteArray encode(const QList<QImage> &frames, int delayCentiseconds);
};
