#include "engine/scan_diff.h"

#include <QHash>
#include <QHostAddress>

#include <algorithm>
#include <utility>

namespace {

QString macOf(const ScanMiner &miner)
{
    return miner.mac.trimmed().toLower();
}

QString dnaOf(const ScanMiner &miner)
{
    return miner.dna.trimmed();
}

// What the rules compare, worked out once per miner: a farm has tens of thousands of them.
struct Keys {
    QString mac;
    QString dna;
    QString ip;

    bool hasIdentity() const { return !mac.isEmpty() || !dna.isEmpty(); }
    const QString &operator[](int rule) const { return rule == 0 ? mac : rule == 1 ? dna : ip; }
};

QList<Keys> keysOf(const QList<ScanMiner> &miners)
{
    QList<Keys> keys;
    keys.reserve(miners.size());
    for (const ScanMiner &miner : miners)
        keys.append({macOf(miner), dnaOf(miner), miner.ip});
    return keys;
}

// Pairs the unmatched miners of both sides that share a key; a pair at one address first.
class Matcher final {
public:
    static constexpr int kMac = 0;
    static constexpr int kDna = 1;
    static constexpr int kAddress = 2;

    Matcher(const QList<ScanMiner> &previous, const QList<ScanMiner> &current)
        : m_previous(keysOf(previous)), m_current(keysOf(current)), m_pairOf(current.size(), -1),
          m_previousTaken(previous.size(), false)
    {
    }

    using Filter = bool (*)(const Keys &miner);

    // Pairs previous miners passing `previousFilter` with current ones passing `currentFilter`
    // that share the rule's key. Every candidate of a key fits, so a key shared by thousands
    // (a firmware that reports one MAC for every miner) costs no more than a unique one.
    void match(int rule, Filter previousFilter, Filter currentFilter)
    {
        for (bool sameAddress : {true, false}) {
            const auto keyOf = [rule, sameAddress](const Keys &miner) {
                return sameAddress ? miner[rule] + QLatin1Char('\n') + miner.ip : miner[rule];
            };
            QHash<QString, QList<qsizetype>> waiting; // key -> unmatched previous miners, in order
            for (qsizetype i = 0; i < m_previous.size(); ++i) {
                const Keys &before = m_previous.at(i);
                if (!m_previousTaken.at(i) && !before[rule].isEmpty() && previousFilter(before))
                    waiting[keyOf(before)].append(i);
            }
            if (waiting.isEmpty())
                return;
            for (qsizetype c = 0; c < m_current.size(); ++c) {
                const Keys &now = m_current.at(c);
                if (m_pairOf.at(c) >= 0 || now[rule].isEmpty() || !currentFilter(now))
                    continue;
                const auto found = waiting.find(keyOf(now));
                if (found == waiting.end() || found->isEmpty())
                    continue;
                const qsizetype p = found->takeFirst();
                m_pairOf[c] = p;
                m_previousTaken[p] = true;
            }
        }
    }

    // Previous and current miners that both report a MAC and share DNA and address.
    void matchMacChangedInPlace()
    {
        QHash<QString, QList<qsizetype>> waiting; // DNA + address -> unmatched previous miners
        for (qsizetype i = 0; i < m_previous.size(); ++i) {
            const Keys &before = m_previous.at(i);
            if (!m_previousTaken.at(i) && !before.mac.isEmpty() && !before.dna.isEmpty())
                waiting[before.dna + QLatin1Char('\n') + before.ip].append(i);
        }
        for (qsizetype c = 0; c < m_current.size() && !waiting.isEmpty(); ++c) {
            const Keys &now = m_current.at(c);
            if (m_pairOf.at(c) >= 0 || now.mac.isEmpty() || now.dna.isEmpty())
                continue;
            const auto found = waiting.find(now.dna + QLatin1Char('\n') + now.ip);
            if (found == waiting.end() || found->isEmpty())
                continue;
            const qsizetype p = found->takeFirst();
            m_pairOf[c] = p;
            m_previousTaken[p] = true;
        }
    }

    qsizetype pairOf(qsizetype current) const { return m_pairOf.at(current); }
    bool isTaken(qsizetype previous) const { return m_previousTaken.at(previous); }
    const Keys &previousKeys(qsizetype previous) const { return m_previous.at(previous); }
    const Keys &currentKeys(qsizetype current) const { return m_current.at(current); }

private:
    QList<Keys> m_previous;
    QList<Keys> m_current;
    QList<qsizetype> m_pairOf;
    QList<bool> m_previousTaken;
};

QString keyIdentity(const Keys &keys)
{
    return keys.mac.isEmpty() ? keys.dna : keys.mac;
}

void addChange(QList<ScanDiffEntry::Change> &changes, const QString &field, const QString &before, const QString &after)
{
    const QString b = before.trimmed();
    const QString a = after.trimmed();
    if (!b.isEmpty() && !a.isEmpty() && a != b)
        changes.append({field, b, a});
}

int kindRank(ScanDiffEntry::Kind kind)
{
    switch (kind) {
    case ScanDiffEntry::Kind::Missing:
        return 0;
    case ScanDiffEntry::Kind::New:
        return 1;
    case ScanDiffEntry::Kind::Moved:
        return 2;
    case ScanDiffEntry::Kind::Changed:
        return 3;
    }
    return 4;
}

// Dotted addresses in numeric order (10.0.0.9 before 10.0.0.10); anything else after them.
std::pair<quint64, QString> addressKey(const QString &ip)
{
    bool ok = false;
    const quint32 value = QHostAddress(ip).toIPv4Address(&ok);
    return {ok ? quint64(value) : quint64(1) << 32, ip};
}

} // namespace

QString ScanDiff::identityOf(const ScanMiner &miner)
{
    return keyIdentity(Keys{macOf(miner), dnaOf(miner), miner.ip});
}

QList<ScanDiffEntry> ScanDiff::compare(const QList<ScanMiner> &previous, const QList<ScanMiner> &current,
                                       const std::optional<QSet<QString>> &asked)
{
    Matcher matcher(previous, current);
    const auto any = [](const Keys &) { return true; };
    const auto withMac = [](const Keys &m) { return !m.mac.isEmpty(); };
    const auto withoutMac = [](const Keys &m) { return m.mac.isEmpty(); };
    const auto identified = [](const Keys &m) { return m.hasIdentity(); };
    const auto anonymous = [](const Keys &m) { return !m.hasIdentity(); };
    matcher.match(Matcher::kMac, any, any);
    // The DNA pairs two miners unless each reports a MAC.
    matcher.match(Matcher::kDna, any, withoutMac);
    matcher.match(Matcher::kDna, withoutMac, withMac);
    // Two MACs that differ with one DNA at one address: the same miner, whose MAC changed
    // (a board swap or a firmware that rewrote it). Elsewhere they stay two miners.
    matcher.matchMacChangedInPlace();
    // The address pairs two miners when one of them reports no identity.
    matcher.match(Matcher::kAddress, any, anonymous);
    matcher.match(Matcher::kAddress, anonymous, identified);

    QList<ScanDiffEntry> entries;
    for (qsizetype c = 0; c < current.size(); ++c) {
        const ScanMiner &now = current.at(c);
        const Keys &nowKeys = matcher.currentKeys(c);
        const qsizetype p = matcher.pairOf(c);
        if (p < 0) {
            entries.append({ScanDiffEntry::Kind::New,
                            keyIdentity(nowKeys),
                            !nowKeys.hasIdentity(),
                            now.ip,
                            QString(),
                            now.model,
                            {}});
            continue;
        }
        const ScanMiner &before = previous.at(p);
        const Keys &beforeKeys = matcher.previousKeys(p);
        const QString identity = nowKeys.hasIdentity() ? keyIdentity(nowKeys) : keyIdentity(beforeKeys);
        const bool byAddress = !nowKeys.hasIdentity() || !beforeKeys.hasIdentity();
        const QString model = now.model.isEmpty() ? before.model : now.model;
        if (before.ip != now.ip)
            entries.append({ScanDiffEntry::Kind::Moved, identity, byAddress, now.ip, before.ip, model, {}});
        QList<ScanDiffEntry::Change> changes;
        addChange(changes, kFieldMac, beforeKeys.mac, nowKeys.mac);
        addChange(changes, kFieldModel, before.model, now.model);
        addChange(changes, kFieldFirmware, before.firmware, now.firmware);
        addChange(changes, kFieldPool, before.pool, now.pool);
        if (!changes.isEmpty())
            entries.append({ScanDiffEntry::Kind::Changed, identity, byAddress, now.ip, before.ip, model, changes});
    }
    for (qsizetype p = 0; p < previous.size(); ++p) {
        const ScanMiner &before = previous.at(p);
        if (matcher.isTaken(p) || (asked && !asked->contains(before.ip)))
            continue;
        const Keys &beforeKeys = matcher.previousKeys(p);
        entries.append({ScanDiffEntry::Kind::Missing,
                        keyIdentity(beforeKeys),
                        !beforeKeys.hasIdentity(),
                        before.ip,
                        before.ip,
                        before.model,
                        {}});
    }
    // Each address read once: a large farm's list holds tens of thousands of lines.
    QList<std::pair<std::pair<int, std::pair<quint64, QString>>, qsizetype>> keys;
    keys.reserve(entries.size());
    for (qsizetype i = 0; i < entries.size(); ++i)
        keys.append({{kindRank(entries.at(i).kind), addressKey(entries.at(i).ip)}, i});
    std::stable_sort(keys.begin(), keys.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    QList<ScanDiffEntry> sorted;
    sorted.reserve(entries.size());
    for (const auto &key : keys)
        sorted.append(std::move(entries[key.second]));
    entries = std::move(sorted);
    return entries;
}
