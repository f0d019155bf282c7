// The JSON reader of miner replies and stored records.
//
// Checks beyond "no crash": the byte and text entry points agree on well-formed UTF-8, and
// every number's text form reads back to the same number (a pool reply's 2048.0 must show
// as a number that still means 2048).
#include "fuzz_check.h"
#include "utils/hi_error.h"
#include "utils/hi_json.h"

#include <QVariantList>
#include <QVariantMap>

#include <cmath>

namespace {

void checkNumbers(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::QVariantList:
        for (const QVariant &item : value.toList())
            checkNumbers(item);
        return;
    case QMetaType::QVariantMap: {
        const QVariantMap map = value.toMap();
        for (auto it = map.cbegin(); it != map.cend(); ++it)
            checkNumbers(it.value());
        return;
    }
    case QMetaType::Double: {
        const double d = value.toDouble();
        const QString shown = HiJson::valueText(value);
        bool ok = false;
        const double back = shown.toDouble(&ok);
        FuzzCheck::require(std::isfinite(d), "decoded a number that is not finite", shown);
        FuzzCheck::require(ok && back == d, "number text does not read back", shown);
        return;
    }
    case QMetaType::LongLong: {
        const QString shown = HiJson::valueText(value);
        FuzzCheck::require(shown.toLongLong() == value.toLongLong(), "integer text does not read back", shown);
        return;
    }
    case QMetaType::ULongLong: {
        const QString shown = HiJson::valueText(value);
        FuzzCheck::require(shown.toULongLong() == value.toULongLong(), "integer text does not read back", shown);
        return;
    }
    default:
        HiJson::valueText(value);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray utf8 = FuzzCheck::bytes(data, size);
    QVariant decoded;
    bool accepted = true;
    try {
        decoded = HiJson::decode(QByteArrayView(utf8));
    } catch (const HiError &) {
        accepted = false;
    }
    if (accepted) {
        checkNumbers(decoded);
        HiJson::valueText(decoded);
    }

    // The text overload re-encodes to UTF-8: on input that already is valid UTF-8 it must
    // give the same verdict.
    const QString text = QString::fromUtf8(utf8);
    if (text.toUtf8() == utf8) {
        bool textAccepted = true;
        try {
            HiJson::decode(text);
        } catch (const HiError &) {
            textAccepted = false;
        }
        FuzzCheck::require(textAccepted == accepted, "byte and text decoding disagree", text);
    }
    return 0;
}
