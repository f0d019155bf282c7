#pragma once

#include <QAbstractButton>

// A radio or check mark in a 40 x 40 touch area. It does not change itself when tapped: it
// emits clicked() and its owner sets the new state from the view model, so a tap on the
// selected radio never unselects it.
class ChoiceMark final : public QAbstractButton {
    Q_OBJECT
public:
    enum class Shape { Radio, Check };
    static constexpr int kSize = 40;
    static constexpr int kMarkSize = 20;

    explicit ChoiceMark(Shape shape, QWidget *parent = nullptr);

    bool isOn() const { return m_on; }
    void setOn(bool on);
    Shape shape() const { return m_shape; }

    QSize sizeHint() const override { return {kSize, kSize}; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Shape m_shape;
    bool m_on = false;
};
