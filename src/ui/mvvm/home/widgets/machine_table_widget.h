#pragma once

#include "mvvm/home/widgets/machine_table_column_widths.h"

#include <QWidget>

class HomeViewModel;
class MachineLogDataSource;
class MachineTableSpinner;
class MachineTableView;
class QItemSelection;

// The compact home's table over HomeViewModel::dataSource().
//
// - Columns id, ip and status always, the 15 others as the view model's column flags say;
//   bold headers, cells centred within 8 logical pixels, each column at least as wide as
//   its minimum, its header and the texts of the loaded rows; no sorting; rows 44 high.
// - id and ip stay in place when the table scrolls sideways: a second view over the same
//   model and selection lies over the left edge of the main one.
// - In selection mode a tap toggles a row and the selection is the view model's
//   checkedIds (told through selectedMachineCard, shown again after every reload).
//   Outside it a tap emits detailRequested and a press held on a row (or a secondary
//   click) goes to onTableLongPress.
// - Scrolling to the bottom loads the next page once per arrival, with a 60-pixel row
//   and its spinner under the table while it loads.
// It follows the view model's refresh ("MachineList", "checkMachineList") by itself;
// rebuild() may be called again by the page, it only re-applies the state.
class MachineTableWidget final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kRowHeight = 44;
    static constexpr int kHeaderHeight = 44;

    explicit MachineTableWidget(HomeViewModel *viewModel, QWidget *parent = nullptr);
    ~MachineTableWidget() override;

    void rebuild(const QStringList &viewIds);

    // The scrolling view and the frozen overlay (tests, the end-to-end test).
    MachineTableView *mainView() const { return m_main; }
    MachineTableView *frozenView() const { return m_frozen; }
    // What reaching the bottom does: the spinner row now, the next page on the next turn
    // of the event loop. Ignored while a load is pending.
    void loadMoreAtEnd();
    bool isLoadMoreRowShown() const;

signals:
    // A tap on a row outside selection mode: open the miner's detail.
    void detailRequested(qint64 id);

protected:
    void changeEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void _wire(MachineTableView *view);
    void _applyColumns();
    void _applySelectionMode();
    void _syncSelection();
    void _onSelectionChanged(const QItemSelection &selected, const QItemSelection &deselected);
    void _onTapped(int row);
    void _onLongPressed(int row);
    void _onScrolled(int value);
    void _measureRows(int first, int last);
    void _fitColumns();
    void _updateFrozenGeometry();
    void _restyle();
    qint64 _rowId(int row) const;

    HomeViewModel *m_viewModel;
    MachineLogDataSource *m_model;
    MachineTableView *m_main = nullptr;
    MachineTableView *m_frozen = nullptr;
    QWidget *m_frozenEdge = nullptr;
    MachineTableSpinner *m_loadMoreRow = nullptr;
    MachineTableColumnWidths m_widths;
    bool m_syncing = false; // the selection is being set from checkedIds
    bool m_atEnd = false;   // reached the bottom; the next arrival needs leaving it first
    bool m_loadPending = false;
};
