#pragma once

#include "engine/readback_plan.h"
#include "model/scan_ip_model.h"

#include <QString>

#include <optional>

// Whether a change is in force on a miner, judged from its answer to a question asked after
// the operation. Pure functions: nothing is sent here (the batch workers ask).
//
// Evidence only: a change counts as applied when the miner reports the value that was sent;
// an answer reporting another value means not applied; no answer gives unreachable; an answer
// that cannot prove it either way (a refusal, or a reply without the item: a firmware that
// does not report its sleep flag) gives not verifiable. The miner answered: it is not lost.
class ReadbackVerifier final {
public:
    enum class Verdict { Applied, NotApplied, Unreachable, NotVerifiable };

    // What to ask: the pool list, the status report (mode, sleep), the LED state or the
    // address settings. Empty for a plan without a kind.
    static QString queryCommand(const ReadbackPlan &plan);
    // Where the miner answers after the change: the new address of a static change that
    // moves it, else its present address.
    static QString addressToAsk(const ReadbackPlan &plan, const ScanIpModel &device);
    static Verdict judge(const ReadbackPlan &plan, const ScanIpModel &device, const std::optional<QString> &reply);

    // The Elapsed item of a status report (seconds since the miner started), if any.
    static std::optional<qint64> uptimeSec(const QString &estatsReply);

    // "applied", "not_applied", "unreachable", "not_verifiable": how a verdict travels in a result.
    static QString verdictText(Verdict verdict);
    static std::optional<Verdict> verdictFromText(const QString &text);

private:
    static Verdict _judgePools(const ReadbackPlan &plan, const ScanIpModel &device, const QString &reply);
    static Verdict _judgeAddress(const ReadbackPlan &plan, const ScanIpModel &device, const QString &reply);
};
