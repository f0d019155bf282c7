/*
 * Keeps the pool list in memory and stores it as a whole. Each edit calls _pull() first, so that
 * it applies to the list another program may have stored meanwhile, and then _save(). One edit can
 * therefore emit poolListChanged() twice, once for the foreign change and once for its own.
 */
#include "service/pool_store.h"

#include "service/stored_list.h"
#include "utils/logger.h"

#include <algorithm>

PoolStore::PoolStore(QObject *parent) : QObject(parent) {}

void PoolStore::_load()
{
    const QList<PoolModel> pools = StoredList::read<PoolModel>(HiCache::poolSettingKey);
    if (pools.isEmpty())
        return;
    m_poolList.append(pools);
    // The pool passwords stay out of the log.
    QStringList items;
    for (const PoolModel &p : m_poolList)
        items.append(p.logJsonText());
    Logger::log(QStringLiteral("矿池配置数据: ") + RecordJson::array(items));
    emit poolListChanged();
}

void PoolStore::_save()
{
    HiCache::getInstance()->setString(HiCache::poolSettingKey, StoredList::jsonText(m_poolList));
    emit poolListChanged();
}

bool PoolStore::_pull()
{
    std::optional<QList<PoolModel>> stored = StoredList::changedFrom(HiCache::poolSettingKey, m_poolList);
    if (!stored)
        return false;
    m_poolList = std::move(*stored);
    emit poolListChanged();
    return true;
}

void PoolStore::addPool(const PoolModel &pool)
{
    _pull();
    m_poolList.append(pool);
    _save();
}

void PoolStore::delPool(const PoolModel &pool)
{
    _pull();
    StoredList::removeById(m_poolList, pool.id);
    _save();
}

bool PoolStore::replacePool(const PoolModel &pool)
{
    _pull();
    // Searched only after _pull(), which may replace the list and would invalidate an earlier
    // iterator. Without a match nothing is written.
    const auto it =
        std::find_if(m_poolList.begin(), m_poolList.end(), [&pool](const PoolModel &p) { return p.id == pool.id; });
    if (it == m_poolList.end())
        return false;
    *it = pool;
    _save();
    return true;
}
