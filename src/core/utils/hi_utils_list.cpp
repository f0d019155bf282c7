/*
 * Drops repeated addresses in one pass: a hash set remembers the ips met so far, while a separate
 * list keeps the rows in order.
 */
#include "utils/hi_utils.h"

#include <QSet>

QList<ScanIpModel> HiUtils::removeDuplicates(const QList<ScanIpModel> &rows)
{
    try {
        QList<ScanIpModel> unique;
        unique.reserve(rows.size());
        QSet<QString> seen;
        seen.reserve(rows.size());
        for (const ScanIpModel &row : rows) {
            // Only an absent ip is dropped; an empty text counts as an address like any other.
            if (!row.ip)
                continue;
            if (seen.contains(*row.ip))
                continue;
            seen.insert(*row.ip);
            unique.append(row);
        }
        return unique;
    } catch (const std::exception &e) {
        Logger::log(QStringLiteral("[removeDuplicates]删除重复数据出现异常 - ") + QString::fromUtf8(e.what()));
        return {};
    }
}
