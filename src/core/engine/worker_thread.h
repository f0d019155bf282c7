#pragma once

#include "engine/message_port.h"

#include <QPointer>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>

class QThread;

// What a worker's entry function sees: its name, its way back to the UI thread
// and whether it has been asked to stop. A worker never touches the database,
// the settings or any view; everything it needs comes in its start record,
// which the entry function holds by value.
class WorkerContext final {
public:
    WorkerContext(QString name, MessagePort::Sender sender, std::shared_ptr<std::atomic_bool> stop)
        : m_name(std::move(name)), m_sender(std::move(sender)), m_stop(std::move(stop))
    {
    }
    const QString &name() const { return m_name; }
    bool send(const MessagePort::Message &message) const { return !stopRequested() && m_sender.send(message); }
    bool stopRequested() const { return m_stop->load() || m_sender.isStopped(); }

private:
    QString m_name;
    MessagePort::Sender m_sender;
    std::shared_ptr<std::atomic_bool> m_stop;
};

// A worker thread running one entry function. stop() guarantees that nothing
// the worker sends afterwards reaches the port; the thread itself ends when its
// current exchange returns (a blocking socket wait cannot be cut short) and
// cleans up after itself, so stopping never blocks the UI thread.
class WorkerThread final {
public:
    using Entry = std::function<void(WorkerContext &context)>;

    static std::shared_ptr<WorkerThread> start(const QString &name, Entry entry, MessagePort::Sender sender);
    ~WorkerThread();

    const QString &name() const { return m_name; }
    // False when the system could not start the thread: the entry never ran and never
    // will, so nothing it would have sent arrives. isFinished() is then true.
    bool started() const { return m_started; }
    void stop();
    bool isFinished() const;
    // For tests and shutdown (UI thread): waits up to timeoutMs for the thread to end, its
    // own exit included (it still signals the UI thread after the entry function returned).
    bool wait(int timeoutMs);

    // For the end of the program (UI thread): waits up to timeoutMs in all for every worker
    // thread still running to end. A worker stopped in the middle of a socket wait still
    // signals the UI thread when it ends, and must not do so while the application object
    // is being destroyed. False when some did not end in time.
    static bool waitForAll(int timeoutMs);

private:
    WorkerThread() = default;
    struct State;
    QString m_name;
    MessagePort::Sender m_sender;
    std::shared_ptr<std::atomic_bool> m_stop;
    std::shared_ptr<State> m_state;
    QPointer<QThread> m_thread; // null once the thread object has deleted itself
    bool m_started = true;
};
