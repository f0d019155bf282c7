#pragma once

#include "model/machine_log_model.h"

#include <QWidget>

class AppBar;
class HomeViewModel;
class MachineDetailFieldList;
class QPlainTextEdit;
class QPushButton;

// The detail page of one miner in the compact layout: an app bar titled with its IP
// address and a back button, every field of its record (MachineDetailFieldList), the button
// "刷新" that asks the miner again, and after an answer the raw reply as selectable text.
// The refresh runs off the UI thread (HomeViewModel::refreshDetail); the button stays
// disabled until it ends. Without an answer the view model shows its message box and the
// page keeps what it showed.
class MachineDetailPage final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kRawPixelSize = 18;
    static constexpr int kButtonHeight = 44;
    static constexpr int kMargin = 16;

    MachineDetailPage(const MachineLogModel &record, HomeViewModel *viewModel, QWidget *parent = nullptr);
    ~MachineDetailPage() override;

    const MachineLogModel &record() const { return m_record; }
    // Asks the miner again; ignored while a refresh runs.
    void refresh();
    bool isRefreshing() const { return m_refreshing; }
    QString rawReply() const { return m_rawReply; }

    AppBar *appBar() const { return m_appBar; }
    MachineDetailFieldList *fieldList() const { return m_fields; }
    QPushButton *refreshButton() const { return m_refreshButton; }
    QPlainTextEdit *rawReplyView() const { return m_raw; }

signals:
    // The app bar's back button: the home page takes the detail page away.
    void backRequested();

private:
    void _onRefreshed(const QString &rawReply);
    void _applyColors();

    MachineLogModel m_record;
    HomeViewModel *m_viewModel;
    bool m_refreshing = false;
    QString m_rawReply;

    AppBar *m_appBar = nullptr;
    MachineDetailFieldList *m_fields = nullptr;
    QPushButton *m_refreshButton = nullptr;
    QPlainTextEdit *m_raw = nullptr;
};
