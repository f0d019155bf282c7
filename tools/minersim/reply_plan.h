#pragma once

#include <QByteArray>

// What the connection does after a command: write these bytes (after a delay, perhaps in
// pieces, then close or keep open, or go on with filler for ever), stay silent, close at
// once, or reset the connection.
struct ReplyPlan {
    enum class Action { Reply, Silent, Close, Reset };

    Action action = Action::Reply;
    QByteArray bytes; // the whole reply as it goes on the wire, NUL terminator included
    int delayMs = 0;
    int chunks = 1;
    int chunkGapMs = 0;
    bool keepOpen = false;
    QByteArray endlessFiller; // not empty: written over and over after the bytes, until the peer goes
};
