/*
 * Packs one miner's reply into a compact JSON text for the trip from a batch worker, then unpacks
 * and judges it on the receiving side. Writers and readers share the same key constants, so both
 * ends change together. Text that doesn't fit yields an empty optional instead of an error. The
 * failure check builds on the refusal parser, which reads the miner's own reply, not the packed
 * text.
 */
#include "engine/batch_result.h"

#include "utils/hi_constant.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QRegularExpression>

namespace {

const QString kKey = QStringLiteral("key");
const QString kValue = QStringLiteral("value");
const QString kReadback = QStringLiteral("readback");

} // namespace

QString BatchResult::toText(const QString &ip, const QString &value)
{
    const QJsonObject object{{kKey, ip}, {kValue, value}};
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

QString BatchResult::toText(const QString &ip, const QString &value, const QString &readback)
{
    const QJsonObject object{{kKey, ip}, {kValue, value}, {kReadback, readback}};
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

std::optional<QString> BatchResult::readbackOf(const QString &text)
{
    const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8());
    const QJsonValue value = doc.isObject() ? doc.object().value(kReadback) : QJsonValue();
    if (!value.isString())
        return std::nullopt;
    return value.toString();
}

std::optional<KeyValueModel> BatchResult::fromText(const QString &text)
{
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return std::nullopt;
    const QJsonObject object = doc.object();
    // An absent key reads as an undefined value, so this rejects missing entries as well as
    // numbers and nested objects; an empty string passes.
    if (!object.value(kKey).isString() || !object.value(kValue).isString())
        return std::nullopt;
    return KeyValueModel{object.value(kKey).toString(), object.value(kValue).toString()};
}

bool BatchResult::isFailure(const QString &value)
{
    return value == HiConstant::resultNoResponse() || value == HiConstant::resultFailed() ||
           refusalMessage(value).has_value();
}

std::optional<QString> BatchResult::refusalMessage(const QString &reply)
{
    // The first status section of the reply decides; a status report's own items never
    // spell "STATUS" at a section start.
    static const QRegularExpression textStatus(QStringLiteral(R"re((?:^|\|)\s*STATUS=([A-Z])\b)re"));
    static const QRegularExpression textMessage(QStringLiteral(R"re(\bMsg=([^,|]*))re"));
    // A quoted single letter is required, so in {"STATUS":[{"STATUS":"E" the outer array is passed
    // over and the inner E is captured.
    static const QRegularExpression jsonStatus(QStringLiteral(R"re("STATUS"\s*:\s*"([A-Z])")re"));
    static const QRegularExpression jsonMessage(QStringLiteral(R"re("Msg"\s*:\s*"((?:[^"\\]|\\.)*)")re"));
    const bool json = reply.trimmed().startsWith(QLatin1Char('{'));
    const QRegularExpressionMatch status = (json ? jsonStatus : textStatus).match(reply);
    if (!status.hasMatch())
        return std::nullopt;
    const QString code = status.captured(1);
    if (code != QLatin1String("E") && code != QLatin1String("F"))
        return std::nullopt;
    // The search starts behind the matched status, so an earlier Msg is not picked up.
    // STATUS=E,Code=45,Msg=ASC 0 set failed: locked| gives "ASC 0 set failed: locked", because a
    // text message ends at a comma or bar.
    const QRegularExpressionMatch message = (json ? jsonMessage : textMessage).match(reply, status.capturedEnd());
    return message.hasMatch() ? message.captured(1).trimmed() : QString();
}
