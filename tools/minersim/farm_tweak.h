#pragma once

#include <QString>
#include <QStringList>

class MinerFarm;

// Misbehaviour and abnormal values given as text, for the command line and demos:
//   "<range>:<kind>[=<value>]", for example "127.0.1.5:silent", "127.0.1.10-12:slow=3000".
// Kinds: silent, close, onechar, slow=ms, keepopen, nul, chunked=n, nth=n, refuse-mode,
// reject-firmware, sep=one|two|none, sections=n, pools=0,2, ack=success|ok|info,
// downtime=ms, hot=°C, pooluser=name, poolurl=url, fanfail=fan(1-4), sleep, led, and the
// hostile ones: acceptclose, reset, drip=ms, huge=bytes, endless, garbled, malformed,
// deep=levels, absurd, many=n, bigfield=bytes, hostile-only=command.
class FarmTweak final {
public:
    // Applies the tweak to every miner of the range; gives the addresses changed.
    // Throws MinerSimError for an unknown kind, a bad value or an address without a miner.
    static QStringList apply(MinerFarm &farm, const QString &spec);
    static QString kindsHelp();

    // The demo farm: a few silent, slow, hot, with another pool user or URL, a failed fan,
    // asleep, refusing mode changes or rejecting firmware; the others behave. Picks are
    // spread over the farm and fixed by the seed. Gives one line per tweak.
    static QStringList applyDemo(MinerFarm &farm, quint32 seed);
};
