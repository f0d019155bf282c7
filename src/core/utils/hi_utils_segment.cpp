#include "utils/hi_utils.h"

#include "utils/logger.h"
#include "utils/parse_ip_utils.h"

#include <exception>

namespace {

const char *const kInvalidSegmentKey = "网段不合法请检查格式";

// True when every "a-b" range of the text runs forwards. A backwards range has the right
// shape but expands to no address at all, so it is refused here rather than stored as a
// segment that silently scans nothing.
bool rangesRunForwards(const QString &text)
{
    const QStringList pieces = text.split(QLatin1Char('.'));
    for (const QString &piece : pieces) {
        const qsizetype dash = piece.indexOf(QLatin1Char('-'));
        if (dash < 0)
            continue;
        if (piece.left(dash).toInt() > piece.mid(dash + 1).toInt())
            return false;
    }
    return true;
}

} // namespace

std::optional<QString> HiUtils::validatorSegment(const QString &text)
{
    try {
        const bool shapeOk = ParseIpUtils::ipType1().match(text).hasMatch() ||
                             ParseIpUtils::ipType2().match(text).hasMatch() ||
                             ParseIpUtils::ipType3().match(text).hasMatch();
        if (shapeOk && rangesRunForwards(text))
            return std::nullopt;
        // Whole addresses: forwards, and no more than the largest expansion of the other forms.
        if (const auto span = ParseIpUtils::addressSpan(text);
            span && span->first <= span->second && span->second - span->first < quint32(ParseIpUtils::kMaxAddresses))
            return std::nullopt;
    } catch (const std::exception &e) {
        Logger::log(QStringLiteral("[validatorSegment]校验网段合法性 出现异常 - ") + QString::fromUtf8(e.what()));
    }
    return QString::fromUtf8(kInvalidSegmentKey);
}
