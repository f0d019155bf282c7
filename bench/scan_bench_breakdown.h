/*
 * Replays the main steps of a scan's start one after another, each output feeding a later step or
 * the printed counts. The sum of the step times is then taken from the caller's earlier
 * measurement, leaving the unlisted work as a remainder. It changes the database, because one step
 * empties the status table.
 */
#pragma once

// Where a large scan's start spends the UI thread: the steps reScan() runs before its workers
// start, each timed alone with the same data (after the measured run, on the same database).

#include "db/machine_log_dao.h"
#include "db/scan_ip_dao.h"
#include "service/place_service.h"
#include "utils/hi_utils.h"

#include <QElapsedTimer>

#include <cstdio>

inline void printStartBreakdown(double reScanMs, PlaceService &places, ScanIpDao &scanIpDao, MachineLogDao &logDao)
{
    QElapsedTimer t;
    t.start();
    // The two place lookups in the arguments count towards the reading time.
    const QList<ScanIpModel> stored = scanIpDao.getScanIpList(places.currentEnableSegment(), places.currentPlaceId());
    const double readMs = t.nsecsElapsed() / 1e6;
    t.start();
    const QList<ScanIpModel> unique = HiUtils::removeDuplicates(stored);
    const double dedupMs = t.nsecsElapsed() / 1e6;
    t.start();
    // Has to precede cleanMachineLog(), so that the known miners are read while their rows are
    // still stored.
    const QStringList known = logDao.getIpsOfPlace(places.currentPlaceId());
    const double knownMs = t.nsecsElapsed() / 1e6;
    t.start();
    logDao.cleanMachineLog();
    const double cleanMs = t.nsecsElapsed() / 1e6;
    t.start();
    const QList<QList<ScanIpModel>> shards = HiUtils::splitList(unique, ScanSettings::threadCount());
    const double splitMs = t.nsecsElapsed() / 1e6;
    // With 100 ms measured and steps of 40, 10, 5, 20 and 1 ms, the rest is 24 ms. The steps were
    // timed in a separate run, so a small remainder is imprecise and can even be negative.
    const double rest = reScanMs - readMs - dedupMs - knownMs - cleanMs - splitMs;
    std::printf("reScan() on the UI thread, step by step (%lld addresses, %lld known, %lld shards): reading the "
                "addresses %.1f ms, removing duplicates %.1f ms, reading the known miners %.1f ms, emptying the "
                "status table %.1f ms, cutting shards %.1f ms; the rest (known first, planning the sweep, starting "
                "workers) %.1f ms\n",
                qlonglong(unique.size()), qlonglong(known.size()), qlonglong(shards.size()), readMs, dedupMs, knownMs,
                cleanMs, splitMs, rest);
}
