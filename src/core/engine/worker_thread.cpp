#include "engine/worker_thread.h"

#include "utils/logger.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>

#include <exception>

namespace {

// Every worker thread object not yet deleted; used on the UI thread only (the objects are
// made and deleted there).
QList<QPointer<QThread>> &liveThreads()
{
    static QList<QPointer<QThread>> threads;
    return threads;
}

// How long the application object's destruction waits for workers still ending.
constexpr int kExitWaitMs = 5000;

// A worker that ends signals the UI thread; if nobody joined it, that signal can meet the
// application object being destroyed. Every program that starts workers (the window, the
// command line, the tests) therefore joins them as its application object goes, whether or
// not it waited for them itself.
void joinWorkersAtExit()
{
    if (!WorkerThread::waitForAll(kExitWaitMs))
        Logger::log(QStringLiteral("退出时仍有工作线程未结束"));
}

} // namespace

struct WorkerThread::State {
    std::atomic_bool finished{false};
};

std::shared_ptr<WorkerThread> WorkerThread::start(const QString &name, Entry entry, MessagePort::Sender sender)
{
    std::shared_ptr<WorkerThread> worker(new WorkerThread());
    worker->m_name = name;
    worker->m_sender = sender;
    worker->m_stop = std::make_shared<std::atomic_bool>(false);
    worker->m_state = std::make_shared<State>();

    auto state = worker->m_state;
    auto stop = worker->m_stop;
    QThread *thread = QThread::create([name, entry = std::move(entry), sender, stop, state]() mutable {
        WorkerContext context(name, sender, stop);
        try {
            entry(context);
        } catch (const std::exception &e) {
            Logger::log(QStringLiteral("工作线程异常退出[%1]: %2").arg(name, QString::fromUtf8(e.what())));
        } catch (...) {
            Logger::log(QStringLiteral("工作线程异常退出[%1]").arg(name));
        }
        state->finished = true;
    });
    thread->setObjectName(name);
    // The thread object deletes itself once the entry function has returned,
    // whether or not anybody still holds the WorkerThread.
    QObject::connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    worker->m_thread = thread;
    static const bool joinAtExit = [] {
        if (QCoreApplication::instance())
            qAddPostRoutine(joinWorkersAtExit);
        return true;
    }();
    Q_UNUSED(joinAtExit);
    liveThreads().removeAll(nullptr);
    liveThreads().append(thread);
    thread->start();
    // A system out of threads or memory makes start() fail with nothing but a warning;
    // the entry never runs, so the caller must learn it here or wait forever.
    if (!thread->isRunning() && !thread->isFinished()) {
        delete thread;
        worker->m_started = false;
        worker->m_state->finished = true;
        worker->stop();
        Logger::log(QStringLiteral("工作线程启动失败[%1]").arg(name));
    }
    return worker;
}

WorkerThread::~WorkerThread()
{
    stop();
}

void WorkerThread::stop()
{
    if (m_stop)
        m_stop->store(true);
    m_sender.stop();
}

bool WorkerThread::isFinished() const
{
    return m_state && m_state->finished.load();
}

bool WorkerThread::wait(int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    while (!isFinished()) {
        if (deadline.hasExpired())
            return false;
        QThread::msleep(2);
    }
    // The thread object goes away on the UI thread (deleteLater), so it cannot go while we
    // wait here.
    return !m_thread || m_thread->wait(deadline);
}

bool WorkerThread::waitForAll(int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    bool allEnded = true;
    for (const QPointer<QThread> &thread : std::as_const(liveThreads())) {
        if (thread && !thread->wait(deadline))
            allEnded = false;
    }
    liveThreads().removeAll(nullptr);
    return allEnded;
}
