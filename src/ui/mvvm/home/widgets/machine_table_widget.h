#pragma once

#include <QWidget>

class HomeViewModel;

// The compact home's table over HomeViewModel::dataSource(). Placeholder: filled in next.
class MachineTableWidget final : public QWidget {
    Q_OBJECT
public:
    explicit MachineTableWidget(HomeViewModel *viewModel, QWidget *parent = nullptr);

    void rebuild(const QStringList &viewIds);

signals:
    // A tap on a row outside selection mode: open the miner's detail.
    void detailRequested(qint64 id);

private:
    HomeViewModel *m_viewModel;
};
