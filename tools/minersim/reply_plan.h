#pragma once

#include <QByteArray>

// What the connection does after a command: write these bytes (after a delay, perhaps in
// pieces, then close or keep open), stay silent, or close at once.
struct ReplyPlan {
    enum class Action { Reply, Silent, Close };

    Action action = Action::Reply;
    QByteArray bytes; // the whole reply as it goes on the wire, NUL terminator included
    int delayMs = 0;
    int chunks = 1;
    int chunkGapMs = 0;
    bool keepOpen = false;
};
