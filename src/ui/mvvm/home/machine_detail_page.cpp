#include "mvvm/home/machine_detail_page.h"

#include "mvvm/home/home_view_model.h"

MachineDetailPage::MachineDetailPage(const MachineLogModel &record, HomeViewModel *viewModel, QWidget *parent)
    : QWidget(parent), m_record(record), m_viewModel(viewModel)
{
}

MachineDetailPage::~MachineDetailPage() = default;
