#include "utils/hi_cache.h"
#include "utils/hi_constant.h"
#include "utils/hi_error.h"

namespace {

QString storedOr(QLatin1StringView key, QLatin1StringView fallback)
{
    QString text;
    try {
        text = HiCache::getInstance()->getString(QString(key)).value_or(QString()).trimmed();
    } catch (const HiError &) {
        // A hand-edited value the store cannot read as a text (e.g. an unquoted comma).
    }
    return text.isEmpty() ? QString(fallback) : text;
}

} // namespace

QString HiConstant::orlend_home_url()
{
    return storedOr(makerHomeUrlKey, defaultMakerHomeUrl);
}

QString HiConstant::orlend_after_url()
{
    return storedOr(makerSupportUrlKey, defaultMakerSupportUrl);
}
