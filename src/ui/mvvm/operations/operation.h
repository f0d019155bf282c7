#pragma once

#include <QString>

#include <optional>

// The batch operations of the home screens' action buttons. The direct ones run on the
// selected miners at once; the others open their sheet first (the form of the operation).
// Each keeps the code its button carries ("1" … "12") only at the edges: the button list
// and the log.
enum class Operation {
    LedOn,
    LedOff,
    Reboot,
    ChangeIp,
    SwitchMode,
    SendCommand,
    ChangePool,
    Dhcp,
    Upgrade,
    Static,
    Sleep,
    Wake,
};

namespace Operations {

// The button code of an operation ("1" LED on … "12" wake) and back; none for an unknown code.
QString code(Operation operation);
std::optional<Operation> fromCode(const QString &code);
// The operation's name, a translation key ("开灯"): its button, its progress and its summary.
QString titleKey(Operation operation);
// Whether the operation opens a sheet (its form) before it runs.
bool hasSheet(Operation operation);

} // namespace Operations
