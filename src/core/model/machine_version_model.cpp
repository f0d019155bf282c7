/*
 * Reads a miner's version reply into a record of optional texts and writes it back as a map or a
 * line of text. fromReply() decodes the text, checks the outer shape and passes the first list
 * entry to fromJson(), which fills the members through a table of reply keys and member pointers.
 * The same table drives the output functions and the key list, so they agree on names and order.
 */
#include "model/machine_version_model.h"

#include "model/json_fields.h"
#include "utils/hi_error.h"
#include "utils/hi_json.h"

#include <QVariantList>

#include <array>

namespace {

struct VersionField {
    // The reply's own spelling, matched exactly; name below is the member's spelling and is used
    // for printing.
    const char *key;
    const char *name;
    std::optional<QString> MachineVersionModel::*member;
};

// Keep the size equal to the number of rows, since a larger one would add rows with null pointers
// that the loops go on to use.
constexpr std::array<VersionField, 12> kVersionFields{{
    {"CGMiner", "cgMiner", &MachineVersionModel::cgMiner},
    {"API", "api", &MachineVersionModel::api},
    {"STM8", "stm8", &MachineVersionModel::stm8},
    {"PROD", "prod", &MachineVersionModel::prod},
    {"MODEL", "model", &MachineVersionModel::model},
    {"HWTYPE", "hwtype", &MachineVersionModel::hwtype},
    {"SWTYPE", "swtype", &MachineVersionModel::swtype},
    {"VERSION", "version", &MachineVersionModel::version},
    {"LOADER", "loader", &MachineVersionModel::loader},
    {"DNA", "dna", &MachineVersionModel::dna},
    {"MAC", "mac", &MachineVersionModel::mac},
    {"UPAPI", "upapi", &MachineVersionModel::upapi},
}};

std::optional<QString> readText(const QVariantMap &map, const QString &key)
{
    const QVariant value = map.value(key);
    if (HiJson::isNull(value))
        return std::nullopt;
    // Stricter than the pool model's text fields: a number such as 12 throws here and is not
    // turned into "12". An empty text passes and counts as present.
    if (value.typeId() != QMetaType::QString)
        throw HiError(QStringLiteral("version key \"%1\" holds %2, not a text").arg(key, HiJson::valueText(value)));
    return value.toString();
}

} // namespace

MachineVersionModel MachineVersionModel::fromJson(const QVariantMap &map)
{
    MachineVersionModel m;
    for (const VersionField &f : kVersionFields)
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
    // Must come before first(), which may not be called on an empty list.
    if (entries.isEmpty())
        throw HiError(QStringLiteral("version reply with an empty \"VERSION\" list"));
    if (entries.first().typeId() != QMetaType::QVariantMap)
        throw HiError(QStringLiteral("version reply whose first entry is not an object"));
    // Later entries are neither read nor checked.
    return fromJson(entries.first().toMap());
}

QVariantMap MachineVersionModel::toJson() const
{
    QVariantMap map;
    // Absent fields are inserted as well, so the map has all 12 keys whatever the reply held.
    for (const VersionField &f : kVersionFields)
        map.insert(QLatin1String(f.key), JsonFields::toVariant(this->*f.member));
    return map;
}

QString MachineVersionModel::toString() const
{
    QStringList parts;
    for (const VersionField &f : kVersionFields)
        parts << QLatin1String(f.name) + QStringLiteral(": ") + JsonFields::show(this->*f.member);
    return QStringLiteral("MachineVersionModel{") + parts.join(QStringLiteral(", ")) + QLatin1Char('}');
}

const QStringList &MachineVersionModel::jsonKeys()
{
    // Takes the keys in table order, which the sorted map from toJson() does not keep: there "API"
    // comes before "CGMiner".
    static const QStringList keys = [] {
        QStringList k;
        for (const VersionField &f : kVersionFields)
            k << QLatin1String(f.key);
        return k;
    }();
    return keys;
}
