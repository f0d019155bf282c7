#include "farm_tweak.h"

#include "address_range.h"
#include "miner_farm.h"
#include "minersim_error.h"

#include <QRandomGenerator>

namespace {

// Both bounds are inclusive. An empty value is not a number and throws, so kinds with a default
// put it in before calling.
int intValue(const QString &kind, const QString &value, int low, int high)
{
    bool ok = false;
    const int v = value.toInt(&ok);
    if (!ok || v < low || v > high)
        throw MinerSimError(
            QStringLiteral("%1 needs a number from %2 to %3, got \"%4\"").arg(kind).arg(low).arg(high).arg(value));
    return v;
}

// The hostile kinds: name, kind, and whether it takes a size.
struct HostileKind {
    const char *name;
    MinerBehavior::Hostile kind;
    bool sized;
};
constexpr HostileKind kHostileKinds[] = {
    {"huge", MinerBehavior::Hostile::Huge, true},        {"endless", MinerBehavior::Hostile::Endless, false},
    {"garbled", MinerBehavior::Hostile::Garbled, false}, {"malformed", MinerBehavior::Hostile::Malformed, false},
    {"deep", MinerBehavior::Hostile::DeepNesting, true}, {"absurd", MinerBehavior::Hostile::AbsurdValues, false},
    {"many", MinerBehavior::Hostile::ManyItems, true},   {"bigfield", MinerBehavior::Hostile::HugeField, true},
};

// Returns false with b unchanged when the kind is not one of its own, which tells applyBehavior to
// go on looking.
bool applyHostile(MinerBehavior &b, const QString &kind, const QString &value)
{
    for (const HostileKind &k : kHostileKinds) {
        if (kind != QLatin1String(k.name))
            continue;
        b.hostile = k.kind;
        // "huge=1000" stores 1000, while a bare "huge" stores 0, as does "endless=5", whose value
        // is ignored. The upper limit, 268435456, is the same whether the size counts bytes,
        // levels or items.
        b.hostileSize = k.sized && !value.isEmpty() ? intValue(kind, value, 1, 256 * 1024 * 1024) : 0;
        return true;
    }
    if (kind == QLatin1String("drip"))
        b.dripMs = intValue(kind, value.isEmpty() ? QStringLiteral("1000") : value, 1, 600000);
    else if (kind == QLatin1String("hostile-only"))
        b.hostileCommand = value.toUtf8();
    else if (kind == QLatin1String("acceptclose"))
        b.replyMode = MinerBehavior::ReplyMode::CloseOnAccept;
    else if (kind == QLatin1String("reset"))
        b.replyMode = MinerBehavior::ReplyMode::Reset;
    else
        return false;
    return true;
}

bool applyBehavior(MinerBehavior &b, const QString &kind, const QString &value)
{
    using R = MinerBehavior::ReplyMode;
    // Kinds that set replyMode overwrite one another, so the last one applied to a miner wins;
    // those with fields of their own add up, as "slow=500" followed by "chunked=2" does.
    if (applyHostile(b, kind, value))
        return true;
    if (kind == QLatin1String("silent"))
        b.replyMode = R::Silent;
    else if (kind == QLatin1String("close"))
        b.replyMode = R::CloseWithoutReply;
    else if (kind == QLatin1String("onechar"))
        b.replyMode = R::OneCharacter;
    else if (kind == QLatin1String("slow"))
        b.delayMs = intValue(kind, value, 0, 600000);
    else if (kind == QLatin1String("keepopen"))
        b.keepOpen = true;
    else if (kind == QLatin1String("nul"))
        b.nulInside = true;
    else if (kind == QLatin1String("chunked"))
        b.chunks = intValue(kind, value.isEmpty() ? QStringLiteral("4") : value, 1, 1000);
    else if (kind == QLatin1String("nth"))
        b.answerOnAttempt = intValue(kind, value, 1, 1000);
    else if (kind == QLatin1String("refuse-mode"))
        b.refuseModeChange = true;
    else if (kind == QLatin1String("reject-firmware"))
        b.rejectLastFirmwareChunk = true;
    else if (kind == QLatin1String("sections"))
        b.statusSections = intValue(kind, value, 1, 6);
    else if (kind == QLatin1String("downtime"))
        b.rebootDowntimeMs = intValue(kind, value, 0, 600000);
    else if (kind == QLatin1String("sep")) {
        // There is no default here: a bare "sep" throws like an unknown word.
        if (value == QLatin1String("one"))
            b.separator = MinerBehavior::ItemSeparator::OneBlank;
        else if (value == QLatin1String("two"))
            b.separator = MinerBehavior::ItemSeparator::TwoBlanks;
        else if (value == QLatin1String("none"))
            b.separator = MinerBehavior::ItemSeparator::None;
        else
            throw MinerSimError(QStringLiteral("sep is one, two or none"));
    } else if (kind == QLatin1String("ack")) {
        if (value == QLatin1String("success"))
            b.modeAck = MinerBehavior::ModeAck::Success;
        else if (value == QLatin1String("ok"))
            b.modeAck = MinerBehavior::ModeAck::PlainOk;
        else if (value == QLatin1String("info"))
            b.modeAck = MinerBehavior::ModeAck::Info;
        else
            throw MinerSimError(QStringLiteral("ack is success, ok or info"));
    } else if (kind == QLatin1String("pools")) {
        // "pools=0,2" gives the list 0, 2, with order and repeats kept, and a bare "pools" gives
        // an empty list. It is built aside, so a bad slot throws before b.poolSlots changes.
        QList<int> listed;
        for (const QString &slot : value.split(QLatin1Char(','), Qt::SkipEmptyParts))
            listed.append(intValue(kind, slot, 0, 2));
        b.poolSlots = listed;
    } else {
        return false;
    }
    return true;
}

// Returns false, having changed nothing, for a kind it does not know. Numbers are checked before
// they are assigned, so a bad value leaves the state as it was too.
bool applyState(MinerState &s, const QString &kind, const QString &value)
{
    if (kind == QLatin1String("hot")) {
        s.ambientTemp = value.isEmpty() ? 45 : intValue(kind, value, -40, 150);
        // The maximum is only ever raised: "hot=46" makes it at least 96, a bare "hot" at least
        // 95, and a higher reading stays.
        s.maxTemp = qMax(s.maxTemp, s.ambientTemp + 50);
    } else if (kind == QLatin1String("pooluser")) {
        for (SimPool &p : s.pools)
            p.user = value;
    } else if (kind == QLatin1String("poolurl")) {
        // Changes the first pool only, whereas "pooluser" above changes them all.
        s.pools[0].url = value;
    } else if (kind == QLatin1String("fanfail")) {
        // Fans are numbered from 1 in the text and from 0 in the array, so "fanfail=2" stops
        // fanRpm[1] and a bare "fanfail" stops fanRpm[0].
        s.fanRpm[intValue(kind, value.isEmpty() ? QStringLiteral("1") : value, 1, 4) - 1] = 0;
    } else if (kind == QLatin1String("sleep")) {
        s.sleeping = true;
    } else if (kind == QLatin1String("led")) {
        s.led = true;
    } else {
        return false;
    }
    return true;
}

} // namespace

// Written by hand, not derived from the tables and branches above, so a new kind has to be added
// here as well to show up in the error for an unknown one.
QString FarmTweak::kindsHelp()
{
    return QStringLiteral("silent, close, onechar, slow=ms, keepopen, nul, chunked=n, nth=n, refuse-mode, "
                          "reject-firmware, sep=one|two|none, sections=n, pools=0,2, ack=success|ok|info, "
                          "downtime=ms, hot=C, pooluser=name, poolurl=url, fanfail=1-4, sleep, led, "
                          "acceptclose, reset, drip=ms, huge=bytes, endless, garbled, malformed, deep=levels, "
                          "absurd, many=n, bigfield=bytes, hostile-only=estats|version|pools|ascset");
}

// The range is parsed before anything changes, and whether kind and value are valid does not
// depend on the address. A mistake in any of them is therefore thrown before the first miner is
// altered.
QStringList FarmTweak::apply(MinerFarm &farm, const QString &spec)
{
    // Only the first colon separates, so the ones inside a pool URL stay in the value. A colon at
    // the start means an empty range and is refused too.
    const qsizetype colon = spec.indexOf(QLatin1Char(':'));
    if (colon <= 0)
        throw MinerSimError(QStringLiteral("\"%1\" is not <range>:<kind>[=<value>]").arg(spec));
    const QString kindValue = spec.mid(colon + 1);
    const QString kind = kindValue.section(QLatin1Char('='), 0, 0).trimmed();
    // Takes everything after the first "=", so "pooluser=a=b" keeps "a=b" as its value.
    const QString value = kindValue.section(QLatin1Char('='), 1).trimmed();
    QStringList changed;
    for (quint32 a : AddressRange::parse(spec.left(colon))) {
        const QString address = AddressRange::toText(a);
        MinerBehavior b = farm.behavior(address);
        if (applyBehavior(b, kind, value)) {
            farm.setBehavior(address, b);
        } else {
            bool known = true;
            // The answer leaves the callback through known; false means that neither behaviours
            // nor states have this kind.
            farm.updateState(address, [&](MinerState &s) { known = applyState(s, kind, value); });
            if (!known)
                throw MinerSimError(QStringLiteral("unknown misbehaviour \"%1\"; known: %2").arg(kind, kindsHelp()));
        }
        changed.append(address);
    }
    return changed;
}

// The same seed and the same address list give the same picks. The specs are returned as applied,
// in the order of the table.
QStringList FarmTweak::applyDemo(MinerFarm &farm, quint32 seed)
{
    // Order matters on a small farm, because the list is worked from the top until the miners run
    // out: five miners get three "silent", one "close" and one "slow=1500".
    static const char *const kDemo[] = {
        "silent",
        "silent",
        "silent",
        "close",
        "slow=1500",
        "hot=46",
        "hot=48",
        "hot=52",
        "hot=44",
        "pooluser=intruder01",
        "pooluser=intruder02",
        "poolurl=stratum+tcp://other-pool.example.net:3333",
        "fanfail=2",
        "sleep",
        "refuse-mode",
        "reject-firmware",
        "nth=2",
        "sections=4",
        "sep=two",
    };
    QStringList addresses = farm.minerAddresses();
    QRandomGenerator rng(seed);
    QStringList lines;
    for (const char *tweak : kDemo) {
        if (addresses.isEmpty())
            break;
        // Taking the address out of the list keeps two demo tweaks from landing on one miner.
        // bounded() needs a positive limit, which the check above ensures.
        const QString address = addresses.takeAt(rng.bounded(addresses.size()));
        const QString spec = address + QLatin1Char(':') + QString::fromLatin1(tweak);
        apply(farm, spec);
        lines.append(spec);
    }
    return lines;
}
