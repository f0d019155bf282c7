#pragma once

#include "mvvm/operations/sheet_operation.h"

#include <QList>
#include <QString>

struct PoolModel;

// The pool change: the configuration chosen in the sheet and how the worker name is formed,
// the checks and the confirmation, then the run (three pool commands and a reboot per miner).
class ChangePoolOperation final : public SheetOperation {
    Q_OBJECT
public:
    // View identifier of the sheet's body.
    static inline const QString kSheet = QStringLiteral("change_pool_sheet_page");
    // workType: how the worker name sent to the miners is formed.
    static constexpr int kWorkTypeWorkerIp = 1; // worker.ip: each miner its own worker name
    static constexpr int kWorkTypeWorker = 2;   // worker alone

    explicit ChangePoolOperation(OperationHost *host, QObject *parent = nullptr);

    // The pool configurations offered (the place service's, shared by all places).
    QList<PoolModel> poolList() const;
    // id of the chosen configuration; empty when none.
    QString selectPoolId() const { return m_selectPoolId; }
    // A card tapped: its configuration becomes the chosen one.
    void selectPool(const PoolModel &pool);
    // The worker name form, kept across sheets (a reset leaves it).
    int workType() const { return m_workType; }
    // Values other than 1 and 2 are ignored.
    void setWorkType(int value);
    // The sheet's button. Without any configuration the operator is taken to the pool
    // settings; otherwise the checks ("请选择矿池", "请选择机器"), the restart confirmation,
    // then the run: the sheet is done and the run's progress shows until its summary.
    void start();
    void reset() override;

private:
    QString m_selectPoolId;
    int m_workType = kWorkTypeWorkerIp;
};
