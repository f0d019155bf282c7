/*
 * Loads miner rows page by page, keeps the selection and the view toggles, and turns the stored
 * hashrates into a four-group report. Rows go from the status table through loadData into
 * m_machineList; then m_dataSource is told what changed and update() names the views to refresh.
 * The report has its own path: a table write restarts m_reportTimer, whose timeout reads the
 * hashrates and then derives the bounds from them. Actions go out through m_operations, and run
 * summaries come back over the session's signals as notes. _construct has to run before setSession
 * and doInit, which use the objects it makes.
 */
#include "mvvm/home/home_view_model.h"

#include "db/machine_log_dao.h"
#include "engine/batch_run.h"
#include "engine/batch_runner.h"
#include "engine/farm_session.h"
#include "engine/machine_detail_query.h"
#include "engine/scan_engine.h"
#include "feedback/dialogs.h"
#include "feedback/run_summary_text.h"
#include "i18n/tr.h"
#include "mvvm/home/datasource/machine_log_data_source.h"
#include "mvvm/operations/home_operations.h"
#include "mvvm/pc_home/datasource/pc_table_data_source.h"
#include "service/db_service.h"
#include "utils/hi_cache.h"
#include "utils/logger.h"
#include "utils/hi_error.h"

#include <QTimer>

#include <algorithm>

#include <cmath>
#include <exception>
#include <limits>
#include <utility>

namespace {

// A burst of writes (a scan saving message after message) is read once.
constexpr int kReportDelayMs = 50;


// An empty string counts as absent too, so both nullopt and "" give "0" and the views get no blank
// value.
QString textOrZero(const std::optional<QString> &value)
{
    return value && !value->isEmpty() ? *value : QStringLiteral("0");
}

// One row ties a flag key to its chip label and its table column. The labels hold UTF-8 text and
// are decoded with fromUtf8; the other two are plain ASCII and go through Latin-1.
struct ColumnKey {
    const char *key;
    const char *label;
    const char *column;
};

constexpr ColumnKey kColumnKeys[] = {
    {"DNA_FIELD", "DNA", "dna"},
    {"ELAPSED_FIELD", "运行时长", "elapsed"},
    {"THSAV_FIELD", "一小时平均算力", "ghsavg"},
    {"TEMP_FIELD", "温度", "temp"},
    {"TMAX_FIELD", "算力板最高温度", "tmax"},
    {"TAVG_FIELD", "算力板平均温度", "tavg"},
    {"FANR_FIELD", "风扇转速", "fanr"},
    {"FANSTATUS_FIELD", "风扇状态", "fanstatus"},
    {"TYPE_FIELD", "类型", "type"},
    {"MAXCHIPT_FIELD", "最大芯片温度", "mtmax"},
    {"VER_FIELD", "固件版本", "ver"},
    {"SCANTIME_FIELD", "扫描时间", "updateAt"},
    {"PS_FIELD", "电源状态", "ps"},
    {"WORKMODE_FIELD", "工作模式", "workmode"},
    {"BOOTBY_FIELD", "重启原因", "bootby"},
};

// The match is exact, including case. The pointer leads into the constant table, so it stays
// valid, and it is null for an unknown key.
const ColumnKey *findColumnKey(const QString &key)
{
    for (const ColumnKey &entry : kColumnKeys) {
        if (key == QLatin1String(entry.key))
            return &entry;
    }
    return nullptr;
}

QString idsText(const QList<qint64> &ids)
{
    QStringList parts;
    for (qint64 id : ids)
        parts << QString::number(id);
    return QLatin1Char('[') + parts.join(QStringLiteral(", ")) + QLatin1Char(']');
}

} // namespace

// ---- static helpers -------------------------------------------------------------------------

const QStringList &HomeViewModel::columnKeys()
{
    // Built once on the first call, in table order; later calls hand out the same list, so the
    // returned reference stays valid.
    static const QStringList keys = [] {
        QStringList list;
        for (const ColumnKey &entry : kColumnKeys)
            list << QString::fromLatin1(entry.key);
        return list;
    }();
    return keys;
}

QString HomeViewModel::columnLabelKey(const QString &key)
{
    const ColumnKey *entry = findColumnKey(key);
    return entry ? QString::fromUtf8(entry->label) : QString();
}

QString HomeViewModel::columnName(const QString &key)
{
    const ColumnKey *entry = findColumnKey(key);
    return entry ? QString::fromLatin1(entry->column) : QString();
}

// The list must already be ascending, since the bounds are picked by position and nothing is
// sorted here. Ten values are read at indexes 2, 5 and 7 (2.5 and 7.5 rounded down).
QList<double> HomeViewModel::calculateRanges(const QList<double> &values)
{
    const double inf = std::numeric_limits<double>::infinity();
    if (values.isEmpty())
        return {-inf, 0.0, 0.0, 0.0, inf};
    const auto at = [&values](double fraction) {
        const qsizetype position = qsizetype(std::floor(double(values.size()) * fraction));
        // The cap keeps the index on the last element at most; the list is not empty at this
        // point.
        return values.at(std::min(position, values.size() - 1));
    };
    return {-inf, at(0.25), at(0.5), at(0.75), inf};
}

// Zero is tested first, because it would otherwise fall below a positive median and count as Low.
// Each bound belongs to the group above it: with a median of 20 and an upper bound of 30, 19.9 is
// Low, 20 is Middle and 30 is High. The bound at index 1 plays no part.
HomeViewModel::Group HomeViewModel::groupOf(double value, const QList<double> &ranges)
{
    if (value == 0.0)
        return NoHashrate;
    const double median = ranges.value(2);
    const double upper = ranges.value(3);
    if (value < median)
        return Low;
    if (value < upper)
        return Middle;
    return High;
}

QString HomeViewModel::boundText(double value)
{
    if (!std::isfinite(value))
        return QString::number(value);
    // Fifteen significant digits keep binary rounding noise out of the text, so 0.1 + 0.2 reads
    // 0.3. A whole number such as 100 comes out without a point and gets ".0"; exponent forms are
    // left alone.
    QString text = QString::number(value, 'g', 15);
    if (!text.contains(QLatin1Char('.')) && !text.contains(QLatin1Char('e')))
        text += QStringLiteral(".0");
    return text;
}

QColor HomeViewModel::groupColor(Group group)
{
    switch (group) {
    case NoHashrate:
        return QColor(0xF4, 0x43, 0x36); // red
    case Low:
        return QColor(0xFF, 0x98, 0x00); // orange
    case Middle:
        return QColor(0x4C, 0xAF, 0x50); // green
    case High:
    // GroupCount is only the number of groups; it is listed so that the switch names every
    // enumerator, and it shares the blue of High.
    case GroupCount:
        break;
    }
    return QColor(0x21, 0x96, 0xF3); // blue
}

// The values 0, 10, 20, 30 have the median 20 and the upper bound 30, so each group gets one
// value, a share of 25 and the title "25.0%".
QList<HomeViewModel::ReportGroup> HomeViewModel::groupsOf(const QList<double> &values, const QList<double> &ranges)
{
    const QString median = boundText(ranges.value(2));
    const QString upper = boundText(ranges.value(3));
    const auto group = [](Group g, const QString &legend) {
        ReportGroup made;
        made.group = g;
        made.color = groupColor(g);
        made.legend = legend;
        return made;
    };
    // The order must match the Group enum, because the counting loop below uses the group's number
    // as the index into this list.
    QList<ReportGroup> groups{
        group(NoHashrate, QStringLiteral("0")),
        group(Low, QStringLiteral("0 - ") + median),
        group(Middle, median + QStringLiteral(" - ") + upper),
        group(High, QStringLiteral(">= ") + upper),
    };
    for (double value : values)
        ++groups[groupOf(value, ranges)].count;
    for (ReportGroup &group : groups) {
        // Without the test for an empty list this would divide zero by zero and show "nan%".
        group.share = values.isEmpty() ? 0.0 : double(group.count) * 100.0 / double(values.size());
        group.title = QString::number(group.share, 'f', 1) + QLatin1Char('%');
    }
    return groups;
}

QString HomeViewModel::hashrateText(const MachineLogModel &record)
{
    return textOrZero(record.ghsspd);
}

QString HomeViewModel::temperatureText(const MachineLogModel &record)
{
    return textOrZero(PcTableDataSource::temperatureText(record.temp));
}

QString HomeViewModel::temperatureUnit()
{
    return PcTableDataSource::tempUnitLabelFromSettings().contains(QStringLiteral("F")) ? QStringLiteral(" ℉")
                                                                                        : QStringLiteral(" ℃");
}

QString HomeViewModel::fanText(const MachineLogModel &record)
{
    return textOrZero(record.fanr);
}

// ---- construction ---------------------------------------------------------------------------

HomeViewModel::HomeViewModel(QObject *parent) : ViewController(parent)
{
    // Without a database service the view model still comes up: the access object is null,
    // loadData logs the failure and the list stays empty.
    DbService *db = DbService::to();
    _construct(db ? db->machineLogDao() : nullptr);
    if (db)
        connect(db, &DbService::machineLogChanged, this, &HomeViewModel::statusTableChanged);
    // Comes after _construct, because setSession may replace the detail query made there. The
    // other constructor takes no session and loads nothing by itself.
    setSession(FarmSession::to());
    doInit();
}

HomeViewModel::HomeViewModel(MachineLogDao *machineLogDao, QObject *parent) : ViewController(parent)
{
    _construct(machineLogDao);
}

HomeViewModel::~HomeViewModel() = default;

// Shared by both constructors. All columns start out shown, and filling the flags here also fixes
// which keys showOrHideColumn accepts.
void HomeViewModel::_construct(MachineLogDao *machineLogDao)
{
    m_machineLogDao = machineLogDao;
    for (const QString &key : columnKeys())
        m_columnFlags.insert(key, true);
    m_dataSource = new MachineLogDataSource(this);
    m_detailQuery = new MachineDetailQuery(machineLogDao, this);
    m_operations = new HomeOperations(this, this);
    m_reportTimer = new QTimer(this);
    m_reportTimer->setSingleShot(true);
    m_reportTimer->setInterval(kReportDelayMs);
    // Only the report is read again here; the loaded rows stay as they are until the next
    // loadData.
    connect(m_reportTimer, &QTimer::timeout, this, [this] {
        _computeReport();
        update({kChart, kReport});
    });
}

MachineLogDao *HomeViewModel::_dao() const
{
    return m_machineLogDao;
}

// ---- loading --------------------------------------------------------------------------------

void HomeViewModel::doInit()
{
    loadData(false);
    // Also for an empty table: a report of rows a scan has just deleted would be untrue.
    _computeReport();
    // The report has just been computed from the current table, so a read still pending from
    // earlier writes would only repeat it.
    m_reportTimer->stop();
    update();
    Logger::log(QStringLiteral("Home[初始化]完毕"));
}

// The page number is moved before the query and taken back when a load-more fails or a page comes
// back empty, so the next load-more asks for the same page again. A failed refresh leaves the
// loaded rows in place.
QList<MachineLogModel> HomeViewModel::loadData(bool loadMore, const std::optional<QString> &searchContent)
{
    if (loadMore) {
        ++m_pageIndex;
        Logger::log(QStringLiteral("HomeController loadData  加载更多  pageIndex = ") + QString::number(m_pageIndex));
    } else {
        m_pageIndex = 1;
        Logger::log(QStringLiteral("HomeController loadData  刷新  pageIndex = 1"));
    }
    m_loadingMore = loadMore;
    QList<MachineLogModel> rows;
    try {
        // A missing access object is thrown as an error so that it takes the same path as a failed
        // query: logged, flags reset, nothing returned.
        if (!_dao())
            throw std::runtime_error("status table not open");
        rows = _dao()->getMachineLogList(m_pageIndex, kPageSize, searchContent);
    } catch (const std::exception &e) {
        Logger::log(QStringLiteral("HomeController loadData 出现异常 ") + errorText(e));
        m_isLoading = false;
        m_loadingMore = false;
        if (loadMore)
            --m_pageIndex;
        update({kMachineList});
        return {};
    }
    Logger::log(QStringLiteral("pageIndex = ") + QString::number(m_pageIndex) + QStringLiteral(" 查询到的数据量: ") +
                QString::number(rows.size()));
    // With 20 rows loaded and page 2 empty, the index returns to 1 and the next load-more tries
    // page 2 again. An empty page 1 leaves 0, so that load-more starts at page 1.
    if (rows.isEmpty())
        --m_pageIndex;
    m_isLoading = false;
    m_loadingMore = false;
    if (!loadMore) {
        m_machineList = rows;
        m_dataSource->rowsReplaced();
    } else if (!rows.isEmpty()) {
        // Taken before the append, as it is the index of the first new row: 20 loaded rows and 5
        // new ones are announced as 20 to 24.
        const int first = int(m_machineList.size());
        m_machineList.append(rows);
        m_dataSource->rowsAppended(first, int(m_machineList.size()) - 1);
    }
    update({kMachineList, kChart, kReport});
    return rows;
}

void HomeViewModel::reloadCards()
{
    loadData(false);
}

void HomeViewModel::loadMoreCards()
{
    loadData(true);
}

void HomeViewModel::handleLoadMoreRows()
{
    // Uses the text stored by search(), so that the added page continues the same result; an empty
    // text is passed as no search at all.
    loadData(true, m_searchText.isEmpty() ? std::nullopt : std::optional<QString>(m_searchText));
}

void HomeViewModel::search(const QString &text)
{
    const QString trimmed = text.trimmed();
    Logger::log(QStringLiteral("搜索内容: ") + trimmed);
    // Stored before loading, because handleLoadMoreRows reads it for the following pages.
    m_searchText = trimmed;
    loadData(false, trimmed);
}

// ---- toggles --------------------------------------------------------------------------------

void HomeViewModel::setTableView(bool table)
{
    m_checkedIds.clear();
    m_isTableView = table;
    m_showFilterBar = false;
    update({kHomeBars, kMachineList, kCheckMachineList});
}

void HomeViewModel::setMultiSelect(bool on)
{
    m_isMultiSelect = on;
    if (!on)
        m_checkedIds.clear();
    update({kHomeBars, kMachineList, kCheckMachineList});
}

void HomeViewModel::setShowSearchBar(bool shown)
{
    m_showSearchBar = shown;
    if (!shown)
        m_searchText.clear();
    update({kHomeBars});
}

void HomeViewModel::setShowFilterBar(bool shown)
{
    m_showFilterBar = shown;
    update({kHomeBars});
}

// ---- selection and columns -------------------------------------------------------------------

void HomeViewModel::selectedMachineCard(qint64 id, bool checked)
{
    // An id is held at most once, so checking a miner twice changes nothing; the order of the list
    // is the order of selection.
    if (checked && !m_checkedIds.contains(id))
        m_checkedIds.append(id);
    else if (!checked)
        m_checkedIds.removeAll(id);
    Logger::log(QStringLiteral("选中的卡片: ") + idsText(m_checkedIds));
    update({kCheckMachineList});
}

void HomeViewModel::showOrHideColumn(const QString &key, bool flag)
{
    // Unknown keys are dropped here, since insert would otherwise add them to the flags.
    if (!m_columnFlags.contains(key))
        return;
    m_columnFlags.insert(key, flag);
    update({kMachineList});
}

// ---- actions --------------------------------------------------------------------------------

void HomeViewModel::setSession(FarmSession *session)
{
    if (m_session)
        disconnect(m_session, nullptr, this, nullptr);
    m_session = session;
    m_scanning = false;
    if (!session)
        return;
    // The session's one detail query, when it reads the same table.
    if (session->machineLogDao() == m_machineLogDao && m_detailQuery->parent() == this) {
        // Reached only while the query is still this object's own child, the one made in
        // _construct; a query that belongs to someone else must not be deleted here.
        delete m_detailQuery;
        m_detailQuery = session->detailQuery();
    }
    const ScanEngine *engine = session->scanEngine();
    // A scan may already be running when the session is attached, so its state is read once here;
    // the signals below report only later changes.
    m_scanning = engine->isScanning();
    m_scanAsked = engine->scanDone();
    m_scanTotal = engine->scanTotal();
    connect(session, &FarmSession::scanStarted, this, [this] {
        m_scanning = true;
        m_scanAsked = 0;
        m_scanTotal = 0;
        update({kScanProgress});
    });
    connect(session, &FarmSession::scanProgress, this, [this](int asked, int total, int) {
        m_scanAsked = asked;
        m_scanTotal = total;
        update({kScanProgress});
    });
    // This signal clears the scanning flag when a scan ends; the two connections above only set it
    // or move the counts.
    connect(session->scanEngine(), &ScanEngine::isScanningChanged, this, [this](bool scanning) {
        m_scanning = scanning;
        update({kScanProgress});
    });
    connect(session->batchRunner(), &BatchRunner::summaryReady, this, [this](const BatchRunSummary &summary) {
        // Every run's end: one started in the wide layout before the window was narrowed ends
        // here too (while the wide layout shows, nobody shows this screen's notes).
        m_lastReadback = summary.readback;
        m_lastOperation = summary.operation;
        const QStringList details = RunSummaryText::failureLines(summary);
        emit noteRequested(RunSummaryText::of(summary), !details.isEmpty(), details,
                           summary.readback && !summary.readback->retryable().isEmpty());
    });
}

void HomeViewModel::retryLastRun()
{
    if (!m_session || !m_lastReadback || m_lastReadback->retryable().isEmpty())
        return;
    // The read-back is taken out before the retry starts, so a second press finds nothing and
    // returns. The next summary sets it again.
    const ReadbackSummary summary = *std::exchange(m_lastReadback, std::nullopt);
    Logger::log(QStringLiteral("点击重试未生效: ") + summary.retryable().join(QStringLiteral(", ")));
    // The retry may yield no run, and then no progress note is sent. Otherwise the run gets the
    // name of the operation it repeats.
    if (BatchRun *run = m_session->batchRunner()->retryReadback(summary))
        showRunProgress(run, m_lastOperation);
}

QList<MachineLogModel> HomeViewModel::checkedRows() const
{
    QList<MachineLogModel> rows;
    for (qint64 id : m_checkedIds) {
        // A checked id whose row is not among the loaded pages is skipped, though it stays
        // checked, so the result can be shorter than checkedIds(). Rows without an id never match.
        const auto row = std::find_if(m_machineList.cbegin(), m_machineList.cend(),
                                      [id](const MachineLogModel &record) { return record.id == id; });
        if (row != m_machineList.cend())
            rows << *row;
    }
    return rows;
}

void HomeViewModel::onActionPressed(const QString &code, const QString &label)
{
    // A code that names no operation is only logged. A known one goes to m_operations, which
    // reaches back to this object through the OperationHost overrides.
    const std::optional<Operation> operation = Operations::fromCode(code);
    if (!operation) {
        Logger::log(QStringLiteral("点击按钮: ") + code + QStringLiteral(", value: ") + label);
        return;
    }
    m_operations->press(*operation);
}

void HomeViewModel::showRunProgress(BatchRun *run, const QString &operation)
{
    run->setOperation(operation);
    emit noteRequested(Tr::t(operation) + QStringLiteral(": ") + Tr::t(QStringLiteral("指令正在执行中")), false);
}

void HomeViewModel::openPoolSettings()
{
    Dialogs::alert(Tr::t(QStringLiteral("提示")), Tr::t(QStringLiteral("先在设置中新建矿池")));
}

void HomeViewModel::onCardMenuChosen(const QString &code, const QString &label, const QString &ip)
{
    Logger::log(QStringLiteral("卡片的[") + code + QStringLiteral("][") + label + QStringLiteral("]点击 ") + ip);
}

void HomeViewModel::onTableLongPress(int row)
{
    Logger::log(QStringLiteral("表格 长按 索引 ") + QString::number(row));
}

// ---- machine detail -------------------------------------------------------------------------

void HomeViewModel::refreshDetail(const MachineLogModel &record, DetailDone done)
{
    // Copied out because the callback may run after the caller's record is gone.
    const std::optional<qint64> id = record.id;
    m_detailQuery->getNewMachineDetail(record, [this, id, done = std::move(done)](const QString &rawReply) {
        Logger::log(QStringLiteral("获得的新数据: ") + rawReply);
        if (rawReply.isEmpty()) {
            Dialogs::alert(Tr::t(QStringLiteral("提示")), Tr::t(QStringLiteral("未连接到机器请稍后再试")));
        } else if (id) {
            // The row is read back from the table rather than built from the reply, so the list
            // shows what was stored.
            if (const std::optional<MachineLogModel> stored = machineById(*id)) {
                _replaceRow(*stored);
                emit detailSaved(*id);
            }
        }
        // Called on failure as well, with the empty reply, so that a waiting page can end its
        // refresh state.
        if (done)
            done(rawReply);
    });
}

std::optional<MachineLogModel> HomeViewModel::machineById(qint64 id) const
{
    if (!_dao())
        return std::nullopt;
    try {
        return _dao()->selectById(id);
    } catch (const std::exception &e) {
        Logger::log(QStringLiteral("查询矿机详情出现异常 ") + errorText(e));
        return std::nullopt;
    }
}

// The views are refreshed even when the row is not among the loaded ones, because the detail page
// may show a miner outside the current pages.
void HomeViewModel::_replaceRow(const MachineLogModel &record)
{
    for (int i = 0; i < m_machineList.size(); ++i) {
        if (m_machineList.at(i).id == record.id) {
            m_machineList[i] = record;
            m_dataSource->rowChanged(i);
            break;
        }
    }
    update({kMachineList, kMachineDetail});
}

// ---- report ---------------------------------------------------------------------------------

void HomeViewModel::getAllPower()
{
    try {
        if (!_dao())
            throw std::runtime_error("status table not open");
        m_powerList = _dao()->getAllPowerAsc();
    } catch (const std::exception &e) {
        Logger::log(QStringLiteral("获取算力数据出现异常 ") + errorText(e));
        // After a failed read the old values are dropped, so the report turns empty instead of
        // showing outdated numbers.
        m_powerList.clear();
    }
}

void HomeViewModel::getRanges()
{
    m_rangeList = m_powerList.isEmpty() ? QList<double>() : calculateRanges(m_powerList);
}

QList<HomeViewModel::ReportGroup> HomeViewModel::reportGroups() const
{
    if (m_powerList.isEmpty())
        return {};
    // The bounds are computed on the spot when getAllPower has run but getRanges has not filled
    // the five values yet.
    return groupsOf(m_powerList, m_rangeList.size() == 5 ? m_rangeList : calculateRanges(m_powerList));
}

void HomeViewModel::statusTableChanged()
{
    // Starting a running timer sets it back to its full delay, so the read comes once 50 ms have
    // passed without another write.
    m_reportTimer->start();
}

// The order matters: getRanges works on the list that getAllPower has just filled.
void HomeViewModel::_computeReport()
{
    getAllPower();
    getRanges();
}
