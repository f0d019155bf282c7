/*
 * Declares a record with one optional member for each name in a single macro list, and the ways to
 * turn it into a map, a positional value list or a line of text. The list is expanded here to
 * declare the members and again in machine_log_model.cpp to build the table of keys and member
 * pointers, so one edit reaches the struct, the keys, the conversions and the printing together.
 * Name, kind and position all matter: the name is the map key, the kind sets the C++ type, and the
 * position sets the binding order. The key lists are shared by all records and returned by
 * reference.
 */
#pragma once

#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <optional>

// The 114 fields of a miner's status record, in the order of the columns of
// tb_machine_log (which is also the order of the map form). INT(name) declares an
// integer field, TEXT(name) a text field. Add nothing here without a schema change.
#define TALLOW_MACHINE_LOG_FIELDS(INT, TEXT)                                                                           \
    INT(id)                                                                                                            \
    TEXT(placeId)                                                                                                      \
    TEXT(ip)                                                                                                           \
    TEXT(status)                                                                                                       \
    TEXT(when)                                                                                                         \
    TEXT(code)                                                                                                         \
    TEXT(ver)                                                                                                          \
    TEXT(dna)                                                                                                          \
    TEXT(memfree)                                                                                                      \
    TEXT(netfail)                                                                                                      \
    TEXT(systemstatu)                                                                                                  \
    TEXT(elapsed)                                                                                                      \
    TEXT(bootby)                                                                                                       \
    TEXT(lw)                                                                                                           \
    TEXT(mh)                                                                                                           \
    TEXT(dhw)                                                                                                          \
    TEXT(hw)                                                                                                           \
    TEXT(dh)                                                                                                           \
    TEXT(temp)                                                                                                         \
    TEXT(tmax)                                                                                                         \
    TEXT(tavg)                                                                                                         \
    TEXT(fan1)                                                                                                         \
    TEXT(fan2)                                                                                                         \
    TEXT(fan3)                                                                                                         \
    TEXT(fan4)                                                                                                         \
    TEXT(fanr)                                                                                                         \
    TEXT(vo)                                                                                                           \
    TEXT(ps)                                                                                                           \
    TEXT(pll0)                                                                                                         \
    TEXT(pll1)                                                                                                         \
    TEXT(pll2)                                                                                                         \
    TEXT(ghsspd)                                                                                                       \
    TEXT(dhspd)                                                                                                        \
    TEXT(ghsmm)                                                                                                        \
    TEXT(ghsavg)                                                                                                       \
    TEXT(wu)                                                                                                           \
    TEXT(freq)                                                                                                         \
    TEXT(led)                                                                                                          \
    TEXT(mghs)                                                                                                         \
    TEXT(mtmax)                                                                                                        \
    TEXT(mtavg)                                                                                                        \
    TEXT(ta)                                                                                                           \
    TEXT(core)                                                                                                         \
    TEXT(ping)                                                                                                         \
    TEXT(pows)                                                                                                         \
    TEXT(eeprom)                                                                                                       \
    TEXT(hashs)                                                                                                        \
    TEXT(pools)                                                                                                        \
    TEXT(softoff)                                                                                                      \
    TEXT(echu)                                                                                                         \
    TEXT(ecmm)                                                                                                         \
    TEXT(sf0)                                                                                                          \
    TEXT(sf1)                                                                                                          \
    TEXT(sf2)                                                                                                          \
    TEXT(pvtT0)                                                                                                        \
    TEXT(pvtT1)                                                                                                        \
    TEXT(pvtT2)                                                                                                        \
    TEXT(pvtV0)                                                                                                        \
    TEXT(pvtV1)                                                                                                        \
    TEXT(pvtV2)                                                                                                        \
    TEXT(mw)                                                                                                           \
    TEXT(mw0)                                                                                                          \
    TEXT(mw1)                                                                                                          \
    TEXT(mw2)                                                                                                          \
    TEXT(crc)                                                                                                          \
    TEXT(facopts0)                                                                                                     \
    TEXT(facopts1)                                                                                                     \
    TEXT(facopts2)                                                                                                     \
    TEXT(ataopts0)                                                                                                     \
    TEXT(ataopts1)                                                                                                     \
    TEXT(ataopts2)                                                                                                     \
    TEXT(adj)                                                                                                          \
    TEXT(cop)                                                                                                          \
    TEXT(mpo)                                                                                                          \
    TEXT(mvl)                                                                                                          \
    TEXT(atabd0)                                                                                                       \
    TEXT(atabd1)                                                                                                       \
    TEXT(atabd2)                                                                                                       \
    TEXT(workmode)                                                                                                     \
    INT(updateAt)                                                                                                      \
    TEXT(type)                                                                                                         \
    TEXT(fanstatus)                                                                                                    \
    TEXT(cgminer)                                                                                                      \
    TEXT(api)                                                                                                          \
    TEXT(stm8)                                                                                                         \
    TEXT(prod)                                                                                                         \
    TEXT(hwtype)                                                                                                       \
    TEXT(swtype)                                                                                                       \
    TEXT(version)                                                                                                      \
    TEXT(loader)                                                                                                       \
    TEXT(mac)                                                                                                          \
    TEXT(upapi)                                                                                                        \
    TEXT(pool1Url)                                                                                                     \
    TEXT(pool2Url)                                                                                                     \
    TEXT(pool3Url)                                                                                                     \
    TEXT(pool1Accepted)                                                                                                \
    TEXT(pool2Accepted)                                                                                                \
    TEXT(pool3Accepted)                                                                                                \
    TEXT(pool1Rejected)                                                                                                \
    TEXT(pool2Rejected)                                                                                                \
    TEXT(pool3Rejected)                                                                                                \
    TEXT(pool1Stale)                                                                                                   \
    TEXT(pool2Stale)                                                                                                   \
    TEXT(pool3Stale)                                                                                                   \
    TEXT(pool1LastShareTime)                                                                                           \
    TEXT(pool2LastShareTime)                                                                                           \
    TEXT(pool3LastShareTime)                                                                                           \
    INT(pool1StratumActive)                                                                                            \
    INT(pool2StratumActive)                                                                                            \
    INT(pool3StratumActive)                                                                                            \
    TEXT(ipProtocol)                                                                                                   \
    TEXT(mask)                                                                                                         \
    TEXT(gateway)                                                                                                      \
    TEXT(execType)

// The status record of one miner as the last scan saw it, and one row of
// tb_machine_log. Every field is optional; texts hold the miner's own wording.
// An item the parser did not find is an empty (non-null) text, so it is stored as ''
// rather than NULL.
struct MachineLogModel {
// Turns an INT entry into a 64-bit member, so INT(id) becomes std::optional<qint64> id. The
// optional keeps absent apart from zero: a pool1StratumActive of 0 was given a value, an empty one
// was not, and the two compare unequal. Members start out empty, so a default-constructed record
// has no id until someone sets it. The type has to stay the same as in IntMember below, because
// the field table stores the member's address in a pointer of that type; changing just one of the
// two stops the build. The semicolon is part of this macro, since the list entries carry none.
#define TALLOW_MLM_DECLARE_INT(name) std::optional<qint64> name;
// TEXT(ip) becomes std::optional<QString> ip, which has three states: no value, an empty text and
// a text with content. A has_value() test passes for the empty text too, so code that needs
// content must also check isEmpty(); value_or(QString()) merges the first two states when the
// difference does not matter. Readings kept here are texts even where they look like numbers, and
// comparing them with < goes by characters: "100" comes before "99" because '1' is less than '9'.
// Convert them before any arithmetic or numeric ordering. The type must match TextMember below.
#define TALLOW_MLM_DECLARE_TEXT(name) std::optional<QString> name;
    // Expands to the member declarations, from id down to execType: five integers and 109 texts.
    // The members have the list's order, so inserting a name in the middle also shifts any
    // positional brace initialisation of this struct. A name has to be a valid C++ identifier,
    // occur once, and differ from the member functions, such as keys or toString. The two helper
    // macros are undefined straight afterwards and do not reach the including files; the list
    // macro stays defined because machine_log_model.cpp expands it with helpers of its own. The
    // members are public and plain, so nothing checks a value when it is assigned.
    TALLOW_MACHINE_LOG_FIELDS(TALLOW_MLM_DECLARE_INT, TALLOW_MLM_DECLARE_TEXT)
#undef TALLOW_MLM_DECLARE_INT
#undef TALLOW_MLM_DECLARE_TEXT

    using TextMember = std::optional<QString> MachineLogModel::*;
    using IntMember = std::optional<qint64> MachineLogModel::*;

    // Written out as a number and not derived from the list, so that it acts as a cross-check: a
    // static_assert in machine_log_model.cpp counts the list and stops the build on a difference.
    // One more name makes the count 115, and this number has to become 115 in the same change.
    // Dropping one name and adding another keeps 114 and passes, so the check covers the count but
    // not names or order. toValueList() reserves this many slots and returns this many values, so
    // a statement that binds them by position needs as many placeholders. Being constexpr, it can
    // also size arrays.
    static constexpr int fieldCount = 114;

    // The keys of the map form = the column names of tb_machine_log, in column order.
    static const QStringList &keys();
    // The keys whose values are integers (id, updateAt, pool1..3StratumActive); all
    // others are texts.
    static const QStringList &integerKeys();
    // The match is exact and case-sensitive: "updateAt" gives true, "updateat" gives false. A
    // false answer covers text keys as well as keys this record does not have, so a caller that
    // must tell those apart also asks textMember(). For "ip" the two give false and a pointer, for
    // "id" true and nullptr, and for a key outside the list false and nullptr. The answer comes
    // from the field table and not from a record's values, so no object is needed and an absent
    // integer field still counts as an integer key. The lookup is a linear search through five
    // entries.
    static bool isIntegerKey(const QString &key);
    // The text field stored under key, or nullptr when key is not a text field.
    static TextMember textMember(const QString &key);

    // Reads every field from its key. A missing key or a null value leaves the field
    // absent. Accepts the values of a SQLite row (qlonglong, QString, null).
    static MachineLogModel fromJson(const QVariantMap &map);
    // All 114 keys; an absent field is a null QVariant (id null lets the database
    // assign it on insert).
    QVariantMap toJson() const;
    // The field values in key order (null for absent): ready for positional binding.
    QVariantList toValueList() const;
    // "MachineLogModel{id: null, placeId: ..., ...}" in key order.
    QString toString() const;

    // Compares the members in declaration order and stops at the first difference. id and updateAt
    // take part, so two rows with the same readings but different ids are unequal; to find out
    // whether only the readings changed, give copies the same id and updateAt first. Two absent
    // fields are equal, while an absent text and an empty one differ. Between two present texts,
    // QString treats null and empty as equal, and otherwise the characters decide: "12" and "12.0"
    // differ. The defaulted form needs C++20, provides != as well, and takes in new list entries
    // without an edit here.
    bool operator==(const MachineLogModel &) const = default;
};
