/*
 * Watches miners for a lit LED and hands out new addresses in the order they light up.
 * buildChangeIpList must fill the rows first; changeIpListenStart then expands the segment into
 * m_targetAddresses and starts the polling workers. Each hit reaches _parseLedStatusResult, which
 * numbers the row and gives it a target, and changeIpSave sends the targets on through the
 * BatchRunner. m_run and m_listenStopPortList describe the running watch and are dropped together,
 * either by _stopWatch or when the workers end by themselves.
 */
#include "engine/led_watch.h"

#include "engine/batch_commands.h"
#include "engine/batch_runner.h"
#include "engine/batch_workers.h"
#include "utils/logger.h"
#include "utils/parse_ip_utils.h"

#include <algorithm>

LedWatch::LedWatch(BatchRunner *runner, QObject *parent) : QObject(parent), m_runner(runner) {}

// The workers' callbacks use this object, so the watch is told to stop before its members go away.
LedWatch::~LedWatch()
{
    _stopWatch();
}

bool LedWatch::isTargetSegment(const QString &segment)
{
    return ParseIpUtils::ipType1().match(segment).hasMatch() || ParseIpUtils::ipType2().match(segment).hasMatch();
}

void LedWatch::buildChangeIpList(const QList<MachineLogModel> &rows)
{
    m_changeIpList.clear();
    for (const ScanIpModel &device : BatchCommands::devicesFromRows(rows)) {
        // Rows are matched by ip later on, so an ip must appear once. The first occurrence decides
        // the position in the list.
        const bool known = std::any_of(m_changeIpList.cbegin(), m_changeIpList.cend(),
                                       [&device](const ChangeIpModel &row) { return row.ip == device.ip; });
        if (!known)
            m_changeIpList << ChangeIpModel::unfound(*device.ip);
    }
    emit changeIpListChanged();
}

// Empty whenever no run is held, including after the run object was destroyed, because m_run is a
// QPointer.
QList<std::shared_ptr<WorkerThread>> LedWatch::listenWorkerList() const
{
    return m_run ? m_run->workers() : QList<std::shared_ptr<WorkerThread>>();
}

bool LedWatch::changeIpListenStart(const QString &segment)
{
    // These two cases fail without an alert; only an unusable segment is reported to the operator.
    if (m_isListening || m_changeIpList.isEmpty())
        return false;
    if (!isTargetSegment(segment)) {
        emit alert(QStringLiteral("错误"), QStringLiteral("e.g. 192.168.3.1\ne.g. 192.168.3.1-10"));
        return false;
    }
    // Rebuilt on each start, since the index in this list is what an order is turned into: order 1
    // takes index 0.
    m_targetAddresses.clear();
    for (const ScanIpModel &address : ParseIpUtils::parseIpSegment(segment))
        m_targetAddresses << address.ip.value_or(QString());
    if (m_targetAddresses.isEmpty()) { // a backward range such as 10.1.1.9-5 names no address
        emit alert(QStringLiteral("错误"), QStringLiteral("e.g. 192.168.3.1\ne.g. 192.168.3.1-10"));
        return false;
    }
    // Set before the workers start and taken back below if no run comes about, so listeners may
    // see true followed by false.
    _setListening(true);
    Logger::log(QStringLiteral("更换IP监听开始, 将Dialog的表单改为[不可]编辑状态"));
    QList<ScanIpModel> devices;
    for (const ChangeIpModel &row : std::as_const(m_changeIpList)) {
        ScanIpModel device;
        device.ip = row.ip;
        device.port = BatchCommands::kMinerPort;
        devices << device;
    }
    const BatchRun::Shards shards = BatchCommands::splitDevices(devices, m_runner->threadCount(),
                                                                QStringLiteral("准备启动多线程去获取灯光信息 - "));
    if (!_multiWhilePingAction(shards)) {
        _setListening(false);
        return false;
    }
    return true;
}

// Returns nullptr and leaves m_run untouched when the runner starts nothing. Otherwise the run is
// remembered for _stopWatch, and its finished() leads to _changeIpListenOver.
BatchRun *LedWatch::_multiWhilePingAction(const BatchRun::Shards &shards)
{
    const BatchRun::EntryFactory factory = [](const QList<ScanIpModel> &shard) {
        const WorkerKillableData data{shard};
        return WorkerThread::Entry([data](WorkerContext &c) { BatchWorkers::_workerWhilePing(data, c); });
    };
    BatchRun *run = m_runner->startRun(
        shards, factory, [this](const QVariant &payload) { _parseLedStatusResult(payload.toString()); },
        [this](const QVariant &payload) {
            Logger::log(QStringLiteral("收到 循环指令线程的sendPort"));
            // Each handle is kept because _stopWatch sends the stop message through it.
            m_listenStopPortList << payload.value<StopPortHandle>();
        });
    if (!run)
        return nullptr;
    m_run = run;
    connect(run, &BatchRun::finished, this, &LedWatch::_changeIpListenOver);
    return run;
}

// The next order is the highest one given so far plus one. With orders 1 and 2 taken, m is 2, so
// the row gets order 3 and the address at index 2, the third of the segment.
void LedWatch::_parseLedStatusResult(const QString &ip)
{
    Logger::log(QStringLiteral("找到亮灯的IP: ") + ip);
    qint64 m = 0;
    for (const ChangeIpModel &row : std::as_const(m_changeIpList))
        m = qMax(m, row.order.value_or(0));
    for (ChangeIpModel &row : m_changeIpList) {
        // An ip that is not in the list changes no row; the sort and the signal then leave the
        // same order on display.
        if (row.ip != ip)
            continue;
        row.order = m + 1;
        row.led = QStringLiteral("on");
        row.targetIp = m < m_targetAddresses.size() ? m_targetAddresses.at(m) : QString();
    }
    // Numbered rows go first by rising order. Two rows without an order compare equal, and the
    // stable sort keeps them in the sequence they had.
    std::stable_sort(m_changeIpList.begin(), m_changeIpList.end(), [](const ChangeIpModel &a, const ChangeIpModel &b) {
        if (a.order.has_value() != b.order.has_value())
            return a.order.has_value();
        return a.order.value_or(0) < b.order.value_or(0);
    });
    emit changeIpListChanged();
}

// The workers have ended, so no stop message is sent; only the references are dropped.
void LedWatch::_changeIpListenOver()
{
    m_run.clear();
    m_listenStopPortList.clear();
    _setListening(false);
}

// Unlike changeIpSave, this throws the findings away: the list is built afresh from rows, with no
// orders or targets.
void LedWatch::changeIpListenStop(const QList<MachineLogModel> &rows)
{
    _setListening(false);
    buildChangeIpList(rows);
    _stopWatch();
    Logger::log(QStringLiteral("更换IP监听结束, 将Dialog的表单改为[可]编辑状态"));
}

// A row lit after the segment ran out has an empty target and is left out, just like a row that
// was never lit.
QList<ScanIpModel> LedWatch::changeIpTargets() const
{
    QList<ScanIpModel> targets;
    for (const ChangeIpModel &row : m_changeIpList) {
        if (!row.ip || !row.targetIp || row.targetIp->isEmpty())
            continue;
        ScanIpModel device;
        device.ip = row.ip;
        device.port = BatchCommands::kMinerPort;
        device.targetIp = row.targetIp;
        targets << device;
    }
    return targets;
}

// Fills in for the LED search when there is nothing to tell apart. A range is refused because it
// would not name one address for the one miner.
std::optional<ScanIpModel> LedWatch::applyOneMinerTarget(const QString &segment)
{
    if (!changeIpTargets().isEmpty() || m_changeIpList.size() != 1 ||
        !ParseIpUtils::ipType1().match(segment).hasMatch())
        return std::nullopt;
    m_changeIpList.first().targetIp = segment;
    emit changeIpListChanged();
    return changeIpTargets().value(0);
}

BatchRun *LedWatch::changeIpSave(const QList<ScanIpModel> &targets, const QString &mask, const QString &gateway,
                                 const QString &dns1, const QString &dns2)
{
    Logger::log(QStringLiteral("更换IP 保存日志:"));
    for (const ScanIpModel &target : targets)
        Logger::log(QStringLiteral("要保存的数据 old IP: ") + target.ip.value_or(QString()) +
                    QStringLiteral(" -> target IP: ") + target.targetIp.value_or(QString()));
    Logger::log(QStringLiteral("掩码: ") + mask);
    Logger::log(QStringLiteral("网关: ") + gateway);
    Logger::log(QStringLiteral("dns1: ") + dns1);
    Logger::log(QStringLiteral("dns2: ") + dns2);
    // Polling ends before the new addresses are sent out. The rows keep their orders and targets,
    // and targets is the caller's own list, so stopping does not affect what is saved.
    _stopWatch();
    _setListening(false);
    const BatchRun::Shards shards =
        BatchCommands::splitDevices(targets, m_runner->threadCount(), QStringLiteral("更换IP - "));
    return m_runner->_multiChangePoolAction(shards, BatchCommands::changeIpCommands(mask, gateway, dns1, dns2));
}

void LedWatch::clear()
{
    _stopWatch();
    _setListening(false);
    m_changeIpList.clear();
    emit changeIpListChanged();
}

// Signals the workers through their ports and also stops the run. Calling it again does nothing,
// as both references are gone by then. It does not touch m_isListening, so callers other than the
// destructor reset that themselves.
void LedWatch::_stopWatch()
{
    for (const StopPortHandle &port : std::as_const(m_listenStopPortList)) {
        if (port)
            port->send(QString(StopPort::kStop));
    }
    m_listenStopPortList.clear();
    if (m_run)
        m_run->stop();
    // Only forgets the pointer; the run object is not deleted here.
    m_run.clear();
}

// Emits on a real change only, so the stop paths may call it without checking whether a watch was
// running.
void LedWatch::_setListening(bool listening)
{
    if (m_isListening == listening)
        return;
    m_isListening = listening;
    emit isListeningChanged(listening);
}
