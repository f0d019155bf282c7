#pragma once

#include "model/scan_diff_result.h"
#include "mvvm/pc_home/datasource/pc_table_data_source.h"

#include <QAbstractTableModel>
#include <QList>
#include <QString>
#include <QStringList>

// The lines of a scan comparison as a table: what happened (missing, new, moved, changed), the
// miner's MAC or DNA, its address, its previous address, its model and what changed. The same
// texts make the CSV export, so the file says what the list said. Texts follow the language.
class ScanDiffTableModel final : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { Kind, Identity, Ip, PreviousIp, Model, Changes, ColumnCount };
    Q_ENUM(Column)

    explicit ScanDiffTableModel(QObject *parent = nullptr);

    void setResult(const ScanDiffResult &result);
    const ScanDiffResult &result() const { return m_result; }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // The text of one cell, in the current language.
    static QString cellText(const ScanDiffEntry &entry, int column);
    static QString headerText(int column);
    // The header and one record per line.
    static QList<QStringList> csvRecords(const ScanDiffResult &result);
    // The selection row standing for a missing miner: its last address and model under `id`.
    static PcTableDataSource::GridRow missingMinerRow(qint64 id, const ScanDiffEntry &entry);

private:
    void _retranslate();

    ScanDiffResult m_result;
};
