#pragma once

#include <QString>
#include <QStringList>

// What a batch operation changes on a miner, read from its command list, so the miner can be
// asked afterwards whether the change is in force (ReadbackVerifier). The commands stay
// templates: placeholders are filled per miner when the reply is judged.
struct ReadbackPlan {
    enum class Kind {
        None,     // nothing to read back (reboot, raw command, firmware)
        Pools,    // the three pool slots
        WorkMode, // the work mode (a power level is not reported back: the mode is judged)
        Sleep,
        Wake,
        LedOn,
        LedOff,
        Dhcp,
        Static, // static address, mask and gateway; the new address when the change moves the miner
    };

    // How the static-address command starts ("ascset|0,ip,static,<ip>,<mask>,<gateway>,...").
    static inline const QString kStaticPrefix = QStringLiteral("ascset|0,ip,static,");
    // How the work-mode command starts ("ascset|0,workmode,<mode>...").
    static inline const QString kWorkmodePrefix = QStringLiteral("ascset|0,workmode,");

    Kind kind = Kind::None;
    // The list ends with a reboot: the miner is judged only once it has restarted.
    bool reboots = false;
    // The commands that carry the expected values (setpool, workmode, ip static).
    QStringList commands;

    bool isActive() const { return kind != Kind::None; }

    // The plan of a command list; a reboot-only list gives None (see wake()).
    static ReadbackPlan fromCommands(const QStringList &cmdList);
    // Wake is a bare reboot of a sleeping miner: judged by its sleep flag after the restart.
    static ReadbackPlan wake();
};
