#include "gallery/gallery_compact.h"

QList<GalleryScreen> GalleryCompact::homeScreens()
{
    return {};
}
