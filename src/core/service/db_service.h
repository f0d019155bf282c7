#pragma once

#include <QLatin1StringView>
#include <QObject>
#include <QString>

#include <memory>

class AlertStateDao;
class HiDBManager;
class MachineLogDao;
class ScanAlerts;
class ScanHistory;
class ScanHistoryDao;
class ScanIpDao;
class TrendStore;

// The long-lived owner of the miner database: opens "machine_log_table.db" in the
// database directory (HiDBManager) and makes the two data-access objects every screen,
// scan and schedule uses. Start-up runs init() and registers the service; afterwards it is
// reached through DbService::to().
class DbService final : public QObject {
    Q_OBJECT
public:
    static constexpr QLatin1StringView kDatabaseName{"machine_log_table"};

    explicit DbService(QObject *parent = nullptr);
    ~DbService() override;

    // The registered service (ServiceRegistry), nullptr before start-up registered one.
    static DbService *to();

    // Opens the database and makes the data-access objects; returns this service.
    // Throws HiDbError when the database cannot be opened.
    DbService *init();

    MachineLogDao *machineLogDao() const { return m_machineLogDao.get(); }
    ScanIpDao *scanIpDao() const { return m_scanIpDao.get(); }
    TrendStore *trendStore() const { return m_trendStore.get(); }
    HiDBManager *manager() const { return m_manager; }
    // The record of completed scans and their comparison (same database).
    ScanHistory *scanHistory() const { return m_scanHistory.get(); }
    // What went wrong with each compared scan and was not told yet (same database).
    ScanAlerts *scanAlerts() const { return m_scanAlerts.get(); }

    // Where the database file is (or would be) - also when opening it failed.
    static QString databasePath();

signals:
    // The status table was written (rows saved or deleted), by whoever wrote it.
    void machineLogChanged();

private:
    void _initDb();

    HiDBManager *m_manager = nullptr; // owned by HiDBManager's table, open until exit
    std::unique_ptr<MachineLogDao> m_machineLogDao;
    std::unique_ptr<ScanIpDao> m_scanIpDao;
    std::unique_ptr<ScanHistoryDao> m_scanHistoryDao;
    std::unique_ptr<ScanHistory> m_scanHistory;
    std::unique_ptr<AlertStateDao> m_alertStateDao;
    std::unique_ptr<ScanAlerts> m_scanAlerts;
    std::unique_ptr<TrendStore> m_trendStore;
};
