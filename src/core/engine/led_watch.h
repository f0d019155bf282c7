#pragma once

#include "engine/batch_run.h"
#include "engine/stop_port.h"
#include "model/change_ip_model.h"
#include "model/machine_log_model.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

class BatchRunner;

// The IP change with its LED watch. While the watch runs, worker threads poll the LEDs of
// the selected miners; the operator lights one miner after the other, and each miner found
// lit gets the next order and the address at that position of the target segment (its LED
// is switched off again). Saving gives every miner with a target its DNS servers, its new
// static address and a reboot.
//
// Lives on the UI thread; the home controller validates the five inputs, asks the
// confirmations and shows changeIpList.
class LedWatch final : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool isListening READ isListening NOTIFY isListeningChanged)
public:
    explicit LedWatch(BatchRunner *runner, QObject *parent = nullptr);
    ~LedWatch() override;

    // One row per selected miner (a miner selected twice gets one row), led "off".
    void buildChangeIpList(const QList<MachineLogModel> &rows);

    // Starts polling the miners of changeIpList. False (nothing started) when the segment
    // is neither a single address nor a last-octet range, the list is empty, or a watch
    // already runs.
    bool changeIpListenStart(const QString &segment);
    BatchRun *_multiWhilePingAction(const BatchRun::Shards &shards);
    // A miner was found lit: it gets the next order and the address at that position of
    // the segment ("" when the segment has no such position); found rows come first.
    void _parseLedStatusResult(const QString &ip);
    // Every watch worker ended by itself: orders and targets stay.
    void _changeIpListenOver();
    // The operator stopped the watch: the rows are rebuilt from the selection, so every
    // order and target found so far is discarded.
    void changeIpListenStop(const QList<MachineLogModel> &rows);

    // One device record per row with a target, in grid order.
    QList<ScanIpModel> changeIpTargets() const;
    // With no target found, one row and a single-address segment: that address becomes
    // the row's target. Nothing otherwise.
    std::optional<ScanIpModel> applyOneMinerTarget(const QString &segment);
    // Ends a running watch and sends DNS, static address and reboot to the targets.
    BatchRun *changeIpSave(const QList<ScanIpModel> &targets, const QString &mask, const QString &gateway,
                           const QString &dns1, const QString &dns2);

    // Ends a running watch and forgets the rows (the sheet was closed).
    void clear();

    const QList<ChangeIpModel> &changeIpList() const { return m_changeIpList; }
    bool isListening() const { return m_isListening; }
    QList<std::shared_ptr<WorkerThread>> listenWorkerList() const;
    const QList<StopPortHandle> &listenStopPortList() const { return m_listenStopPortList; }

    // A single address or a last-octet range: the segments a watch can assign from.
    static bool isTargetSegment(const QString &segment);

signals:
    void isListeningChanged(bool isListening);
    void changeIpListChanged();
    void alert(const QString &title, const QString &message);

private:
    void _stopWatch();
    void _setListening(bool listening);

    BatchRunner *m_runner;
    QList<ChangeIpModel> m_changeIpList;
    QStringList m_targetAddresses;
    QPointer<BatchRun> m_run;
    QList<StopPortHandle> m_listenStopPortList;
    bool m_isListening = false;
};
