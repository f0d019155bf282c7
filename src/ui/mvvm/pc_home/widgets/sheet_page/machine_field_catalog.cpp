/*
 * Tells how each field key of a status row is presented: its group, its label, the kind of its
 * value and its place in the order. The kEntries table is the single source, and a hash built from
 * it on first use finds an entry by key. field() answers from the table or makes up a plain text
 * entry for an unknown key; ordered() and label() build on that answer. Nothing changes once the
 * hash is built, so the calls may come in any order.
 */
#include "mvvm/pc_home/widgets/sheet_page/machine_field_catalog.h"

#include "i18n/tr.h"

#include <QHash>

#include <algorithm>
#include <iterator>

namespace {

using Group = MachineFieldCatalog::Group;
using Kind = MachineFieldCatalog::Kind;

// One row of the table. Its position is meaningful: within a group, fields are listed in the order
// of their rows, so moving a row moves the field on screen.
struct Entry {
    const char *key;
    Group group;
    const char *label;
    // True when `label` is a key for Tr::t, false when it is the finished text, such as "DNA", to
    // be shown alike in every language.
    bool translated;
    Kind kind;
    // Tells apart fields that share one label key, such as 1 to 4 for the fans and 1 to 3 for the
    // pools; label() passes it on as "n". Entries without a counterpart hold 0.
    int number;
};

// In the order a detail lists them. Items whose meaning the miner does not document keep
// its own tag as their label: that is what the operator finds in the raw reply.
constexpr Entry kEntries[] = {
    // identity
    {"dna", Group::Identity, "DNA", false, Kind::Text, 0},
    {"type", Group::Identity, "字段型号", true, Kind::Text, 0},
    {"ver", Group::Identity, "字段固件版本", true, Kind::Text, 0},
    {"version", Group::Identity, "字段软件版本", true, Kind::Text, 0},
    {"prod", Group::Identity, "字段产品", true, Kind::Text, 0},
    {"hwtype", Group::Identity, "字段硬件类型", true, Kind::Text, 0},
    {"swtype", Group::Identity, "字段软件类型", true, Kind::Text, 0},
    {"cgminer", Group::Identity, "字段挖矿程序版本", true, Kind::Text, 0},
    {"api", Group::Identity, "字段API版本", true, Kind::Text, 0},
    {"upapi", Group::Identity, "字段升级接口版本", true, Kind::Text, 0},
    {"stm8", Group::Identity, "字段STM8版本", true, Kind::Text, 0},
    {"loader", Group::Identity, "字段引导程序版本", true, Kind::Text, 0},
    {"updateAt", Group::Identity, "扫描时间", true, Kind::Timestamp, 0},
    {"status", Group::Identity, "字段回复状态", true, Kind::Text, 0},
    {"when", Group::Identity, "字段回复时间", true, Kind::UnixSeconds, 0},
    {"code", Group::Identity, "字段回复代码", true, Kind::Text, 0},
    {"execType", Group::Identity, "字段异常", true, Kind::Abnormality, 0},
    {"led", Group::Identity, "字段定位灯", true, Kind::Flag, 0},
    {"placeId", Group::Identity, "字段场地编号", true, Kind::Text, 0},
    {"id", Group::Identity, "字段记录编号", true, Kind::Text, 0},
    // performance
    {"ghsspd", Group::Performance, "当前算力", true, Kind::Hashrate, 0},
    {"ghsavg", Group::Performance, "字段平均算力", true, Kind::Hashrate, 0},
    {"ghsmm", Group::Performance, "GHSmm", false, Kind::Hashrate, 0},
    {"mghs", Group::Performance, "字段各板算力", true, Kind::Hashrate, 0},
    {"workmode", Group::Performance, "工作模式", true, Kind::WorkMode, 0},
    {"elapsed", Group::Performance, "运行时长", true, Kind::Duration, 0},
    {"systemstatu", Group::Performance, "字段系统状态", true, Kind::Text, 0},
    {"softoff", Group::Performance, "字段休眠", true, Kind::Text, 0},
    {"bootby", Group::Performance, "字段重启原因", true, Kind::Text, 0},
    {"freq", Group::Performance, "字段频率", true, Kind::Megahertz, 0},
    {"hw", Group::Performance, "字段硬件错误", true, Kind::Count, 0},
    {"dhw", Group::Performance, "DHW", false, Kind::Text, 0},
    {"dh", Group::Performance, "DH", false, Kind::Text, 0},
    {"dhspd", Group::Performance, "DHspd", false, Kind::Text, 0},
    {"wu", Group::Performance, "WU", false, Kind::Text, 0},
    {"lw", Group::Performance, "LW", false, Kind::Text, 0},
    {"mh", Group::Performance, "MH", false, Kind::Text, 0},
    {"pll0", Group::Performance, "PLL0", false, Kind::Text, 0},
    {"pll1", Group::Performance, "PLL1", false, Kind::Text, 0},
    {"pll2", Group::Performance, "PLL2", false, Kind::Text, 0},
    {"core", Group::Performance, "Core", false, Kind::Text, 0},
    {"hashs", Group::Performance, "HASHS", false, Kind::Text, 0},
    {"memfree", Group::Performance, "字段可用内存", true, Kind::Text, 0},
    // temperatures and fans
    {"temp", Group::Thermal, "环境温度", true, Kind::Temperature, 0},
    {"tmax", Group::Thermal, "字段算力板最高温度", true, Kind::Temperature, 0},
    {"tavg", Group::Thermal, "字段算力板平均温度", true, Kind::Temperature, 0},
    {"mtmax", Group::Thermal, "字段芯片最高温度", true, Kind::Temperature, 0},
    {"mtavg", Group::Thermal, "字段芯片平均温度", true, Kind::Temperature, 0},
    {"ta", Group::Thermal, "字段目标温度", true, Kind::Temperature, 0},
    {"fan1", Group::Thermal, "字段风扇转速", true, Kind::Rpm, 1},
    {"fan2", Group::Thermal, "字段风扇转速", true, Kind::Rpm, 2},
    {"fan3", Group::Thermal, "字段风扇转速", true, Kind::Rpm, 3},
    {"fan4", Group::Thermal, "字段风扇转速", true, Kind::Rpm, 4},
    {"fanr", Group::Thermal, "字段风扇占空比", true, Kind::Percent, 0},
    {"fanstatus", Group::Thermal, "风扇状态", true, Kind::Text, 0},
    {"pvtT0", Group::Thermal, "PVT_T0", false, Kind::Text, 0},
    {"pvtT1", Group::Thermal, "PVT_T1", false, Kind::Text, 0},
    {"pvtT2", Group::Thermal, "PVT_T2", false, Kind::Text, 0},
    // power
    {"ps", Group::Power, "电源状态", true, Kind::Text, 0},
    {"vo", Group::Power, "Vo", false, Kind::Text, 0},
    {"pows", Group::Power, "POWS", false, Kind::Text, 0},
    {"mpo", Group::Power, "MPO", false, Kind::Text, 0},
    {"mvl", Group::Power, "MVL", false, Kind::Text, 0},
    {"pvtV0", Group::Power, "PVT_V0", false, Kind::Text, 0},
    {"pvtV1", Group::Power, "PVT_V1", false, Kind::Text, 0},
    {"pvtV2", Group::Power, "PVT_V2", false, Kind::Text, 0},
    // pools
    {"pool1Url", Group::Pools, "字段矿池地址", true, Kind::Text, 1},
    {"pool1StratumActive", Group::Pools, "字段矿池在用", true, Kind::Flag, 1},
    {"pool1Accepted", Group::Pools, "字段矿池接受", true, Kind::Count, 1},
    {"pool1Rejected", Group::Pools, "字段矿池拒绝", true, Kind::Count, 1},
    {"pool1Stale", Group::Pools, "字段矿池过期", true, Kind::Count, 1},
    {"pool1LastShareTime", Group::Pools, "字段矿池最后提交", true, Kind::UnixSeconds, 1},
    {"pool2Url", Group::Pools, "字段矿池地址", true, Kind::Text, 2},
    {"pool2StratumActive", Group::Pools, "字段矿池在用", true, Kind::Flag, 2},
    {"pool2Accepted", Group::Pools, "字段矿池接受", true, Kind::Count, 2},
    {"pool2Rejected", Group::Pools, "字段矿池拒绝", true, Kind::Count, 2},
    {"pool2Stale", Group::Pools, "字段矿池过期", true, Kind::Count, 2},
    {"pool2LastShareTime", Group::Pools, "字段矿池最后提交", true, Kind::UnixSeconds, 2},
    {"pool3Url", Group::Pools, "字段矿池地址", true, Kind::Text, 3},
    {"pool3StratumActive", Group::Pools, "字段矿池在用", true, Kind::Flag, 3},
    {"pool3Accepted", Group::Pools, "字段矿池接受", true, Kind::Count, 3},
    {"pool3Rejected", Group::Pools, "字段矿池拒绝", true, Kind::Count, 3},
    {"pool3Stale", Group::Pools, "字段矿池过期", true, Kind::Count, 3},
    {"pool3LastShareTime", Group::Pools, "字段矿池最后提交", true, Kind::UnixSeconds, 3},
    {"pools", Group::Pools, "POOLS", false, Kind::Text, 0},
    // network
    {"ip", Group::Network, "IP", false, Kind::Text, 0},
    {"mac", Group::Network, "MAC", false, Kind::Text, 0},
    {"ipProtocol", Group::Network, "字段地址分配", true, Kind::Protocol, 0},
    {"mask", Group::Network, "掩码", true, Kind::Text, 0},
    {"gateway", Group::Network, "网关", true, Kind::Text, 0},
    {"netfail", Group::Network, "字段网络故障", true, Kind::Text, 0},
    {"ping", Group::Network, "PING", false, Kind::Text, 0},
    // other: diagnostic items, shown as the miner names them
    {"echu", Group::Other, "ECHU", false, Kind::Text, 0},
    {"ecmm", Group::Other, "ECMM", false, Kind::Text, 0},
    {"crc", Group::Other, "CRC", false, Kind::Text, 0},
    {"eeprom", Group::Other, "EEPROM", false, Kind::Text, 0},
    {"sf0", Group::Other, "SF0", false, Kind::Text, 0},
    {"sf1", Group::Other, "SF1", false, Kind::Text, 0},
    {"sf2", Group::Other, "SF2", false, Kind::Text, 0},
    {"mw", Group::Other, "MW", false, Kind::Text, 0},
    {"mw0", Group::Other, "MW0", false, Kind::Text, 0},
    {"mw1", Group::Other, "MW1", false, Kind::Text, 0},
    {"mw2", Group::Other, "MW2", false, Kind::Text, 0},
    {"adj", Group::Other, "ADJ", false, Kind::Text, 0},
    {"cop", Group::Other, "COP", false, Kind::Text, 0},
    {"facopts0", Group::Other, "FACOPTS0", false, Kind::Text, 0},
    {"facopts1", Group::Other, "FACOPTS1", false, Kind::Text, 0},
    {"facopts2", Group::Other, "FACOPTS2", false, Kind::Text, 0},
    {"ataopts0", Group::Other, "ATAOPTS0", false, Kind::Text, 0},
    {"ataopts1", Group::Other, "ATAOPTS1", false, Kind::Text, 0},
    {"ataopts2", Group::Other, "ATAOPTS2", false, Kind::Text, 0},
    {"atabd0", Group::Other, "ATABD0", false, Kind::Text, 0},
    {"atabd1", Group::Other, "ATABD1", false, Kind::Text, 0},
    {"atabd2", Group::Other, "ATABD2", false, Kind::Text, 0},
};

// Maps a field key to its position in kEntries. The position serves both to fetch the entry and as
// the sort rank in ordered().
struct Index {
    QHash<QString, int> position;
};

const Index &index()
{
    // Built on the first call and kept for the life of the program; C++ guarantees that a local
    // static is initialised once, even if several threads arrive together.
    static const Index built = [] {
        Index i;
        // Each key should occur once in the table: insert replaces an earlier position, so a
        // repeated key would answer with its last row.
        for (int n = 0; n < int(std::size(kEntries)); ++n)
            i.position.insert(QString::fromLatin1(kEntries[n].key), n);
        return i;
    }();
    return built;
}

} // namespace

// The order here is the order of the groups on screen. ordered() collects keys only for the groups
// in this list, so a new group must be added here too, or its fields would vanish from the result.
QList<MachineFieldCatalog::Group> MachineFieldCatalog::groups()
{
    return {Group::Identity, Group::Performance, Group::Thermal, Group::Power,
            Group::Pools,    Group::Network,     Group::Other};
}

// Returns a translation key, not display text; callers pass it through Tr::t, as
// DetailContent::_retranslate does.
QString MachineFieldCatalog::groupKey(Group group)
{
    switch (group) {
    case Group::Identity:
        return QStringLiteral("字段组基本信息");
    case Group::Performance:
        return QStringLiteral("字段组性能");
    case Group::Thermal:
        return QStringLiteral("字段组温度与风扇");
    case Group::Power:
        return QStringLiteral("字段组电源");
    case Group::Pools:
        return QStringLiteral("字段组矿池");
    case Group::Network:
        return QStringLiteral("字段组网络");
    case Group::Other:
        // Leaves the switch to share the final return, which also covers a number cast to Group
        // that matches no enumerator.
        break;
    }
    return QStringLiteral("字段组其他");
}

// Never fails: every key gets a usable description, so callers need not check contains() first.
MachineFieldCatalog::Field MachineFieldCatalog::field(const QString &key)
{
    const auto it = index().position.constFind(key);
    // An unknown key, for instance one newly added to the model, lands in Group::Other with the
    // key itself as an untranslated label and its value treated as text. It stays visible until it
    // gets a row in the table.
    if (it == index().position.constEnd())
        return Field{key, Group::Other, key, false, Kind::Text, 0};
    const Entry &e = kEntries[*it];
    // Labels contain Chinese text and are decoded as UTF-8, whereas the keys are plain ASCII, for
    // which the Latin-1 decoding in index() is enough.
    return Field{key, e.group, QString::fromUtf8(e.label), e.translated, e.kind, e.number};
}

bool MachineFieldCatalog::contains(const QString &key)
{
    return index().position.contains(key);
}

// Goes through the keys once per group and appends each group's matches sorted by table position.
// The keys "x9", "ip", "crc", "dna" come out as "dna", "ip", "crc", "x9": identity, then network,
// then the other group, where the unlisted "x9" follows the listed "crc". No key is dropped, and a
// key given twice comes out twice.
QStringList MachineFieldCatalog::ordered(const QStringList &keys)
{
    QStringList result;
    const QList<Group> all = groups();
    for (Group group : all) {
        QList<std::pair<int, QString>> inGroup;
        // Ranks for unlisted keys start just past the last table position and count up, so they
        // sort behind all listed keys of the group and keep the order in which they were passed.
        int unknown = int(std::size(kEntries));
        for (const QString &key : keys) {
            // Since field() puts unlisted keys in Group::Other, they are picked up there and in no
            // other group.
            if (field(key).group != group)
                continue;
            const auto it = index().position.constFind(key);
            inGroup.append({it == index().position.constEnd() ? unknown++ : *it, key});
        }
        // Compares positions alone. Equal positions arise only from a repeated key, so the result
        // is fully determined by the table and the input.
        std::stable_sort(inGroup.begin(), inGroup.end(),
                         [](const auto &a, const auto &b) { return a.first < b.first; });
        for (const auto &entry : std::as_const(inGroup))
            result << entry.second;
    }
    return result;
}

// Gives the display text in the current language, so a caller that keeps it must ask again after a
// language change, as DetailFieldLine::retranslate does.
QString MachineFieldCatalog::label(const QString &key)
{
    const Field f = field(key);
    // Returned as it stands, without a lookup: "mac" gives "MAC", and an unlisted key gives
    // itself.
    if (!f.translated)
        return f.label;
    // "fan2" and "fan3" use the same translation key and differ only in "n", which is "2" for one
    // and "3" for the other. Unnumbered fields pass "0", so their translations should not use the
    // placeholder.
    return Tr::t(f.label, {{QStringLiteral("n"), QString::number(f.number)}});
}
