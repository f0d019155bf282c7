#include "model/machine_version_model.h"

#include "model/json_fields.h"
#include "utils/hi_error.h"
#include "utils/hi_json.h"

#include <QVariantList>

#include <array>

namespace {

struct Field {
    const char *key;
    const char *name;
    std::optional<QString> MachineVersionModel::*member;
};

using M = MachineVersionModel;

constexpr std::array<Field, 12> kFields{{
    {"CGMiner", "cgMiner", &M::cgMiner},
    {"API", "api", &M::api},
    {"STM8", "stm8", &M::stm8},
    {"PROD", "prod", &M::prod},
    {"MODEL", "model", &M::model},
    {"HWTYPE", "hwtype", &M::hwtype},
    {"SWTYPE", "swtype", &M::swtype},
    {"VERSION", "version", &M::version},
    {"LOADER", "loader", &M::loader},
    {"DNA", "dna", &M::dna},
    {"MAC", "mac", &M::mac},
    {"UPAPI", "upapi", &M::upapi},
}};

std::optional<QString> readText(const QVariantMap &map, const QString &key)
{
    const QVariant value = map.value(key);
    if (HiJson::isNull(value))
        return std::nullopt;
    if (value.typeId() != QMetaType::QString)
        throw HiError(QStringLiteral("version key \"%1\" holds %2, not a text").arg(key, HiJson::valueText(value)));
    return value.toString();
}

} // namespace

MachineVersionModel MachineVersionModel::fromJson(const QVariantMap &map)
{
    MachineVersionModel m;
    for (const Field &f : kFields)
        m.*f.member = readText(map, QLatin1String(f.key));
    return m;
}

MachineVersionModel MachineVersionModel::fromReply(const QString &replyText)
{
    const QVariant reply = HiJson::decode(replyText);
    const QVariant list = reply.toMap().value(QStringLiteral("VERSION"));
    if (reply.typeId() != QMetaType::QVariantMap || list.typeId() != QMetaType::QVariantList)
        throw HiError(QStringLiteral("version reply without a \"VERSION\" list"));
    const QVariantList entries = list.toList();
    if (entries.isEmpty())
        throw HiError(QStringLiteral("version reply with an empty \"VERSION\" list"));
    if (entries.first().typeId() != QMetaType::QVariantMap)
        throw HiError(QStringLiteral("version reply whose first entry is not an object"));
    return fromJson(entries.first().toMap());
}

QVariantMap MachineVersionModel::toJson() const
{
    QVariantMap map;
    for (const Field &f : kFields)
        map.insert(QLatin1String(f.key), JsonFields::toVariant(this->*f.member));
    return map;
}

QString MachineVersionModel::toString() const
{
    QStringList parts;
    for (const Field &f : kFields)
        parts << QLatin1String(f.name) + QStringLiteral(": ") + JsonFields::show(this->*f.member);
    return QStringLiteral("MachineVersionModel{") + parts.join(QStringLiteral(", ")) + QLatin1Char('}');
}

const QStringList &MachineVersionModel::jsonKeys()
{
    static const QStringList keys = [] {
        QStringList k;
        for (const Field &f : kFields)
            k << QLatin1String(f.key);
        return k;
    }();
    return keys;
}
