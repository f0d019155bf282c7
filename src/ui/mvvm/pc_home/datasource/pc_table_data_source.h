#pragma once

#include "model/machine_log_model.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QList>
#include <QString>
#include <QVariantList>

#include <optional>

class MachineLogDao;

// The rows of the desktop machine table: one page of status records of the current place,
// each turned into 22 cells (the Column enum) with temperatures in the chosen unit,
// protocol and work-mode words, the active pool and the abnormality marker on the IP cell.
//
// Cells keep the values the grid works with (GridRow); data() renders them:
//   Qt::DisplayRole      the text shown (bare IP, local scan time, the hashrate with the
//                        language's digit grouping, protocol and mode words translated,
//                        "" for absent values)
//   ExportTextRole       the same with the hashrate as stored: what a file receives
//   Qt::EditRole         the cell value itself (marked IP such as "10.0.0.5-pool", integer
//                        id and updateAt, a null QVariant when absent)
//   Qt::ToolTipRole      IP: the translated abnormality text, else ""; updateAt: the scan time
//   Qt::BackgroundRole   IP of an abnormal miner: abnormalIpColor
//   Qt::TextAlignmentRole  centred
//   AbnormalityRole      (any column) the row's Abnormality as int
//   IsAbnormalRole       (any column) whether the row carries a marker
//   BareIpRole           (any column) the IP without marker
//   RowIdRole            (any column) the record id (null when absent)
//   SortRole             what sort() compares: a number where the cell holds one (the
//                        address as a number), else the text
//   SelectableTextRole   true for the IP and pool cells, whose text can be copied
// headerData(Horizontal): DisplayRole the translated header (temperature headers carry
// "(" + tempUnitLabel + ")"), FontRole bold, TextAlignmentRole centred, ColumnNameRole the
// column identifier. Headers and IP tooltips follow language changes.
//
// Loads run on the user-interface thread through MachineLogDao and replace the whole page
// in one model reset; a failing query throws to the caller and keeps the previous rows.
class PcTableDataSource final : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column {
        Id,
        Ip,
        Ghsavg,
        Temp,
        Tmax,
        Tavg,
        Pool,
        Protocol,
        Workmode,
        Dna,
        Type,
        Elapsed,
        UpdateAt,
        Status,
        Fanr,
        Fanstatus,
        Ps,
        Ver,
        Mtmax,
        Bootby,
        Mask,
        Gateway,
        ColumnCount
    };
    Q_ENUM(Column)

    enum Role {
        AbnormalityRole = Qt::UserRole + 1,
        IsAbnormalRole,
        BareIpRole,
        RowIdRole,
        SortRole,
        SelectableTextRole,
        ColumnNameRole,
        ExportTextRole,
    };
    Q_ENUM(Role)

    enum class Abnormality { None, Pool, Temp };

    // The 22 cell values of one row, indexed by Column. An absent value is a null QVariant.
    using GridRow = QVariantList;

    // Opaque orange of an abnormal miner's IP cell.
    static constexpr QRgb abnormalIpColor = 0xFFFF8425;

    explicit PcTableDataSource(QObject *parent = nullptr);

    // The data-access object to read from; none (the default) means the registered
    // DbService's. Tests hand in their own.
    void setMachineLogDao(MachineLogDao *dao);

    // Page pageIndex (from 1; 0 or less is the first page) of pageSize rows; the search
    // text narrows the page: without a comma every IP containing it, with commas exactly
    // the comma-separated addresses (not trimmed). Throws HiDbError; the rows then stay.
    void loadPage(int pageIndex, int pageSize, const std::optional<QString> &searchContent = std::nullopt);
    // The same without search text, logging the number of rows read.
    void fetchInitialData(int pageIndex, int pageSize);
    // Loads keep only the abnormal rows while set (the home page's "abnormal" filter).
    void setAbnormalOnly(bool abnormalOnly) { m_abnormalOnly = abnormalOnly; }
    bool abnormalOnly() const { return m_abnormalOnly; }

    const QList<GridRow> &rows() const { return m_rows; }

    // Unit text of the temperature headers, " °C " or " °F "; setting it redraws the headers.
    QString tempUnitLabel() const { return m_tempUnitLabel; }
    void setTempUnitLabel(const QString &label);
    // The label the stored "tempUnitKey" asks for: " °C " when absent or 1, else " °F ".
    static QString tempUnitLabelFromSettings();
    // A stored temperature (°C, possibly several separated by blanks) in the chosen unit;
    // "" when absent or unreadable.
    static QString temperatureText(const std::optional<QString> &celsius) { return _parseTemp(celsius); }

    // Column metadata for the grid and the column chooser.
    static QString columnName(int column);    // "id", "ip", "ghsavg", ...
    static int columnOf(const QString &name); // -1 for an unknown name
    static QString headerKey(int column);     // translation key, or the fixed "ID"/"IP"/"DNA"
    static QString headerText(int column);    // translated, without unit
    static bool isTemperatureColumn(int column);
    static bool isSortable(int column);
    static int minimumWidth(int column); // logical pixels; 0 when the column has none

    // A stored hashrate (one number, or several separated by blanks) with the current
    // language's digit grouping; anything else unchanged.
    static QString hashrateText(const QString &stored);
    // The protocol and mode words of a row ("Yes", "No", "NormalMode", ...) in the current
    // language; any other text unchanged.
    static QString wordText(const QString &word);

    // The row of a status record, as a load builds it.
    static GridRow buildRow(const MachineLogModel &record) { return _buildDataGridRow(record); }

    // Reading a row.
    static std::optional<qint64> rowId(const GridRow &row);
    static QString markedIp(const GridRow &row);
    static QString bareIp(const GridRow &row); // the part of the IP cell before the first "-"
    static Abnormality abnormality(const GridRow &row);
    // A copy of the row whose IP cell holds the bare address (what a selection keeps).
    static GridRow withBareIp(GridRow row);
    static QString abnormalityToolTip(Abnormality abnormality);
    // A tooltip shows its characters as they are: a text that Qt would take for markup
    // comes back escaped inside a paragraph; any other text unchanged.
    static QString literalToolTip(const QString &text);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    // Orders the loaded page in memory by a sortable column (others are ignored): numbers as
    // numbers, addresses part by part, other texts as texts; empty cells last in either order.
    // Stable. The next load brings back the query's order (sortColumn() is then -1).
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;
    int sortColumn() const { return m_sortColumn; }
    Qt::SortOrder sortOrder() const { return m_sortOrder; }

signals:
    // A load replaced the rows (after the model reset).
    void loaded();

private:
    // One rule per cell kind.
    static GridRow _buildDataGridRow(const MachineLogModel &record);
    static QVariant _parseIpColor(const std::optional<QString> &ip, const std::optional<QString> &execType);
    static QString _parseTemp(const std::optional<QString> &celsius);
    static QVariant _parseWorkMode(const std::optional<QString> &code);
    static QString _parseIpProtocol(const std::optional<QString> &code);
    static QString _activePool(const MachineLogModel &record);

    MachineLogDao *_dao() const;
    QList<GridRow> _readPage(int pageIndex, int pageSize, const std::optional<QString> &searchIp);
    void _replaceRows(QList<GridRow> rows);
    void _retranslate();
    QVariant _cellData(const GridRow &row, int column, int role) const;
    static QString _displayText(const GridRow &row, int column, bool groupDigits = true);
    static QVariant _sortKey(const GridRow &row, int column);

    MachineLogDao *m_dao = nullptr;
    bool m_abnormalOnly = false;
    QList<GridRow> m_rows;
    QString m_tempUnitLabel;
    int m_sortColumn = -1;
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
};
