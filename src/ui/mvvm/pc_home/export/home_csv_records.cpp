/*
 * Builds CSV records from the machine table by paging through a private PcTableDataSource. One
 * list of chosen columns drives both the header and the cells, which keeps them aligned. A full
 * export takes every row of the search, while the failure export filters the rows by address and
 * then appends the addresses it did not meet. A failing query throws through to the caller, so no
 * partial list is returned.
 */
#include "mvvm/pc_home/export/home_csv_records.h"

#include "model/custom_columns_model.h"
#include "mvvm/pc_home/datasource/pc_table_data_source.h"

#include <QSet>

#include <functional>

namespace {

using Column = PcTableDataSource::Column;

// Reads every page of the search through a model of its own (the grid's page stays as it
// is) and hands each row's cells, as displayed but with numbers as stored (a spreadsheet reads them as
// numbers), to `take`.
void forEachRow(MachineLogDao *dao, const std::optional<QString> &search,
                const std::function<void(const PcTableDataSource &model, int row)> &take, bool abnormalOnly = false)
{
    // Lives only for this call and is refilled by each page, so `take` must copy what it needs and
    // keep no reference.
    PcTableDataSource model;
    model.setMachineLogDao(dao);
    model.setAbnormalOnly(abnormalOnly);
    for (int page = 1;; ++page) {
        model.loadPage(page, HomeCsvRecords::kChunkRows, search);
        const int rows = model.rowCount();
        for (int row = 0; row < rows; ++row)
            take(model, row);
        // A short page is the last one: 2500 rows end on page 3 with 500, while exactly 2000 need
        // a third, empty page to stop.
        if (rows < HomeCsvRecords::kChunkRows)
            break;
    }
}

QStringList cellsOf(const PcTableDataSource &model, int row, const QList<int> &columns)
{
    QStringList cells;
    cells.reserve(columns.size());
    for (int column : columns)
        cells << model.data(model.index(row, column), PcTableDataSource::ExportTextRole).toString();
    return cells;
}

} // namespace

QList<int> HomeCsvRecords::columns(const CustomColumnsModel &choice)
{
    QList<int> result;
    for (int column = 0; column < PcTableDataSource::ColumnCount; ++column) {
        // The id is left out whatever the choice says; walking the enum gives table order.
        if (column != Column::Id && choice.isColumnShown(PcTableDataSource::columnName(column)))
            result << column;
    }
    return result;
}

QStringList HomeCsvRecords::header(const QList<int> &columns, const QString &tempUnitLabel)
{
    QStringList texts;
    for (int column : columns) {
        QString text = PcTableDataSource::headerText(column);
        // The label carries blanks for the on-screen header; trimmed, " °C " becomes "(°C)".
        if (PcTableDataSource::isTemperatureColumn(column))
            text += QLatin1Char('(') + tempUnitLabel.trimmed() + QLatin1Char(')');
        texts << text;
    }
    return texts;
}

QList<QStringList> HomeCsvRecords::table(MachineLogDao *dao, const QString &searchText,
                                         const CustomColumnsModel &choice, bool abnormalOnly)
{
    const QList<int> chosen = columns(choice);
    QList<QStringList> records{header(chosen, PcTableDataSource::tempUnitLabelFromSettings())};
    forEachRow(
        dao, searchText, [&](const PcTableDataSource &model, int row) { records << cellsOf(model, row, chosen); },
        abnormalOnly);
    return records;
}

QList<QStringList> HomeCsvRecords::failures(MachineLogDao *dao, const QStringList &ips,
                                            const CustomColumnsModel &choice)
{
    const QList<int> chosen = columns(choice);
    QList<QStringList> records{header(chosen, PcTableDataSource::tempUnitLabelFromSettings())};
    // Empty and repeated addresses are dropped, keeping the first occurrence and the order given.
    QStringList wanted;
    for (const QString &ip : ips) {
        if (!ip.isEmpty() && !wanted.contains(ip))
            wanted << ip;
    }
    // An empty search text would match every address and read the whole table for nothing.
    if (wanted.isEmpty())
        return records;
    // With a comma the search matches whole addresses; a lone address would otherwise match
    // every address that merely contains it.
    const QString search = wanted.join(QLatin1Char(',')) + (wanted.size() == 1 ? QStringLiteral(",") : QString());
    const QSet<QString> wantedSet(wanted.cbegin(), wanted.cend());
    QSet<QString> found;
    // The abnormal filter stays off here, so an address is found whatever its miner's state.
    forEachRow(dao, search, [&](const PcTableDataSource &model, int row) {
        const QString ip = PcTableDataSource::bareIp(model.rows().at(row));
        if (!wantedSet.contains(ip))
            return;
        found.insert(ip);
        records << cellsOf(model, row, chosen);
    });
    const int ipAt = int(chosen.indexOf(Column::Ip));
    // Runs after all pages are read, since only then is an address known to be absent; these
    // records follow the table rows in the order asked.
    for (const QString &ip : std::as_const(wanted)) {
        if (found.contains(ip))
            continue;
        QStringList cells(chosen.size());
        cells[ipAt] = ip;
        records << cells;
    }
    return records;
}
