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
};
