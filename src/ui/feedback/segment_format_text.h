#pragma once

#include <QString>

#include <optional>

// The words around an IP segment input: an example of the text it takes, and for a text in
// none of the accepted forms an error that names them all, so that the operator sees what
// to type instead of only that it was wrong.
namespace SegmentFormatText {

// Translation key of the input's example text.
QString exampleKey();
// Translation key of the error for `text` (HiUtils::validatorSegment's check), nothing when
// the text is a segment.
std::optional<QString> errorKey(const QString &text);

} // namespace SegmentFormatText
