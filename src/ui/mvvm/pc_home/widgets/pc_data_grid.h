#pragma once

#include "mvvm/pc_home/datasource/pc_table_data_source.h"

#include <QMap>
#include <QPointer>
#include <QWidget>

struct CustomColumnsModel;
class PcGridTableView;
class PcGridHeaderCheckBox;
class QItemSelection;
class QItemSelectionModel;

// The machine table of the desktop home page over a PcTableDataSource.
//
// - A leading check-box column, 50 px wide (the row header), whose header check box selects
//   or clears every row of the page; rows are selected several at a time, row by row (a
//   click toggles a row).
// - The check-box column, the hidden id column, the IP and the hash-average columns stay in
//   place when the table scrolls sideways: a second view over the same model and selection
//   model lies over the left edge of the main one.
// - Horizontal lines only; colours from the current theme; the IP cell of an abnormal miner
//   is orange with its tooltip; IP and pool texts open a read-only field on double-click
//   (select and copy with the mouse) and Ctrl+C copies them.
// - Column widths fit the header and the texts of the rows on screen, never below the
//   column's minimum, unless the operator dragged a column's edge: that column then keeps
//   the width given (userColumnWidths, kept across restarts by the window); a click on a
//   sortable header sorts the loaded page through the model's sort(), ascending then
//   descending.
// - A secondary click on a body row (not on the header) emits contextMenuRequested.
// The number of rows is whatever the model holds.
class PcDataGrid final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kCheckColumnWidth = 50;
    static constexpr int kRowHeight = 44;
    static constexpr int kCellMargin = 8;

    explicit PcDataGrid(QWidget *parent = nullptr);
    ~PcDataGrid() override;

    void setDataSource(PcTableDataSource *model);
    PcTableDataSource *dataSource() const { return m_model; }
    // The selection to show and edit; the owner keeps it (it must be a selection model over
    // the data source). Without one the grid uses its own.
    void setSelectionModel(QItemSelectionModel *selection);
    QItemSelectionModel *selectionModel() const;

    // Column is a PcTableDataSource::Column. The id column stays hidden and the IP and status
    // columns shown whatever is asked.
    void setColumnVisible(int column, bool visible);
    bool isColumnVisible(int column) const;
    void applyCustomColumns(const CustomColumnsModel &columns);

    // Widths the operator gave columns by dragging their edges, by column name ("ip", ...).
    QMap<QString, int> userColumnWidths() const;
    // Gives these columns these widths as if dragged (unknown names and widths below the
    // header's minimum are ignored); the others fit their texts again.
    void setUserColumnWidths(const QMap<QString, int> &widths);

    // Selects every row of the page, or clears them all (what the header check box does).
    void setPageChecked(bool checked);
    // Qt::Checked when every row of a non-empty page is selected, PartiallyChecked when some.
    Qt::CheckState headerCheckState() const;

    // What Ctrl+C copies: the selected miners' addresses, one a line; with asTable (Shift) the
    // selected rows of the shown columns, tab-separated under their headers. "" when no row
    // is selected.
    QString selectionText(bool asTable) const;

    // The two views, for the tests and the benchmark: the scrolling one and the frozen overlay.
    PcGridTableView *mainView() const { return m_main; }
    PcGridTableView *frozenView() const { return m_frozen; }

signals:
    // A secondary click on a body cell of model row `row`.
    void contextMenuRequested(const QPoint &globalPos, int row);
    // The operator dragged a column's edge.
    void userColumnWidthsChanged();

protected:
    void changeEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void _build();
    void _wire(PcGridTableView *view);
    void _onModelReset();
    void _onHeaderClicked(int section);
    void _onSelectionChanged();
    void _onContextMenu(PcGridTableView *view, const QPoint &viewportPos);
    void _onRowHeaderContextMenu(PcGridTableView *view, const QPoint &pos);
    void _applyVisibility();
    void _fitColumns(bool resetMeasure);
    void _measureVisibleRows();
    void _distributeWidths();
    void _updateFrozenGeometry();
    void _updateSortIndicator();
    void _restyle();
    void _updateHeaderCheck();
    void _mirrorSection(PcGridTableView *from, int section, int size);
    void _onSectionResized(PcGridTableView *view, int section, int size);

    QPointer<PcTableDataSource> m_model;
    PcGridTableView *m_main = nullptr;
    PcGridTableView *m_frozen = nullptr;
    PcGridHeaderCheckBox *m_headerCheck = nullptr;
    QWidget *m_frozenEdge = nullptr;
    QPointer<QItemSelectionModel> m_externalSelection;
    QList<bool> m_visible;
    QList<int> m_contentWidth; // widest text per column over the rows measured since the load
    int m_measuredFirst = -1;
    int m_measuredLast = -1;
    bool m_inFit = false;
    QMap<int, int> m_userWidth; // column -> width the operator dragged it to
    bool m_headerPressed = false;
};
