#pragma once

#include <QWidget>

// The check box in the header of the check-box column: checked when every row of the page
// is selected, partly checked when some are. A click asks to select or clear the page.
class PcGridHeaderCheckBox final : public QWidget {
    Q_OBJECT
public:
    explicit PcGridHeaderCheckBox(QWidget *parent = nullptr);

    Qt::CheckState state() const { return m_state; }
    void setState(Qt::CheckState state);

signals:
    // The state the user asks for: true selects the page, false clears it.
    void toggled(bool checked);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void _toggle();

    Qt::CheckState m_state = Qt::Unchecked;
};
