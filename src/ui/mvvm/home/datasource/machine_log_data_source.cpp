/*
 * Presents the view model's machine list as a Qt table model without copying any record. Cells are
 * read from the list on demand, while the row count announced to views is kept separately and
 * moves only inside the reset and insert notifications. The view model therefore changes its list
 * first and then reports it through rowsReplaced(), rowsAppended() or rowChanged(). Headers and
 * temperature texts come from PcTableDataSource.
 */
#include "mvvm/home/datasource/machine_log_data_source.h"

#include "mvvm/home/home_view_model.h"
#include "mvvm/pc_home/datasource/pc_table_data_source.h"
#include "utils/hi_utils.h"

#include <QFont>

namespace {

QString text(const std::optional<QString> &value)
{
    return value.value_or(QString());
}

} // namespace

MachineLogDataSource::MachineLogDataSource(HomeViewModel *viewModel)
    : QAbstractTableModel(viewModel), m_viewModel(viewModel)
{
}

const QStringList &MachineLogDataSource::columnNames()
{
    // Built once, on first use. Column numbers are positions in this list, so both cells and
    // headers are looked up by name through it.
    static const QStringList names = [] {
        QStringList list{QStringLiteral("id"), QStringLiteral("ip"), QStringLiteral("status")};
        for (const QString &key : HomeViewModel::columnKeys())
            list << HomeViewModel::columnName(key);
        return list;
    }();
    return names;
}

int MachineLogDataSource::columnOf(const QString &name)
{
    return int(columnNames().indexOf(name));
}

int MachineLogDataSource::minimumWidth(int column)
{
    // A column out of range reads as an empty name and so ends at 0.
    const QString name = columnNames().value(column);
    if (name == QLatin1String("tmax") || name == QLatin1String("tavg") || name == QLatin1String("type") ||
        name == QLatin1String("mtmax"))
        return 80;
    if (name == QLatin1String("fanr") || name == QLatin1String("fanstatus"))
        return 100;
    if (name == QLatin1String("updateAt"))
        return 180;
    if (name == QLatin1String("ps"))
        return 160;
    return 0;
}

void MachineLogDataSource::handleLoadMoreRows()
{
    m_viewModel->handleLoadMoreRows();
}

void MachineLogDataSource::rowsReplaced()
{
    beginResetModel();
    m_rows = int(m_viewModel->machineList().size());
    endResetModel();
}

void MachineLogDataSource::rowsAppended(int first, int last)
{
    // An empty page arrives with last below first, a range beginInsertRows() does not accept.
    if (last < first)
        return;
    beginInsertRows(QModelIndex(), first, last);
    // Both ends count: with 20 rows loaded, a page of 20 comes as first 20 and last 39, giving 40
    // rows.
    m_rows = last + 1;
    endInsertRows();
}

void MachineLogDataSource::rowChanged(int row)
{
    if (row < 0 || row >= m_rows)
        return;
    emit dataChanged(index(row, 0), index(row, columnCount() - 1));
}

int MachineLogDataSource::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_rows;
}

int MachineLogDataSource::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(columnNames().size());
}

QVariant MachineLogDataSource::data(const QModelIndex &index, int role) const
{
    const QList<MachineLogModel> &rows = m_viewModel->machineList();
    // The list can differ in length from the announced count between a change and its
    // notification, so a row must lie inside both.
    if (!index.isValid() || index.row() >= m_rows || index.row() >= rows.size())
        return {};
    const MachineLogModel &record = rows.at(index.row());
    // Answered for every column, so a view can get the miner's id from whichever cell was hit.
    if (role == RowIdRole)
        return record.id ? QVariant(*record.id) : QVariant();
    if (role == Qt::TextAlignmentRole)
        return int(Qt::AlignCenter);
    if (role != Qt::DisplayRole && role != Qt::ToolTipRole)
        return {};
    const QString name = columnNames().value(index.column());
    // The id and the scan time are not text members, so they are formatted before the member
    // lookup below.
    if (name == QLatin1String("id"))
        return record.id ? QString::number(*record.id) : QString();
    if (name == QLatin1String("updateAt"))
        return record.updateAt ? HiUtils::formatTimestamp(*record.updateAt) : QString();
    if (name == QLatin1String("temp") || name == QLatin1String("tmax") || name == QLatin1String("tavg") ||
        name == QLatin1String("mtmax")) {
        const MachineLogModel::TextMember member = MachineLogModel::textMember(name);
        return PcTableDataSource::temperatureText(record.*member);
    }
    const MachineLogModel::TextMember member = MachineLogModel::textMember(name);
    // A name without a text member gives an empty cell.
    return member ? text(record.*member) : QString();
}

QVariant MachineLogDataSource::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal)
        return QAbstractTableModel::headerData(section, orientation, role);
    const QString name = columnNames().value(section);
    if (role == Qt::DisplayRole) {
        const int desktopColumn = PcTableDataSource::columnOf(name);
        // A column the desktop table does not have shows its raw name as header.
        if (desktopColumn < 0)
            return name;
        QString header = PcTableDataSource::headerText(desktopColumn);
        // The unit is asked for on each call, so the header follows the setting once the view
        // reads it again.
        if (PcTableDataSource::isTemperatureColumn(desktopColumn))
            header += QLatin1Char('(') + PcTableDataSource::tempUnitLabelFromSettings() + QLatin1Char(')');
        return header;
    }
    if (role == Qt::FontRole) {
        QFont font;
        font.setBold(true);
        return font;
    }
    if (role == Qt::TextAlignmentRole)
        return int(Qt::AlignCenter);
    return {};
}
