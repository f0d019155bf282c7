#include "gallery/gallery_compact.h"

QList<GalleryScreen> GalleryCompact::settingScreens()
{
    return {};
}
