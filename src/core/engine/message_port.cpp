#include "engine/message_port.h"

#include "utils/logger.h"

#include <QMetaObject>
#include <QMutex>
#include <QMutexLocker>
#include <QPointer>
#include <QSet>

#include <deque>
#include <exception>

struct MessagePort::Shared {
    QMutex mutex;
    QPointer<MessagePort> port;
    std::deque<std::pair<int, Message>> queue;
    QSet<int> stopped;
    int nextId = 0;
    bool closed = false;
    bool drainScheduled = false;
};

bool MessagePort::Sender::send(const Message &message) const
{
    if (!m_shared)
        return false;
    QMutexLocker lock(&m_shared->mutex);
    if (m_shared->closed || m_shared->stopped.contains(m_id) || !m_shared->port)
        return false;
    m_shared->queue.emplace_back(m_id, message);
    if (!m_shared->drainScheduled) {
        m_shared->drainScheduled = true;
        QMetaObject::invokeMethod(m_shared->port.data(), "drain", Qt::QueuedConnection);
    }
    return true;
}

void MessagePort::Sender::stop() const
{
    if (!m_shared)
        return;
    QMutexLocker lock(&m_shared->mutex);
    m_shared->stopped.insert(m_id);
}

bool MessagePort::Sender::isStopped() const
{
    if (!m_shared)
        return true;
    QMutexLocker lock(&m_shared->mutex);
    return m_shared->closed || m_shared->stopped.contains(m_id);
}

MessagePort::MessagePort(QObject *parent) : QObject(parent), m_shared(std::make_shared<Shared>())
{
    m_shared->port = this;
}

MessagePort::~MessagePort()
{
    close();
}

MessagePort::Sender MessagePort::sender()
{
    Sender s;
    s.m_shared = m_shared;
    QMutexLocker lock(&m_shared->mutex);
    s.m_id = m_shared->nextId++;
    return s;
}

void MessagePort::setHandler(Handler handler)
{
    m_handler = std::move(handler);
    QMutexLocker lock(&m_shared->mutex);
    if (!m_shared->queue.empty() && !m_shared->drainScheduled) {
        m_shared->drainScheduled = true;
        QMetaObject::invokeMethod(this, "drain", Qt::QueuedConnection);
    }
}

void MessagePort::close()
{
    QMutexLocker lock(&m_shared->mutex);
    m_shared->closed = true;
    m_shared->queue.clear();
}

bool MessagePort::isClosed() const
{
    QMutexLocker lock(&m_shared->mutex);
    return m_shared->closed;
}

int MessagePort::pendingCount() const
{
    QMutexLocker lock(&m_shared->mutex);
    return int(m_shared->queue.size());
}

void MessagePort::drain()
{
    // One message per event-loop pass, so input and painting interleave with a
    // long run of results; the stop and close marks are re-checked each time,
    // since the handler itself may stop senders or close the port.
    Message message;
    bool have = false;
    {
        QMutexLocker lock(&m_shared->mutex);
        while (m_handler && !m_shared->closed && !m_shared->queue.empty()) {
            auto [id, msg] = std::move(m_shared->queue.front());
            m_shared->queue.pop_front();
            if (m_shared->stopped.contains(id))
                continue;
            message = std::move(msg);
            have = true;
            break;
        }
        if (!have) {
            m_shared->drainScheduled = false;
            return;
        }
    }
    // The handler may delete this port (a run that ends tears down its port), so what the
    // rest of this pass needs is held here; and an exception must not unwind through the
    // event loop, which would also leave the port stalled with drainScheduled set.
    const std::shared_ptr<Shared> shared = m_shared;
    const QPointer<MessagePort> self(this);
    const Handler handler = m_handler;
    try {
        handler(message);
    } catch (const std::exception &e) {
        Logger::log(QStringLiteral("消息处理出现异常 - ") + QString::fromUtf8(e.what()));
    } catch (...) {
        Logger::log(QStringLiteral("消息处理出现异常"));
    }

    QMutexLocker lock(&shared->mutex);
    if (self && m_handler && !shared->closed && !shared->queue.empty())
        QMetaObject::invokeMethod(this, "drain", Qt::QueuedConnection);
    else
        shared->drainScheduled = false;
}
