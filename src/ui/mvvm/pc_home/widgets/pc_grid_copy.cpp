/*
 * Turns a table selection into text in two steps: the selected cells are reduced to row numbers,
 * then the texts of those rows are read from the model. No state is held, and lines follow the
 * order of the row list passed in.
 */
#include "mvvm/pc_home/widgets/pc_grid_copy.h"

#include "mvvm/pc_home/datasource/pc_table_data_source.h"

#include <QItemSelectionModel>

#include <algorithm>

namespace {

// One cell of a tab-separated line: a tab or a line break inside would split it.
QString tableCell(QString text)
{
    // Replaced one for one, so a "\r\n" pair becomes two blanks.
    for (QChar &c : text) {
        if (c == u'\t' || c == u'\n' || c == u'\r')
            c = u' ';
    }
    return text;
}

} // namespace

QList<int> PcGridCopy::selectedRows(const QItemSelectionModel *selection)
{
    QList<int> rows;
    if (!selection)
        return rows;
    // There is one index per selected cell, so a row selected across five columns turns up five
    // times but is added once.
    for (const QModelIndex &index : selection->selectedIndexes()) {
        if (!rows.contains(index.row()))
            rows << index.row();
    }
    std::sort(rows.begin(), rows.end());
    return rows;
}

QString PcGridCopy::addresses(const QAbstractItemModel *model, const QList<int> &rows)
{
    QStringList lines;
    for (int row : rows) {
        // A row with an empty address adds no line.
        const QString ip = model->index(row, PcTableDataSource::Ip).data(PcTableDataSource::BareIpRole).toString();
        if (!ip.isEmpty())
            lines << ip;
    }
    return lines.join(QLatin1Char('\n'));
}

QString PcGridCopy::table(const QAbstractItemModel *model, const QList<int> &rows, const QList<int> &columns)
{
    if (rows.isEmpty())
        return {};
    QStringList lines;
    QStringList header;
    for (int column : columns)
        header << tableCell(model->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString().trimmed());
    lines << header.join(QLatin1Char('\t'));
    for (int row : rows) {
        QStringList cells;
        // An empty text still takes its place, which keeps the cells under their headers.
        for (int column : columns)
            cells << tableCell(model->index(row, column).data(PcTableDataSource::ExportTextRole).toString());
        lines << cells.join(QLatin1Char('\t'));
    }
    return lines.join(QLatin1Char('\n'));
}
