#pragma once

#include <QString>

#include <stdexcept>

// The program's one exception type. Readers of miner replies and of stored records
// throw it for input they cannot make sense of; every operation catches it at its
// outer level, logs its text after a Chinese context message and goes on.
class HiError : public std::runtime_error {
public:
    explicit HiError(const QString &message) : std::runtime_error(message.toStdString()) {}

    QString message() const { return QString::fromUtf8(what()); }
};

// The text of any caught exception, for a log line or an alert.
inline QString errorText(const std::exception &e)
{
    return QString::fromUtf8(e.what());
}
