/*
 * Presents a scan comparison as a flat, read-only table and as CSV records. The stored result is
 * the only state; setResult replaces it inside a model reset. Both data() and csvRecords take
 * their text from cellText and headerText, which translate on every call, so a language change
 * needs only change signals and no rebuilding.
 */
#include "mvvm/pc_home/datasource/scan_diff_table_model.h"

#include "engine/scan_diff.h"
#include "i18n/tr.h"

namespace {

// The returned texts are translation keys for Tr::t, not display text; changing one breaks its
// link to the translations.
QString kindKey(ScanDiffEntry::Kind kind)
{
    switch (kind) {
    case ScanDiffEntry::Kind::New:
        return QStringLiteral("对比新增");
    case ScanDiffEntry::Kind::Missing:
        return QStringLiteral("对比缺失");
    case ScanDiffEntry::Kind::Moved:
        return QStringLiteral("对比迁移");
    case ScanDiffEntry::Kind::Changed:
        return QStringLiteral("对比变更");
    }
    return {};
}

QString fieldKey(const QString &field)
{
    if (field == ScanDiff::kFieldMac)
        return QStringLiteral("MAC"); // the same in every language
    if (field == ScanDiff::kFieldModel)
        return QStringLiteral("类型");
    if (field == ScanDiff::kFieldFirmware)
        return QStringLiteral("固件版本");
    if (field == ScanDiff::kFieldPool)
        return QStringLiteral("矿池");
    // An unknown field name serves as its own key, so a new kind of change still appears with a
    // label.
    return field;
}

} // namespace

ScanDiffTableModel::ScanDiffTableModel(QObject *parent) : QAbstractTableModel(parent)
{
    Tr::bind(this, [this] { _retranslate(); });
}

void ScanDiffTableModel::setResult(const ScanDiffResult &result)
{
    // rowCount reads m_result directly, so the assignment must stay between the begin and end
    // calls; otherwise views would hold indexes for rows that no longer match.
    beginResetModel();
    m_result = result;
    endResetModel();
}

int ScanDiffTableModel::rowCount(const QModelIndex &parent) const
{
    // A valid parent is a cell, and cells of a flat table have no children.
    return parent.isValid() ? 0 : int(m_result.entries.size());
}

int ScanDiffTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant ScanDiffTableModel::data(const QModelIndex &index, int role) const
{
    // Rejects invalid indexes, those of another model and those out of range, so that at() below
    // gets an existing row.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const ScanDiffEntry &entry = m_result.entries.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
        return cellText(entry, index.column());
    case Qt::ToolTipRole:
        // Pool addresses and firmware names are long; the tooltip shows them whole.
        return index.column() == Changes || index.column() == Identity ? cellText(entry, index.column()) : QVariant();
    default:
        return {};
    }
}

QVariant ScanDiffTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Row headers and other roles fall back to the base class, which numbers the rows from 1.
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= ColumnCount)
        return QAbstractTableModel::headerData(section, orientation, role);
    return headerText(section);
}

QString ScanDiffTableModel::cellText(const ScanDiffEntry &entry, int column)
{
    switch (column) {
    case Kind:
        return Tr::t(kindKey(entry.kind));
    case Identity:
        // An entry matched by address says so: the note follows the identity in brackets, or
        // stands alone when there is no identity.
        if (!entry.byAddress)
            return entry.identity;
        return entry.identity.isEmpty()
                   ? Tr::t(QStringLiteral("按地址对比"))
                   : entry.identity + QStringLiteral(" (") + Tr::t(QStringLiteral("按地址对比")) + QLatin1Char(')');
    case Ip:
        return entry.ip;
    case PreviousIp:
        // Left empty when the address did not change, so a filled cell always means a move.
        return entry.previousIp == entry.ip ? QString() : entry.previousIp;
    case Model:
        return entry.model;
    // Each change reads "label: before → after", and several are joined with "; ". A model going
    // from A to B and a pool from C to D give two such parts in one cell, in the order the entry
    // lists them.
    case Changes: {
        QStringList parts;
        for (const ScanDiffEntry::Change &change : entry.changes)
            parts.append(Tr::t(fieldKey(change.field)) + QStringLiteral(": ") + change.before + QStringLiteral(" → ") +
                         change.after);
        return parts.join(QStringLiteral("; "));
    }
    default:
        return {};
    }
}

QString ScanDiffTableModel::headerText(int column)
{
    switch (column) {
    case Kind:
        return Tr::t(QStringLiteral("对比类别"));
    case Identity:
        return Tr::t(QStringLiteral("矿机标识"));
    case Ip:
        return QStringLiteral("IP");
    case PreviousIp:
        return Tr::t(QStringLiteral("上次地址"));
    case Model:
        return Tr::t(QStringLiteral("类型"));
    case Changes:
        return Tr::t(QStringLiteral("变更内容"));
    default:
        return {};
    }
}

// Header and records run over the same column range, so every record has ColumnCount fields in
// table order. A result without entries gives the header alone.
QList<QStringList> ScanDiffTableModel::csvRecords(const ScanDiffResult &result)
{
    QList<QStringList> records;
    QStringList header;
    for (int column = 0; column < ColumnCount; ++column)
        header.append(headerText(column));
    records.append(header);
    for (const ScanDiffEntry &entry : result.entries) {
        QStringList record;
        for (int column = 0; column < ColumnCount; ++column)
            record.append(cellText(entry, column));
        records.append(record);
    }
    return records;
}

// Goes through the same buildRow as a loaded record, so the row has the cell layout the grid's row
// helpers expect. Only id, address and model are filled in; an empty model leaves the type unset
// instead of storing an empty text.
PcTableDataSource::GridRow ScanDiffTableModel::missingMinerRow(qint64 id, const ScanDiffEntry &entry)
{
    MachineLogModel record;
    record.id = id;
    record.ip = entry.ip;
    if (!entry.model.isEmpty())
        record.type = entry.model;
    return PcTableDataSource::buildRow(record);
}

void ScanDiffTableModel::_retranslate()
{
    emit headerDataChanged(Qt::Horizontal, 0, ColumnCount - 1);
    // With no entries the last row would be -1, which makes no valid index, so the signal is
    // skipped. It names no roles, which tells views that all of them changed, tooltips included.
    if (!m_result.entries.isEmpty())
        emit dataChanged(index(0, 0), index(rowCount() - 1, ColumnCount - 1));
}
