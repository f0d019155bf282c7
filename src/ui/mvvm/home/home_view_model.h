#pragma once

#include "engine/readback_summary.h"
#include "model/machine_log_model.h"
#include "mvvm/operations/operation_host.h"
#include "mvvm/view_controller.h"

#include <QColor>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class FarmSession;
class HomeOperations;
class MachineDetailQuery;
class MachineLogDao;
class MachineLogDataSource;
class QTimer;

// View model of the compact layout's home page (`HomePage`) and of both report pages: the
// rows loaded so far (pages of 20, load-more at the end), the search text, the view toggles
// (cards or table, selection mode, search bar, column filter), the selected ids, the 15
// column flags of the table, and the hashrate report (powerList, rangeList and the four
// groups computed from them).
//
// Registered at start-up by its binding and made on first use; lives to the end of the
// program. The report is computed again whenever the status table is written (a scan of
// either layout, a detail refresh), a few milliseconds later so that a burst of writes
// costs one read. No widget header here: views bind to refresh(viewIds) and ask for
// message boxes through the Dialogs facade.
class HomeViewModel final : public ViewController, public OperationHost {
    Q_OBJECT
public:
    static constexpr int kPageSize = 20;

    // View identifiers.
    static inline const QString kMachineList = QStringLiteral("MachineList");
    static inline const QString kCheckMachineList = QStringLiteral("checkMachineList");
    static inline const QString kChart = QStringLiteral("chart");
    static inline const QString kReport = QStringLiteral("report");
    // The app bar's toggles, the search bar, the filter bar and the action bar.
    static inline const QString kHomeBars = QStringLiteral("home_bars");
    // The detail page of one miner (its record, the refresh button, the raw reply).
    static inline const QString kMachineDetail = QStringLiteral("machine_detail");

    // The 15 optional table columns, in filter-chip order.
    static const QStringList &columnKeys();
    // The chip label of a column key (a translation key, or "DNA" as it stands).
    static QString columnLabelKey(const QString &key);
    // The table column a key shows ("DNA_FIELD" -> "dna"); "" for an unknown key.
    static QString columnName(const QString &key);

    // ---- report groups ------------------------------------------------------------------------
    enum Group { NoHashrate, Low, Middle, High, GroupCount };
    struct ReportGroup {
        Group group;
        QColor color;
        QString legend; // "0", "0 - 20.0", "20.0 - 30.0", ">= 30.0"
        int count = 0;
        double share = 0; // percent of all values
        QString title;    // the share with one decimal and "%": "25.0%"
    };
    // minus infinity, the values at floor(n*0.25), floor(n*0.5), floor(n*0.75), plus infinity
    // of an ascending list; an empty list gives the two infinities around three zeros.
    static QList<double> calculateRanges(const QList<double> &values);
    // The group of a value for the bounds of calculateRanges.
    static Group groupOf(double value, const QList<double> &ranges);
    // A bound in its shortest decimal form, ".0" for whole numbers: 95.5, 100.0.
    static QString boundText(double value);
    // The four groups of the values for their bounds, in chart order (no values: counts 0).
    static QList<ReportGroup> groupsOf(const QList<double> &values, const QList<double> &ranges);
    static QColor groupColor(Group group);

    // With the registered DbService's status table.
    explicit HomeViewModel(QObject *parent = nullptr);
    // With a data-access object of the caller's (tests); the caller tells it about writes
    // through statusTableChanged().
    explicit HomeViewModel(MachineLogDao *machineLogDao, QObject *parent = nullptr);
    ~HomeViewModel() override;

    // ---- loading ------------------------------------------------------------------------------
    // First page, the report when that page is not empty, a refresh of every view,
    // "Home[初始化]完毕". Run at creation, by the compact scan after each saved message and at
    // its end, and when the compact layout is built again.
    void doInit();
    // One page: the next one (loadMore) or page 1 (the list emptied first), narrowed by the
    // search text when one is given. Returns its rows; on a database error nothing (logged).
    QList<MachineLogModel> loadData(bool loadMore = false, const std::optional<QString> &searchContent = std::nullopt);
    // The card list's own loads: page 1 (pulled down), the next page (its end reached).
    void reloadCards();
    void loadMoreCards();
    // The table's end reached: the next page of the current search.
    void handleLoadMoreRows();
    // The search bar's button: trims, logs, stores the text and loads page 1 with it.
    void search(const QString &text);

    const QList<MachineLogModel> &machineList() const { return m_machineList; }
    int pageIndex() const { return m_pageIndex; }
    bool isLoading() const { return m_isLoading; }
    // A load-more is running (the table shows its spinner row meanwhile).
    bool isLoadingMore() const { return m_loadingMore; }
    QString searchText() const { return m_searchText; }
    MachineLogDataSource *dataSource() const { return m_dataSource; }

    // ---- toggles -------------------------------------------------------------------------------
    bool isTableView() const { return m_isTableView; }
    bool isMultiSelect() const { return m_isMultiSelect; }
    bool showSearchBar() const { return m_showSearchBar; }
    bool showFilterBar() const { return m_showFilterBar; }
    // View switch: the selection emptied, the column filter hidden.
    void setTableView(bool table);
    // Selection mode; switching it off empties the selection.
    void setMultiSelect(bool on);
    // Search bar; closing it empties the search text (the rows stay until the next load).
    void setShowSearchBar(bool shown);
    void setShowFilterBar(bool shown);

    // ---- selection and columns ---------------------------------------------------------------
    const QList<qint64> &checkedIds() const { return m_checkedIds; }
    bool isChecked(qint64 id) const { return m_checkedIds.contains(id); }
    void selectedMachineCard(qint64 id, bool checked);
    bool isColumnShown(const QString &key) const { return m_columnFlags.value(key, true); }
    void showOrHideColumn(const QString &key, bool flag);

    // ---- the farm session ------------------------------------------------------------------------
    // The program's running work: its scans (whichever layout started one) show here as they
    // go, and the action buttons run their operations through its batch runner. The program's
    // session is taken at construction; tests give their own.
    void setSession(FarmSession *session);
    FarmSession *session() const override { return m_session; }
    bool isScanning() const { return m_scanning; }
    int scanAsked() const { return m_scanAsked; }
    int scanTotal() const { return m_scanTotal; }

    // ---- actions -------------------------------------------------------------------------------
    // The operations of this screen, over its selection and the session (the same as the
    // desktop's: the ones with a form open their sheet as a bottom sheet).
    HomeOperations *operations() const { return m_operations; }
    // An action button of the selection bar (its code), logged. LED on/off, reboot, DHCP,
    // static, sleep and wake go to the selected miners through the session (nothing selected:
    // "请选择机器"); a note says the operation runs and its summary follows as a note. The
    // operations with a form (pools, mode, change IP, command, upgrade) ask for their sheet.
    void onActionPressed(const QString &code, const QString &label);
    // The selected rows among those loaded, in selection order.
    QList<MachineLogModel> checkedRows() const;
    // The retry a summary's note offered: the same operation for the miners its read-back
    // reported not applied or unreachable (its summary follows as a note).
    void retryLastRun();
    // An entry of a card's menu: logged only.
    void onCardMenuChosen(const QString &code, const QString &label, const QString &ip);
    // A long press on a table row: logged only.
    void onTableLongPress(int row);

    // ---- machine detail ------------------------------------------------------------------------
    using DetailDone = std::function<void(const QString &rawReply)>;
    // The miner asked again (status, version, pools, address, on a pool thread): on an answer
    // its row is stored in place of the old one, replaced in the loaded rows and `done` gets
    // the raw status reply; without one the message box "提示" and `done` gets "".
    void refreshDetail(const MachineLogModel &record, DetailDone done);
    // The stored row with this id, or nothing.
    std::optional<MachineLogModel> machineById(qint64 id) const;

    // ---- report --------------------------------------------------------------------------------
    const QList<double> &powerList() const { return m_powerList; }
    const QList<double> &rangeList() const { return m_rangeList; }
    void getAllPower();
    void getRanges();
    // The four groups of powerList; empty when powerList is.
    QList<ReportGroup> reportGroups() const;
    // The status table was written: the report is read again shortly.
    void statusTableChanged();

    // Formatting of the cards and the table.
    static QString hashrateText(const MachineLogModel &record);    // ghsspd, "0" when absent
    static QString temperatureText(const MachineLogModel &record); // temp in the chosen unit, "0" when absent
    static QString temperatureUnit();                              // " ℃" or " ℉"
    static QString fanText(const MachineLogModel &record);         // fanr, "0" when absent

    static inline const QString kScanProgress = QStringLiteral("home_scan_progress");

signals:
    // A detail refresh stored this row (the table and the cards show it already).
    void detailSaved(qint64 id);
    // A short text for the operator (an operation started, its summary). A summary's note
    // carries its failure list, one "<ip>: <reason>" line per miner, and whether it offers a
    // retry (retryLastRun) of the miners the read-back found not applied or unreachable.
    void noteRequested(const QString &text, bool failed, const QStringList &details = {}, bool retryable = false);

private:
    // The operations' host: the selection; a run started here gets a note that it runs, its
    // summary follows as a note; the pool settings live in the wide layout, so the operator
    // is told to add a configuration there.
    QList<MachineLogModel> selectedRows() const override { return checkedRows(); }
    void showRunProgress(BatchRun *run, const QString &operation) override;
    void openPoolSettings() override;
    void _construct(MachineLogDao *machineLogDao);
    MachineLogDao *_dao() const;
    void _computeReport();
    void _replaceRow(const MachineLogModel &record);

    MachineLogDao *m_machineLogDao = nullptr;
    MachineLogDataSource *m_dataSource = nullptr;
    MachineDetailQuery *m_detailQuery = nullptr;
    QTimer *m_reportTimer = nullptr;
    FarmSession *m_session = nullptr;
    bool m_scanning = false;
    int m_scanAsked = 0;
    int m_scanTotal = 0;
    HomeOperations *m_operations = nullptr;
    // The read-back of the last summary noted, for its retry.
    std::optional<ReadbackSummary> m_lastReadback;
    QString m_lastOperation;

    QList<MachineLogModel> m_machineList;
    int m_pageIndex = 1;
    QString m_searchText;
    bool m_isTableView = false;
    bool m_isMultiSelect = false;
    bool m_showSearchBar = false;
    bool m_showFilterBar = false;
    bool m_isLoading = true;
    bool m_loadingMore = false;
    QList<qint64> m_checkedIds;
    QMap<QString, bool> m_columnFlags;
    QList<double> m_powerList;
    QList<double> m_rangeList;
};
