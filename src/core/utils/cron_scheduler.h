#pragma once

#include "utils/cron_expression.h"

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>

// Source of "now" for a scheduler; tests give a clock they can move by hand.
class CronClock {
public:
    virtual ~CronClock() = default;
    virtual QDateTime now() const = 0;
};

// Runs a job at every local wall-clock minute that a five-field cron expression matches
// (see CronExpression for the syntax and the day-of-month / week-day rule).
//
// - At most one run per matching minute. The minute in which the scheduler is created
//   does not count: its boundary has already passed.
// - No overlapping runs: a firing that comes while the previous run has not finished is
//   remembered (one at most; further firings are dropped) and runs right after it ends.
// - Daylight saving: a wall minute that the clock skips never fires; a repeated wall
//   minute fires once, at its first occurrence. A backwards clock jump of more than three
//   hours (someone set the clock) is not treated as a repeat.
// - close() stops it for good; a run in progress may finish, nothing fires afterwards.
//
// Lives on the thread that creates it (the UI thread) and is driven by a timer there that
// wakes just after each minute boundary (and at least every 15 s, so clock changes are
// noticed). checkNow() does the same check by hand, for tests with their own clock.
class CronScheduler final : public QObject {
    Q_OBJECT
public:
    using Finished = std::function<void()>;
    // The job calls finished() when its (possibly asynchronous) work ends, on this thread.
    // A job that throws, or drops every copy of finished without calling it, is finished too.
    using Job = std::function<void(Finished finished)>;

    CronScheduler(const QString &expression, Job job, QObject *parent = nullptr,
                  std::shared_ptr<CronClock> clock = {}); // null clock = system local time
    ~CronScheduler() override;

    bool isValid() const;        // false for an expression that does not parse; it never fires
    QString errorString() const; // why the expression does not parse
    QString expression() const;
    void close();
    bool isClosed() const;

    bool isRunning() const;  // a run has started and not finished
    bool hasPending() const; // a firing waits for the current run to end

    // Looks at the clock once: starts a run (or remembers it as pending) when the current
    // wall minute matches and has not fired yet. True when it fired.
    bool checkNow();

    // The next instant at which this scheduler would fire after `after` (invalid when
    // never, or when the expression is invalid or the scheduler closed).
    QDateTime nextFireAfter(const QDateTime &after) const;

    static bool matches(const QString &expression, const QDateTime &time);

private:
    struct RunToken;

    QDateTime now() const;
    void armTimer();
    void fire();
    void startRun();
    void onRunFinished(quint64 runId);
    void runPending();

    QString m_expressionText;
    std::optional<CronExpression> m_expression;
    QString m_error;
    Job m_job;
    std::shared_ptr<CronClock> m_clock;
    QTimer m_timer;

    // Guard against firing a wall minute twice (same minute, or a daylight-saving repeat).
    qint64 m_lastWallMinute = 0;
    QDateTime m_lastFiredUtc;

    bool m_closed = false;
    bool m_running = false;
    bool m_pending = false;
    quint64 m_runId = 0;
};
