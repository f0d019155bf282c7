#pragma once

#include <QList>
#include <QString>

class QAbstractItemModel;
class QItemSelectionModel;

// What Ctrl+C puts on the clipboard from the machine table: the selected miners' addresses,
// one a line, or (with Shift) the selected rows as tab-separated text under a header line,
// ready to paste into a spreadsheet. Rows in table order.
class PcGridCopy final {
public:
    // The model rows selected, ascending, each once.
    static QList<int> selectedRows(const QItemSelectionModel *selection);
    // The bare addresses of `rows`, one a line; "" without rows.
    static QString addresses(const QAbstractItemModel *model, const QList<int> &rows);
    // A header line with the headers of `columns`, then one line per row with the texts a
    // file receives; tabs and line breaks inside a text become blanks. "" without rows.
    static QString table(const QAbstractItemModel *model, const QList<int> &rows, const QList<int> &columns);
};
