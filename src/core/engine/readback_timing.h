#pragma once

// How long the read-back after a batch change waits for miners. Fixed values, no setting:
// a restart of a miner takes one to three minutes, so five are allowed before a miner that
// has not come back is reported unreachable. Tests shorten them through the runner.
struct ReadbackTiming {
    // From the end of a block's operation until the last question to a restarting miner.
    int rebootWaitMs = 300000;
    // Between two rounds of questions to the miners not yet judged.
    int pollPauseMs = 2000;
    // One question; a restarting miner often does not answer at all, so it is kept short.
    int replyTimeoutMs = 2000;
    // A miner counts as restarted when its uptime is at most the time since its block
    // started plus this much (clock steps and rounding of the reported seconds).
    int uptimeSlackSec = 5;
};
