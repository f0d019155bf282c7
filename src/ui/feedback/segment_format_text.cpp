/*
 * Chooses translation keys for a segment input, leaving translation to the caller.
 */
#include "feedback/segment_format_text.h"

#include "utils/hi_utils.h"

namespace SegmentFormatText {

QString exampleKey()
{
    return QStringLiteral("网段示例");
}

std::optional<QString> errorKey(const QString &text)
{
    // validatorSegment returns true for a text it refuses.
    if (!HiUtils::validatorSegment(text))
        return std::nullopt;
    return QStringLiteral("网段格式说明");
}

} // namespace SegmentFormatText
