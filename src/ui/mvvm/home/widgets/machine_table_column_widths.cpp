/*
 * Keeps the widest measured text of each column and turns it into column widths on request.
 * Measuring only raises the stored numbers, while widths() reads them without changing them, so a
 * caller can add rows batch by batch and ask again whenever the available width or the hidden
 * columns change.
 */
#include "mvvm/home/widgets/machine_table_column_widths.h"

#include "mvvm/home/datasource/machine_log_data_source.h"
#include "mvvm/home/widgets/machine_table_delegate.h"

#include <QFontMetrics>

#include <algorithm>

namespace {

constexpr int kWidthMargin = MachineTableDelegate::kCellMargin;

} // namespace

void MachineTableColumnWidths::reset(int columns)
{
    m_content = QList<int>(columns, 0);
}

void MachineTableColumnWidths::measure(const QAbstractItemModel &model, int first, int last, const QFont &font)
{
    const QFontMetrics metrics(font);
    // Limited by both the last reset() and the model, so neither m_content nor the model is
    // indexed out of range.
    const int columns = int(std::min<qsizetype>(m_content.size(), model.columnCount()));
    for (int r = std::max(0, first); r <= last && r < model.rowCount(); ++r) {
        for (int c = 0; c < columns; ++c) {
            const QString text = model.data(model.index(r, c)).toString();
            if (!text.isEmpty())
                m_content[c] = std::max(m_content[c], metrics.horizontalAdvance(text));
        }
    }
}

QList<int> MachineTableColumnWidths::widths(const QAbstractItemModel &model, const IsHidden &hidden,
                                            const QFont &headerFont, int available) const
{
    QFont bold = headerFont;
    bold.setBold(true);
    const QFontMetrics headerMetrics(bold);
    QList<int> widths(m_content.size(), 0);
    int total = 0;
    int shown = 0;
    for (int c = 0; c < widths.size(); ++c) {
        if (hidden(c))
            continue;
        const QString title = model.headerData(c, Qt::Horizontal).toString();
        // Zero means no text was measured. Otherwise a 50-pixel text asks for 50 + 16 + 2 = 68
        // pixels.
        const int content = m_content[c] > 0 ? m_content[c] + 2 * kWidthMargin + 2 : 0;
        widths[c] = std::max(
            {MachineLogDataSource::minimumWidth(c), headerMetrics.horizontalAdvance(title) + 2 * kWidthMargin + 4, content});
        total += widths[c];
        ++shown;
    }
    if (shown > 0 && total < available) {
        const int extra = available - total;
        int given = 0;
        int index = 0;
        for (int c = 0; c < widths.size(); ++c) {
            if (hidden(c))
                continue;
            // The last shown column takes the remainder of the division: 100 spare pixels over
            // three columns become 33, 33 and 34.
            const int share = ++index == shown ? extra - given : extra / shown;
            widths[c] += share;
            given += share;
        }
    }
    return widths;
}
