#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

// One configured pool slot of a simulated miner. A slot with an empty URL is not configured.
struct SimPool {
    QString url;
    QString user;
    QString password;
    QString status = QStringLiteral("Alive");
    qint64 getworks = 0;
    qint64 accepted = 0;
    qint64 rejected = 0;
    qint64 works = 0;
    qint64 discarded = 0;
    qint64 stale = 0;
    qint64 getFailures = 0;
    qint64 remoteFailures = 0;
    qint64 diff1Shares = 0;
    qint64 lastShareAgoSec = 0; // "Last Share Time" is the reply's time minus this
    double difficultyAccepted = 0;
    double difficultyRejected = 0;
    double difficultyStale = 0;
    double lastShareDifficulty = 0;
    double workDifficulty = 0;
    double stratumDifficulty = 0;
    bool stratumActive = false;
    qint64 bestShare = 0;
    double poolRejectedPercent = 0;
    double poolStalePercent = 0;
    qint64 currentBlockHeight = 0;
    qint64 currentBlockVersion = 536870912;
};

// Address settings as the miner reports them for "ascset|0,ip".
struct SimNetwork {
    bool dhcp = true;
    QString ip;
    QString mask;
    QString gateway;
    QString dns1;
    QString dns2;
};

// Everything a simulated miner knows about itself. Tests read a copy (MinerFarm::state)
// and change it in place (MinerFarm::updateState).
struct MinerState {
    QString address; // the loopback address it listens on

    // identity
    QString dna;
    QString model;
    QString firmwareVersion; // the whole Ver item, "<model>-xx-<build>_<hash>_<hash>"
    QString mac;
    QString coreName;

    // operating state
    bool led = false;
    bool sleeping = false;
    qint64 sleptAtSec = 0;
    int workMode = 1;     // 0 normal, 1 high performance, 2 power mode
    int powerLevel = 0;   // meaningful in power mode
    int ambientTemp = 25; // the Temp item
    int maxTemp = 80;     // TMax
    int avgTemp = 70;     // TAvg
    int targetTemp = 75;  // TA
    QList<int> fanRpm{4000, 4000, 4000, 4000};
    int fanPercent = 55;
    double ghsAvg = 0; // TH/s-class hashrates in GH/s
    double frequency = 0;
    int voltage = 0;
    int memFree = 0;
    qint64 localWork = 0;

    QList<SimPool> pools; // always three slots, index 0..2
    SimNetwork network;
    QString adminUser;
    QString adminPassword;

    // uptime: Elapsed = uptimeBaseSec + seconds since bootMs
    qint64 bootMs = 0;
    qint64 uptimeBaseSec = 0;
    int rebootCount = 0;

    // firmware upload
    QByteArray firmware;         // the last completed file (empty while the first upload runs)
    qint64 firmwareReceived = 0; // distinct bytes received of the current upload
    qint64 firmwareSize = 0;     // file size announced by the current upload
    bool firmwareComplete = false;
    bool firmwareAccepted = false; // completed and not rejected
    int firmwareChunks = 0;        // chunk commands accepted for the current upload
    quint32 firmwareUid = 0;

    // what the miner was told
    QStringList history;        // commands as received, oldest first (upgrade chunks abbreviated)
    QHash<QString, int> counts; // per trimmed command text (all upgrade chunks under "ascset|0,upgrade")
    int connections = 0;        // connections that sent a command

    // fixed per-board series of the status report, made once per miner
    QList<QByteArray> pvtTemps;   // PVT_T0..2
    QList<QByteArray> pvtVolts;   // PVT_V0..2
    QList<QByteArray> moduleWork; // MW0..2
    QList<QByteArray> boardFreqs; // SF0..2 and ATABD0..2
    QList<QByteArray> plls;       // PLL0..2

    int count(const QString &command) const { return counts.value(command); }
    qint64 uptimeSec(qint64 nowMs) const;

    // A believable miner for this address; the same seed and address always give the same miner.
    static MinerState generate(quint32 address, quint32 seed);
};
