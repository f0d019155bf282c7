/*
 * Fetches a fresh state of one miner and saves it over a known row. getNewMachineDetail sends _ask
 * to a pool thread; when its watcher finishes, _store merges the replies into one record,
 * classifies it, saves it and announces it, and only then does the callback run. Everything hangs
 * on the estats reply: without it nothing is stored, while a missing version, pools or IP reply
 * costs only its own part of the record.
 */
#include "engine/machine_detail_query.h"

#include "db/machine_log_dao.h"
#include "engine/scan_entry_parser.h"
#include "service/place_service.h"
#include "utils/hi_constant.h"
#include "utils/hi_error.h"
#include "utils/logger.h"
#include "utils/parse_machine_log_utils.h"
#include "utils/tcp_utils.h"

#include <QFutureWatcher>
#include <QtConcurrent/QtConcurrentRun>

#include <exception>

namespace {

// No reply, an empty reply and a thrown std::exception all come out as nullopt, so callers have
// one failure to test and a set value is never empty text.
std::optional<QString> ask(const QString &ip, const QString &command)
{
    try {
        const std::optional<QString> reply =
            TcpUtils::sendTcpRequest(ip, MachineDetailQuery::kMinerPort, command, MachineDetailQuery::kReplyTimeoutMs);
        if (reply && !reply->isEmpty())
            return reply;
    } catch (const std::exception &e) {
        Logger::log(QStringLiteral("获取机器最新数据出现异常: ") + QString::fromUtf8(e.what()));
    }
    return std::nullopt;
}


} // namespace

MachineDetailQuery::MachineDetailQuery(MachineLogDao *machineLogDao, QObject *parent)
    : QObject(parent), m_machineLogDao(machineLogDao)
{
    // Runs anew for each stored reply, so triggers and pools are those in force at that moment,
    // not at construction.
    m_classifierProvider = [] {
        const PlaceService *service = PlaceService::to();
        return service
                   ? AbnormalClassifier(service->triggers()->currPlaceEnableTriggerList(), service->pools()->poolList())
                   : AbnormalClassifier();
    };
}

void MachineDetailQuery::setClassifierProvider(ClassifierProvider provider)
{
    m_classifierProvider = std::move(provider);
}

void MachineDetailQuery::getNewMachineDetail(const MachineLogModel &row, Done done)
{
    const QString ip = row.ip.value_or(QString()).trimmed();
    auto *watcher = new QFutureWatcher<Replies>(this);
    // Connected before setFuture so the finish cannot be missed. The lambda holds copies of row
    // and done because it runs after this call has returned.
    connect(watcher, &QFutureWatcher<Replies>::finished, this, [this, watcher, row, done = std::move(done)] {
        watcher->deleteLater();
        const QString raw = _store(row, watcher->result());
        if (done)
            done(raw);
    });
    // _ask is static and gets its own copy of the address, so the pool thread touches no member of
    // this object.
    watcher->setFuture(QtConcurrent::run(&MachineDetailQuery::_ask, ip));
}

MachineDetailQuery::Replies MachineDetailQuery::_ask(const QString &ip)
{
    Replies replies;
    if (ip.isEmpty())
        return replies;
    // Asked first as the test of whether the miner answers: a silent one costs one request with
    // its 2000 ms limit instead of four.
    replies.estats = ask(ip, HiConstant::CMD_ESTATS);
    if (!replies.estats)
        return replies;
    replies.version = ask(ip, HiConstant::CMD_VERSION);
    replies.pools = ask(ip, HiConstant::CMD_POOLS);
    replies.ip = ask(ip, HiConstant::CMD_IP_QUERY);
    return replies;
}

QString MachineDetailQuery::_store(const MachineLogModel &row, const Replies &replies)
{
    if (!replies.estats)
        return QString();
    try {
        MachineLogModel record = ParseMachineLogUtils::parse(*replies.estats);
        // The record is built from the reply alone, so the row's identity has to be carried over
        // before the save.
        record.ip = row.ip;
        record.placeId = row.placeId;
        record.id = row.id;
        if (record.dna && record.dna->isEmpty())
            record.dna.reset(); // miners without a DNA never replace each other
        try {
            if (replies.version)
                ScanEntryParser::applyVersion(record, *replies.version);
        } catch (const std::exception &e) {
            Logger::log(QStringLiteral("解析Version日志数据出现异常, 继续 - ") + errorText(e));
        }
        // Declared outside the try so that the classifier still gets default users when the pools
        // reply is missing or fails to parse.
        ScanEntryParser::PoolUsers users;
        try {
            if (replies.pools)
                users = ScanEntryParser::applyPools(record, *replies.pools);
        } catch (const std::exception &e) {
            Logger::log(QStringLiteral("解析Pools日志数据出现异常, 继续 - ") + errorText(e));
        }
        if (replies.ip)
            _applyIpItem(record, *replies.ip);
        // Comes after the other replies are merged, since the classifier reads the whole record. A
        // failure here is logged and the row is still saved.
        try {
            const AbnormalClassifier classifier = m_classifierProvider ? m_classifierProvider() : AbnormalClassifier();
            record.execType = classifier.parseException(record, users.pool1, users.pool2, users.pool3);
        } catch (const std::exception &e) {
            Logger::log(QStringLiteral("解析告警信息数据出现异常, 继续 - ") + errorText(e));
        }
        // The throw lands in the outer catch, so a missing database ends like a failed parse:
        // logged, with an empty string returned.
        if (!m_machineLogDao)
            throw HiError(QStringLiteral("no database"));
        m_machineLogDao->saveMachineLog(record);
        Logger::log(QStringLiteral("新数据解析完毕 : ") + record.toString());
        emit detailSaved(record.id.value_or(-1));
        return *replies.estats;
    } catch (const std::exception &e) {
        Logger::log(QStringLiteral("获取机器最新数据出现异常: ") + errorText(e));
        return QString();
    }
}

// Protocol, mask and gateway from the IP item; an item of fewer words sets what it has.
void MachineDetailQuery::_applyIpItem(MachineLogModel &record, const QString &reply)
{
    QStringList unread;
    ScanEntryParser::applyIpItem(record, reply, &unread);
    if (!unread.isEmpty())
        Logger::log(QStringLiteral("解析IP日志数据出现异常, 继续 - IP item lacks %1").arg(unread.join(QStringLiteral(", "))));
}
