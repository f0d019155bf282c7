#pragma once

#include <QString>

#include <stdexcept>

// Raised by the simulated farm for a request it cannot serve: an address outside the
// loopback range, a malformed range, a port already taken, too few file descriptors.
class MinerSimError : public std::runtime_error {
public:
    explicit MinerSimError(const QString &message) : std::runtime_error(message.toStdString()) {}

    QString message() const { return QString::fromUtf8(what()); }
};
