#pragma once

#include "model/machine_log_model.h"

#include <QWidget>

class HomeViewModel;

// The detail page of one miner in the compact layout. Placeholder: filled in next.
class MachineDetailPage final : public QWidget {
    Q_OBJECT
public:
    MachineDetailPage(const MachineLogModel &record, HomeViewModel *viewModel, QWidget *parent = nullptr);
    ~MachineDetailPage() override;

signals:
    // The app bar's back button: the home page takes the detail page away.
    void backRequested();

private:
    MachineLogModel m_record;
    HomeViewModel *m_viewModel;
};
