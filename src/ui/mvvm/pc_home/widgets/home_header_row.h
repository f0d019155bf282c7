#pragma once

#include <QWidget>

class FlowLayout;
class PcSearchWidget;
class QBoxLayout;
class QLabel;
class QPushButton;

// The header row of the home panel: the search box at the left; at the right the button
// "重新扫描" (disabled while a scan runs, the scan's progress in words before it and the button
// "停止" after it), 10 logical pixels of space, "自定义列" and "导出" (the table to a CSV file).
// Tab goes from left to right.
//
// When the row is too narrow for the search and the buttons side by side, the buttons go on a
// line of their own under the search, and wrap (the progress words last) rather than being cut.
class HomeHeaderRow final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kButtonGap = 10;

    explicit HomeHeaderRow(QWidget *parent = nullptr);

    PcSearchWidget *search() const { return m_search; }
    QPushButton *rescanButton() const { return m_rescan; }
    QPushButton *stopButton() const { return m_stop; }
    QPushButton *customColumnsButton() const { return m_customColumns; }
    QPushButton *exportButton() const { return m_export; }

    void setScanning(bool scanning);
    // While a scan runs, before the button: addresses done of all, and the miners found so far.
    void setScanProgress(bool scanning, int done, int total, int found);
    QLabel *scanStatus() const { return m_scanStatus; }
    // Whether the buttons are under the search (too narrow for one line).
    bool isStacked() const;
    // The row needs no more than its widest part: it never forces the page to scroll sideways.
    QSize minimumSizeHint() const override;

protected:
    bool event(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

signals:
    void rescanPressed();
    void stopPressed();
    void customColumnsPressed();
    void exportPressed();

private:
    void _arrange(int width);
    // The buttons' width on one line (the progress words included while shown).
    int _actionsLineWidth() const;

    QBoxLayout *m_layout = nullptr;
    QWidget *m_actions = nullptr;
    FlowLayout *m_flow = nullptr;
    PcSearchWidget *m_search = nullptr;
    QPushButton *m_rescan = nullptr;
    QPushButton *m_stop = nullptr;
    QLabel *m_scanStatus = nullptr;
    int m_done = 0;
    int m_total = 0;
    int m_found = 0;
    QPushButton *m_customColumns = nullptr;
    QPushButton *m_export = nullptr;
};
