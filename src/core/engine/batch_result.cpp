#include "engine/batch_result.h"

#include "utils/hi_constant.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>

namespace {

const QString kKey = QStringLiteral("key");
const QString kValue = QStringLiteral("value");

} // namespace

QString BatchResult::toText(const QString &ip, const QString &value)
{
    const QJsonObject object{{kKey, ip}, {kValue, value}};
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

std::optional<KeyValueModel> BatchResult::fromText(const QString &text)
{
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return std::nullopt;
    const QJsonObject object = doc.object();
    if (!object.value(kKey).isString() || !object.value(kValue).isString())
        return std::nullopt;
    return KeyValueModel{object.value(kKey).toString(), object.value(kValue).toString()};
}

bool BatchResult::isFailure(const QString &value)
{
    return value == HiConstant::resultNoResponse() || value == HiConstant::resultFailed();
}
