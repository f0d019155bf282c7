#pragma once

#include "model/kv.h"

#include <QString>

#include <optional>

// One miner's result as it travels from a batch worker to the UI thread: the JSON text of
// a KeyValueModel with "key" = the miner's IP and "value" = its reply or a result marker.
class BatchResult final {
public:
    static QString toText(const QString &ip, const QString &value);
    // The same with the read-back verdict of the miner (ReadbackVerifier::verdictText) under
    // "readback"; readers that do not know it ignore it.
    static QString toText(const QString &ip, const QString &value, const QString &readback);
    // The "readback" text of a result, if it has one.
    static std::optional<QString> readbackOf(const QString &text);
    // Nothing when the text is not an object with a text "key" and a text "value".
    static std::optional<KeyValueModel> fromText(const QString &text);
    // "未响应" (no reply), "失败" (not acknowledged) and a refusal (refusalMessage) count as
    // failures; any other reply, STATUS=S, I or W, is a success.
    static bool isFailure(const QString &value);
    // A miner that refused a command answers with the status E (error) or F (fatal), in the
    // text form ("STATUS=E,When=...,Code=...,Msg=...") or the JSON form
    // ({"STATUS":[{"STATUS":"E",...,"Msg":"..."}]}). Then its message (possibly empty);
    // nothing for any other reply.
    static std::optional<QString> refusalMessage(const QString &reply);
};
