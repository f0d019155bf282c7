/*
 * Converts a pool record between variant map, JSON text and display text. Both JSON texts start
 * from the full toJson() map, and the order list passed along decides whether the password is
 * written. A new member therefore has to be added to fromJson(), toJson() and memberOrder() to
 * survive a save and reload.
 */
#include "model/pool_model.h"

#include "model/json_fields.h"
#include "model/record_json.h"

using JsonFields::show;
using JsonFields::toVariant;

// A fixed text, so the mask does not give away the password's length.
const QString PoolModel::passwordMask = QStringLiteral("******");

namespace {
QStringList memberOrder(bool withPassword)
{
    QStringList order{QStringLiteral("id"),    QStringLiteral("name"),  QStringLiteral("worker"),
                      QStringLiteral("pool1"), QStringLiteral("pool2"), QStringLiteral("pool3")};
    // objectInOrder() writes just the names in this list, so leaving one out is what removes it
    // from the log text.
    if (withPassword)
        order.append(QStringLiteral("password"));
    return order;
}
} // namespace

PoolModel PoolModel::fromJson(const QVariantMap &map)
{
    PoolModel p;
    p.id = RecordJson::text(map, QStringLiteral("id"));
    p.name = RecordJson::text(map, QStringLiteral("name"));
    p.worker = RecordJson::text(map, QStringLiteral("worker"));
    p.pool1 = RecordJson::text(map, QStringLiteral("pool1"));
    p.pool2 = RecordJson::text(map, QStringLiteral("pool2"));
    p.pool3 = RecordJson::text(map, QStringLiteral("pool3"));
    p.password = RecordJson::text(map, QStringLiteral("password"));
    return p;
}

QVariantMap PoolModel::toJson() const
{
    return {
        {QStringLiteral("id"), toVariant(id)},
        {QStringLiteral("name"), toVariant(name)},
        {QStringLiteral("worker"), toVariant(worker)},
        {QStringLiteral("pool1"), toVariant(pool1)},
        {QStringLiteral("pool2"), toVariant(pool2)},
        {QStringLiteral("pool3"), toVariant(pool3)},
        {QStringLiteral("password"), toVariant(password)},
    };
}

QString PoolModel::toJsonText() const
{
    return RecordJson::objectInOrder(toJson(), memberOrder(true));
}

QString PoolModel::logJsonText() const
{
    return RecordJson::objectInOrder(toJson(), memberOrder(false));
}

QString PoolModel::toString() const
{
    // Tests presence, not content: an empty but present password is masked too, and an absent one
    // shows as null.
    const QString maskedPassword = password ? passwordMask : QStringLiteral("null");
    return QStringLiteral("PoolModel{id: %1, name: %2, worker: %3, pool1: %4, pool2: %5, pool3: %6, password: %7}")
        .arg(show(id), show(name), show(worker), show(pool1), show(pool2), show(pool3), maskedPassword);
}
