/*
 * Reduces a command list to one kind of change, the commands that carry its expected values, and
 * whether a restart follows. Commands that match no branch leave the plan untouched.
 */
#include "engine/readback_plan.h"

#include "utils/hi_constant.h"

ReadbackPlan ReadbackPlan::fromCommands(const QStringList &cmdList)
{
    ReadbackPlan plan;
    for (const QString &command : cmdList) {
        // Each match overwrites the kind, so the last recognised command decides it.
        if (command.startsWith(HiConstant::CMD_SETPOOL_PREFIX)) {
            plan.kind = Kind::Pools;
            plan.commands << command;
        } else if (command.startsWith(ReadbackPlan::kWorkmodePrefix)) {
            plan.kind = Kind::WorkMode;
            plan.commands << command;
        } else if (command.startsWith(ReadbackPlan::kStaticPrefix)) {
            plan.kind = Kind::Static;
            plan.commands << command;
        } else if (command == HiConstant::CMD_SOFTOFF) {
            plan.kind = Kind::Sleep;
        } else if (command == HiConstant::CMD_LED_ON) {
            plan.kind = Kind::LedOn;
        } else if (command == HiConstant::CMD_LED_OFF) {
            plan.kind = Kind::LedOff;
        } else if (command == HiConstant::CMD_DHCP) {
            plan.kind = Kind::Dhcp;
        }
    }
    // Settled after the loop because it needs the kind: a setpool command followed by CMD_REBOOT
    // gives true, CMD_REBOOT alone gives false.
    plan.reboots = plan.isActive() && !cmdList.isEmpty() && cmdList.last() == HiConstant::CMD_REBOOT;
    return plan;
}

ReadbackPlan ReadbackPlan::wake()
{
    ReadbackPlan plan;
    plan.kind = Kind::Wake;
    plan.reboots = true;
    return plan;
}
