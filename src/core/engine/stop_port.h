#pragma once

#include <QMetaType>
#include <QString>

#include <atomic>
#include <memory>

// The stop channel of one LED watch worker. The worker makes it and hands it to the UI
// thread (a kind-2 message); the UI thread sends "stop" through it, and the worker sees
// that before its next poll. Safe from any thread.
class StopPort final {
public:
    explicit StopPort(QString workerName);

    // "stop" ends the watch and closes the port; anything else, or anything after the
    // port is closed, is ignored.
    void send(const QString &message);
    bool isOver() const { return m_over.load(); }
    const QString &workerName() const { return m_workerName; }

    static constexpr QLatin1StringView kStop{"stop"};

private:
    QString m_workerName;
    std::atomic_bool m_over{false};
};

using StopPortHandle = std::shared_ptr<StopPort>;
Q_DECLARE_METATYPE(StopPortHandle)
