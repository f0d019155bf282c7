#pragma once

// Definitions of HiUtils' list templates; include utils/hi_utils.h to use them.
#include "utils/hi_utils.h"

#include "utils/hi_error.h"
#include "utils/logger.h"

#include <QList>
#include <QString>

#include <exception>

template <typename T> QList<QList<T>> HiUtils::splitList(const QList<T> &list, int count)
{
    try {
        if (count < 1)
            throw HiError(QStringLiteral("cannot split a list into %1 shards").arg(count));
        QList<QList<T>> shards;
        if (list.isEmpty())
            return shards;
        // ceil(L / N) in whole numbers: exact for any list size, unlike a double division.
        const qsizetype size = (list.size() + count - 1) / count;
        shards.reserve((list.size() + size - 1) / size);
        for (qsizetype start = 0; start < list.size(); start += size)
            shards.append(list.mid(start, size));
        return shards;
    } catch (const std::exception &e) {
        Logger::log(QStringLiteral("[splitList]出现异常 - ") + QString::fromUtf8(e.what()));
        return {};
    }
}
