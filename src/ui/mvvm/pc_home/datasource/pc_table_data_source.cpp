/*
 * Table model of the machine grid: one page of log records, converted to rows of variants and
 * served by role. Loading reads and converts the whole page, then swaps it in with a model reset
 * that also forgets the sort. Cells keep a stored form, such as an address with its abnormality
 * marker or a fixed English word; display text, tooltip, colour and sort key are derived from it
 * on each request, so a new language needs only change signals. Sorting reorders the loaded page
 * and does not query again.
 */
#include "mvvm/pc_home/datasource/pc_table_data_source.h"

#include "db/machine_log_dao.h"
#include "i18n/app_locale.h"
#include "i18n/tr.h"
#include "mvvm/pc_home/datasource/readable_number.h"
#include "service/db_service.h"
#include "utils/hi_cache.h"
#include "utils/hi_error.h"
#include "utils/hi_utils.h"
#include "utils/logger.h"

#include <QFont>
#include <QHash>
#include <QHostAddress>
#include <QTextDocument>

#include <algorithm>
#include <exception>
#include <numeric>

namespace {

// What is fixed about a column whatever its data. The name identifies it to code, the header key
// to the translator; a minimum width of 0 sets no minimum.
struct ColumnInfo {
    const char *name;
    const char *headerKey; // translation key; ID, IP and DNA read the same in every language
    bool translated;
    bool temperature;
    bool sortable;
    int minimumWidth;
};

// Indexed by column number, so the entries must stand in the order of the column constants that
// _buildDataGridRow() fills by. A column moved in one place only would show its cells under
// another's header.
constexpr ColumnInfo kColumns[PcTableDataSource::ColumnCount] = {
    {"id", "ID", false, false, true, 0},
    {"ip", "IP", false, false, true, 0},
    {"ghsavg", "一小时平均算力", true, false, true, 130},
    {"temp", "温度", true, true, true, 110},
    {"tmax", "算力板最高温度", true, true, true, 130},
    {"tavg", "算力板平均温度", true, true, true, 130},
    {"pool", "矿池", true, false, false, 0},
    {"protocol", "协议", true, false, false, 0},
    {"workmode", "工作模式", true, false, false, 0},
    {"dna", "DNA", false, false, false, 0},
    {"type", "类型", true, false, false, 80},
    {"elapsed", "运行时长", true, false, true, 0},
    {"updateAt", "扫描时间", true, false, true, 190},
    {"status", "状态", true, false, false, 0},
    {"fanr", "风扇转速", true, false, false, 100},
    {"fanstatus", "风扇状态", true, false, false, 100},
    {"ps", "电源状态", true, false, false, 160},
    {"ver", "固件版本", true, false, false, 0},
    {"mtmax", "最大芯片温度", true, true, true, 160},
    {"bootby", "重启原因", true, false, false, 0},
    {"mask", "掩码", true, false, false, 0},
    {"gateway", "网关", true, false, false, 0},
};

bool validColumn(int column)
{
    return column >= 0 && column < PcTableDataSource::ColumnCount;
}

QVariant optionalText(const std::optional<QString> &value)
{
    return value ? QVariant(*value) : QVariant();
}

QVariant optionalInt(const std::optional<qint64> &value)
{
    return value ? QVariant(*value) : QVariant();
}

// The columns whose cells hold integers; _sortKey() takes their value without going through text.
bool isNumericColumn(int column)
{
    return column == PcTableDataSource::Id || column == PcTableDataSource::UpdateAt;
}

// A cell without a value: it goes after every other in either order.
bool isEmptyKey(const QVariant &key)
{
    // Blanks count as no value: "  " is sorted to the end just like a null cell.
    return key.isNull() || (key.typeId() == QMetaType::QString && key.toString().trimmed().isEmpty());
}

// Numbers (and addresses, as numbers) compare as numbers and come before texts, which
// compare as texts. -1, 0 or 1.
int compareKeys(const QVariant &a, const QVariant &b)
{
    // Whatever is not a string counts as a number, so 65.5 comes before "abc" in ascending order.
    // sort() takes empty keys out beforehand; a null one would land among the numbers here.
    const bool na = a.typeId() != QMetaType::QString;
    const bool nb = b.typeId() != QMetaType::QString;
    if (na != nb)
        return na ? -1 : 1;
    if (na) {
        const double x = a.toDouble();
        const double y = b.toDouble();
        return x < y ? -1 : (y < x ? 1 : 0);
    }
    // Compares by character code, case included: "B" comes before "a".
    return QString::compare(a.toString(), b.toString());
}

} // namespace

PcTableDataSource::PcTableDataSource(QObject *parent)
    : QAbstractTableModel(parent), m_tempUnitLabel(QStringLiteral(" °C "))
{
    // Headers and the abnormality tooltips are texts of the current language.
    Tr::bind(this, [this] { _retranslate(); });
}

// A DAO set here is used in place of the database service's; null goes back to the service.
void PcTableDataSource::setMachineLogDao(MachineLogDao *dao)
{
    m_dao = dao;
}

// ---- loading -----------------------------------------------------------------------

void PcTableDataSource::loadPage(int pageIndex, int pageSize, const std::optional<QString> &searchContent)
{
    _replaceRows(_readPage(pageIndex, pageSize, searchContent));
}

void PcTableDataSource::fetchInitialData(int pageIndex, int pageSize)
{
    // Read into a local first: if the query throws, neither the log line nor the swap happens.
    QList<GridRow> rows = _readPage(pageIndex, pageSize, std::nullopt);
    Logger::log(QStringLiteral("PcTableDataSource 数据源刷新 : count = ") + QString::number(rows.size()));
    _replaceRows(std::move(rows));
}

MachineLogDao *PcTableDataSource::_dao() const
{
    if (m_dao)
        return m_dao;
    // Asked for at each load, so the model can be made before the service is ready. Loading before
    // then throws, and the load methods let the exception through to their caller.
    DbService *service = DbService::to();
    if (!service || !service->machineLogDao())
        throw HiError(QStringLiteral("数据库服务未就绪"));
    return service->machineLogDao();
}

QList<PcTableDataSource::GridRow> PcTableDataSource::_readPage(int pageIndex, int pageSize,
                                                               const std::optional<QString> &searchIp)
{
    // The records are read in full before anything changes, so a failing query leaves the
    // page on display as it was.
    const QList<MachineLogModel> records = _dao()->getMachineLogList(pageIndex, pageSize, searchIp, m_abnormalOnly);
    QList<GridRow> rows;
    rows.reserve(records.size());
    for (const MachineLogModel &record : records)
        rows << _buildDataGridRow(record);
    return rows;
}

// The one place where a page replaces another. The records arrive in the query's order, so the
// remembered sort column goes back to -1, and loaded() is sent only after the reset, when
// listeners can already read the new rows.
void PcTableDataSource::_replaceRows(QList<GridRow> rows)
{
    beginResetModel();
    m_rows = std::move(rows);
    m_sortColumn = -1;
    m_sortOrder = Qt::AscendingOrder;
    endResetModel();
    emit loaded();
}

// ---- cell rules --------------------------------------------------------------------

PcTableDataSource::GridRow PcTableDataSource::_buildDataGridRow(const MachineLogModel &r)
{
    // Made at full width at once, so that row.at(column) holds for each valid column, with or
    // without a value in the record.
    GridRow row(ColumnCount);
    row[Id] = optionalInt(r.id);
    row[Ip] = _parseIpColor(r.ip, r.execType);
    row[Ghsavg] = optionalText(r.ghsavg);
    row[Temp] = _parseTemp(r.temp);
    row[Tmax] = _parseTemp(r.tmax);
    row[Tavg] = _parseTemp(r.tavg);
    row[Pool] = _activePool(r);
    row[Protocol] = _parseIpProtocol(r.ipProtocol);
    row[Workmode] = _parseWorkMode(r.workmode);
    row[Dna] = optionalText(r.dna);
    row[Type] = optionalText(r.type);
    row[Elapsed] = optionalText(r.elapsed);
    row[UpdateAt] = optionalInt(r.updateAt);
    row[Status] = optionalText(r.status);
    row[Fanr] = optionalText(r.fanr);
    row[Fanstatus] = optionalText(r.fanstatus);
    row[Ps] = optionalText(r.ps);
    row[Ver] = optionalText(r.ver);
    row[Mtmax] = _parseTemp(r.mtmax);
    row[Bootby] = optionalText(r.bootby);
    row[Mask] = optionalText(r.mask);
    row[Gateway] = optionalText(r.gateway);
    return row;
}

QVariant PcTableDataSource::_parseIpColor(const std::optional<QString> &ip, const std::optional<QString> &execType)
{
    // A pool abnormality outranks a temperature one; the marker rides on the address so
    // that it survives sorting and copying of rows.
    if (execType) {
        if (execType->contains(QLatin1Char('1')))
            return ip.value_or(QString()) + QStringLiteral("-pool");
        if (execType->contains(QLatin1Char('2')))
            return ip.value_or(QString()) + QStringLiteral("-temp");
    }
    return optionalText(ip);
}

QString PcTableDataSource::_parseTemp(const std::optional<QString> &celsius)
{
    try {
        // Read for every cell: a unit change shows on the next load without telling us.
        const std::optional<int> unit = HiCache::getInstance()->getInt(QString(HiCache::tempUnitKey));
        // A unit never stored counts as Celsius, and the stored text passes through unchanged.
        if (!unit || *unit == 1)
            return celsius.value_or(QString());
        // A unit other than 1 or 2 leaves the cell empty.
        if (*unit != 2 || !celsius || celsius->isEmpty())
            return {};
        // One cell can hold several readings: "60 65 70" is converted piece by piece and joined
        // again in the same order.
        QStringList pieces = celsius->split(QLatin1Char(' '));
        for (QString &piece : pieces)
            piece = HiUtils::celsiusToFahrenheit(piece);
        return pieces.join(QLatin1Char(' '));
    } catch (const std::exception &e) {
        Logger::log(QStringLiteral("解析温度出现异常: ") + QString::fromUtf8(e.what()));
        // Caught per cell: a reading that cannot be converted empties its own cell and the rest of
        // the page still loads.
        return {};
    }
}

// The codes count from 0 here, while the keys of SwitchModeOperation::modeList() count from 1:
// normal mode is "0" in a record but "1" in that list.
QVariant PcTableDataSource::_parseWorkMode(const std::optional<QString> &code)
{
    // The cell keeps these words whatever the language; the grid shows their translation.
    if (code == QLatin1String("0"))
        return QStringLiteral("NormalMode");
    if (code == QLatin1String("1"))
        return QStringLiteral("HighPerformanceMode");
    if (code == QLatin1String("2"))
        return QStringLiteral("PowerMode");
    // An unknown code stays visible as it came.
    return optionalText(code);
}

QString PcTableDataSource::_parseIpProtocol(const std::optional<QString> &code)
{
    // The column reads "DHCP": Yes for a DHCP address, No for a static one. Kept in these
    // words, shown translated.
    if (code == QLatin1String("D"))
        return QStringLiteral("Yes");
    if (code == QLatin1String("S"))
        return QStringLiteral("No");
    // Unlike the work mode, an unknown or missing code gives an empty cell.
    return {};
}

// The first active pool in the order 1, 2, 3 wins. An active pool without a URL gives an empty
// cell; the search does not go on to the next one. A missing active flag compares unequal to 1 and
// counts as inactive.
QString PcTableDataSource::_activePool(const MachineLogModel &r)
{
    if (r.pool1StratumActive == 1)
        return r.pool1Url.value_or(QString());
    if (r.pool2StratumActive == 1)
        return r.pool2Url.value_or(QString());
    if (r.pool3StratumActive == 1)
        return r.pool3Url.value_or(QString());
    return {};
}

// ---- row access --------------------------------------------------------------------

std::optional<qint64> PcTableDataSource::rowId(const GridRow &row)
{
    // The size is checked because a default-made row has no cells at all.
    if (row.size() <= Id || row[Id].isNull())
        return std::nullopt;
    return row[Id].toLongLong();
}

QString PcTableDataSource::markedIp(const GridRow &row)
{
    return row.size() > Ip ? row[Ip].toString() : QString();
}

QString PcTableDataSource::bareIp(const GridRow &row)
{
    return markedIp(row).section(QLatin1Char('-'), 0, 0);
}

// Reads the abnormality back from the marker in the address, its only place in the row. Rows that
// went through withBareIp() therefore report None.
PcTableDataSource::Abnormality PcTableDataSource::abnormality(const GridRow &row)
{
    const QString ip = markedIp(row);
    if (ip.contains(QLatin1String("pool")))
        return Abnormality::Pool;
    if (ip.contains(QLatin1String("temp")))
        return Abnormality::Temp;
    return Abnormality::None;
}

PcTableDataSource::GridRow PcTableDataSource::withBareIp(GridRow row)
{
    // A null address stays null; otherwise it would turn into an empty string and no longer count
    // as missing.
    if (row.size() > Ip && !row[Ip].isNull())
        row[Ip] = bareIp(row);
    return row;
}

QString PcTableDataSource::abnormalityToolTip(Abnormality abnormality)
{
    switch (abnormality) {
    case Abnormality::Pool:
        return Tr::t(QStringLiteral("矿池异常"));
    case Abnormality::Temp:
        return Tr::t(QStringLiteral("温度异常"));
    case Abnormality::None:
        break;
    }
    return {};
}

// Text such as "<b>x</b>" would be shown as a bold x. Escaping it inside a paragraph makes Qt
// render the characters themselves, and pre-wrap keeps the line breaks and runs of blanks that
// rich text would fold.
QString PcTableDataSource::literalToolTip(const QString &text)
{
    // Qt guesses the format of a tooltip from its text; a tooltip must read as it is written.
    if (!Qt::mightBeRichText(text))
        return text;
    return QStringLiteral("<p style=\"white-space:pre-wrap\">") + text.toHtmlEscaped() + QStringLiteral("</p>");
}

// ---- columns -----------------------------------------------------------------------

QString PcTableDataSource::columnName(int column)
{
    return validColumn(column) ? QString::fromLatin1(kColumns[column].name) : QString();
}

// The reverse of columnName(). An unknown name gives -1, which the other column functions accept
// and answer with an empty or false result.
int PcTableDataSource::columnOf(const QString &name)
{
    for (int c = 0; c < ColumnCount; ++c) {
        if (name == QLatin1String(kColumns[c].name))
            return c;
    }
    return -1;
}

QString PcTableDataSource::headerKey(int column)
{
    // Decoded as UTF-8, since the keys hold Chinese text; the column names above are plain ASCII.
    return validColumn(column) ? QString::fromUtf8(kColumns[column].headerKey) : QString();
}

QString PcTableDataSource::headerText(int column)
{
    if (!validColumn(column))
        return {};
    return kColumns[column].translated ? Tr::t(headerKey(column)) : headerKey(column);
}

bool PcTableDataSource::isTemperatureColumn(int column)
{
    return validColumn(column) && kColumns[column].temperature;
}

bool PcTableDataSource::isSortable(int column)
{
    return validColumn(column) && kColumns[column].sortable;
}

int PcTableDataSource::minimumWidth(int column)
{
    return validColumn(column) ? kColumns[column].minimumWidth : 0;
}

void PcTableDataSource::setTempUnitLabel(const QString &label)
{
    // An unchanged label sends no signal, so callers may set it as often as they like.
    if (label == m_tempUnitLabel)
        return;
    m_tempUnitLabel = label;
    emit headerDataChanged(Qt::Horizontal, 0, ColumnCount - 1);
}

// Follows _parseTemp(): no stored unit means Celsius. A failed read is logged and also falls back
// to Celsius, so the header always has a label.
QString PcTableDataSource::tempUnitLabelFromSettings()
{
    std::optional<int> unit;
    try {
        unit = HiCache::getInstance()->getInt(QString(HiCache::tempUnitKey));
    } catch (const std::exception &e) {
        Logger::log(QStringLiteral("解析温度出现异常: ") + QString::fromUtf8(e.what()));
    }
    return !unit || *unit == 1 ? QStringLiteral(" °C ") : QStringLiteral(" °F ");
}

void PcTableDataSource::_retranslate()
{
    // Change signals instead of a reset: the rows keep their order, and views keep their selection
    // and scroll position.
    emit headerDataChanged(Qt::Horizontal, 0, ColumnCount - 1);
    // Tooltips, the protocol and mode words and the digit grouping are the language's.
    if (!m_rows.isEmpty())
        emit dataChanged(index(0, 0), index(int(m_rows.size()) - 1, ColumnCount - 1),
                         {Qt::DisplayRole, Qt::ToolTipRole});
}

// ---- model -------------------------------------------------------------------------

int PcTableDataSource::rowCount(const QModelIndex &parent) const
{
    // A table has no children: views ask with a cell as parent too, and must get 0 there.
    return parent.isValid() ? 0 : int(m_rows.size());
}

int PcTableDataSource::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant PcTableDataSource::data(const QModelIndex &index, int role) const
{
    // Turns away invalid indexes, those of another model and those out of range, so the at() calls
    // below stay within the rows.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    return _cellData(m_rows.at(index.row()), index.column(), role);
}

QVariant PcTableDataSource::_cellData(const GridRow &row, int column, int role) const
{
    switch (role) {
    case Qt::DisplayRole:
        return _displayText(row, column);
    // The text without digit grouping, so exported hashrates keep the form in which they were
    // stored.
    case ExportTextRole:
        return _displayText(row, column, false);
    // The stored form, so an abnormal address comes with its marker; BareIpRole gives it without.
    case Qt::EditRole:
        return row.at(column);
    case Qt::ToolTipRole:
        // A normal row yields an empty text, and with it no tooltip.
        if (column == Ip)
            return literalToolTip(abnormalityToolTip(abnormality(row)));
        if (column == UpdateAt)
            return literalToolTip(_displayText(row, column));
        return {};
    case Qt::BackgroundRole:
        if (column == Ip && abnormality(row) != Abnormality::None)
            return QColor::fromRgba(abnormalIpColor);
        return {};
    case Qt::TextAlignmentRole:
        return int(Qt::AlignCenter);
    case AbnormalityRole:
        return int(abnormality(row));
    case IsAbnormalRole:
        return abnormality(row) != Abnormality::None;
    case BareIpRole:
        return bareIp(row);
    case RowIdRole:
        return row.at(Id);
    case SortRole:
        return _sortKey(row, column);
    case SelectableTextRole:
        return column == Ip || column == Pool;
    case ColumnNameRole:
        return columnName(column);
    default:
        return {};
    }
}

// Turns the stored form into what the operator reads. groupDigits matters to the hashrate column
// alone; times and words are formatted the same way for the grid and the export.
QString PcTableDataSource::_displayText(const GridRow &row, int column, bool groupDigits)
{
    const QVariant &value = row.at(column);
    if (value.isNull())
        return {};
    switch (column) {
    case UpdateAt:
        return HiUtils::formatTimestamp(value.toLongLong());
    case Ip:
        // Only a marked address is cut, so a dash in an unmarked one stays visible.
        return abnormality(row) != Abnormality::None ? bareIp(row) : value.toString();
    case Ghsavg:
        return groupDigits ? hashrateText(value.toString()) : value.toString();
    case Protocol:
    case Workmode:
        return wordText(value.toString());
    default:
        return value.toString();
    }
}

QString PcTableDataSource::hashrateText(const QString &stored)
{
    return ReadableNumber::grouped(stored, AppLocale::current());
}

// Translates the words that _parseIpProtocol() and _parseWorkMode() store; both sides must use the
// same spelling. A word not listed, such as an unknown mode code, is returned as it is.
QString PcTableDataSource::wordText(const QString &word)
{
    static const QHash<QString, QString> keys{
        {QStringLiteral("Yes"), QStringLiteral("是")},
        {QStringLiteral("No"), QStringLiteral("否")},
        {QStringLiteral("NormalMode"), QStringLiteral("正常模式")},
        {QStringLiteral("HighPerformanceMode"), QStringLiteral("高性能模式")},
        {QStringLiteral("PowerMode"), QStringLiteral("Power模式")},
    };
    const auto it = keys.constFind(word);
    return it == keys.constEnd() ? word : Tr::t(*it);
}

// Sorts by the stored value, never by the display text, so the order does not depend on language
// or digit grouping. Text that reads as one number becomes a number. A cell with several readings,
// such as "65 70", does not, and sorts as text after the single numbers.
QVariant PcTableDataSource::_sortKey(const GridRow &row, int column)
{
    const QVariant &value = row.at(column);
    if (value.isNull())
        return {};
    // A double holds integers exactly up to 2^53, far beyond a timestamp in milliseconds.
    if (isNumericColumn(column))
        return QVariant(double(value.toLongLong()));
    const QString text = (column == Ip ? bareIp(row) : value.toString()).trimmed();
    if (column == Ip) {
        // 10.0.0.9 before 10.0.0.10
        bool ok = false;
        const quint32 address = QHostAddress(text).toIPv4Address(&ok);
        if (ok)
            return QVariant(double(address));
    }
    bool ok = false;
    const double number = text.toDouble(&ok);
    return ok ? QVariant(number) : QVariant(text);
}

QVariant PcTableDataSource::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Row headers are left to the base class, which numbers them from 1.
    if (orientation != Qt::Horizontal || !validColumn(section))
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (role) {
    case Qt::DisplayRole:
        // The label brings its own blanks, giving for example "温度( °C )".
        if (isTemperatureColumn(section))
            return headerText(section) + QLatin1Char('(') + m_tempUnitLabel + QLatin1Char(')');
        return headerText(section);
    case Qt::FontRole: {
        QFont font;
        font.setBold(true);
        return font;
    }
    case Qt::TextAlignmentRole:
        return int(Qt::AlignCenter);
    case ColumnNameRole:
        return columnName(section);
    default:
        return {};
    }
}

// Sorts a list of row numbers first and moves the rows afterwards, because the persistent indexes
// held by views need to know where each old row went.
void PcTableDataSource::sort(int column, Qt::SortOrder order)
{
    // Also covers -1, the column number views use for "no sorting": the rows then stay as they
    // are.
    if (!isSortable(column))
        return;
    QList<int> permutation(m_rows.size());
    std::iota(permutation.begin(), permutation.end(), 0);
    // Stable, so equal keys keep their present order: sorting by type of value in one column and
    // then by another leaves the first as tie-breaker.
    std::stable_sort(permutation.begin(), permutation.end(), [&](int a, int b) {
        const QVariant ka = _sortKey(m_rows[a], column);
        const QVariant kb = _sortKey(m_rows[b], column);
        const bool emptyA = isEmptyKey(ka);
        const bool emptyB = isEmptyKey(kb);
        // Decided before the order is looked at, so cells without a value stay at the end in
        // descending order too. Two empty cells count as equal, as the algorithm's strict ordering
        // demands.
        if (emptyA || emptyB)
            return !emptyA && emptyB;
        const int c = compareKeys(ka, kb);
        // Descending flips the comparison instead of reversing the result, which would also
        // reverse equal rows and bring the empty ones to the top.
        return order == Qt::AscendingOrder ? c < 0 : c > 0;
    });

    // Must be sent before persistentIndexList() is read, since selection models and proxies store
    // further persistent indexes in answer to it.
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    QList<GridRow> sorted;
    sorted.reserve(m_rows.size());
    QList<int> newRowOf(m_rows.size());
    for (int i = 0; i < permutation.size(); ++i) {
        sorted << m_rows[permutation[i]];
        // The inverse mapping, from old row to new: a permutation of 2, 0, 1 gives newRowOf 1, 2,
        // 0, so old row 2 is now row 0.
        newRowOf[permutation[i]] = i;
    }
    const QModelIndexList from = persistentIndexList();
    QModelIndexList to;
    to.reserve(from.size());
    for (const QModelIndex &idx : from)
        to << index(newRowOf[idx.row()], idx.column());
    // Without this step the selection and the current cell would stay at their row numbers and
    // point to other machines. It must be done before layoutChanged, when views read their indexes
    // again.
    changePersistentIndexList(from, to);
    m_rows = std::move(sorted);
    m_sortColumn = column;
    m_sortOrder = order;
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}
