#pragma once

#include "farm_store.h"

#include "engine/scan_engine.h"

#include <QObject>
#include <QPair>
#include <QStringList>

#include <memory>

// A scan engine over a FarmStore, with what it asked of the home page written down: its
// alerts, its flag changes, its page reloads (each one reads page 1, as the page does) and
// the names of the workers it started.
class ScanEngineProbe final {
public:
    ScanEngineProbe() : store(std::make_unique<FarmStore>())
    {
        engine = std::make_unique<ScanEngine>(store->places.get(), store->logDao.get(), store->scanIpDao.get());
        QObject::connect(engine.get(), &ScanEngine::problem, &context, [this](ScanProblem problem) {
            const QString title = ScanProblems::titleKey(problem), message = ScanProblems::messageKey(problem);
                             alerts.append({title, message});
                         });
        QObject::connect(engine.get(), &ScanEngine::isScanningChanged, &context,
                         [this](bool on) { scanningChanges << on; });
        QObject::connect(engine.get(), &ScanEngine::scanFinished, &context, [this] { ++finished; });
        QObject::connect(engine.get(), &ScanEngine::rowsStored, &context, [this] {
            ++reloads;
            store->logDao->getMachineLogList(1, 15);
        });
        engine->setWorkerStarter([this](const QString &name, WorkerThread::Entry entry, MessagePort::Sender sender) {
            workerNames << name;
            return WorkerThread::start(name, std::move(entry), std::move(sender));
        });
    }
    ~ScanEngineProbe()
    {
        engine.reset();
        store.reset();
    }
    ScanEngineProbe(const ScanEngineProbe &) = delete;
    ScanEngineProbe &operator=(const ScanEngineProbe &) = delete;

    Place place() const { return *store->places->currentPlace(); }
    void addSegment(const QString &segment) { store->places->addNetworkSegmentAndExpand(place(), segment, QString()); }
    int logCount(const QString &text) const { return int(store->box->logText().count(text)); }

    // A row left by an earlier scan, which a scan that does not start must leave alone.
    void keepEarlierRow(const QString &ip)
    {
        MachineLogModel kept;
        kept.ip = ip;
        kept.dna = QStringLiteral("earlier-") + ip;
        kept.placeId = store->places->currentPlaceId();
        store->logDao->saveMachineLog(kept);
    }

    std::unique_ptr<FarmStore> store;
    std::unique_ptr<ScanEngine> engine;
    QObject context;
    QList<QPair<QString, QString>> alerts;
    QList<bool> scanningChanges;
    QStringList workerNames;
    int reloads = 0;
    int finished = 0;
};
