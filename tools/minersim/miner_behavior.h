#pragma once

#include <QByteArray>
#include <QList>

#include <optional>

// How one simulated miner answers: its wire manners, the shape of its replies and its
// faults. Every field can be changed while the farm runs (MinerFarm::setBehavior).
struct MinerBehavior {
    enum class ReplyMode {
        Normal,
        Silent,            // reads the command, never answers, keeps the connection open
        CloseWithoutReply, // reads the command and closes
        OneCharacter,      // answers one character and closes
        CloseOnAccept,     // closes every connection as soon as it is accepted, before any command
        Reset,             // reads the command and resets the connection (RST, no FIN)
    };
    // Hostile replies, to check that a client survives them. hostileSize tunes the kind; 0
    // means its default (HostileReplies::defaultSize).
    enum class Hostile {
        None,
        Huge,         // the answer padded inside, with an item or key nobody reads, to hostileSize bytes
        Endless,      // the start of the answer, then filler for as long as the peer reads
        Garbled,      // NULs and invalid UTF-8 inside values of an otherwise valid answer
        Malformed,    // the answer broken: JSON cut and unbalanced, items left unclosed
        DeepNesting,  // hostileSize levels of "[" and "{" where a value belongs
        AbsurdValues, // negative and enormous temperatures and hashrates, NaN texts, 1e308
        ManyItems,    // hostileSize pools, versions or status sections
        HugeField,    // one field clients read (DNA, MODEL, pool User, Msg) hostileSize bytes long
    };
    // Separator between the TAG[value] items of the status report (firmware differ).
    enum class ItemSeparator { OneBlank, TwoBlanks, None };
    // How a work mode or power level change is acknowledged.
    enum class ModeAck {
        Success, // STATUS=I ... "success ..."
        PlainOk, // STATUS=S ... "ASC 0 set OK", no "success"
        Info,    // STATUS=I ... "WORKMODE[n]" / "LEVEL[n]", no "success"
    };

    ReplyMode replyMode = ReplyMode::Normal;
    // Reply delays; unset means the farm's delay for that kind of command.
    std::optional<int> delayMs;           // every command (a slow miner)
    std::optional<int> estatsDelayMs;     // "estats" only
    std::optional<int> otherDelayMs;      // every other command
    bool keepOpen = false;                // answers in full but never closes
    bool nulInside = false;               // NUL bytes inside the reply, not only at its end
    int chunks = 1;                       // the reply is written in this many pieces ...
    int chunkGapMs = 20;                  // ... with this pause between them
    int answerOnAttempt = 1;              // commands before the n-th are closed without a reply
    bool refuseModeChange = false;        // work mode and power level commands get an error
    bool keepPoolsOnChange = false;       // a pool change is acknowledged, the old pools stay
    bool keepModeOnChange = false;        // a work mode change is acknowledged, the old mode stays
    bool ignoreReboot = false;            // a reboot is acknowledged, the miner runs on
    bool rejectLastFirmwareChunk = false; // the completed firmware is refused ("failed")
    ItemSeparator separator = ItemSeparator::OneBlank;
    int statusSections = 1;              // MM ID0..MM ID(n-1): older multi-board firmware
    std::optional<QList<int>> poolSlots; // pool slots the pool reply lists; unset: all configured
    ModeAck modeAck = ModeAck::Success;
    int rebootDowntimeMs = 0;   // after a reboot, commands are closed without a reply
    int estatsPaddingBytes = 0; // an unread item that makes the status report this much longer
    // Exactly these bytes go on the wire instead of the answer (no NUL is added); the
    // command still takes effect.
    std::optional<QByteArray> cannedReply;
    Hostile hostile = Hostile::None;
    qint64 hostileSize = 0;
    int dripMs = 0; // > 0: the answer goes out one byte at a time, this long apart
    // The hostile kind and the drip only for this command ("estats", "version", "pools",
    // "ascset"); empty: for every command.
    QByteArray hostileCommand;
};
