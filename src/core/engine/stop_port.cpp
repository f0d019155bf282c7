/*
 * Closes the port on the first "stop"; the atomic exchange lets one of several concurrent senders
 * log it.
 */
#include "engine/stop_port.h"

#include "utils/logger.h"

StopPort::StopPort(QString workerName) : m_workerName(std::move(workerName)) {}

void StopPort::send(const QString &message)
{
    if (message != kStop)
        return;
    if (m_over.exchange(true))
        return; // already closed
    Logger::log(m_workerName + QStringLiteral(" 收到停止指令 isOver = [true]"));
}
