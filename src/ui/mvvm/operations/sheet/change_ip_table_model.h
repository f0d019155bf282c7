#pragma once

#include "model/change_ip_model.h"

#include <QAbstractTableModel>
#include <QList>

// The rows of the change IP grid: order (empty until found), current IP, LED state and
// target IP (empty until assigned), in the order the watch keeps them.
class ChangeIpTableModel final : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { Order, Ip, Led, TargetIp, ColumnCount };

    explicit ChangeIpTableModel(QObject *parent = nullptr);

    void setRows(const QList<ChangeIpModel> &rows);
    const QList<ChangeIpModel> &rows() const { return m_rows; }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    QList<ChangeIpModel> m_rows;
};
