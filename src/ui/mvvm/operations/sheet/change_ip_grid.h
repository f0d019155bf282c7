#pragma once

#include "model/change_ip_model.h"
#include "mvvm/operations/sheet/change_ip_box.h"

#include <QList>

class ChangeIpTableModel;
class QTableView;

// The grid of the change IP sheet in its outlined panel: a header row (order, current IP,
// LED, target IP) over a scrolling table with one row per selected miner.
class ChangeIpGrid final : public ChangeIpBox {
    Q_OBJECT
public:
    static constexpr int kPadding = 10;
    static constexpr int kHeaderHeight = 40;
    static constexpr int kRowHeight = 30;

    explicit ChangeIpGrid(QWidget *parent = nullptr);

    void setRows(const QList<ChangeIpModel> &rows);
    ChangeIpTableModel *model() const { return m_model; }
    QTableView *table() const { return m_table; }

private:
    void _restyle();

    ChangeIpTableModel *m_model = nullptr;
    QTableView *m_table = nullptr;
};
