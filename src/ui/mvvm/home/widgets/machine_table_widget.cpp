#include "mvvm/home/widgets/machine_table_widget.h"

#include "mvvm/home/home_view_model.h"

MachineTableWidget::MachineTableWidget(HomeViewModel *viewModel, QWidget *parent)
    : QWidget(parent), m_viewModel(viewModel)
{
}

void MachineTableWidget::rebuild(const QStringList &)
{
}
