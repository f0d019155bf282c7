/*
 * Maps column flags between grid column names, stored keys and bool members, and saves them as
 * JSON in the cache. A column name goes through kFlags to its key, and the key through memberOf to
 * the member, so flag and setFlag serve the JSON code and the grid alike. Loops over keys() follow
 * the order of kFlags. A new flag needs its member, a kFlags row and a memberOf entry, plus a
 * place in chooserColumns if the user may choose it.
 */
#include "model/custom_columns_model.h"

#include "utils/hi_cache.h"

#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// Stored key -> grid column it governs ("" for columnStatus, which governs nothing).
// Listed in stored order.
struct FlagColumn {
    const char *key;
    const char *column;
};

// A key listed here but missing from memberOf would read as false and ignore writes, so its column
// would stay hidden.
constexpr FlagColumn kFlags[] = {
    {"columnDna", "dna"},           {"columnStatus", ""},          {"columnElapsed", "elapsed"},
    {"columnTHSav", "ghsavg"},      {"columnTemp", "temp"},        {"columnTMax", "tmax"},
    {"columnTAvg", "tavg"},         {"columnFanR", "fanr"},        {"columnFanStatus", "fanstatus"},
    {"columnType", "type"},         {"columnMaxChipT", "mtmax"},   {"columnVer", "ver"},
    {"columnScanTime", "updateAt"}, {"columnPS", "ps"},            {"columnWorkMode", "workmode"},
    {"columnBootBy", "bootby"},     {"columnMask", "mask"},        {"columnGateway", "gateway"},
    {"columnPool", "pool"},         {"columnProtocol", "protocol"},
};

} // namespace

const QStringList &CustomColumnsModel::keys()
{
    static const QStringList list = [] {
        QStringList out;
        for (const FlagColumn &f : kFlags)
            out << QString::fromLatin1(f.key);
        return out;
    }();
    return list;
}

const QStringList &CustomColumnsModel::chooserColumns()
{
    // The kFlags columns without the empty one of columnStatus, in an order of their own, so
    // reordering them here leaves the stored text unchanged.
    static const QStringList list{"ghsavg", "temp",     "tmax",      "tavg", "pool",  "protocol", "workmode",
                                  "dna",    "type",     "elapsed",   "updateAt", "fanr", "fanstatus", "ps",
                                  "ver",    "mtmax",    "bootby",    "mask", "gateway"};
    return list;
}

QString CustomColumnsModel::flagKeyOfColumn(const QString &columnName)
{
    // columnStatus has an empty column in kFlags, so without this check an empty name would match
    // it and return "columnStatus".
    if (columnName.isEmpty())
        return {};
    for (const FlagColumn &f : kFlags) {
        if (columnName == QLatin1String(f.column))
            return QString::fromLatin1(f.key);
    }
    return {};
}

bool CustomColumnsModel::isColumnShown(const QString &columnName) const
{
    // These two are answered before the lookup: neither is a column in kFlags, so they would
    // otherwise come out hidden, as "id" does.
    if (columnName == QLatin1String("ip") || columnName == QLatin1String("status"))
        return true;
    const QString key = flagKeyOfColumn(columnName);
    return !key.isEmpty() && flag(key);
}

void CustomColumnsModel::setColumnShown(const QString &columnName, bool shown)
{
    const QString key = flagKeyOfColumn(columnName);
    if (!key.isEmpty())
        setFlag(key, shown);
}

namespace {

// The flag member stored under a key; nullptr for an unknown key.
bool CustomColumnsModel::*memberOf(const QString &key)
{
    // Pointers to members are not tied to an object, so one table, built on first use, serves
    // every instance.
    static const QHash<QString, bool CustomColumnsModel::*> members{
        {"columnDna", &CustomColumnsModel::columnDna},
        {"columnStatus", &CustomColumnsModel::columnStatus},
        {"columnElapsed", &CustomColumnsModel::columnElapsed},
        {"columnTHSav", &CustomColumnsModel::columnTHSav},
        {"columnTemp", &CustomColumnsModel::columnTemp},
        {"columnTMax", &CustomColumnsModel::columnTMax},
        {"columnTAvg", &CustomColumnsModel::columnTAvg},
        {"columnFanR", &CustomColumnsModel::columnFanR},
        {"columnFanStatus", &CustomColumnsModel::columnFanStatus},
        {"columnType", &CustomColumnsModel::columnType},
        {"columnMaxChipT", &CustomColumnsModel::columnMaxChipT},
        {"columnVer", &CustomColumnsModel::columnVer},
        {"columnScanTime", &CustomColumnsModel::columnScanTime},
        {"columnPS", &CustomColumnsModel::columnPS},
        {"columnWorkMode", &CustomColumnsModel::columnWorkMode},
        {"columnBootBy", &CustomColumnsModel::columnBootBy},
        {"columnMask", &CustomColumnsModel::columnMask},
        {"columnGateway", &CustomColumnsModel::columnGateway},
        {"columnPool", &CustomColumnsModel::columnPool},
        {"columnProtocol", &CustomColumnsModel::columnProtocol},
    };
    return members.value(key, nullptr);
}

} // namespace

bool CustomColumnsModel::flag(const QString &key) const
{
    const auto member = memberOf(key);
    // An unknown key gives a null member pointer, which must be tested before it is applied
    // because using it is undefined behaviour; the result is then false.
    return member && this->*member;
}

void CustomColumnsModel::setFlag(const QString &key, bool value)
{
    if (const auto member = memberOf(key))
        this->*member = value;
}

CustomColumnsModel CustomColumnsModel::fromJson(const QVariantMap &map)
{
    CustomColumnsModel model;
    for (const QString &key : keys()) {
        const QVariant value = map.value(key);
        // A JSON null arrives as a valid variant, so isNull is tested too; toBool alone would turn
        // it into false and hide the column. The number 0 and the text "false" do read as false.
        model.setFlag(key, !value.isValid() || value.isNull() || value.toBool());
    }
    return model;
}

QVariantMap CustomColumnsModel::toJson() const
{
    QVariantMap map;
    for (const QString &key : keys())
        map.insert(key, flag(key));
    return map;
}

CustomColumnsModel CustomColumnsModel::fromJsonText(const QString &text)
{
    // Text that fails to parse gives a null document, for which isObject is false, and the empty
    // map then leaves every flag true.
    const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8());
    return fromJson(doc.isObject() ? doc.object().toVariantMap() : QVariantMap());
}

QString CustomColumnsModel::toJsonText() const
{
    // Written by hand: a JSON object of Qt would sort the keys, and the stored text keeps
    // them in their own order.
    QStringList members;
    for (const QString &key : keys())
        members << QStringLiteral("\"%1\":%2").arg(key, flag(key) ? QStringLiteral("true") : QStringLiteral("false"));
    return QLatin1Char('{') + members.join(QLatin1Char(',')) + QLatin1Char('}');
}

QString CustomColumnsModel::toString() const
{
    QStringList members;
    for (const QString &key : keys())
        members << QStringLiteral("%1: %2").arg(key, flag(key) ? QStringLiteral("true") : QStringLiteral("false"));
    return QStringLiteral("CustomColumnsModel{") + members.join(QStringLiteral(", ")) + QLatin1Char('}');
}

CustomColumnsModel CustomColumnsModel::loadOrCreate()
{
    const std::optional<QString> stored = HiCache::getInstance()->getString(QString(HiCache::customColumnKey));
    // Text that is present but no JSON object yields the defaults without being overwritten; this
    // method writes to the cache only when nothing is stored.
    if (stored)
        return fromJsonText(*stored);
    CustomColumnsModel model;
    model.store();
    return model;
}

void CustomColumnsModel::store() const
{
    HiCache::getInstance()->setString(QString(HiCache::customColumnKey), toJsonText());
}
