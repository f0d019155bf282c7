/*
 * Presents a list of miner rows as a flat, read-only table: setRows() replaces the whole list, and
 * the view reads cells and headings through data() and headerData(), which switch on the same
 * column enum.
 */
#include "mvvm/operations/sheet/change_ip_table_model.h"

#include "i18n/tr.h"

ChangeIpTableModel::ChangeIpTableModel(QObject *parent) : QAbstractTableModel(parent)
{
    Tr::bind(this, [this] { emit headerDataChanged(Qt::Horizontal, 0, ColumnCount - 1); });
}

void ChangeIpTableModel::setRows(const QList<ChangeIpModel> &rows)
{
    // An unchanged list must not cause a reset, since a reset makes attached views drop their
    // selection and current cell.
    if (rows == m_rows)
        return;
    // A handful of rows, reordered as miners are found: a reset is simplest and cheap.
    beginResetModel();
    m_rows = rows;
    endResetModel();
}

int ChangeIpTableModel::rowCount(const QModelIndex &parent) const
{
    // A valid parent is a cell, and cells have no children in a table, so both counts are 0 there.
    return parent.isValid() ? 0 : int(m_rows.size());
}

int ChangeIpTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant ChangeIpTableModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    if (role == Qt::TextAlignmentRole)
        return int(Qt::AlignCenter);
    if (role != Qt::DisplayRole)
        return {};
    // Each field is optional; an unset one shows as an empty string, so order 3 gives "3" and no
    // order gives a blank cell.
    const ChangeIpModel &row = m_rows.at(index.row());
    switch (index.column()) {
    case Order:
        return row.order ? QString::number(*row.order) : QString();
    case Ip:
        return row.ip.value_or(QString());
    case Led:
        return row.led.value_or(QString());
    case TargetIp:
        return row.targetIp.value_or(QString());
    default:
        return {};
    }
}

QVariant ChangeIpTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal)
        return {};
    if (role == Qt::TextAlignmentRole)
        return int(Qt::AlignCenter);
    if (role != Qt::DisplayRole)
        return {};
    switch (section) {
    case Order:
        return Tr::t(QStringLiteral("序号"));
    case Ip:
        return Tr::t(QStringLiteral("当前IP"));
    case Led:
        return QStringLiteral("LED");
    case TargetIp:
        return Tr::t(QStringLiteral("目标IP"));
    default:
        return {};
    }
}
