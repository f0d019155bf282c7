#pragma once

#include <QObject>
#include <QVariantList>

#include <functional>
#include <memory>

// The one road from worker threads back to the UI thread. Workers send
// [kind, payload] lists through a Sender (thread-safe, copyable); the port
// delivers them to its handler on the thread it lives on, one at a time, in
// arrival order. Messages that arrive before a handler is installed wait.
// After close(), or after a sender is stopped, its later messages are dropped.
class MessagePort final : public QObject {
    Q_OBJECT
public:
    using Message = QVariantList;
    using Handler = std::function<void(const Message &)>;

    struct Shared;

    class Sender {
    public:
        Sender() = default;
        // Queues a copy of the message; does nothing once the port is closed or
        // this sender was stopped. Returns whether the message was accepted.
        bool send(const Message &message) const;
        // From now on every message of this sender (and of its copies) is dropped,
        // including those already queued but not yet delivered.
        void stop() const;
        bool isStopped() const;

    private:
        friend class MessagePort;
        std::shared_ptr<Shared> m_shared;
        int m_id = -1;
    };

    explicit MessagePort(QObject *parent = nullptr);
    ~MessagePort() override;

    // A new sending end with its own identity, so it can be stopped on its own.
    Sender sender();
    void setHandler(Handler handler);
    void close();
    bool isClosed() const;
    int pendingCount() const;

private:
    Q_INVOKABLE void drain();

    std::shared_ptr<Shared> m_shared;
    Handler m_handler;
};
