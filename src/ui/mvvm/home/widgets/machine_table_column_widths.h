#pragma once

#include <QList>

#include <functional>

class QAbstractItemModel;
class QFont;

// The column widths of the compact table: each column at least its minimum, its header
// (bold) and the widest text of the rows measured, within a margin of 8 logical pixels on
// each side; a table narrower than its place spreads the rest over its shown columns so
// that it ends at the right edge. Widths only grow while the rows stay; reset() before
// measuring a new set of rows.
class MachineTableColumnWidths final {
public:
    using IsHidden = std::function<bool(int column)>;

    void reset(int columns);
    // The rows first..last (clamped to the model) in the cell font.
    void measure(const QAbstractItemModel &model, int first, int last, const QFont &font);
    QList<int> widths(const QAbstractItemModel &model, const IsHidden &hidden, const QFont &headerFont,
                      int available) const;

private:
    QList<int> m_content; // widest cell text per column
};
