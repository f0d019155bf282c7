#include "gallery/gallery_compact.h"

QList<GalleryScreen> GalleryCompact::reportScreens()
{
    return {};
}
