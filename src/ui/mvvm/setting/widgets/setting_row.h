#pragma once

#include <QAbstractButton>

class QHBoxLayout;

// A row of the compact settings tappable as a whole (at least 48 logical pixels high): the
// views put in its layout show through, buttons among them keep their own taps, and a tap
// anywhere else emits clicked(). Hover and press tint the row.
class SettingRow final : public QAbstractButton {
    Q_OBJECT
public:
    static constexpr int kMinHeight = 52;

    explicit SettingRow(QWidget *parent = nullptr);

    QHBoxLayout *rowLayout() const { return m_layout; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QHBoxLayout *m_layout = nullptr;
};
