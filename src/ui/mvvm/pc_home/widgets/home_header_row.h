#pragma once

#include <QWidget>

class PcSearchWidget;
class QPushButton;

// The header row of the home panel: the search box at the left; at the right the button
// "重新扫描" (disabled while a scan runs), 10 logical pixels of space and "自定义列".
class HomeHeaderRow final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kButtonGap = 10;

    explicit HomeHeaderRow(QWidget *parent = nullptr);

    PcSearchWidget *search() const { return m_search; }
    QPushButton *rescanButton() const { return m_rescan; }
    QPushButton *customColumnsButton() const { return m_customColumns; }

    void setScanning(bool scanning);

signals:
    void rescanPressed();
    void customColumnsPressed();

private:
    PcSearchWidget *m_search = nullptr;
    QPushButton *m_rescan = nullptr;
    QPushButton *m_customColumns = nullptr;
};
