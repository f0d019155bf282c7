#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// What the operator reads about each field of a miner's status record: the group it belongs
// to, its label (a translation key, or the miner's own tag where that is the name operators
// know), and how its value is shown. Used by the detail views of both layouts.
class MachineFieldCatalog final {
public:
    enum class Group { Identity, Performance, Thermal, Power, Pools, Network, Other };

    // How a value reads.
    enum class Kind {
        Text,        // as stored
        Hashrate,    // GH/s, digits grouped
        Temperature, // stored in °C, shown in the chosen unit
        Rpm,         // fan speed
        Percent,     // "%" added unless the miner wrote it
        Megahertz,
        Count,       // digits grouped, no unit
        Timestamp,   // milliseconds since the epoch, local date and time
        UnixSeconds, // seconds since the epoch; 0 or a small number is shown as it is
        Duration,    // the uptime as stored ("02:45:56"), read as days, hours, minutes
        Protocol,    // "D" DHCP, "S" static
        WorkMode,    // "0", "1", "2"
        Flag,        // "1" yes, "0" no
        Abnormality, // "1" pool, "2" temperature
    };

    struct Field {
        QString key;
        Group group = Group::Other;
        QString label;           // translation key, or the fixed text
        bool translated = false; // whether the label goes through the translation table
        Kind kind = Kind::Text;
        int number = 0; // the "@n" of a label shared by numbered fields (pools 1-3, fans 1-4)
    };

    // The groups in the order a detail shows them.
    static QList<Group> groups();
    // The translation key of a group's title.
    static QString groupKey(Group group);
    // A field of the record; an unknown key reads as a text of the "other" group, labelled
    // with the key itself, so nothing a record carries is left out.
    static Field field(const QString &key);
    // Whether the key has an entry of its own (else field() makes one up).
    static bool contains(const QString &key);
    // The keys given, sorted by group and, within a group, in the catalogue's order (unknown
    // keys last, in the order given).
    static QStringList ordered(const QStringList &keys);
    // The label in the current language.
    static QString label(const QString &key);
};
