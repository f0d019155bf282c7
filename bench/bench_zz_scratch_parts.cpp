// scratch: breakdown of one results message (deleted after use)
#include "db/hi_db_manager.h"
#include "db/machine_log_dao.h"
#include "db/scan_ip_dao.h"
#include "engine/scan_engine.h"
#include "engine/scan_entry_parser.h"
#include "model/machine_pool_model.h"
#include "model/machine_version_model.h"
#include "service/place_service.h"
#include "utils/hi_cache.h"
#include "utils/hi_json.h"
#include "utils/parse_machine_log_utils.h"
#include "miner_farm.h"
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonArray>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <cstdio>
// Returns the shortest of `reps` runs in milliseconds, since the minimum is the figure least
// disturbed by other load. The callable runs `reps` times, so its side effects repeat too.
template <typename F> double timeIt(F f, int reps = 20) {
    QElapsedTimer t; double best = 1e18;
    for (int r = 0; r < reps; ++r) { t.start(); f(); best = std::min(best, t.nsecsElapsed() / 1e6); }
    return best;
}
int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    // Test mode and the temporary directory come before any cache or database use, so that the
    // files written land in scratch storage.
    QStandardPaths::setTestModeEnabled(true);
    QTemporaryDir dir; QDir::setCurrent(dir.path());
    HiCache::setStorageDirectory(dir.path()); HiDBManager::setStorageDirectory(dir.path());
    // The range matches the loop below: 100 simulated miners, one reply entry each. The averages
    // further down divide by that same 100.
    MinerFarm farm; farm.addMiners("127.45.0.1-100"); farm.start();
    QStringList entries;
    for (int i = 1; i <= 100; ++i)
        entries << *ScanEngine::_pingAddress(ScanIpModel{std::nullopt, "p", "s", QString("127.45.0.%1").arg(i), 4028, {}, {}, {}});
    // The replies are unwrapped once, outside the timings, so each parser is measured alone. By
    // index, a list holds 0 estats, 1 version, 2 pools and 3 the address item.
    QList<QStringList> values;
    for (const QString &e : entries) {
        QJsonObject o = QJsonDocument::fromJson(e.toUtf8()).object();
        values << o.value("value").toVariant().toStringList();
    }
    qint64 bytes = 0; for (auto &e : entries) bytes += e.size();
    std::printf("avg entry %lld chars, estats %lld, pools %lld\n", bytes / 100, (qlonglong)values[0][0].size(), (qlonglong)values[0][2].size());
    // Both wrapper timings decode the same 100 entries; this one also includes the UTF-8
    // conversion and reading each array element as a string.
    std::printf("wrapper QJsonDocument: %.2f ms\n", timeIt([&] { for (auto &e : entries) { auto o = QJsonDocument::fromJson(e.toUtf8()).object(); auto v = o.value("value").toArray(); for (auto x : v) (void)x.toString(); } }));
    std::printf("wrapper HiJson: %.2f ms\n", timeIt([&] { for (auto &e : entries) (void)HiJson::decode(e); }));
    std::printf("estats parse: %.2f ms\n", timeIt([&] { for (auto &v : values) (void)ParseMachineLogUtils::parse(v[0]); }));
    std::printf("version: %.2f ms\n", timeIt([&] { for (auto &v : values) (void)MachineVersionModel::fromReply(v[1]); }));
    std::printf("pools: %.2f ms\n", timeIt([&] { for (auto &v : values) (void)MachinePoolModel::listFromReply(v[2]); }));
    // Decoding alone, on the same text as the line above: if pools took 3 ms and this 2 ms, about
    // 1 ms went into building the models.
    std::printf("pools HiJson only: %.2f ms\n", timeIt([&] { for (auto &v : values) (void)HiJson::decode(v[2]); }));
    std::printf("ip: %.2f ms\n", timeIt([&] { for (auto &v : values) { MachineLogModel m; ScanEntryParser::applyIpItem(m, v[3]); } }));
    ScanEntryParser parser("p", AbnormalClassifier());
    QList<MachineLogModel> rows;
    // Clearing inside the timed body leaves 100 rows after the last repetition instead of 2,000.
    // The timings below reuse those rows.
    std::printf("full parse: %.2f ms\n", timeIt([&] { rows.clear(); for (auto &e : entries) rows << *parser.parse(e); }));
    HiDBManager *db = HiDBManager::instance("machine_log_table");
    MachineLogDao dao(db);
    std::printf("toValueList: %.2f ms\n", timeIt([&] { for (auto &r : rows) (void)r.toValueList(); }));
    // The same 100 rows are saved in all 20 repetitions, so the best time may come from a repeated
    // save. Saving first also gives the page query below something to read.
    std::printf("save 100: %.2f ms\n", timeIt([&] { dao.saveBatchMachineLog(rows); }));
    std::printf("page 1 of 15: %.2f ms\n", timeIt([&] { (void)dao.getMachineLogList(1, 15); }));
    qint64 rowBytes = 0; for (auto &v : rows[0].toValueList()) rowBytes += v.toString().size();
    std::printf("row text chars %lld\n", rowBytes);
    return 0;
}
