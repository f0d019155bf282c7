#include "utils/cron_scheduler.h"

#include "utils/logger.h"

#include <QPointer>

#include <exception>

namespace {

// Beyond this, a backwards step of the wall clock is a clock change, not a daylight-saving repeat.
constexpr qint64 kMaxRepeatSecs = 3 * 3600;
// Wake this long after a minute boundary, and never sleep longer than the cap.
constexpr qint64 kAfterBoundaryMs = 25;
constexpr qint64 kMaxSleepMs = 15000;

qint64 wallMinute(const QDateTime &local)
{
    return local.date().toJulianDay() * 1440 + local.time().hour() * 60 + local.time().minute();
}

} // namespace

// Handed to the job inside its Finished callback. The run ends at the first call, or when the
// last copy of the callback goes away uncalled, so a job that loses its callback cannot
// block the scheduler for good.
struct CronScheduler::RunToken {
    QPointer<CronScheduler> owner;
    quint64 runId;
    bool done = false;

    RunToken(CronScheduler *o, quint64 id) : owner(o), runId(id) {}
    RunToken(const RunToken &) = delete;
    RunToken &operator=(const RunToken &) = delete;
    ~RunToken() { complete(); }

    void complete()
    {
        if (done)
            return;
        done = true;
        if (owner)
            owner->onRunFinished(runId);
    }
};

CronScheduler::CronScheduler(const QString &expression, Job job, QObject *parent, std::shared_ptr<CronClock> clock)
    : QObject(parent), m_expressionText(expression), m_job(std::move(job)), m_clock(std::move(clock))
{
    m_expression = CronExpression::parse(expression, &m_error);
    if (!m_expression) {
        Logger::log(QStringLiteral("[CronScheduler] cron 表达式无效, 调度器不会执行: ") + expression +
                    QStringLiteral(" - ") + m_error);
        return;
    }
    // The minute we are created in has already begun: it does not fire.
    const QDateTime start = now();
    m_lastWallMinute = wallMinute(start.toLocalTime());
    m_lastFiredUtc = start.toUTC();

    m_timer.setSingleShot(true);
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        const QPointer<CronScheduler> self(this);
        checkNow();
        if (self)
            armTimer();
    });
    armTimer();
}

CronScheduler::~CronScheduler()
{
    // Let go of the job (and any callback it keeps) while this object is still whole.
    close();
    m_job = nullptr;
}

bool CronScheduler::isValid() const
{
    return m_expression.has_value();
}

QString CronScheduler::errorString() const
{
    return m_error;
}

QString CronScheduler::expression() const
{
    return m_expressionText;
}

void CronScheduler::close()
{
    m_closed = true;
    m_pending = false;
    m_timer.stop();
}

bool CronScheduler::isClosed() const
{
    return m_closed;
}

bool CronScheduler::isRunning() const
{
    return m_running;
}

bool CronScheduler::hasPending() const
{
    return m_pending;
}

bool CronScheduler::matches(const QString &expression, const QDateTime &time)
{
    const auto expr = CronExpression::parse(expression);
    return expr && expr->matches(time);
}

QDateTime CronScheduler::nextFireAfter(const QDateTime &after) const
{
    if (m_closed || !m_expression)
        return {};
    return m_expression->nextMatchAfter(after);
}

QDateTime CronScheduler::now() const
{
    return m_clock ? m_clock->now() : QDateTime::currentDateTime();
}

void CronScheduler::armTimer()
{
    if (m_closed || !m_expression)
        return;
    const qint64 intoMinute = ((now().toMSecsSinceEpoch() % 60000) + 60000) % 60000;
    const qint64 wait = qBound(kAfterBoundaryMs, 60000 - intoMinute + kAfterBoundaryMs, kMaxSleepMs);
    m_timer.start(int(wait));
}

bool CronScheduler::checkNow()
{
    if (m_closed || !m_expression)
        return false;
    const QDateTime utc = now().toUTC();
    const QDateTime local = utc.toLocalTime();
    if (!m_expression->matches(local))
        return false;
    const qint64 minute = wallMinute(local);
    const bool seen = minute <= m_lastWallMinute && qAbs(m_lastFiredUtc.secsTo(utc)) <= kMaxRepeatSecs;
    if (seen)
        return false;
    m_lastWallMinute = minute;
    m_lastFiredUtc = utc;
    fire();
    return true;
}

void CronScheduler::fire()
{
    if (!m_running) {
        startRun();
        return;
    }
    if (!m_pending) {
        m_pending = true;
        Logger::log(QStringLiteral("[CronScheduler] 上一次任务尚未结束, 本次触发等待其结束后执行: ") +
                    m_expressionText);
    } else {
        Logger::log(QStringLiteral("[CronScheduler] 上一次任务尚未结束且已有一次等待执行, 本次触发忽略: ") +
                    m_expressionText);
    }
}

void CronScheduler::startRun()
{
    m_running = true;
    auto token = std::make_shared<RunToken>(this, ++m_runId);
    const QString expression = m_expressionText; // the job may delete us
    if (!m_job) {
        token->complete();
        return;
    }
    const Job job = m_job; // stays alive even if the job closes or deletes us
    try {
        Finished finished = [token] { token->complete(); };
        job(std::move(finished));
    } catch (const std::exception &e) {
        Logger::log(QStringLiteral("[CronScheduler] 定时任务执行异常: ") + expression + QStringLiteral(" - ") +
                    QString::fromUtf8(e.what()));
        token->complete();
    } catch (...) {
        Logger::log(QStringLiteral("[CronScheduler] 定时任务执行异常: ") + expression);
        token->complete();
    }
}

void CronScheduler::onRunFinished(quint64 runId)
{
    if (runId != m_runId || !m_running)
        return;
    m_running = false;
    // The waiting firing starts from the event loop, not from inside the job's own call.
    if (m_pending && !m_closed)
        QMetaObject::invokeMethod(this, &CronScheduler::runPending, Qt::QueuedConnection);
}

void CronScheduler::runPending()
{
    if (m_closed || m_running || !m_pending)
        return;
    m_pending = false;
    startRun();
}
