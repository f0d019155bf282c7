/*
 * Converts a miner record to and from maps, value lists and text by walking one table of keys and
 * member pointers. The table comes from the field list macro, in its order, and is built on first
 * use; the key lists and the text lookup are derived from it and kept the same way. Each loop
 * picks the text or the integer pointer row by row, so a new list entry needs no new code in the
 * loops.
 */
#include "model/machine_log_model.h"

#include "model/json_fields.h"

#include <QHash>

#include <vector>

using namespace JsonFields;

namespace {

// One row per field, in column order; exactly one of the two members is set.
struct FieldInfo {
    QString key;
    MachineLogModel::TextMember text;
    MachineLogModel::IntMember number;
};

const std::vector<FieldInfo> &fieldTable()
{
// The member's own name becomes the key: INT(id) gives {"id", nullptr, &MachineLogModel::id}.
#define TALLOW_MLM_INT_ROW(name) {QStringLiteral(#name), nullptr, &MachineLogModel::name},
#define TALLOW_MLM_TEXT_ROW(name) {QStringLiteral(#name), &MachineLogModel::name, nullptr},
    static const std::vector<FieldInfo> table{TALLOW_MACHINE_LOG_FIELDS(TALLOW_MLM_INT_ROW, TALLOW_MLM_TEXT_ROW)};
#undef TALLOW_MLM_INT_ROW
#undef TALLOW_MLM_TEXT_ROW
    return table;
}

#define TALLOW_MLM_COUNT(name) +1
// Each list entry turns into +1, so the sum 0 +1 +1 ... must reach fieldCount or the build stops.
static_assert(0 TALLOW_MACHINE_LOG_FIELDS(TALLOW_MLM_COUNT, TALLOW_MLM_COUNT) == MachineLogModel::fieldCount);
#undef TALLOW_MLM_COUNT

} // namespace

const QStringList &MachineLogModel::keys()
{
    static const QStringList list = [] {
        QStringList out;
        for (const FieldInfo &f : fieldTable())
            out << f.key;
        return out;
    }();
    return list;
}

const QStringList &MachineLogModel::integerKeys()
{
    static const QStringList list = [] {
        QStringList out;
        for (const FieldInfo &f : fieldTable())
            if (f.number)
                out << f.key;
        return out;
    }();
    return list;
}

bool MachineLogModel::isIntegerKey(const QString &key)
{
    return integerKeys().contains(key);
}

MachineLogModel::TextMember MachineLogModel::textMember(const QString &key)
{
    static const QHash<QString, TextMember> byKey = [] {
        QHash<QString, TextMember> out;
        for (const FieldInfo &f : fieldTable())
            if (f.text)
                out.insert(f.key, f.text);
        return out;
    }();
    // Integer keys were left out of the hash, so "id" gets nullptr just like an unknown key.
    return byKey.value(key, nullptr);
}

MachineLogModel MachineLogModel::fromJson(const QVariantMap &map)
{
    MachineLogModel m;
    for (const FieldInfo &f : fieldTable()) {
        // f.text binds tighter than .*, so the member pointer is fetched from the row first and
        // then applied to m.
        if (f.text)
            m.*f.text = optText(map, f.key);
        else
            m.*f.number = optInt(map, f.key);
    }
    return m;
}

// QVariantMap sorts by key, so walking the result starts at "adj", not "id"; toValueList() keeps
// the column order.
QVariantMap MachineLogModel::toJson() const
{
    QVariantMap map;
    for (const FieldInfo &f : fieldTable())
        map.insert(f.key, f.text ? toVariant(this->*f.text) : toVariant(this->*f.number));
    return map;
}

QVariantList MachineLogModel::toValueList() const
{
    QVariantList values;
    values.reserve(fieldCount);
    // An absent field still takes a slot, which keeps each value at its column's position.
    for (const FieldInfo &f : fieldTable())
        values << (f.text ? toVariant(this->*f.text) : toVariant(this->*f.number));
    return values;
}

QString MachineLogModel::toString() const
{
    QString out = QStringLiteral("MachineLogModel{");
    bool first = true;
    for (const FieldInfo &f : fieldTable()) {
        if (!first)
            out += QStringLiteral(", ");
        first = false;
        out += f.key + QStringLiteral(": ") + (f.text ? show(this->*f.text) : show(this->*f.number));
    }
    return out + QLatin1Char('}');
}
