#pragma once

#include <QString>
#include <QWidget>

class QVariantAnimation;

// Draws the overlay over the whole window: white text and a white ring indicator (size
// 35, line width 2) on a box of black at 70 % opacity with corner radius 10; while the
// blocking indicator shows, the window behind is masked with black at 60 % opacity.
class LoadingOverlayView final : public QWidget {
    Q_OBJECT
public:
    enum class Kind { None, Indicator, Success, Error };

    static constexpr int kIndicatorSize = 35;
    static constexpr int kIndicatorLineWidth = 2;
    static constexpr int kBoxRadius = 10;

    explicit LoadingOverlayView(QWidget *window);

    void present(Kind kind, const QString &text, bool masked);
    Kind kind() const { return m_kind; }
    // Input reaches the window through the view unless it blocks.
    void setBlocking(bool blocking);

protected:
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QRectF boxRect(const QFontMetricsF &metrics) const;
    void paintContent(QPainter &painter, const QRectF &box);

    Kind m_kind = Kind::None;
    QString m_text;
    bool m_masked = false;
    bool m_blocking = false;
    QVariantAnimation *m_spin = nullptr;
    qreal m_spinAngle = 0;
};
