#pragma once

#include <QAbstractButton>

// A toggle chip: a rounded label that is filled in the theme's primary-container colour
// with a border while checked and outlined only while not (no check mark). The text is
// a translated key that follows language changes, or a fixed text.
class ToggleChip final : public QAbstractButton {
    Q_OBJECT
public:
    static constexpr int kHeight = 32;
    static constexpr int kPaddingX = 12;
    static constexpr int kRadius = 8;

    explicit ToggleChip(const QString &text = {}, QWidget *parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    bool m_hovered = false;
};
