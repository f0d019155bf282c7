#pragma once

#include <QAbstractTableModel>
#include <QStringList>

class HomeViewModel;

// The rows of the compact table: one row per record of HomeViewModel::machineList(), in
// its order, over 18 columns - "id", "ip", "status" (always shown) and the 15 optional ones
// in the order of HomeViewModel::columnKeys(). Cells are the stored texts ("" when absent),
// temperatures in the chosen unit and the scan time as local "yyyy-MM-dd HH:mm:ss";
// headers are those of the desktop table. It follows the view model: every change of the
// loaded rows resets it (appended pages insert their rows).
class MachineLogDataSource final : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Role { RowIdRole = Qt::UserRole + 1 };

    explicit MachineLogDataSource(HomeViewModel *viewModel);

    // Column names in model order.
    static const QStringList &columnNames();
    static int columnOf(const QString &name); // -1 for an unknown name
    // Logical pixels a column never gets narrower than (0: its content decides).
    static int minimumWidth(int column);
    // The number of columns that stay in place when the table scrolls sideways (id, ip).
    static constexpr int kFrozenColumns = 2;

    // The next page of the current search (the table's end reached).
    void handleLoadMoreRows();
    // The view model's rows were replaced (a load of page 1, a search) or grew by a page.
    void rowsReplaced();
    void rowsAppended(int first, int last);
    // One row's record changed in place.
    void rowChanged(int row);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    HomeViewModel *m_viewModel;
    int m_rows = 0;
};
