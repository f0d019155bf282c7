/*
 * Keeps one entry per key in a plain list and finds it by linear scan, so a lookup costs time in
 * proportion to the list's length.
 */
#include "engine/ordered_result_map.h"

#include <algorithm>

void OrderedResultMap::set(const QString &ip, const QString &value)
{
    const auto it =
        std::find_if(m_entries.begin(), m_entries.end(), [&ip](const KeyValueModel &e) { return e.key == ip; });
    if (it != m_entries.end())
        it->value = value;
    else
        m_entries.append(KeyValueModel{ip, value});
}

QString OrderedResultMap::value(const QString &ip) const
{
    for (const KeyValueModel &e : m_entries) {
        if (e.key == ip)
            return e.value.toString();
    }
    // A key stored with an empty text also reads as empty here; contains() tells the two apart.
    return QString();
}

bool OrderedResultMap::contains(const QString &ip) const
{
    return std::any_of(m_entries.cbegin(), m_entries.cend(), [&ip](const KeyValueModel &e) { return e.key == ip; });
}
