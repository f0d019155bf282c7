/*
 * Carries one batch from the start of its workers to its end, dispatching their port messages by
 * kind. The count of remaining workers decides the normal end, and the running flag makes a later
 * stop do nothing. Handlers belong before the start, since a result that finds none is logged as
 * invalid. On both ways out the port closes before the workers are stopped, and deletion is
 * deferred.
 */
#include "engine/batch_run.h"

#include "engine/scan_engine.h"
#include "utils/logger.h"

#include <atomic>

BatchRun::BatchRun(QObject *parent) : QObject(parent)
{
    // Atomic, so runs created on different threads still get distinct ids.
    static std::atomic<quint64> s_lastId{0};
    m_id = ++s_lastId;
}

BatchRun::~BatchRun()
{
    for (const std::shared_ptr<WorkerThread> &worker : std::as_const(m_workers))
        worker->stop();
}

void BatchRun::setResultHandler(Handler handler)
{
    m_resultHandler = std::move(handler);
}

void BatchRun::setBeginHandler(Handler handler)
{
    m_beginHandler = std::move(handler);
}

QString BatchRun::workerName(int position)
{
    return ScanEngine::kWorkerPrefix + QString::number(position);
}

bool BatchRun::start(const Shards &shards, const EntryFactory &factory)
{
    if (shards.isEmpty() || m_running)
        return false;
    m_elapsed.start();
    m_running = true;
    // Set before the first worker exists, because completion messages count down from it.
    m_remaining = int(shards.size());
    for (const QList<ScanIpModel> &shard : shards)
        m_deviceCount += int(shard.size());
    for (qsizetype i = 0; i < shards.size(); ++i)
        m_workers << WorkerThread::start(workerName(int(i) + 1), factory(shards.at(i)), m_port.sender());
    m_port.setHandler([this](const MessagePort::Message &message) { _onMessage(message); });
    return true;
}

void BatchRun::stop()
{
    if (!m_running)
        return;
    m_running = false;
    m_port.close();
    for (const std::shared_ptr<WorkerThread> &worker : std::as_const(m_workers))
        worker->stop();
    deleteLater();
}

void BatchRun::reportProgress(int done)
{
    emit progress(done, m_deviceCount);
}

QString BatchRun::messageText(const MessagePort::Message &message)
{
    QStringList parts;
    // A QString also converts to QStringList, so the type test keeps plain text from being shown
    // as a bracketed list.
    for (const QVariant &item : message)
        parts << (item.canConvert<QStringList>() && item.typeId() != QMetaType::QString
                      ? QLatin1Char('[') + item.toStringList().join(QStringLiteral(", ")) + QLatin1Char(']')
                      : item.toString());
    return QLatin1Char('[') + parts.join(QStringLiteral(", ")) + QLatin1Char(']');
}

void BatchRun::_onMessage(const MessagePort::Message &message)
{
    bool isInt = false;
    // A message without exactly two items leaves isInt false and ends in the log branch, as does a
    // kind that is not a number.
    const int kind = message.size() == 2 ? message.first().toInt(&isInt) : -1;
    if (isInt && kind == 0 && m_resultHandler)
        m_resultHandler(message.at(1));
    else if (isInt && kind == 2 && m_beginHandler)
        m_beginHandler(message.at(1));
    else if (isInt && kind == 1)
        _workerFinished();
    else
        Logger::log(QStringLiteral("无效的消息类型: ") + messageText(message));
}

void BatchRun::_workerFinished()
{
    // With three shards the counter goes 3, 2, 1, 0, so only the third completion passes.
    if (--m_remaining > 0)
        return;
    m_running = false;
    m_port.close();
    for (const std::shared_ptr<WorkerThread> &worker : std::as_const(m_workers))
        worker->stop();
    const qint64 elapsed = m_elapsed.elapsed();
    Logger::log(QStringLiteral("计算完毕 整体结束, 已经kill所有线程. 耗时: [%1]").arg(elapsed));
    // A directly connected listener can still read the run's lists here, because deleteLater keeps
    // the object alive until control is back in the event loop.
    emit finished(elapsed);
    deleteLater();
}
