/*
 * Translates between operations, their button codes and their titles, and tells which operations
 * need a sheet. One table serves both directions of the code, and a title is found by looking up
 * that code in the button list, so the three stay consistent through the table.
 */
#include "mvvm/operations/operation.h"

#include "model/kv.h"
#include "utils/hi_constant.h"

#include <array>
#include <utility>

namespace {

// An operation without a row here has an empty code. The array size is written out and has to grow
// with a new row.
constexpr std::array<std::pair<Operation, int>, 12> kCodes{{
    {Operation::LedOn, 1},
    {Operation::LedOff, 2},
    {Operation::Reboot, 3},
    {Operation::ChangeIp, 4},
    {Operation::SwitchMode, 5},
    {Operation::SendCommand, 6},
    {Operation::ChangePool, 7},
    {Operation::Dhcp, 8},
    {Operation::Upgrade, 9},
    {Operation::Static, 10},
    {Operation::Sleep, 11},
    {Operation::Wake, 12},
}};

} // namespace

QString Operations::code(Operation operation)
{
    for (const auto &[op, number] : kCodes) {
        if (op == operation)
            return QString::number(number);
    }
    return {};
}

std::optional<Operation> Operations::fromCode(const QString &code)
{
    bool ok = false;
    const int number = code.toInt(&ok);
    for (const auto &[op, value] : kCodes) {
        // Comparing the number's text with the input accepts one spelling per code: "7" is found,
        // while "07" also parses to 7 but is refused.
        if (ok && value == number && QString::number(value) == code)
            return op;
    }
    return std::nullopt;
}

QString Operations::titleKey(Operation operation)
{
    const QString wanted = code(operation);
    for (const KeyValueModel &button : HiConstant::buttonListTxt()) {
        if (button.key == wanted)
            return button.value.toString();
    }
    // Reached when the button list holds no entry with this code.
    return {};
}

bool Operations::hasSheet(Operation operation)
{
    switch (operation) {
    case Operation::ChangeIp:
    case Operation::SwitchMode:
    case Operation::SendCommand:
    case Operation::ChangePool:
    case Operation::Upgrade:
        return true;
    default:
        return false;
    }
}
