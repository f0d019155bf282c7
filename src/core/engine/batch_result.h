#pragma once

#include "model/kv.h"

#include <QString>

#include <optional>

// One miner's result as it travels from a batch worker to the UI thread: the JSON text of
// a KeyValueModel with "key" = the miner's IP and "value" = its reply or a result marker.
class BatchResult final {
public:
    static QString toText(const QString &ip, const QString &value);
    // Nothing when the text is not an object with a text "key" and a text "value".
    static std::optional<KeyValueModel> fromText(const QString &text);
    // "未响应" (no reply) and "失败" (not acknowledged) count as failures.
    static bool isFailure(const QString &value);
};
