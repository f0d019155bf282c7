/*
 * Builds the starting state of a simulated miner from its address and a seed. One random generator
 * is passed by reference through the helpers, so a value depends on how many numbers were drawn
 * before it: adding, removing or reordering a draw changes what is generated after it. Identity
 * and readings come first, then the pools, the network settings and the board series. The boot
 * time comes from the wall clock, and uptimeSec() later measures from it.
 */
#include "miner_state.h"

#include "address_range.h"

#include <QDateTime>
#include <QRandomGenerator>

namespace {

QString hex(QRandomGenerator &rng, int digits)
{
    static const char digitsText[] = "0123456789abcdef";
    QString text;
    text.reserve(digits);
    for (int i = 0; i < digits; ++i)
        text.append(QLatin1Char(digitsText[rng.bounded(16)]));
    return text;
}

// Right-aligned three-wide numbers joined by one blank: " 59  58 101" (leading and double
// blanks, as the boards print them).
QByteArray paddedSeries(QRandomGenerator &rng, int count, int low, int high)
{
    QByteArray text;
    text.reserve(count * 4);
    for (int i = 0; i < count; ++i) {
        if (i)
            text.append(' ');
        // bounded() leaves out its upper limit, so the + 1 lets high itself occur: 52 to 82 draws
        // 0..30. Padding never cuts a longer number.
        text.append(QByteArray::number(low + rng.bounded(high - low + 1)).rightJustified(3, ' '));
    }
    return text;
}

QByteArray plainSeries(QRandomGenerator &rng, int count, int low, int high)
{
    QByteArray text;
    text.reserve(count * 6);
    for (int i = 0; i < count; ++i) {
        if (i)
            text.append(' ');
        text.append(QByteArray::number(low + rng.bounded(high - low + 1)));
    }
    return text;
}

SimPool makePool(QRandomGenerator &rng, int slot)
{
    SimPool pool;
    pool.getworks = 20000 + rng.bounded(5000);
    // Slot 0 plays the pool in use, with many shares and the last one under 30 seconds old; the
    // other slots have fewer than 50 shares, the last one to three hours old.
    pool.accepted = slot == 0 ? 1000 + rng.bounded(20000) : rng.bounded(50);
    pool.rejected = rng.bounded(20);
    pool.works = pool.getworks * 3;
    pool.discarded = rng.bounded(40000);
    pool.stale = rng.bounded(5);
    pool.diff1Shares = pool.accepted * 65536;
    pool.lastShareAgoSec = slot == 0 ? rng.bounded(30) : 3600 + rng.bounded(7200);
    pool.difficultyAccepted = double(pool.accepted) * 131072.0;
    pool.difficultyRejected = double(pool.rejected) * 131072.0;
    pool.difficultyStale = double(pool.stale) * 131072.0;
    pool.lastShareDifficulty = 131072.0;
    pool.workDifficulty = 131072.0;
    pool.stratumDifficulty = 131072.0;
    pool.stratumActive = slot == 0;
    pool.bestShare = 1000000 + rng.bounded(900000000);
    // 10 rejected beside 990 accepted give 1.0. Slots 1 and 2 can draw no accepted shares, and the
    // result is then 0.
    pool.poolRejectedPercent =
        pool.accepted ? 100.0 * double(pool.rejected) / double(pool.accepted + pool.rejected) : 0;
    pool.currentBlockHeight = 840000 + rng.bounded(1000);
    return pool;
}

} // namespace

qint64 MinerState::uptimeSec(qint64 nowMs) const
{
    // A clock set back before bootMs counts as no time passed, so the result never falls below
    // uptimeBaseSec.
    return uptimeBaseSec + qMax<qint64>(0, nowMs - bootMs) / 1000;
}

MinerState MinerState::generate(quint32 address, quint32 seed)
{
    // The product wraps at 32 bits; the XOR then gives each address under one seed a different
    // generator seed.
    QRandomGenerator rng(seed * 2654435761u ^ address);
    static const char *const models[] = {"1366", "1180", "1520"};

    MinerState s;
    s.address = AddressRange::toText(address);
    s.dna = QStringLiteral("0201000") + hex(rng, 9);
    s.model = QString::fromLatin1(models[rng.bounded(3)]);
    s.firmwareVersion = QStringLiteral("%1-xx-2308%2%3_%4_%5")
                            .arg(s.model)
                            .arg(10 + rng.bounded(19))
                            .arg(rng.bounded(3) + 1, 2, 10, QLatin1Char('0'))
                            .arg(hex(rng, 7), hex(rng, 7));
    s.mac = QStringLiteral("02") + hex(rng, 10);
    s.coreName = QStringLiteral("C%1S").arg(2800 + rng.bounded(400));

    s.workMode = rng.bounded(10) < 7 ? 1 : 0;
    s.ambientTemp = 22 + rng.bounded(9);
    s.maxTemp = 76 + rng.bounded(8);
    // Six to nine degrees below the maximum, so a maximum of 80 gives 71 to 74.
    s.avgTemp = s.maxTemp - 6 - rng.bounded(4);
    s.fanRpm = {3900 + rng.bounded(400), 3900 + rng.bounded(400), 3900 + rng.bounded(400), 3900 + rng.bounded(400)};
    s.fanPercent = 45 + rng.bounded(30);
    s.ghsAvg = 90000.0 + rng.bounded(25000) + rng.bounded(100) / 100.0;
    s.frequency = 480.0 + rng.bounded(80) + rng.bounded(100) / 100.0;
    s.voltage = 280 + rng.bounded(30);
    s.memFree = 200000 + rng.bounded(90000);
    s.localWork = 100000 + rng.bounded(3000000);

    for (int slot = 0; slot < 3; ++slot)
        s.pools.append(makePool(rng, slot));

    const quint32 net = address & 0xffffff00u;
    // A miner at .254 gets .1 as its gateway, so it never names itself; every other address gets
    // .254.
    const quint32 gateway = (address & 0xff) == 254 ? net | 1 : net | 254;
    s.network.dhcp = rng.bounded(10) < 7;
    s.network.ip = s.address;
    s.network.mask = QStringLiteral("255.255.255.0");
    s.network.gateway = AddressRange::toText(gateway);
    s.network.dns1 = s.network.gateway;
    s.network.dns2 = QStringLiteral("8.8.8.8");

    s.bootMs = QDateTime::currentMSecsSinceEpoch();
    s.uptimeBaseSec = 600 + rng.bounded(900000);

    for (int board = 0; board < 3; ++board) {
        s.pvtTemps.append(paddedSeries(rng, 120, 52, 82));
        s.pvtVolts.append(plainSeries(rng, 120, 285, 305));
        s.moduleWork.append(plainSeries(rng, 120, 11000, 12500));
        s.boardFreqs.append(plainSeries(rng, 4, 480, 560));
        s.plls.append(plainSeries(rng, 4, 1000, 14000));
    }
    return s;
}
